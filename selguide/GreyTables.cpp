#include "selguide/GreyTables.h"

void changshu_initial(GreyTables& tables)
{
    // Below 32 levels every mode shows the planes binary-weighted: 2^(k+1) - 1 slots.
    // From entry 4 on, the slot count grows by one per level entry from a start that
    // depends on the mode, and so does the exponent.
    static constexpr int32_t kSlotStart[3] = {9, 16, 31};
    static constexpr int32_t kShiftStart[3] = {2, 1, 0};
    for (int m = 0; m < 3; ++m)
        for (int k = 0; k < 16; ++k) {
            const std::size_t i = std::size_t(k + 16 * m);
            tables.a[i] = k < 4 ? (2 << k) - 1 : kSlotStart[m] + (k - 4);
            tables.b[i] = k < 4 ? 0 : kShiftStart[m] + (k - 4);
        }
}
