// The device library is loaded at its first use, on every system, so that a program
// that never reaches the device (the viewer, the exports) never needs it. When the
// library or one of its functions is missing, the program ends as the system's loader
// ends one whose linked library is missing: one line on standard error, status 127.
#pragma once

#include <string>

// Shows that line before the program ends (the window's message box); none by default.
using TDeviceLibraryNotice = void (*)(const std::string& Line);
void SetDeviceLibraryNotice(TDeviceLibraryNotice Notice);
