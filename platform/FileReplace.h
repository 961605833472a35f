// What putting a new file in the place of another takes, so that a reader or a crash
// finds the old file or the new one, whole, and never a part of either.
#pragma once

#include <string>

#include "platform/FileHandle.h"

// The file that a write to Name would change: Name itself, or where the symbolic
// links that Name is lead (a link to a link is followed on). Name when it is no link.
std::string FileLinkTarget(const std::string& Name);
// Gives the file of Handle the permissions of the file Model, when there is one: 0,
// or the system's error code. Windows keeps no such permissions: 0.
int FileTakeMode(TFileHandle Handle, const std::string& Model);
// Renames From to To, in the same folder, replacing a file To in one step: 0, or the
// system's error code.
int FileReplace(const std::string& From, const std::string& To);
// Removes the file Name: 0, or the system's error code.
int FileRemove(const std::string& Name);
