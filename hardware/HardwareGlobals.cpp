#include "hardware/HardwareGlobals.h"

#include <array>
#include <cstring>

ScreenParams g_screenParams{};
CardLayout g_cardLayout{};
char16_t g_wiringName[kWiringNameSize / 2]{};

namespace {
constexpr std::array<uint8_t, kWiringTableSize> IdentityTable()
{
    std::array<uint8_t, kWiringTableSize> t{};
    for (unsigned i = 0; i < kWiringTableSize / 2; ++i) {
        t[2 * i] = uint8_t(i);
        t[2 * i + 1] = uint8_t(i >> 8);
    }
    return t;
}
// Constant-initialised, so the table is the identity before any code runs.
constinit std::array<uint8_t, kWiringTableSize> g_wiringTableStorage = IdentityTable();
} // namespace

uint8_t* const g_wiringTable = g_wiringTableStorage.data();

void SetIdentityWiringTable(uint8_t* table)
{
    for (unsigned i = 0; i < kWiringTableSize / 2; ++i)
        vx::StoreU16(table + 2 * i, uint16_t(i));
}

void FreeCardLayout(CardLayout& layout)
{
    delete[] layout.cells;
    layout.cells = nullptr;
    layout.rows = 0;
    layout.columns = 0;
}

void AssignCardLayout(CardLayout& layout, int rows, int columns, const CardCell* cells)
{
    rows = rows < 0 ? 0 : rows;
    columns = columns < 0 ? 0 : columns;
    const std::size_t count = std::size_t(rows) * std::size_t(columns);
    CardCell* fresh = count ? new CardCell[count]{} : nullptr;
    if (cells && count)
        std::memcpy(fresh, cells, count * sizeof(CardCell));
    delete[] layout.cells;
    layout.cells = fresh;
    layout.rows = rows;
    layout.columns = columns;
}
