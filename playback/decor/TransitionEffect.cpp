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

CTransitionEffect::CTransitionEffect() : m_random([] { return std::rand(); })
{}

void CTransitionEffect::Clear()
{
    m_durationMs = m_stepCount = m_width = m_height = m_kind = m_counter = 0;
    m_newDC = nullptr;
    m_targetDC = nullptr;
    m_oldDC.Reset();
    m_maskDC.Reset();
    m_turnedKey = 0;
    m_stepFunction = nullptr;
    m_blocksLeft = m_blocksShown = 0;
    m_runs.clear();
    m_columnCount = 0;
    m_turnedColumns.Reset(0);
    m_columnDrawing = ColumnDrawing::InPlace;
    m_columnMap.clear();
}

void CTransitionEffect::SetRandomSource(RandomSource source)
{
    m_random = source ? std::move(source) : RandomSource([] { return std::rand(); });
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
        kind = int(unsigned(m_random()) % 60u) + 2;
    const StepFunction fn = StepFor(kind);
    if (!fn)
        return false;
    m_durationMs = tenths > 0 ? tenths * 100 : 0;
    m_stepCount = StepCountFor(fps, tenths);
    m_width = w;
    m_height = h;
    m_newDC = newDC;
    m_targetDC = target;
    // The column kinds keep the new picture turned (in m_maskDC); on pictures too large for
    // the caches they draw from it band by band.
    const bool columns = kind >= 45 && kind <= 48;
    const qsizetype bytes = qsizetype(w) * h * qsizetype(sizeof(std::uint32_t));
    m_columnDrawing = !columns || bytes <= kColumnByColumnBytes ? ColumnDrawing::InPlace
        : bytes <= kDrawTurnedBytes                             ? ColumnDrawing::Mixed
                                                                : ColumnDrawing::Turned;
    const bool drawTurned = m_columnDrawing == ColumnDrawing::Turned;
    if (!(drawTurned || m_oldDC.Create(w, h)) || !(columns ? m_maskDC.Create(h, w) : m_maskDC.Create(w, h))) {
        Clear();
        return false;
    }
    if (!drawTurned)
        BitBlt(m_oldDC, 0, 0, w, h, *target, 0, 0);
    if (kind >= 43 && kind <= 48)
        m_columnMap.assign(size_t(2 * w + 2), 0);
    if (columns) {
        Transpose(m_maskDC, *newDC, w, h);
        m_turnedKey = newDC->Image().cacheKey();
        m_runs.reserve(m_columnMap.size());
        m_turnedColumns.Reset(w);
        // Steps prepare their gathers over at most these lengths: the plan's buffers are grown
        // to them here.
        m_rowMap.assign(size_t(h), 0);
        m_runPlan.Prepare(m_columnMap.data(), w, newDC->Width()); // a run holds a column per x
    }
    m_kind = kind;
    m_stepFunction = fn;
    return true;
}

int CTransitionEffect::Step()
{
    if (!m_stepFunction || m_counter > m_stepCount)
        return 0;
    const int n = ++m_counter;
    if (n > m_stepCount)
        return 0;
    if (m_newDC->Width() < m_width || m_newDC->Height() < m_height || m_targetDC->Width() < m_width ||
        m_targetDC->Height() < m_height) {
        m_counter = m_stepCount + 1; // resized under the effect: nothing more can be drawn
        return 0;
    }
    if (n == 1 && m_kind >= 34 && m_kind <= 42)
        BitBlt(m_maskDC, 0, 0, m_width, m_height, *m_targetDC, 0, 0);
    if (m_kind >= 45 && m_kind <= 48 && m_newDC->Image().cacheKey() != m_turnedKey) {
        Transpose(m_maskDC, *m_newDC, m_width, m_height);
        m_turnedKey = m_newDC->Image().cacheKey();
    }
    // The destination may have been shared or reallocated since the last step.
    m_newBits = m_newDC->Image().constBits();
    m_newStride = m_newDC->Image().bytesPerLine();
    m_targetBits = m_targetDC->Image().bits();
    m_targetStride = m_targetDC->Image().bytesPerLine();
    m_clipW = std::min(m_newDC->Width(), m_targetDC->Width());
    m_clipH = std::min(m_newDC->Height(), m_targetDC->Height());
    (this->*m_stepFunction)(n);
    // The last step leaves exactly the new picture, whatever rounding the shape had.
    if (n == m_stepCount)
        NewInPlace(0, 0, m_width, m_height);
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
    return int(std::int64_t(m_width) * n / m_stepCount);
}
int CTransitionEffect::B(int n) const
{
    return int(std::int64_t(m_height) * n / m_stepCount);
}

