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
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !bgr || stride < 3 * width)
        return false;
    w_ = width;
    h_ = height;
    stride_ = (3 * width + 3) & ~3;
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    fieldA_.assign(cells, 0);
    fieldB_.assign(cells, 0);
    current_ = fieldA_.data();
    previous_ = fieldB_.data();
    source_.assign(std::size_t(stride_) * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(&source_[std::size_t(y) * std::size_t(stride_)], bgr + std::size_t(y) * std::size_t(stride),
                    std::size_t(3 * width));
    output_ = source_;
    return true;
}

void CRipple::Drop(int x, int y, int strength)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int cx = x + dx;
            const int cy = y + dy;
            if (dx * dx + dy * dy <= 4 && cx >= 0 && cx < w_ && cy >= 0 && cy < h_)
                current_[cy * w_ + cx] = strength;
        }
}

void CRipple::Step()
{
    Spread();
    Render();
}

void CRipple::Spread()
{
    if (h_ < 3)
        return;
    const int32_t* c = current_;
    int32_t* p = previous_;
    // Rows 1 .. h-2 as one run of cells: a cell at a row's end takes the next row's first cell
    // as its right neighbour (and the other way round).
    const int end = w_ * (h_ - 1);
    for (int i = w_; i < end; ++i) {
        const int32_t n = ((c[i - w_] + c[i + w_] + c[i - 1] + c[i + 1]) >> 1) - p[i];
        p[i] = n - (n >> 5);
    }
    std::swap(current_, previous_);
}

void CRipple::Render()
{
    const int32_t* c = current_;
    for (int y = 1; y < h_ - 1; ++y) {
        uint8_t* out = &output_[std::size_t(y) * std::size_t(stride_)];
        for (int x = 0; x < w_; ++x) {
            const int k = y * w_ + x;
            const int sx = x + (c[k - 1] - c[k + 1]);
            const int sy = y + (c[k - w_] - c[k + w_]);
            if (sx >= 0 && sx < w_ && sy >= 0 && sy < h_)
                std::memcpy(out + 3 * x, &source_[std::size_t(sy) * std::size_t(stride_) + std::size_t(3 * sx)], 3);
        }
    }
}
