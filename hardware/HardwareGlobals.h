// The live screen hardware set-up of the process: the parameter block, the card layout, the
// wiring table and the wiring name (members of ScreenSetup, hardware/ScreenSetup.h). The hardware
// pages edit them in place, the parameter files load and save them, and the device library
// receives pointers to them.
//
// The cells array of g_cardLayout is replaced only while g_deviceMutex is held (the live sender
// thread hands it to the cards under that mutex); callers of the functions that replace it
// (LoadScreenParamFile, AssignCardLayout) hold the mutex.
#pragma once

#include "platform/wire/ScreenParams.h"

#include <array>
#include <cstdint>

extern ScreenParams& g_screenParams;
extern CardLayout& g_cardLayout;

// The wiring table is always a full 8192-byte buffer; with no wiring chosen it holds the
// identity (entry i = i), never nothing.
// The pointer is fixed: the buffer is never freed, replaced or null.
extern uint8_t* const g_wiringTable;
inline constexpr int g_wiringTableSize = int(kWiringTableSize);

// The name of the preset wiring in use, zero-terminated; all zero when none was chosen.
extern char16_t (&g_wiringName)[kWiringNameSize / 2];

// The identity wiring: entry i = i for the 4096 16-bit entries.
constexpr std::array<uint8_t, kWiringTableSize> IdentityWiringTable()
{
    std::array<uint8_t, kWiringTableSize> t{};
    for (unsigned i = 0; i < kWiringTableSize / 2; ++i) {
        t[2 * i] = uint8_t(i);
        t[2 * i + 1] = uint8_t(i >> 8);
    }
    return t;
}

// Fills a wiring table with the identity.
void SetIdentityWiringTable(uint8_t* table);

// Frees the cells of a layout and sets rows and columns to 0.
void FreeCardLayout(CardLayout& layout);

// Replaces the layout by rows x columns copies of the given cells (zero cells when null).
// Counts below 0 are taken as 0.
void AssignCardLayout(CardLayout& layout, int rows, int columns, const CardCell* cells);
