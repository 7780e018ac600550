// What the player tests share: an area record of a type at a rectangle, opaque, with the
// empty content of its type.
#pragma once

#include "platform/gdi/Surface.h"
#include "program/Records.h"

namespace vx::test {

inline AreaRecord MakeArea(int type, Rect r, int id = 0)
{
    AreaRecord a;
    a.Type = type;
    a.Content = MakeEmptyContent(type);
    a.Left = r.left;
    a.Top = r.top;
    a.Right = r.right;
    a.Bottom = r.bottom;
    a.ID = id;
    a.AlphaValue = 100;
    return a;
}

} // namespace vx::test
