// What the cards need from a screen parameter block: the default block, the derived bytes
// every parameter send carries, the shift-clock and display-schedule tables, and the gamma
// tables of the three colours. Pure functions without state; Vexalo and the device library
// share this single definition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devicelink/QnExport.h"
#include "platform/wire/ScreenParams.h"

// C++ functions of the device library that Vexalo links against (not part of the C exports).
#define QN_CPP_API __attribute__((visibility("default")))

// Shift-clock counts by clock index (byte 11). The shift clock is 125 MHz / (A + B + 2).
constexpr int kClockIndexCount = 21;
inline constexpr uint8_t kClockTableA[kClockIndexCount] = {61, 30, 19, 14, 11, 8, 8, 7, 7, 6, 6,
                                                           5,  5,  4,  4,  3,  3, 2, 2, 1, 1};
inline constexpr uint8_t kClockTableB[kClockIndexCount] = {62, 30, 20, 15, 12, 9, 8, 8, 7, 7, 6,
                                                           6,  5,  5,  4,  4,  3, 3, 2, 2, 1};

// A clock index outside 0..20 (a hostile block) is read as the nearest valid index.
constexpr int ClampClockIndex(int index)
{
    return index < 0 ? 0 : index >= kClockIndexCount ? kClockIndexCount - 1 : index;
}

// Display schedules: two tables of 48 rows of 52 bytes, row = grey mode + 3 x (grey bits - 1).
// Bytes 0..49 hold the schedule entries, byte 50 the used entry count, byte 51 a row parameter.
constexpr int kScheduleRows = 48;
constexpr int kScheduleRowBytes = 52;
constexpr int kScheduleCountByte = 50;
constexpr int kScheduleParamByte = 51;

// The row of the schedule table for a link type (0 and 1: first table, 2 and above: second),
// grey bits and grey mode. Bits outside 1..16 and modes outside 0..2 are clamped into range.
QN_CPP_API const uint8_t* DisplayScheduleRow(int linkType, int bits, int mode);

// The 256-entry gamma table. Gamma outside 1.0..4.0 (or NaN) becomes 2.8, bits are taken in
// 0..16, brightness outside 0.0..1.0 (or NaN) becomes 1.0.
QN_CPP_API void ComputeGammaTable(uint16_t out[256], int bits, double gamma, double brightness);

// The gamma command payload for one card and colour (0 red, 1 green, 2 blue) into buf, which
// holds at least kGammaFrameSize bytes. Returns the payload length.
constexpr int kGammaFrameSize = 522;
QN_CPP_API int BuildGammaFrame(uint8_t* buf, uint8_t card, int colour, int bits, float gamma, bool apply,
                               bool keep16Bit);

// Writes the default block (and its derived bytes). Returns 1; 0 for a null block.
QN_API int QN_InitScreenPara(ScreenParams* block);

// Recomputes the derived bytes 97..109 and 129..180 of the block. Returns byte 50 - 1
// (-1 for a null block).
QN_API int QN_RefrashScreenPara(ScreenParams* block);
