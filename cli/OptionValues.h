// "--opt=value" read as "--opt value", so that every program takes both spellings of
// the options that take a value. An option that takes none keeps its '=' and is
// refused as the unknown option it then is.
#pragma once

#include <span>
#include <string_view>
#include <vector>

// Arguments with each "--opt=value" of an option in ValueOptions split in two; a value
// given after its option is kept whole, '=' and all. The views are into Arguments.
std::vector<std::string_view> SplitOptionValues(std::span<const std::string_view> Arguments,
                                                std::span<const std::string_view> ValueOptions);

// The arguments after the program's name.
std::vector<std::string_view> ArgumentsAfterProgram(int Argc, const char* const* Argv);
