// Figures computed from a screen parameter block: the refresh rate, the brightness efficiency,
// the longest recording a card holds, and the driver-chip register groups written before every
// parameter push. Pure computations without I/O.
#pragma once

#include <cstdint>

#include "platform/wire/ScreenParams.h"

// Shift-clock divider by clock index (byte 11): the shift clock is 125 MHz / kClockDivider[i].
inline constexpr uint8_t kClockDivider[21] = {125, 62, 41, 31, 25, 19, 18, 17, 16, 15, 14,
                                              13,  12, 11, 10, 9,  8,  7,  6,  5,  4};

// Display slots per frame by controller family (below 2: first table), grey bits and grey mode.
// Out-of-range bits and modes are clamped into 1..16 and 0..2.
int SlotCount(int controllerType, int bits, int mode);

// Planes shown once below the binary-weighted planes (used by the efficiency).
int LowBitShift(int bits, int mode);

// Card memory in bytes by memory code (1, 2, 4, 8, 16, 32); 0 for any other code.
double MemoryCapacity(int memoryCode);

// True for the PWM driver chips, codes 2..9 and 20..24.
bool IsPwmChip(int chipCode);

// x^n by repeated squaring; n is taken as signed, a negative n gives 1 / x^|n|.
float PowerOf(unsigned n, float x);

// The gain register (22 bits) for a brightness gain in 0.1 % steps (word 32).
uint32_t GainToRegister(uint16_t gain);

// Refresh rate in Hz of the block for the controller family (g_controllerType).
float CalcRefreshRate(const ScreenParams& params, int controllerType);

// Brightness efficiency in percent of the block for the controller family.
float CalcBrightnessEfficiency(const ScreenParams& params, int controllerType);

// The longest recording in seconds that cards with the memory code hold, for card data width w
// and height h, fps frames per second and modules of mw x mh pixels. A module width of 0 is the
// stored form of 256; a module height, frame rate or size below 1 gives 0.
unsigned CalcMaxRecordSeconds(int w, int fps, int h, int mw, int mh, int memoryCode);

// Rewrites the register groups, enables, timing bytes and register word for the block's
// driver chip (byte 35), first clamping the scan lines, refresh multiple and grey bits the chip
// allows. Codes 24 and above leave the block unchanged.
void FillChipRegisters(ScreenParams* params);
