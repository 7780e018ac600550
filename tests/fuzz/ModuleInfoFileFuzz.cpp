// Feeds arbitrary bytes to the .mzxx reader; what it accepts must survive a write and re-read
// (in the current layout) unchanged, and its description and block must be safe to use.
#include "hardware/ModuleInfoFile.h"
#include "hardware/ModuleLibrary.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vx::ModuleInfoFileData d;
    if (vx::ParseModuleInfoFile(data, size, d) != vx::ModuleFileStatus::Ok)
        return 0;
    if (d.table.size() != kWiringTableSize || size != (d.oldLayout ? 4364u : 8460u) + 2 * d.description.size())
        std::abort();
    const std::vector<uint8_t> again =
        vx::SerializeModuleInfoFile(d.params, d.table.data(), d.table.size(), d.description);
    vx::ModuleInfoFileData e;
    if (vx::ParseModuleInfoFile(again.data(), again.size(), e) != vx::ModuleFileStatus::Ok || e.oldLayout ||
        std::memcmp(e.params.bytes, d.params.bytes, sizeof d.params.bytes) != 0 || e.table != d.table ||
        e.description != d.description)
        std::abort();
    ScreenParams live{};
    vx::TakeModuleIntoParams(d.params, live);
    if (live.u8(vx::sp::kDriverChip) > 25)
        std::abort();
    for (int language : {1, 2})
        vx::DescribeModule(d, language);
    return 0;
}
