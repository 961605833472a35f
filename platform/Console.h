// The console that the programs' text reaches: on Windows it reads the bytes in its
// own code page and a window program has none until it attaches to one. Elsewhere
// the terminal reads UTF-8 as it is: nothing to do.
#pragma once

// The console's output read as UTF-8 for as long as the program runs.
void UseUtf8Console();
// For a window program's answers on the command line: a standard output or error that
// leads nowhere is taken to the console of the program that started this one, if any.
void UseParentConsole();
