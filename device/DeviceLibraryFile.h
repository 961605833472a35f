// Which file of the device library serves this process, for the About box: the
// maker's where the system finds one, else ours (see posix/DeviceLibrary.cpp).
#pragma once

#include <optional>
#include <string>

// The library's path; none while nothing has called into it yet (calling in is
// what loads it, and what fails when there is none).
std::optional<std::string> LoadedDeviceLibrary();
