// The calling thread's scheduling priority as the system states it, to compare before
// and after: the nice value on POSIX, the thread priority on Windows.
#pragma once

int CurrentThreadPriorityValue();
