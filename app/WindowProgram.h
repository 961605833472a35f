// What both window programs set once their application object exists: the names
// their settings live under, the program's icon and the colours last chosen.
#pragma once

void SetUpWindowProgram();
