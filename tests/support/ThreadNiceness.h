// How far below normal the calling thread runs, in the system's own steps (its nice
// value on POSIX, minus its thread priority on Windows): lowering it one step adds one.
#pragma once

int CurrentThreadNiceness();
