// Feeds arbitrary bytes to the .zx reader; what it accepts must survive a write and re-read
// unchanged, and its figures must be safe to take into a block and to trace.
#include "hardware/WiringFile.h"
#include "hardware/WiringTrace.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vx::WiringFileData d;
    if (vx::ParseWiringFile(data, size, d) != vx::WiringFileStatus::Ok)
        return 0;
    if (d.table.size() != kWiringTableSize)
        std::abort();
    ScreenParams p{};
    vx::TakeWiringIntoParams(d, p);
    const std::vector<uint8_t> again = vx::SerializeWiringFile(p, d.table.data(), d.table.size());
    vx::WiringFileData e;
    if (vx::ParseWiringFile(again.data(), again.size(), e) != vx::WiringFileStatus::Ok || e.table != d.table ||
        e.width != d.width || e.height != d.height || e.extraction != d.extraction || e.scanLines != d.scanLines)
        std::abort();
    // A trace of the figures, skipping every position it may.
    vx::WiringTrace trace;
    trace.Init(d.height, d.width, d.extraction, d.scanLines);
    for (int i = 0; i < 64 && trace.Skip() != vx::WiringTrace::Outcome::Ignored; ++i) {}
    trace.Click(1, 1);
    trace.Back();
    CardCell cells[2] = {};
    cells[0].setWidth(128);
    cells[1].setWidth(96);
    CardLayout layout{1, 2, cells};
    vx::CardLayoutToPixelWidths(p, layout);
    vx::CardLayoutToDataWidths(p, layout);
    return 0;
}
