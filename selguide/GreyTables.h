// The display-slot tables of the refresh and efficiency computations, by grey mode m (0..2)
// and grey-level entry k (0..15), each one run of 48 values at index k + 16 m.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct GreyTables {
    // Display slots of one frame line.
    std::array<int32_t, 48> a{};
    // Exponent of two: the planes shown once below the binary-weighted ones.
    std::array<int32_t, 48> b{};

    int32_t A(int m, int k) const { return a[std::size_t(k + 16 * m)]; }
    int32_t B(int m, int k) const { return b[std::size_t(k + 16 * m)]; }
};

// Fills both tables.
void changshu_initial(GreyTables& tables);
