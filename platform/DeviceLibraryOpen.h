// What each system supplies to the device library's loader (DeviceLibrary.cpp).
#pragma once

#include <string>

extern const char DeviceLibraryName[];
// The library's handle, never unloaded; null with the system's reasons in Why.
void* OpenDeviceLibrary(std::string& Why);
// The library's function Name; null when it has none.
void* DeviceLibraryFunction(void* Handle, const char* Name);
