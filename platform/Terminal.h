// Whether an output goes to a person at a terminal, for output that only makes
// sense there (a line rewritten in place).
#pragma once

bool StandardErrorIsTerminal();
// Whether that terminal erases a line on ESC [ K. A Windows console does once its
// virtual-terminal processing is on, which this turns on where the console has it.
bool StandardErrorTakesEscapes();
