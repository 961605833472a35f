// The bytes of the log file: its name, its header, its number formats and lines.
// Windows-1252 throughout: "µ" is the single byte 0xB5.
#pragma once

#include <cstdint>
#include <span>
#include <string>

inline constexpr char CsvHeader[] = "\"\xB5s\",\"A/D 0\",\"A/D 1\",\"Quad\",\"D0\",\"D1\",\"D2\",\"D3\"\r\n";
inline constexpr char SimultaneousNote[] = ",\"AB Simultaneous Change\"";

struct TLocalDateTime {
  int Year, Month, Day, Hour, Minute, Second;
};

// "Log YYYYMMDD_HHMMSS.csv".
std::string LogFileName(const TLocalDateTime& T);

// 15 significant digits: rounded to 18 digits ties-to-even, then cut to 15 with
// halves rounded up; positional for 1e-4 <= |V| < 1e15, else "d.dddE-n".
// Always "." as the decimal separator.
std::string FormatGeneral(double V);

// Strings[0..HighIndex] in one allocation; HighIndex -1 gives "".
std::string JoinStrings(std::span<const std::string> Strings, int HighIndex);
