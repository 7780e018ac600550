#include "playback/decor/TransitionEffect.h"

#include "platform/gdi/Blit.h"
#include "platform/gdi/Transpose.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vx {

namespace {
// Copies bytes in [n, 2n] as two overlapping pieces of n.
template <size_t n>
inline void CopyEnds(uchar* d, const uchar* s, size_t bytes)
{
    char a[n], b[n];
    std::memcpy(a, s, n);
    std::memcpy(b, s + bytes - n, n);
    std::memcpy(d, a, n);
    std::memcpy(d + bytes - n, b, n);
}

// Copies a row span. Spans of up to 64 bytes (the blinds' strips, the edges of the shapes) are
// moved with two overlapping loads and stores instead of a call.
inline void CopySpan(uchar* d, const uchar* s, size_t bytes)
{
    if (bytes > 64)
        std::memcpy(d, s, bytes);
    else if (bytes >= 32)
        CopyEnds<32>(d, s, bytes);
    else if (bytes >= 16)
        CopyEnds<16>(d, s, bytes);
    else
        for (size_t i = 0; i < bytes; i += 4)
            std::memcpy(d + i, s + i, 4);
}

// value = k * num / den rounded down for k = 0, 1, 2, ... (num >= 0, den > 0), one Next() per k.
struct FloorSteps {
    int value = 0, rest = 0;
    int whole, part, den;
    FloorSteps(int num, int den) : whole(num / den), part(num % den), den(den) {}
    // Starting at k = den (value num) instead, for Prev().
    static FloorSteps FromEnd(int num, int den)
    {
        FloorSteps s(num, den);
        s.value = num;
        return s;
    }
    void Next()
    {
        value += whole;
        rest += part;
        if (rest >= den) {
            rest -= den;
            ++value;
        }
    }
    void Prev()
    {
        value -= whole;
        rest -= part;
        if (rest < 0) {
            rest += den;
            --value;
        }
    }
};

// The tops of the columns are int(float(m) * float(i) / float(c)) for m in [0, c]: while
// c * i + c stays within 2^24, that is exactly m * i / c rounded down (the product is exact
// in single precision and the rounded quotient never reaches the next integer), which the
// columns then step to without a division each.
bool TopsStep(int i, int c)
{
    return std::int64_t(c) * i + c <= (std::int64_t(1) << 24);
}
} // namespace

CTransitionEffect::CTransitionEffect() : random_([] { return std::rand(); })
{}

void CTransitionEffect::Clear()
{
    durationMs_ = stepCount_ = width_ = height_ = kind_ = counter_ = 0;
    newDC_ = nullptr;
    targetDC_ = nullptr;
    oldDC_.Reset();
    maskDC_.Reset();
    turnedKey_ = 0;
    stepFunction_ = nullptr;
    blocksLeft_ = blocksShown_ = 0;
    runs_.clear();
    columnCount_ = 0;
    turnedColumns_.Reset(0);
    columnDrawing_ = ColumnDrawing::InPlace;
    columnMap_.clear();
}

void CTransitionEffect::SetRandomSource(RandomSource source)
{
    random_ = source ? std::move(source) : RandomSource([] { return std::rand(); });
}

void CTransitionEffect::Free()
{
    Clear();
}

int CTransitionEffect::StepCountFor(int fps, int tenths)
{
    if (fps <= 0 || tenths <= 0)
        return 0;
    const std::int64_t ms = std::int64_t(tenths) * 100;
    return int((ms * fps + 999) / 1000);
}