void CTransitionEffect::NewInPlace(int x, int y, int w, int h)
{
    // Source and destination positions are the same, so clipping to both surfaces is one
    // rectangle; the rows are copied directly (the blinds and shapes copy many short spans).
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, m_clipW), y1 = std::min(y + h, m_clipH);
    if (x0 >= x1 || y0 >= y1)
        return;
    const uchar* s = m_newBits + y0 * m_newStride + x0 * qsizetype(sizeof(std::uint32_t));
    uchar* d = m_targetBits + y0 * m_targetStride + x0 * qsizetype(sizeof(std::uint32_t));
    const size_t bytes = size_t(x1 - x0) * sizeof(std::uint32_t);
    for (int row = y0; row < y1; ++row, s += m_newStride, d += m_targetStride)
        CopySpan(d, s, bytes);
}

void CTransitionEffect::NewTo(int sx, int sy, int w, int h, int dx, int dy)
{
    if (w > 0 && h > 0)
        BitBlt(*m_targetDC, dx, dy, w, h, *m_newDC, sx, sy);
}

void CTransitionEffect::OldTo(int sx, int sy, int w, int h, int dx, int dy)
{
    if (w > 0 && h > 0)
        BitBlt(*m_targetDC, dx, dy, w, h, m_oldDC, sx, sy);
}

void CTransitionEffect::StretchNew(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    if (dw > 0 && dh > 0 && sw != 0 && sh != 0)
        StretchBlt(*m_targetDC, dx, dy, dw, dh, *m_newDC, sx, sy, sw, sh);
}

void CTransitionEffect::StretchSnapshot(int dx, int dy, int dw, int dh)
{
    if (dw > 0 && dh > 0)
        StretchBlt(*m_targetDC, dx, dy, dw, dh, m_maskDC, 0, 0, m_width, m_height);
}

void CTransitionEffect::NewInsidePolygon(const float* xs, const float* ys, int count)
{
    for (int y = 0; y < m_height; ++y) {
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
        const int x1 = std::min(m_width, int(std::floor(hi - 0.5f)) + 1);
        NewInPlace(x0, y, x1 - x0, 1);
    }
}

void CTransitionEffect::NewCircle(float cx, float cy, float radius, bool outside)
{
    for (int y = 0; y < m_height; ++y) {
        const float dy = float(y) + 0.5f - cy;
        int x0 = 0, x1 = 0;
        if (radius > 0 && std::fabs(dy) <= radius) {
            const float half = std::sqrt(radius * radius - dy * dy);
            x0 = std::clamp(int(std::ceil(cx - half - 0.5f)), 0, m_width);
            x1 = std::clamp(int(std::floor(cx + half - 0.5f)) + 1, x0, m_width);
        }
        if (outside) {
            NewInPlace(0, y, x0, 1);
            NewInPlace(x1, y, m_width - x1, 1);
        } else {
            NewInPlace(x0, y, x1 - x0, 1);
        }
    }
}

// ---- the effects -----------------------------------------------------------------------

