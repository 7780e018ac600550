/*
 * Sorts each area of one program, in order, into drawn, too large alone, or past the program's
 * pixel total.
 */
#include "program/AreaLimits.h"

#include "program/Records.h"

namespace vx {

std::vector<AreaDrawing> ProgramAreaDrawing(const std::vector<AreaRecord*>& areas)
{
    std::vector<AreaDrawing> drawing;
    drawing.reserve(areas.size());
    std::int64_t total = 0;
    for (const AreaRecord* area : areas) {
        if (!area || !IsKnownAreaType(area->Type) || area->Width() <= 0 || area->Height() <= 0) {
            drawing.push_back(AreaDrawing::Drawn);
            continue;
        }
        if (AreaTooLarge(area->Width(), area->Height())) {
            drawing.push_back(AreaDrawing::TooLarge);
            continue;
        }
        const std::int64_t pixels = std::int64_t(area->Width()) * area->Height();
        // Example: 8192 x 4096 is counted (33554432); a later 8192 x 8192 would make 100663296 >
        // 67108864, so it is skipped and its pixels are not added.
        if (total + pixels > kMaxProgramAreaPixels) {
            drawing.push_back(AreaDrawing::PastProgramTotal);
            continue;
        }
        total += pixels;
        drawing.push_back(AreaDrawing::Drawn);
    }
    return drawing;
}

} // namespace vx
