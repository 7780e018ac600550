// The module most set-up tests run on: driver chip 1, 32 x 16 pixels (32 data columns), groups
// of 16 rows and 1/8 scan (scan byte 7).
#pragma once

#include "platform/wire/ScreenParams.h"

inline void SetTestModule(ScreenParams& p)
{
    p.setU8(vx::sp::kDriverChip, 1);
    p.setU8(vx::sp::kModuleWidth, 32);
    p.setU8(vx::sp::kModuleDataWidth, 32);
    p.setU8(vx::sp::kModuleHeight, 16);
    p.setU8(vx::sp::kGroupHeight, 16);
    p.setU8(vx::sp::kScanLines, 7);
}