bool CTransitionEffect::Init(const Surface* newDC, Surface* target, int w, int h, int fps, int tenths, int kind)
{
    Clear();
    if (!newDC || !target || w <= 0 || h <= 0 || newDC->Width() < w || newDC->Height() < h || target->Width() < w ||
        target->Height() < h)
        return false;
    if (kind == 1)
        kind = int(unsigned(random_()) % 60u) + 2;
    const StepFunction fn = StepFor(kind);
    if (!fn)
        return false;
    durationMs_ = tenths > 0 ? tenths * 100 : 0;
    stepCount_ = StepCountFor(fps, tenths);
    width_ = w;
    height_ = h;
    newDC_ = newDC;
    targetDC_ = target;
    // The column kinds keep the new picture turned (in maskDC_); on pictures too large for
    // the caches they draw from it band by band.
    const bool columns = kind >= 45 && kind <= 48;
    const qsizetype bytes = qsizetype(w) * h * qsizetype(sizeof(std::uint32_t));
    columnDrawing_ = !columns || bytes <= kColumnByColumnBytes ? ColumnDrawing::InPlace
        : bytes <= kDrawTurnedBytes                            ? ColumnDrawing::Mixed
                                                               : ColumnDrawing::Turned;
    const bool drawTurned = columnDrawing_ == ColumnDrawing::Turned;
    if (!(drawTurned || oldDC_.Create(w, h)) || !(columns ? maskDC_.Create(h, w) : maskDC_.Create(w, h))) {
        Clear();
        return false;
    }
    if (!drawTurned)
        BitBlt(oldDC_, 0, 0, w, h, *target, 0, 0);
    if (kind >= 43 && kind <= 48)
        columnMap_.assign(size_t(2 * w + 2), 0);
    if (columns) {
        Transpose(maskDC_, *newDC, w, h);
        turnedKey_ = newDC->Image().cacheKey();
        runs_.reserve(columnMap_.size());
        turnedColumns_.Reset(w);
        // Steps prepare their gathers over at most these lengths: the plan's buffers are grown
        // to them here.
        rowMap_.assign(size_t(h), 0);
        runPlan_.Prepare(columnMap_.data(), w, newDC->Width()); // a run holds a column per x
    }
    kind_ = kind;
    stepFunction_ = fn;
    return true;
}

int CTransitionEffect::Step()
{
    if (!stepFunction_ || counter_ > stepCount_)
        return 0;
    const int n = ++counter_;
    if (n > stepCount_)
        return 0;
    if (newDC_->Width() < width_ || newDC_->Height() < height_ || targetDC_->Width() < width_ ||
        targetDC_->Height() < height_) {
        counter_ = stepCount_ + 1; // resized under the effect: nothing more can be drawn
        return 0;
    }
    if (n == 1 && kind_ >= 34 && kind_ <= 42)
        BitBlt(maskDC_, 0, 0, width_, height_, *targetDC_, 0, 0);
    if (kind_ >= 45 && kind_ <= 48 && newDC_->Image().cacheKey() != turnedKey_) {
        Transpose(maskDC_, *newDC_, width_, height_);
        turnedKey_ = newDC_->Image().cacheKey();
    }
    // The destination may have been shared or reallocated since the last step.
    newBits_ = newDC_->Image().constBits();
    newStride_ = newDC_->Image().bytesPerLine();
    targetBits_ = targetDC_->Image().bits();
    targetStride_ = targetDC_->Image().bytesPerLine();
    clipW_ = std::min(newDC_->Width(), targetDC_->Width());
    clipH_ = std::min(newDC_->Height(), targetDC_->Height());
    (this->*stepFunction_)(n);
    // The last step leaves exactly the new picture, whatever rounding the shape had.
    if (n == stepCount_)
        NewInPlace(0, 0, width_, height_);
    return 1;
}

CTransitionEffect::StepFunction CTransitionEffect::StepFor(int kind)
{
    using C = CTransitionEffect;
    if (kind >= 2 && kind <= 5)
        return &C::Push;
    if (kind >= 6 && kind <= 9)
        return &C::Slide;
    if (kind >= 10 && kind <= 17)
        return &C::Wipe;
    if (kind == 18 || kind == 19)
        return &C::Blinds;
    if (kind >= 20 && kind <= 23)
        return &C::CentreOpenClose;
    if (kind >= 24 && kind <= 27)
        return &C::Diagonal;
    if (kind >= 28 && kind <= 31)
        return &C::StretchOut;
    if (kind == 32 || kind == 33)
        return &C::Interlace;
    if (kind == 34)
        return &C::SlideUpTwoPhase;
    if (kind >= 35 && kind <= 38)
        return &C::Squeeze;
    if (kind >= 39 && kind <= 41)
        return &C::Flip;
    if (kind == 42)
        return &C::CrossFade;
    if (kind >= 43 && kind <= 46)
        return &C::Perspective;
    if (kind == 47 || kind == 48)
        return &C::Doors;
    if (kind == 49)
        return &C::RandomBlocks;
    if (kind >= 50 && kind <= 53)
        return &C::Unroll;
    if (kind >= 54 && kind <= 57)
        return &C::GrowCorner;
    if (kind == 58)
        return &C::ZoomOut;
    if (kind == 59 || kind == 60)
        return &C::Iris;
    if (kind == 61)
        return &C::Diamond;
    return nullptr;
}

// ---- helpers ---------------------------------------------------------------------------

