// A file that an export writes whole under a name of its own beside the file it
// replaces, and puts in that file's place only when done: a failed or cancelled
// export leaves what was there as it was, and nothing of its own.
#pragma once

#include <string>

#include "platform/FileHandle.h"
#include "platform/NoCopy.h"

class TReplacingFile : TNoCopy {
 public:
  // Creates the temporary file in the folder of the file Target leads to: a symbolic
  // link is followed, and kept. Raises EFCreateError naming Target.
  explicit TReplacingFile(const std::string& Target);
  // Removes the temporary file, unless Commit put it in place.
  ~TReplacingFile();

  // For a writer that opens the file by its name; it closes it before Commit.
  const std::string& TemporaryName() const { return FTemporary; }
  // A handle of the temporary file for the writer, who closes it before Commit.
  // Raises EFCreateError naming the target.
  TFileHandle Open() const;
  // Puts what was written on the disk, gives it the permissions of the file it
  // replaces and renames it over that file. Raises EWriteError naming the target;
  // the target is then as it was, but for a failed sync of its folder.
  void Commit();

 private:
  std::string FTarget;  // as the user named it, for errors
  std::string FFile;    // the file replaced: FTarget with its links followed
  std::string FTemporary;
  // Open from creation to Commit, so that its sync tells of every failed write
  // through any handle.
  TFileHandle FHandle = InvalidFileHandle;
  bool FCommitted = false;
};