void CTransitionEffect::Push(int n)
{
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    switch (m_kind) {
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
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    switch (m_kind) {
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
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    switch (m_kind) {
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
    const int W = m_width, H = m_height;
    if (m_kind == 18) {
        const int s = int(std::int64_t((H + 7) / 8) * n / m_stepCount);
        for (int k = 0; k < 8; ++k)
            NewInPlace(0, k * H / 8, W, s + 1);
    } else {
        const int s = int(std::int64_t((W + 7) / 8) * n / m_stepCount);
        for (int k = 0; k < 8; ++k)
            NewInPlace(k * W / 8, 0, s + 1, H);
    }
}

void CTransitionEffect::CentreOpenClose(int n)
{
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    const float t = float(n) / float(m_stepCount);
    switch (m_kind) {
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
    const float W = float(m_width), H = float(m_height);
    const float dx = float(std::int64_t(2) * m_width * n / m_stepCount);
    const float dy = float(std::int64_t(2) * m_height * n / m_stepCount);
    float xs[3], ys[3];
    switch (m_kind) {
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
    const int W = m_width, H = m_height, a = A(n);
    switch (m_kind) {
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
    const int W = m_width, a = A(n);
    if (m_kind == 32) {
        for (int y = 0; y < m_height; ++y)
            NewInPlace(y % 2 == 0 ? 0 : W - a, y, a, 1);
        return;
    }
    // Even rows slide in from the left, odd ones from the right; both pictures hold the whole
    // area, so the rows are copied directly instead of one blit per row.
    if (a <= 0)
        return;
    const uchar* s = m_newBits;
    uchar* d = m_targetBits;
    for (int y = 0; y < m_height; ++y, s += m_newStride, d += m_targetStride) {
        const int from = y % 2 == 0 ? W - a : 0, to = y % 2 == 0 ? 0 : W - a;
        std::memcpy(d + to * 4, s + from * 4, size_t(a) * 4);
    }
}

void CTransitionEffect::SlideUpTwoPhase(int n)
{
    const int N = m_stepCount, H = m_height, W = m_width;
    const int m = (N + 1) / 2;
    if (n <= m) {
        const int s = int(std::int64_t(n) * H / (2 * m)) + 1;
        NewTo(0, std::max(H - 2 * s, 0), W, s, 0, H - s);
        if (H - s > 0)
            BitBlt(*m_targetDC, 0, 0, W, H - s, m_maskDC, 0, s);
    } else {
        const int s = int(std::int64_t(n - m) * H / (2 * (N - m))) + 1;
        const int t = H / 2 - s;
        NewTo(0, 0, W, H / 2 + s + 1, 0, std::max(t, 0));
        if (t > 0)
            BitBlt(*m_targetDC, 0, 0, W, t, m_maskDC, 0, t);
    }
}

void CTransitionEffect::Squeeze(int n)
{
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    switch (m_kind) {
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
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    const bool grow = m_kind == 40 ? b > H / 2 : a > W / 2;
    Rect r{0, 0, W, H}; // where the whole picture (new or snapshot) is stretched into
    if (m_kind != 40) {
        r.left = grow ? W - a : a;
        r.right = grow ? a : W - a;
    }
    if (m_kind != 39) {
        r.top = grow ? H - b : b;
        r.bottom = grow ? b : H - b;
    }
    // The stretch covers its whole rectangle, so the ground is filled only around it.
    if (r.left >= r.right || r.top >= r.bottom) {
        m_targetDC->FillRect({0, 0, W, H}, m_groundColor);
        return;
    }
    m_targetDC->FillRect({0, 0, W, r.top}, m_groundColor);
    m_targetDC->FillRect({0, r.bottom, W, H}, m_groundColor);
    m_targetDC->FillRect({0, r.top, r.left, r.bottom}, m_groundColor);
    m_targetDC->FillRect({r.right, r.top, W, r.bottom}, m_groundColor);
    if (grow)
        StretchNew(r.left, r.top, r.Width(), r.Height(), 0, 0, W, H);
    else
        StretchSnapshot(r.left, r.top, r.Width(), r.Height());
}

void CTransitionEffect::CrossFade(int n)
{
    AlphaBlendPair(*m_targetDC, m_maskDC, *m_newDC, int(std::int64_t(n) * 255 / m_stepCount));
}

// Called once per column: inline in the loops that add the columns.
inline void CTransitionEffect::AddColumn(int x, int sourceColumn, int y)
{
    const int h = m_height - 2 * y;
    if (h <= 0 || y < 0 || x < 0 || x >= m_width || sourceColumn < 0 || sourceColumn >= m_width ||
        size_t(m_columnCount) >= m_columnMap.size())
        return;
    m_columnMap[size_t(m_columnCount)] = sourceColumn;
    if (!m_runs.empty()) {
        Run& last = m_runs.back();
        if (last.y0 == y && last.x + last.count == x) {
            ++last.count;
            ++m_columnCount;
            return;
        }
    }
    const std::uint64_t step = (std::uint64_t(m_height) << 32) / std::uint64_t(h) + 1;
    m_runs.push_back({x, y, y + h, m_columnCount++, 1, step});
}

void CTransitionEffect::Perspective(int n)
{
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    switch (m_kind) {
    case 43:
    case 44: {
        const int i = (W - a) / 4, r = b;
        // Each row is the whole width of a new row squeezed into [x, W - x); the column map is
        // made again only when x changes from one row to the next.
        int mappedX = -1;
        for (int k = 0; k < r; ++k) {
            const int y = m_kind == 43 ? H - r + k : k;
            const int row = int(std::int64_t(k) * H / r);
            const float depth = m_kind == 43 ? float(H - y) : float(y);
            const int x = int(depth * float(i) / float(r));
            const int w = W - 2 * x;
            if (w <= 0 || x < 0 || y < 0 || y >= H)
                continue;
            if (x != mappedX) {
                StretchMap(m_columnMap.data(), 0, W, w, 0, w);
                mappedX = x;
            }
            GatherRow(reinterpret_cast<std::uint32_t*>(m_targetBits + y * m_targetStride) + x,
                      reinterpret_cast<const std::uint32_t*>(m_newBits + row * m_newStride), m_newDC->Width(),
                      m_columnMap.data(), w);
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
            FloorSteps top = m_kind == 45 ? FloorSteps::FromEnd(i, c) : FloorSteps(i, c);
            for (int k = 0; k < c; ++k, col.Next()) {
                AddColumn(m_kind == 45 ? W - c + k : k, col.value, top.value);
                if (m_kind == 45)
                    top.Prev();
                else
                    top.Next();
            }
        } else {
            for (int k = 0; k < c; ++k, col.Next()) {
                const int x = m_kind == 45 ? W - c + k : k;
                const float depth = m_kind == 45 ? float(W - x) : float(x);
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
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    const int i = (H - b) / 4, c = a / 2 + 1;
    // Column k of each door of c takes new column k * (W + 2) / 2 / c (from the door's first
    // source column), which is k * (W + 2) / (2c) rounded down.
    const float fi = float(i), fc = float(c);
    if (m_kind == 47) {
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
    m_turnedColumns[x] = {source, top, step};
}

void CTransitionEffect::DrawDeferredColumn(int x)
{
    m_turnedColumns.DrawNow(x, reinterpret_cast<std::uint32_t*>(m_targetBits),
                            m_targetStride / qsizetype(sizeof(std::uint32_t)), m_height);
}

void CTransitionEffect::DrawColumnsDeferred(bool wideRunsByRows)
{
    // Columns are deferred and drawn together at the end from the turned new picture, each its
    // row of it stretched onto its height; wide runs may go at once, row by row. Later columns
    // go over earlier ones at the same x (only where the doors meet): a deferred column that
    // something later covers is drawn at once first, a pixel at a time.
    using Px = std::uint32_t;
    const Px* const turned = m_maskDC.Row(0);
    const qsizetype turnedStride = m_maskDC.Image().bytesPerLine() / qsizetype(sizeof(Px));
    for (const Run& r : m_runs) {
        if (wideRunsByRows && r.count >= kLongRun) {
            for (int k = 0; k < r.count; ++k)
                DrawDeferredColumn(r.x + k);
            DrawRunRows(r);
            continue;
        }
        for (int k = 0; k < r.count; ++k)
            DeferColumn(r.x + k, turned + m_columnMap[size_t(r.first + k)] * turnedStride, r.y0, r.step);
    }
    m_runs.clear();
    m_columnCount = 0;
    m_turnedColumns.Draw(reinterpret_cast<Px*>(m_targetBits), m_targetStride / qsizetype(sizeof(Px)), m_height,
                         m_height);
}

void CTransitionEffect::DrawRunRows(const Run& r)
{
    // Row y of a run takes row (y - y0) * H / h of the new picture, gathered a group of pixels
    // at a time.
    using Px = std::uint32_t;
    m_runPlan.Prepare(m_columnMap.data() + r.first, r.count, m_newDC->Width());
    StretchMap(m_rowMap.data(), 0, m_height, r.y1 - r.y0, 0, r.y1 - r.y0);
    m_runPlan.Rows(reinterpret_cast<Px*>(m_targetBits + r.y0 * m_targetStride) + r.x, m_targetStride,
                   reinterpret_cast<const Px*>(m_newBits), m_newStride, m_rowMap.data(), r.y1 - r.y0);
}

void CTransitionEffect::DrawColumnsInPlace()
{
    // Run after run, in the order added: wide runs row by row, narrow ones column by column
    // down the turned picture, where row y of a run takes row (y - y0) * H / h, exact in 32.32
    // fixed point because the step is rounded up by less than the smallest fraction that matters.
    using Px = std::uint32_t;
    uchar* const target = m_targetBits;
    const qsizetype targetStride = m_targetStride;
    const uchar* const turned = m_maskDC.Image().constBits();
    const qsizetype turnedStride = m_maskDC.Image().bytesPerLine();
    for (const Run& r : m_runs) {
        const int count = r.count;
        if (count >= kLongRun) {
            DrawRunRows(r);
            continue;
        }
        const int* const map = m_columnMap.data() + r.first;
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
    m_runs.clear();
    m_columnCount = 0;
}

void CTransitionEffect::DrawColumns()
{
    switch (m_columnDrawing) {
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
    const int bw = (m_width + 15) / 16, bh = (m_height + 15) / 16;
    if (n == 1) {
        int k = 0;
        for (int col = 0; col < 16; ++col)
            for (int row = 0; row < 16; ++row)
                m_blocks[k++] = {col * bw, row * bh};
        m_blocksLeft = 256;
        m_blocksShown = 0;
    }
    const int due = int(std::int64_t(n) * 256 / m_stepCount);
    while (m_blocksShown < due && m_blocksLeft > 0) {
        const int idx = int(unsigned(m_random()) % unsigned(m_blocksLeft));
        const Block b = m_blocks[idx];
        NewInPlace(b.x, b.y, bw, bh);
        std::copy(m_blocks.begin() + idx + 1, m_blocks.begin() + m_blocksLeft, m_blocks.begin() + idx);
        --m_blocksLeft;
        ++m_blocksShown;
    }
}

void CTransitionEffect::UnrollStep(int n, bool vertical, bool reversed)
{
    const int L = vertical ? m_height : m_width;
    const int s = vertical ? B(n) : A(n);
    const int f = L / 8, x0 = L - s;
    // Positions along the axis, turned round when the roll starts at the other edge.
    auto real = [&](int p, int len) { return reversed ? L - p - len : p; };
    auto place = [&](int p, int len) {
        if (len <= 0)
            return;
        const int r = real(p, len);
        if (vertical)
            NewInPlace(0, r, m_width, len);
        else
            NewInPlace(r, 0, len, m_height);
    };
    // The band [p, p + len) shows the new picture's [q, q + len) mirrored.
    auto band = [&](int p, int q, int len) {
        if (len <= 0)
            return;
        const int rp = real(p, len), rq = real(q, len);
        if (vertical)
            StretchNew(0, rp, m_width, len, 0, rq + len - 1, m_width, -len);
        else
            StretchNew(rp, 0, len, m_height, rq + len - 1, 0, -len, m_height);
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
    UnrollStep(n, m_kind >= 52, m_kind == 51 || m_kind == 53);
}

void CTransitionEffect::GrowCorner(int n)
{
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    const int x = (m_kind == 55 || m_kind == 57) ? W - a : 0;
    const int y = (m_kind == 56 || m_kind == 57) ? H - b : 0;
    StretchNew(x, y, a, b, 0, 0, W, H);
}

void CTransitionEffect::ZoomOut(int n)
{
    const int W = m_width, H = m_height, a = A(n), b = B(n);
    StretchNew(0, 0, W, H, (W - a) / 2, (H - b) / 2, a, b);
}

void CTransitionEffect::Iris(int n)
{
    const int W = m_width, H = m_height;
    const int D = int(std::sqrt(double(W) * W + double(H) * H));
    const int step = int(std::int64_t(n) * D / m_stepCount);
    const int d = m_kind == 59 ? 2 + step : D - step;
    const float cx = float((W - d) / 2) + float(d) / 2.0f;
    const float cy = float((H - d) / 2) + float(d) / 2.0f;
    NewCircle(cx, cy, float(d) / 2.0f, m_kind == 60);
}

void CTransitionEffect::Diamond(int n)
{
    const int W = m_width, H = m_height, N = m_stepCount;
    const float e = -float(H) / float(W);
    const float f = float(std::int64_t(H) * (N - n) / (2 * N)) - float(std::int64_t(W) * (N - n) / (2 * N)) * e;
    const float g = float(int(e * float(W) / 2.0f + f));
    const float h = float(int((float(H) / 2.0f - f) / e));
    const float xs[4] = {float(W) / 2.0f, h, float(W) / 2.0f, float(W) - h};
    const float ys[4] = {g, float(H) / 2.0f, float(H) - g, float(H) / 2.0f};
    NewInsidePolygon(xs, ys, 4);
}

} // namespace vx