int CTransitionEffect::A(int n) const
{
    return int(std::int64_t(width_) * n / stepCount_);
}
int CTransitionEffect::B(int n) const
{
    return int(std::int64_t(height_) * n / stepCount_);
}

void CTransitionEffect::NewInPlace(int x, int y, int w, int h)
{
    // Source and destination positions are the same, so clipping to both surfaces is one
    // rectangle; the rows are copied directly (the blinds and shapes copy many short spans).
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, clipW_), y1 = std::min(y + h, clipH_);
    if (x0 >= x1 || y0 >= y1)
        return;
    const uchar* s = newBits_ + y0 * newStride_ + x0 * qsizetype(sizeof(std::uint32_t));
    uchar* d = targetBits_ + y0 * targetStride_ + x0 * qsizetype(sizeof(std::uint32_t));
    const size_t bytes = size_t(x1 - x0) * sizeof(std::uint32_t);
    for (int row = y0; row < y1; ++row, s += newStride_, d += targetStride_)
        CopySpan(d, s, bytes);
}

void CTransitionEffect::NewTo(int sx, int sy, int w, int h, int dx, int dy)
{
    if (w > 0 && h > 0)
        BitBlt(*targetDC_, dx, dy, w, h, *newDC_, sx, sy);
}

void CTransitionEffect::OldTo(int sx, int sy, int w, int h, int dx, int dy)
{
    if (w > 0 && h > 0)
        BitBlt(*targetDC_, dx, dy, w, h, oldDC_, sx, sy);
}

void CTransitionEffect::StretchNew(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    if (dw > 0 && dh > 0 && sw != 0 && sh != 0)
        StretchBlt(*targetDC_, dx, dy, dw, dh, *newDC_, sx, sy, sw, sh);
}

void CTransitionEffect::StretchSnapshot(int dx, int dy, int dw, int dh)
{
    if (dw > 0 && dh > 0)
        StretchBlt(*targetDC_, dx, dy, dw, dh, maskDC_, 0, 0, width_, height_);
}

void CTransitionEffect::NewInsidePolygon(const float* xs, const float* ys, int count)
{
    for (int y = 0; y < height_; ++y) {
        const float yc = float(y) + 0.5f;
        float lo = 1e30f, hi = -1e30f;
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const float y0 = ys[i], y1 = ys[j];
            if ((yc < y0 && yc < y1) || (yc > y0 && yc > y1))
                continue;
            float x;
            if (y0 == y1) {
                lo = std::min({lo, xs[i], xs[j]});
                hi = std::max({hi, xs[i], xs[j]});
                continue;
            }
            x = xs[i] + (yc - y0) * (xs[j] - xs[i]) / (y1 - y0);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        if (lo > hi)
            continue;
        const int x0 = std::max(0, int(std::ceil(lo - 0.5f)));
        const int x1 = std::min(width_, int(std::floor(hi - 0.5f)) + 1);
        NewInPlace(x0, y, x1 - x0, 1);
    }
}

void CTransitionEffect::NewCircle(float cx, float cy, float radius, bool outside)
{
    for (int y = 0; y < height_; ++y) {
        const float dy = float(y) + 0.5f - cy;
        int x0 = 0, x1 = 0;
        if (radius > 0 && std::fabs(dy) <= radius) {
            const float half = std::sqrt(radius * radius - dy * dy);
            x0 = std::clamp(int(std::ceil(cx - half - 0.5f)), 0, width_);
            x1 = std::clamp(int(std::floor(cx + half - 0.5f)) + 1, x0, width_);
        }
        if (outside) {
            NewInPlace(0, y, x0, 1);
            NewInPlace(x1, y, width_ - x1, 1);
        } else {
            NewInPlace(x0, y, x1 - x0, 1);
        }
    }
}

// ---- the effects -----------------------------------------------------------------------

void CTransitionEffect::Push(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    switch (kind_) {
    case 2:
        OldTo(a, 0, W - a, H, 0, 0);
        NewTo(0, 0, a, H, W - a, 0);
        break;
    case 3:
        OldTo(0, 0, W - a, H, a, 0);
        NewTo(W - a, 0, a, H, 0, 0);
        break;
    case 4:
        OldTo(0, b, W, H - b, 0, 0);
        NewTo(0, 0, W, b, 0, H - b);
        break;
    case 5:
        OldTo(0, 0, W, H - b, 0, b);
        NewTo(0, H - b, W, b, 0, 0);
        break;
    }
}

