// Feeds arbitrary bytes to the page cache reader in both reading modes and all directions.
#include "playback/render/PakReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    vx::Surface dc(64, 48);
    {
        vx::CPakReader rd;
        // Page mode draws at most four pages, with the second argument stepping 40, 48, 56 and 64.
        // The loop stops at the first page DrawNextPage fails.
        if (rd.OpenData(bytes) && rd.OpenPages(10, 25, 0))
            for (int k = 0; k < 4 && rd.DrawNextPage(dc, 40 + k * 8, 30); ++k) {}
    }
    for (int direction = 0; direction < 5; ++direction) {
        vx::CPakReader rd;
        // Odd directions (1 and 3) open the strip with cont set to 1, and even ones (0, 2 and 4)
        // with 0.
        const int cont = direction & 1;
        if (!rd.OpenData(bytes) || !rd.OpenStrip(cont, direction))
            continue;
        // Over directions 0 to 4 the argument runs -2, 1, 4, 7 and 10, so a negative value is
        // reached too.
        rd.DrawContinuationPage(dc, direction * 3 - 2);
        int w = 0, h = 0;
        // At most eight strip pages per direction, ending sooner when the strip reports done or a
        // page fails.
        for (int k = 0; k < 8 && !rd.IsStripDone() && rd.NextStripPage(dc, &w, &h); ++k) {}
    }
    return 0;
}
