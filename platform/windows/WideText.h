// File names travel through the programs as UTF-8 and become UTF-16 only here, at the
// system's wide calls: the narrow ones read names in the system's code page, which
// holds few of the names that labs give their folders.
#pragma once

#include <string>
#include <string_view>

std::wstring Wide(std::string_view Text);
std::string Narrow(std::wstring_view Text);
// Name for the wide file calls. A name past the old limit of 260 characters becomes a
// full path with the \\?\ prefix, which the system takes up to 32767 characters long
// even where long paths are not switched on for the whole system.
std::wstring WidePath(std::string_view Name);