void CTransitionEffect::Slide(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    switch (kind_) {
    case 6:
        NewTo(0, 0, a, b, W - a, H - b);
        break;
    case 7:
        NewTo(W - a, 0, a, b, 0, H - b);
        break;
    case 8:
        NewTo(0, H - b, a, b, W - a, 0);
        break;
    case 9:
        NewTo(W - a, H - b, a, b, 0, 0);
        break;
    }
}

void CTransitionEffect::Wipe(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    switch (kind_) {
    case 10:
        NewInPlace(0, 0, a, H);
        break;
    case 11:
        NewInPlace(W - a, 0, a, H);
        break;
    case 12:
        NewInPlace(0, 0, W, b);
        break;
    case 13:
        NewInPlace(0, H - b, W, b);
        break;
    case 14:
        NewInPlace(0, 0, a, b);
        break;
    case 15:
        NewInPlace(W - a, 0, a, b);
        break;
    case 16:
        NewInPlace(0, H - b, a, b);
        break;
    case 17:
        NewInPlace(W - a, H - b, a, b);
        break;
    }
}

void CTransitionEffect::Blinds(int n)
{
    const int W = width_, H = height_;
    if (kind_ == 18) {
        const int s = int(std::int64_t((H + 7) / 8) * n / stepCount_);
        for (int k = 0; k < 8; ++k)
            NewInPlace(0, k * H / 8, W, s + 1);
    } else {
        const int s = int(std::int64_t((W + 7) / 8) * n / stepCount_);
        for (int k = 0; k < 8; ++k)
            NewInPlace(k * W / 8, 0, s + 1, H);
    }
}

void CTransitionEffect::CentreOpenClose(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    const float t = float(n) / float(stepCount_);
    switch (kind_) {
    case 20:
        NewInPlace((W - a) / 2, 0, a, H);
        break;
    case 21: {
        const int s = int(float(W) / 2.0f * t + 1.0f);
        NewInPlace(0, 0, s, H);
        NewInPlace(W - s, 0, s, H);
        break;
    }
    case 22:
        NewInPlace(0, (H - b) / 2, W, b);
        break;
    case 23: {
        const int s = int(float(H) / 2.0f * t + 1.0f);
        NewInPlace(0, 0, W, s);
        NewInPlace(0, H - s, W, s);
        break;
    }
    }
}

void CTransitionEffect::Diagonal(int n)
{
    const float W = float(width_), H = float(height_);
    const float dx = float(std::int64_t(2) * width_ * n / stepCount_);
    const float dy = float(std::int64_t(2) * height_ * n / stepCount_);
    float xs[3], ys[3];
    switch (kind_) {
    case 24:
        xs[0] = 0;
        ys[0] = 0;
        xs[1] = dx;
        ys[1] = 0;
        xs[2] = 0;
        ys[2] = dy;
        break;
    case 25:
        xs[0] = W;
        ys[0] = 0;
        xs[1] = W - dx;
        ys[1] = 0;
        xs[2] = W;
        ys[2] = dy;
        break;
    case 26:
        xs[0] = 0;
        ys[0] = H;
        xs[1] = dx;
        ys[1] = H;
        xs[2] = 0;
        ys[2] = H - dy;
        break;
    default:
        xs[0] = W;
        ys[0] = H;
        xs[1] = W - dx;
        ys[1] = H;
        xs[2] = W;
        ys[2] = H - dy;
        break;
    }
    NewInsidePolygon(xs, ys, 3);
}

void CTransitionEffect::StretchOut(int n)
{
    const int W = width_, H = height_, a = A(n);
    switch (kind_) {
    case 28:
        StretchNew(0, 0, W, H, 0, 0, a, H);
        break;
    case 29:
        StretchNew(0, 0, W, H, W - a, 0, a, H);
        break;
    case 30:
        StretchNew(0, 0, W, H, (W - a) / 2, 0, a, H);
        break;
    case 31:
        StretchNew((W - a) / 2, 0, a, H, 0, 0, W, H);
        break;
    }
}

void CTransitionEffect::Interlace(int n)
{
    const int W = width_, a = A(n);
    if (kind_ == 32) {
        for (int y = 0; y < height_; ++y)
            NewInPlace(y % 2 == 0 ? 0 : W - a, y, a, 1);
        return;
    }
    // Even rows slide in from the left, odd ones from the right; both pictures hold the whole
    // area, so the rows are copied directly instead of one blit per row.
    if (a <= 0)
        return;
    const uchar* s = newBits_;
    uchar* d = targetBits_;
    for (int y = 0; y < height_; ++y, s += newStride_, d += targetStride_) {
        const int from = y % 2 == 0 ? W - a : 0, to = y % 2 == 0 ? 0 : W - a;
        std::memcpy(d + to * 4, s + from * 4, size_t(a) * 4);
    }
}

