// Columns stretched from the rows of a turned picture: every instruction set gives each
// column's definition exactly, on destinations that keep their rows aligned and on ones that
// do not, small and past the size that is streamed, with windows at the end of the source rows,
// and leaves every other pixel alone.
#include "SimdLevels.h"
#include "platform/gdi/TurnedColumns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace vx;

TEST(GdiTurnedColumns, EveryColumnTakesItsRowsOnEveryInstructionSet)
{
    struct Case {
        int width, height, sourceLength;
        int offset; // pixels from an aligned start: 0 keeps the 32-byte blocks aligned
    } cases[] = {
        {64, 64, 64, 0}, {37, 70, 70, 3},  {100, 23, 40, 0},   {19, 9, 9, 5},
        {48, 41, 16, 1}, {130, 33, 50, 8}, {520, 530, 530, 0}, {523, 530, 530, 2}, // over 1 MB
    };
    std::mt19937 random(7);
    for (const Case& c : cases)
        ForEachSimdLevel([&](SimdLevel level) {
            const int stride = c.offset == 0 ? (c.width + 7) / 8 * 8 : c.width + 3;
            std::vector<std::uint32_t> source(size_t(c.width * c.sourceLength));
            for (auto& p : source)
                p = random();
            std::vector<std::uint32_t> buffer(size_t(stride * c.height + 32));
            std::uint32_t* const d =
                buffer.data() + (16 - reinterpret_cast<std::uintptr_t>(buffer.data()) / 4 % 16) % 16 + c.offset;
            for (int k = 0; k < stride * c.height; ++k)
                d[k] = 0xABCDEFu;
            TurnedColumnDrawing drawing;
            drawing.Reset(c.width);
            std::vector<TurnedColumn> want(size_t(c.width));
            for (int x = 0; x < c.width; ++x) {
                // Runs of a few columns share a top; some columns stay unset.
                if (random() % 7 == 0)
                    continue;
                const int top = x > 0 && random() % 3 != 0 && want[size_t(x - 1)].source
                    ? want[size_t(x - 1)].top
                    : int(random() % unsigned(c.height / 4 + 1));
                const int h = c.height - 2 * top;
                const std::uint64_t step = (std::uint64_t(c.sourceLength) << 32) / std::uint64_t(h) + 1;
                want[size_t(x)] = {source.data() + x * c.sourceLength, top, step};
                drawing[x] = want[size_t(x)];
            }
            drawing.Draw(d, stride, c.height, c.sourceLength);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < stride; ++x) {
                    std::uint32_t expected = 0xABCDEFu;
                    if (x < c.width) {
                        const TurnedColumn& w = want[size_t(x)];
                        if (w.source && y >= w.top && y < c.height - w.top)
                            expected = w.source[(std::uint64_t(y - w.top) * w.step) >> 32];
                    }
                    ASSERT_EQ(d[y * stride + x], expected)
                        << c.width << "x" << c.height << " level " << SimdLevelName(level) << " at " << x << "," << y;
                }
            // Drawing unsets the columns.
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(drawing[x].source, nullptr);
        });
}
