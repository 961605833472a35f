#pragma once

// Gives every window of the program the project's icon, in the sizes that the Windows
// build puts into the program's resources.
void UseProgramIcon();