void CTransitionEffect::SlideUpTwoPhase(int n)
{
    const int N = stepCount_, H = height_, W = width_;
    const int m = (N + 1) / 2;
    if (n <= m) {
        const int s = int(std::int64_t(n) * H / (2 * m)) + 1;
        NewTo(0, std::max(H - 2 * s, 0), W, s, 0, H - s);
        if (H - s > 0)
            BitBlt(*targetDC_, 0, 0, W, H - s, maskDC_, 0, s);
    } else {
        const int s = int(std::int64_t(n - m) * H / (2 * (N - m))) + 1;
        const int t = H / 2 - s;
        NewTo(0, 0, W, H / 2 + s + 1, 0, std::max(t, 0));
        if (t > 0)
            BitBlt(*targetDC_, 0, 0, W, t, maskDC_, 0, t);
    }
}

void CTransitionEffect::Squeeze(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    switch (kind_) {
    case 35:
        StretchSnapshot(a, 0, W - a, H);
        StretchNew(0, 0, a, H, 0, 0, W, H);
        break;
    case 36:
        StretchSnapshot(0, 0, W - a, H);
        StretchNew(W - a, 0, a, H, 0, 0, W, H);
        break;
    case 37:
        StretchSnapshot(0, 0, W, H - b);
        StretchNew(0, H - b, W, b, 0, 0, W, H);
        break;
    case 38:
        StretchSnapshot(0, b, W, H - b);
        StretchNew(0, 0, W, b, 0, 0, W, H);
        break;
    }
}

void CTransitionEffect::Flip(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    const bool grow = kind_ == 40 ? b > H / 2 : a > W / 2;
    Rect r{0, 0, W, H}; // where the whole picture (new or snapshot) is stretched into
    if (kind_ != 40) {
        r.left = grow ? W - a : a;
        r.right = grow ? a : W - a;
    }
    if (kind_ != 39) {
        r.top = grow ? H - b : b;
        r.bottom = grow ? b : H - b;
    }
    // The stretch covers its whole rectangle, so the ground is filled only around it.
    if (r.left >= r.right || r.top >= r.bottom) {
        targetDC_->FillRect({0, 0, W, H}, groundColor_);
        return;
    }
    targetDC_->FillRect({0, 0, W, r.top}, groundColor_);
    targetDC_->FillRect({0, r.bottom, W, H}, groundColor_);
    targetDC_->FillRect({0, r.top, r.left, r.bottom}, groundColor_);
    targetDC_->FillRect({r.right, r.top, W, r.bottom}, groundColor_);
    if (grow)
        StretchNew(r.left, r.top, r.Width(), r.Height(), 0, 0, W, H);
    else
        StretchSnapshot(r.left, r.top, r.Width(), r.Height());
}

void CTransitionEffect::CrossFade(int n)
{
    AlphaBlendPair(*targetDC_, maskDC_, *newDC_, int(std::int64_t(n) * 255 / stepCount_));
}

// Called once per column: inline in the loops that add the columns.
inline void CTransitionEffect::AddColumn(int x, int sourceColumn, int y)
{
    const int h = height_ - 2 * y;
    if (h <= 0 || y < 0 || x < 0 || x >= width_ || sourceColumn < 0 || sourceColumn >= width_ ||
        size_t(columnCount_) >= columnMap_.size())
        return;
    columnMap_[size_t(columnCount_)] = sourceColumn;
    if (!runs_.empty()) {
        Run& last = runs_.back();
        if (last.y0 == y && last.x + last.count == x) {
            ++last.count;
            ++columnCount_;
            return;
        }
    }
    const std::uint64_t step = (std::uint64_t(height_) << 32) / std::uint64_t(h) + 1;
    runs_.push_back({x, y, y + h, columnCount_++, 1, step});
}

