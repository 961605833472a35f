// Dark colours for the whole program, for a desktop whose theme Qt does not
// follow: the Fusion style with a dark palette, or back to the system's.
#pragma once

void UseDarkColours(bool Dark);
bool DarkColoursInUse();
