// Feeds arbitrary bytes to the .pm reader; what it accepts must survive a write and re-read
// unchanged, and the layout must be safe for the cascade model.
#include "hardware/CardLayoutModel.h"
#include "hardware/ScreenParamFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScreenParamFileData d;
    if (ParseScreenParamFile(data, size, d) != ScreenParamFileStatus::Ok)
        return 0;
    if (d.cells.size() != std::size_t(d.rows) * std::size_t(d.columns) || d.wiringTable.size() != kWiringTableSize)
        std::abort();

    CardLayout layout{d.rows, d.columns, d.cells.data()};
    const std::vector<uint8_t> again = SerializeScreenParamFile(
        d.params, layout, d.wiringTable.data(), int(d.wiringTable.size()), d.wiringName.data(), d.width, d.height);
    ScreenParamFileData e;
    if (ParseScreenParamFile(again.data(), again.size(), e) != ScreenParamFileStatus::Ok ||
        std::memcmp(e.params.bytes, d.params.bytes, sizeof d.params.bytes) != 0 || e.rows != d.rows ||
        e.columns != d.columns || e.wiringTable != d.wiringTable || e.wiringName != d.wiringName ||
        e.width != d.width || e.height != d.height)
        std::abort();

    NormalizeCellPositions(d.cells.data(), d.rows, d.columns);
    ChainCardPositions(d.cells.data(), d.rows, d.columns);
    ScreenSizeFromLayout(d.params, layout);
    CheckCardNumbers(layout);
    LayoutExtent(layout);
    return 0;
}