void CTransitionEffect::Perspective(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    switch (kind_) {
    case 43:
    case 44: {
        const int i = (W - a) / 4, r = b;
        // Each row is the whole width of a new row squeezed into [x, W - x); the column map is
        // made again only when x changes from one row to the next.
        int mappedX = -1;
        for (int k = 0; k < r; ++k) {
            const int y = kind_ == 43 ? H - r + k : k;
            const int row = int(std::int64_t(k) * H / r);
            const float depth = kind_ == 43 ? float(H - y) : float(y);
            const int x = int(depth * float(i) / float(r));
            const int w = W - 2 * x;
            if (w <= 0 || x < 0 || y < 0 || y >= H)
                continue;
            if (x != mappedX) {
                StretchMap(columnMap_.data(), 0, W, w, 0, w);
                mappedX = x;
            }
            GatherRow(reinterpret_cast<std::uint32_t*>(targetBits_ + y * targetStride_) + x,
                      reinterpret_cast<const std::uint32_t*>(newBits_ + row * newStride_), newDC_->Width(),
                      columnMap_.data(), w);
        }
        break;
    }
    default: {
        // Column k of c takes new column k * W / c, stepped exactly without a division.
        const int i = (H - b) / 4, c = a;
        if (c <= 0)
            break;
        const float fi = float(i), fc = float(c);
        FloorSteps col(W, c);
        if (TopsStep(i, c)) {
            // 45 goes from depth c down, 46 from depth 0 up.
            FloorSteps top = kind_ == 45 ? FloorSteps::FromEnd(i, c) : FloorSteps(i, c);
            for (int k = 0; k < c; ++k, col.Next()) {
                AddColumn(kind_ == 45 ? W - c + k : k, col.value, top.value);
                if (kind_ == 45)
                    top.Prev();
                else
                    top.Next();
            }
        } else {
            for (int k = 0; k < c; ++k, col.Next()) {
                const int x = kind_ == 45 ? W - c + k : k;
                const float depth = kind_ == 45 ? float(W - x) : float(x);
                AddColumn(x, col.value, int(depth * fi / fc));
            }
        }
        DrawColumns();
        break;
    }
    }
}

void CTransitionEffect::Doors(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    const int i = (H - b) / 4, c = a / 2 + 1;
    // Column k of each door of c takes new column k * (W + 2) / 2 / c (from the door's first
    // source column), which is k * (W + 2) / (2c) rounded down.
    const float fi = float(i), fc = float(c);
    if (kind_ == 47) {
        // The left door's depth goes up from 0, the right one's down from c.
        const bool step = TopsStep(i, c);
        FloorSteps col(W + 2, 2 * c), top(i, c);
        for (int x = 0; x < c; ++x, col.Next(), top.Next())
            AddColumn(x, col.value, step ? top.value : int(float(x) * fi / fc));
        col = FloorSteps(W + 2, 2 * c);
        top = FloorSteps::FromEnd(i, c);
        for (int k = 0; k < c; ++k, col.Next(), top.Prev()) {
            const int x = W - c + k;
            AddColumn(x, col.value + W / 2 - 1, step ? top.value : int(float(W - x) * fi / fc));
        }
    } else {
        // The tops are x * i / d, multiplied first, then divided, in single precision.
        const int d = W / 2;
        const float fd = float(d);
        FloorSteps col(W + 2, 2 * c);
        for (int k = 0; k < c; ++k, col.Next()) {
            const int x = d - c + 1 + k;
            AddColumn(x, col.value, d > 0 ? int(float(x) * fi / fd) : 0);
        }
        col = FloorSteps(W + 2, 2 * c);
        for (int k = 0; k < c; ++k, col.Next()) {
            const int x = d + k;
            AddColumn(x, col.value + d - 1, d > 0 ? int(float(W - x) * fi / fd) : 0);
        }
    }
    DrawColumns();
}

void CTransitionEffect::DeferColumn(int x, const std::uint32_t* source, int top, std::uint64_t step)
{
    DrawDeferredColumn(x);
    turnedColumns_[x] = {source, top, step};
}

void CTransitionEffect::DrawDeferredColumn(int x)
{
    turnedColumns_.DrawNow(x, reinterpret_cast<std::uint32_t*>(targetBits_),
                           targetStride_ / qsizetype(sizeof(std::uint32_t)), height_);
}

