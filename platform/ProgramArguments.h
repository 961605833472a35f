// The program's arguments as UTF-8, the names among them as the user typed them. On
// Windows the C runtime's argv holds them in the system's code page, which few names
// fit: they are read again from the wide command line.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> ReadProgramArguments(int Argc, char** Argv);

// The same as an argv of its own, for the functions that take one.
class TProgramArguments {
 public:
  TProgramArguments(int Argc, char** Argv) : FTexts(ReadProgramArguments(Argc, Argv)) {
    for (std::string& Text : FTexts) FValues.push_back(Text.data());
    FValues.push_back(nullptr);
  }
  TProgramArguments(const TProgramArguments&) = delete;
  TProgramArguments& operator=(const TProgramArguments&) = delete;
  int Count() const { return static_cast<int>(FTexts.size()); }
  char** Values() { return FValues.data(); }

 private:
  std::vector<std::string> FTexts;
  std::vector<char*> FValues;
};
