// What each system supplies to the device library's loader (DeviceLibrary.cpp).
#pragma once

#include <optional>
#include <string>

extern const char DeviceLibraryName[];
// The library's handle, never unloaded; null with the system's reasons in Why.
void* OpenDeviceLibrary(std::string& Why);
// The library's function Name; null when it has none.
void* DeviceLibraryFunction(void* Handle, const char* Name);
// The file of the library that holds Function; none when the system does not tell.
std::optional<std::string> DeviceLibraryFileOf(const void* Function);