void CTransitionEffect::DrawColumnsDeferred(bool wideRunsByRows)
{
    // Columns are deferred and drawn together at the end from the turned new picture, each its
    // row of it stretched onto its height; wide runs may go at once, row by row. Later columns
    // go over earlier ones at the same x (only where the doors meet): a deferred column that
    // something later covers is drawn at once first, a pixel at a time.
    using Px = std::uint32_t;
    const Px* const turned = maskDC_.Row(0);
    const qsizetype turnedStride = maskDC_.Image().bytesPerLine() / qsizetype(sizeof(Px));
    for (const Run& r : runs_) {
        if (wideRunsByRows && r.count >= kLongRun) {
            for (int k = 0; k < r.count; ++k)
                DrawDeferredColumn(r.x + k);
            DrawRunRows(r);
            continue;
        }
        for (int k = 0; k < r.count; ++k)
            DeferColumn(r.x + k, turned + columnMap_[size_t(r.first + k)] * turnedStride, r.y0, r.step);
    }
    runs_.clear();
    columnCount_ = 0;
    turnedColumns_.Draw(reinterpret_cast<Px*>(targetBits_), targetStride_ / qsizetype(sizeof(Px)), height_, height_);
}

void CTransitionEffect::DrawRunRows(const Run& r)
{
    // Row y of a run takes row (y - y0) * H / h of the new picture, gathered a group of pixels
    // at a time.
    using Px = std::uint32_t;
    runPlan_.Prepare(columnMap_.data() + r.first, r.count, newDC_->Width());
    StretchMap(rowMap_.data(), 0, height_, r.y1 - r.y0, 0, r.y1 - r.y0);
    runPlan_.Rows(reinterpret_cast<Px*>(targetBits_ + r.y0 * targetStride_) + r.x, targetStride_,
                  reinterpret_cast<const Px*>(newBits_), newStride_, rowMap_.data(), r.y1 - r.y0);
}

void CTransitionEffect::DrawColumnsInPlace()
{
    // Run after run, in the order added: wide runs row by row, narrow ones column by column
    // down the turned picture, where row y of a run takes row (y - y0) * H / h, exact in 32.32
    // fixed point because the step is rounded up by less than the smallest fraction that matters.
    using Px = std::uint32_t;
    uchar* const target = targetBits_;
    const qsizetype targetStride = targetStride_;
    const uchar* const turned = maskDC_.Image().constBits();
    const qsizetype turnedStride = maskDC_.Image().bytesPerLine();
    for (const Run& r : runs_) {
        const int count = r.count;
        if (count >= kLongRun) {
            DrawRunRows(r);
            continue;
        }
        const int* const map = columnMap_.data() + r.first;
        const std::uint64_t step = r.step;
        uchar* const d0 = target + r.y0 * targetStride + r.x * qsizetype(sizeof(Px));
        // Eight rows at a time: their source positions, the same for every column of the run,
        // are found once.
        int y = r.y0;
        std::uint64_t at = 0;
        for (; y + 8 <= r.y1; y += 8, at += 8 * step) {
            const qsizetype i0 = qsizetype(at >> 32);
            const int i1 = int(((at + step) >> 32) - i0), i2 = int(((at + 2 * step) >> 32) - i0);
            const int i3 = int(((at + 3 * step) >> 32) - i0), i4 = int(((at + 4 * step) >> 32) - i0);
            const int i5 = int(((at + 5 * step) >> 32) - i0), i6 = int(((at + 6 * step) >> 32) - i0);
            const int i7 = int(((at + 7 * step) >> 32) - i0);
            uchar* d = d0 + (y - r.y0) * targetStride;
            const qsizetype ts = targetStride;
            for (int j = 0; j < count; ++j, d += sizeof(Px)) {
                const Px* __restrict s = reinterpret_cast<const Px*>(turned + map[j] * turnedStride) + i0;
                *reinterpret_cast<Px*>(d) = s[0];
                *reinterpret_cast<Px*>(d + ts) = s[i1];
                *reinterpret_cast<Px*>(d + 2 * ts) = s[i2];
                *reinterpret_cast<Px*>(d + 3 * ts) = s[i3];
                *reinterpret_cast<Px*>(d + 4 * ts) = s[i4];
                *reinterpret_cast<Px*>(d + 5 * ts) = s[i5];
                *reinterpret_cast<Px*>(d + 6 * ts) = s[i6];
                *reinterpret_cast<Px*>(d + 7 * ts) = s[i7];
            }
        }
        if (y < r.y1) {
            for (int j = 0; j < count; ++j) {
                const Px* __restrict s = reinterpret_cast<const Px*>(turned + map[j] * turnedStride);
                uchar* d = d0 + (y - r.y0) * targetStride + j * qsizetype(sizeof(Px));
                std::uint64_t a = at;
                for (int k = y; k < r.y1; ++k, d += targetStride, a += step)
                    *reinterpret_cast<Px*>(d) = s[a >> 32];
            }
        }
    }
    runs_.clear();
    columnCount_ = 0;
}

