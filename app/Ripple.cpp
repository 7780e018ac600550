/*
 * Runs the about box's ripple. Start copies the picture into row-padded source and output buffers
 * and zeroes two height fields. Drop raises a disc of cells. Each Step advances the wave by
 * writing new heights over the older field and swapping the two pointers, then rebuilds the output
 * by sampling the source at offsets given by each cell's neighbour height differences.
 */
#include "app/Ripple.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// Larger pictures than this are refused: the about box's picture is far smaller.
constexpr int kMaxSide = 8192;
} // namespace

bool CRipple::Start(int width, int height, const uint8_t* bgr, int stride)
{
    // A stride below 3 * width would make rows overlap. The side limit keeps width * height, and
    // every int cell index, well inside int.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !bgr || stride < 3 * width)
        return false;
    m_w = width;
    m_h = height;
    // Rows are padded to a multiple of 4 bytes. For width 5: 15 bytes, (15 + 3) & ~3 = 16.
    m_stride = (3 * width + 3) & ~3;
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    m_fieldA.assign(cells, 0);
    m_fieldB.assign(cells, 0);
    m_current = m_fieldA.data();
    m_previous = m_fieldB.data();
    m_source.assign(std::size_t(m_stride) * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(&m_source[std::size_t(y) * std::size_t(m_stride)], bgr + std::size_t(y) * std::size_t(stride),
                    std::size_t(3 * width));
    // The output starts as a copy of the source, so the first and last rows, which Render never
    // writes, keep the picture.
    m_output = m_source;
    return true;
}

void CRipple::Drop(int x, int y, int strength)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int cx = x + dx;
            const int cy = y + dy;
            // dx² + dy² <= 4 keeps 13 of the 25 offsets: 5 in the middle column, 3 in each of the
            // two next columns, and 1 at each end.
            if (dx * dx + dy * dy <= 4 && cx >= 0 && cx < m_w && cy >= 0 && cy < m_h)
                m_current[cy * m_w + cx] = strength;
        }
}

void CRipple::Step()
{
    Spread();
    Render();
}

void CRipple::Spread()
{
    // Every updated cell needs a row above and a row below it.
    if (m_h < 3)
        return;
    const int32_t* c = m_current;
    int32_t* p = m_previous;
    // Rows 1 .. h-2 as one run of cells: a cell at a row's end takes the next row's first cell
    // as its right neighbour (and the other way round).
    const int end = m_w * (m_h - 1);
    for (int i = m_w; i < end; ++i) {
        // Half the four-neighbour sum, minus this cell's height from two steps back, is written
        // into that older field. n >> 5 then takes off 1/32. Example: neighbours 64, 0, 0, 0 and
        // an old height of 0 give n = 32, and 31 is stored.
        const int32_t n = ((c[i - m_w] + c[i + m_w] + c[i - 1] + c[i + 1]) >> 1) - p[i];
        p[i] = n - (n >> 5);
    }
    // The field just written becomes current, and the old current becomes the previous field for
    // the next Spread.
    std::swap(m_current, m_previous);
}

void CRipple::Render()
{
    const int32_t* c = m_current;
    for (int y = 1; y < m_h - 1; ++y) {
        uint8_t* out = &m_output[std::size_t(y) * std::size_t(m_stride)];
        for (int x = 0; x < m_w; ++x) {
            const int k = y * m_w + x;
            // The offset is the raw height difference in pixels: left 10 and right 4 sample 6
            // pixels to the right. A sample that falls outside the picture leaves the output pixel
            // as the last frame left it.
            const int sx = x + (c[k - 1] - c[k + 1]);
            const int sy = y + (c[k - m_w] - c[k + m_w]);
            if (sx >= 0 && sx < m_w && sy >= 0 && sy < m_h)
                std::memcpy(out + 3 * x, &m_source[std::size_t(sy) * std::size_t(m_stride) + std::size_t(3 * sx)], 3);
        }
    }
}
