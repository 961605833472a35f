// Stands in for a maker's KORVEL.dll of another version, which lacks a function that
// the programs call: it exports GetDevices alone.
#include "device/KorvelApi.h"

extern "C" std::uint32_t KORVEL_CALL GetDevices(void) { return 1; }