void CTransitionEffect::DrawColumns()
{
    switch (columnDrawing_) {
    case ColumnDrawing::InPlace:
        DrawColumnsInPlace();
        break;
    case ColumnDrawing::Mixed:
        DrawColumnsDeferred(true);
        break;
    case ColumnDrawing::Turned:
        DrawColumnsDeferred(false);
        break;
    }
}

void CTransitionEffect::RandomBlocks(int n)
{
    const int bw = (width_ + 15) / 16, bh = (height_ + 15) / 16;
    if (n == 1) {
        int k = 0;
        for (int col = 0; col < 16; ++col)
            for (int row = 0; row < 16; ++row)
                blocks_[k++] = {col * bw, row * bh};
        blocksLeft_ = 256;
        blocksShown_ = 0;
    }
    const int due = int(std::int64_t(n) * 256 / stepCount_);
    while (blocksShown_ < due && blocksLeft_ > 0) {
        const int idx = int(unsigned(random_()) % unsigned(blocksLeft_));
        const Block b = blocks_[idx];
        NewInPlace(b.x, b.y, bw, bh);
        std::copy(blocks_.begin() + idx + 1, blocks_.begin() + blocksLeft_, blocks_.begin() + idx);
        --blocksLeft_;
        ++blocksShown_;
    }
}

void CTransitionEffect::UnrollStep(int n, bool vertical, bool reversed)
{
    const int L = vertical ? height_ : width_;
    const int s = vertical ? B(n) : A(n);
    const int f = L / 8, x0 = L - s;
    // Positions along the axis, turned round when the roll starts at the other edge.
    auto real = [&](int p, int len) { return reversed ? L - p - len : p; };
    auto place = [&](int p, int len) {
        if (len <= 0)
            return;
        const int r = real(p, len);
        if (vertical)
            NewInPlace(0, r, width_, len);
        else
            NewInPlace(r, 0, len, height_);
    };
    // The band [p, p + len) shows the new picture's [q, q + len) mirrored.
    auto band = [&](int p, int q, int len) {
        if (len <= 0)
            return;
        const int rp = real(p, len), rq = real(q, len);
        if (vertical)
            StretchNew(0, rp, width_, len, 0, rq + len - 1, width_, -len);
        else
            StretchNew(rp, 0, len, height_, rq + len - 1, 0, -len, height_);
    };
    if (s <= f) {
        band(x0, x0 - s, s);
    } else if (s < L - f) {
        place(x0 + f, s - f);
        band(x0, x0 - f, f);
    } else {
        place(2 * x0, L - 2 * x0);
        band(x0, 0, x0);
    }
}

void CTransitionEffect::Unroll(int n)
{
    UnrollStep(n, kind_ >= 52, kind_ == 51 || kind_ == 53);
}

void CTransitionEffect::GrowCorner(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    const int x = (kind_ == 55 || kind_ == 57) ? W - a : 0;
    const int y = (kind_ == 56 || kind_ == 57) ? H - b : 0;
    StretchNew(x, y, a, b, 0, 0, W, H);
}

void CTransitionEffect::ZoomOut(int n)
{
    const int W = width_, H = height_, a = A(n), b = B(n);
    StretchNew(0, 0, W, H, (W - a) / 2, (H - b) / 2, a, b);
}

void CTransitionEffect::Iris(int n)
{
    const int W = width_, H = height_;
    const int D = int(std::sqrt(double(W) * W + double(H) * H));
    const int step = int(std::int64_t(n) * D / stepCount_);
    const int d = kind_ == 59 ? 2 + step : D - step;
    const float cx = float((W - d) / 2) + float(d) / 2.0f;
    const float cy = float((H - d) / 2) + float(d) / 2.0f;
    NewCircle(cx, cy, float(d) / 2.0f, kind_ == 60);
}

void CTransitionEffect::Diamond(int n)
{
    const int W = width_, H = height_, N = stepCount_;
    const float e = -float(H) / float(W);
    const float f = float(std::int64_t(H) * (N - n) / (2 * N)) - float(std::int64_t(W) * (N - n) / (2 * N)) * e;
    const float g = float(int(e * float(W) / 2.0f + f));
    const float h = float(int((float(H) / 2.0f - f) / e));
    const float xs[4] = {float(W) / 2.0f, h, float(W) / 2.0f, float(W) - h};
    const float ys[4] = {g, float(H) / 2.0f, float(H) - g, float(H) / 2.0f};
    NewInsidePolygon(xs, ys, 4);
}

} // namespace vx
