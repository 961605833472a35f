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
  TProgramArguments(int Argc, char** Argv);
  TProgramArguments(const TProgramArguments&) = delete;
  TProgramArguments& operator=(const TProgramArguments&) = delete;
  int Count() const;
  char** Values();

 private:
  std::vector<std::string> FTexts;
  std::vector<char*> FValues;
};
