// An area record's rectangle as one value the tests compare and print.
#pragma once

#include "program/Records.h"

#include <ostream>

struct Box {
    int l, t, r, b;
    bool operator==(const Box&) const = default;
};

inline Box BoxOf(const vx::AreaRecord& a)
{
    return {a.Left, a.Top, a.Right, a.Bottom};
}

inline std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "(" << b.l << ", " << b.t << ", " << b.r << ", " << b.b << ")";
}
