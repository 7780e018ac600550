/*
 * Fills the wiring table with the identity, and frees or replaces a card layout's cells.
 */
#include "hardware/HardwareGlobals.h"

#include <cstring>

void SetIdentityWiringTable(uint8_t* table)
{
    static constexpr std::array<uint8_t, kWiringTableSize> kIdentity = IdentityWiringTable();
    std::memcpy(table, kIdentity.data(), kIdentity.size());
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
    // Allocated zeroed and filled before the old array is freed; null cells leave it zeroed, and 0
    // rows or columns leave cells null.
    CardCell* fresh = count ? new CardCell[count]{} : nullptr;
    if (cells && count)
        std::memcpy(fresh, cells, count * sizeof(CardCell));
    delete[] layout.cells;
    layout.cells = fresh;
    layout.rows = rows;
    layout.columns = columns;
}
