// The seven functions of the device library and its data callback. Any library that
// exports these replaces the simulated one: the KORVEL.dll or libKORVEL.so that
// vantrel_device_library (platform/) finds.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define KORVEL_CALL __stdcall
#else
#define KORVEL_CALL
#endif

// Callers reach the functions through vantrel_device_library, which loads the library
// at run time, or (tests) through KORVEL's import library: neither needs dllimport.
#if defined(_WIN32) && defined(KORVEL_BUILDING_LIBRARY)
#define KORVEL_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define KORVEL_EXPORT
#else
#define KORVEL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Buffer holds ByteCount valid bytes of the record stream; it may end mid-record.
typedef void(KORVEL_CALL* TBulkCallback)(std::uint8_t* Buffer, std::uint32_t ByteCount);

// Bit i set: a device is attached at index i.
KORVEL_EXPORT std::uint32_t KORVEL_CALL GetDevices(void);
// NameSize is 256 on entry and the name's length on return; Reserved1/2 are null.
KORVEL_EXPORT std::uint32_t KORVEL_CALL QueryDeviceInfo(std::int32_t Index, std::uint32_t* ProductId,
                                                        std::uint32_t* NameSize, char* Name, void* Reserved1,
                                                        void* Reserved2);
KORVEL_EXPORT std::uint32_t KORVEL_CALL KORVEL_CloseDevice(std::int32_t Index);
KORVEL_EXPORT std::uint32_t KORVEL_CALL KORVEL_ClearFIFO(std::int32_t Index, std::uint32_t Flags);
// Config holds one range code per channel; Size is 2.
KORVEL_EXPORT std::uint32_t KORVEL_CALL ADC_SetConfig(std::int32_t Index, std::uint8_t* Config, std::uint32_t* Size);
KORVEL_EXPORT std::uint32_t KORVEL_CALL ADC_BulkContinuousCallbackStart(std::int32_t Index, std::uint32_t BufferSize,
                                                                        std::uint32_t BufferCount,
                                                                        std::uint32_t Context, TBulkCallback Callback);
// No callback runs once this has returned, whatever it returns.
KORVEL_EXPORT std::uint32_t KORVEL_CALL ADC_BulkContinuousEnd(std::int32_t Index, std::uint32_t* IoStatus);
}

inline constexpr std::uint32_t KorvelProductId = 0x8180;
