#include "playback/ParticleEmitter.h"

#include "platform/gdi/Gather.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vx {
namespace {

constexpr float kPi = 3.14159265358979f;

std::uint32_t g_particleSeed = 0;

float RandomBetween(float lo, float hi) { return lo + ParticleRandom() * (hi - lo); }

// 1 / sqrt(d) by the bit-pattern estimate and one refinement step.
float FastInverseSqrt(float d)
{
    const float y = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<std::uint32_t>(d) >> 1));
    return y * (1.5f - y * y * d * 0.4999f);
}

std::uint32_t U32At(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// The float fields of the block with their offsets (EmissionRate and Relative are read apart).
template <class Params, class Visit>
void ForEachFloatField(Params& p, Visit visit)
{
    visit(8, p.SystemLife);
    visit(12, p.LifeMin);
    visit(16, p.LifeMax);
    visit(20, p.EmitDirection);
    visit(24, p.Spread);
    visit(32, p.SpeedMin);
    visit(36, p.SpeedMax);
    visit(40, p.GravityMin);
    visit(44, p.GravityMax);
    visit(48, p.RadialAccelMin);
    visit(52, p.RadialAccelMax);
    visit(56, p.TangentialAccelMin);
    visit(60, p.TangentialAccelMax);
    visit(64, p.SizeStart);
    visit(68, p.SizeEnd);
    visit(72, p.SizeVar);
    visit(76, p.SpinStart);
    visit(80, p.SpinEnd);
    visit(84, p.SpinVar);
    visit(88, p.ColorStart.r);
    visit(92, p.ColorStart.g);
    visit(96, p.ColorStart.b);
    visit(100, p.ColorStart.a);
    visit(104, p.ColorEnd.r);
    visit(108, p.ColorEnd.g);
    visit(112, p.ColorEnd.b);
    visit(116, p.ColorEnd.a);
    visit(120, p.ColorVar);
    visit(124, p.AlphaVar);
}

// A float from the simulation as a whole number within +-limit (NaN as 0), so that the values
// of a damaged parameter file never overflow a conversion.
int ClampToInt(float v, float limit)
{
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -limit, limit));
}

} // namespace

float ParticleRandom()
{
    g_particleSeed = g_particleSeed * 0x343FDu + 0x269EC3u;
    return float(g_particleSeed >> 16) / 65535.0f;
}

void SetParticleSeed(std::uint32_t seed) { g_particleSeed = seed; }

ParticleParams ParticleParams::FromBytes(const std::uint8_t* data, std::size_t size)
{
    std::array<std::uint8_t, kParticleParamsSize> block{};
    if (data)
        std::memcpy(block.data(), data, std::min(size, kParticleParamsSize));
    ParticleParams p;
    p.EmissionRate = std::int32_t(U32At(block.data() + 4));
    p.Relative = block[28] != 0;
    ForEachFloatField(p, [&](int offset, float& f) { f = std::bit_cast<float>(U32At(block.data() + offset)); });
    return p;
}

std::array<std::uint8_t, kParticleParamsSize> ParticleParams::ToBytes() const
{
    std::array<std::uint8_t, kParticleParamsSize> block{};
    PutU32(block.data() + 4, std::uint32_t(EmissionRate));
    block[28] = Relative ? 1 : 0;
    ForEachFloatField(*this, [&](int offset, float f) { PutU32(block.data() + offset, std::bit_cast<std::uint32_t>(f)); });
    return block;
}

void ParticleEmitter::Load(const QString& path, const ParticleSpriteSet* sprites)
{
    *this = ParticleEmitter{};
    SpriteSet = sprites;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(qint64(kParticleParamsSize));
        Info = ParticleParams::FromBytes(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                         std::size_t(head.size()));
    }
    Age = -2.0f;
    Scale = 1.0f;
}

void ParticleEmitter::MoveTo(float x, float y)
{
    if (Age == -2.0f) {
        PrevX = x;
        PrevY = y;
    } else {
        PrevX = X;
        PrevY = Y;
    }
    X = x;
    Y = y;
}

void ParticleEmitter::Update(float dt)
{
    if (Age >= 0.0f) {
        Age += dt;
        if (Age >= Info.SystemLife)
            Age = -2.0f;
    }
    for (int i = 0; i < ParticleCount;) {
        Particle& p = Particles[std::size_t(i)];
        p.age += dt;
        if (p.age >= p.life) {
            p = Particles[std::size_t(--ParticleCount)];
            continue;
        }
        float rx = p.x - X, ry = p.y - Y;
        const float inv = FastInverseSqrt(rx * rx + ry * ry);
        rx *= inv;
        ry *= inv;
        p.vx += (p.radialAccel * rx + p.tangentialAccel * -ry) * dt;
        p.vy += (p.radialAccel * ry + p.tangentialAccel * rx) * dt;
        p.vy += p.gravity * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.spin += p.spinDelta * dt;
        p.size += p.sizeDelta * dt;
        p.colour.r += p.colourDelta.r * dt;
        p.colour.g += p.colourDelta.g * dt;
        p.colour.b += p.colourDelta.b * dt;
        p.colour.a += p.colourDelta.a * dt;
        ++i;
    }
    if (Age != -2.0f) {
        const float wanted = dt * float(Info.EmissionRate) + EmissionRest;
        const int n = ClampToInt(std::floor(wanted + 0.5f), float(kMaxParticles) * 4);
        EmissionRest = wanted - float(n);
        Emit(n);
    }
    PrevX = X;
    PrevY = Y;
}

void ParticleEmitter::Emit(int n)
{
    const ParticleParams& in = Info;
    for (int k = 0; k < n && ParticleCount < kMaxParticles; ++k) {
        Particle& p = Particles[std::size_t(ParticleCount)];
        p.age = 0.0f;
        p.life = RandomBetween(in.LifeMin, in.LifeMax);
        const float f = ParticleRandom();
        p.x = PrevX + f * (X - PrevX);
        p.y = PrevY + f * (Y - PrevY);
        p.x += ParticleRandom() * 4.0f - 2.0f;
        p.y += ParticleRandom() * 4.0f - 2.0f;
        float angle = in.EmitDirection - kPi / 2 + ParticleRandom() * in.Spread - in.Spread / 2;
        if (in.Relative)
            angle += std::atan2(PrevY - Y, PrevX - X) + kPi / 2;
        const float speed = RandomBetween(in.SpeedMin, in.SpeedMax);
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;
        p.gravity = RandomBetween(in.GravityMin, in.GravityMax);
        p.radialAccel = RandomBetween(in.RadialAccelMin, in.RadialAccelMax);
        p.tangentialAccel = RandomBetween(in.TangentialAccelMin, in.TangentialAccelMax);
        p.size = in.SizeStart + ParticleRandom() * (in.SizeEnd - in.SizeStart) * in.SizeVar;
        p.sizeDelta = (in.SizeEnd - p.size) / p.life;
        p.spin = in.SpinStart + ParticleRandom() * (in.SpinEnd - in.SpinStart) * in.SpinVar;
        p.spinDelta = (in.SpinEnd - p.spin) / p.life;
        auto start = [&](float s, float e, float var) { return s + ParticleRandom() * (e - s) * var; };
        p.colour.r = start(in.ColorStart.r, in.ColorEnd.r, in.ColorVar);
        p.colour.g = start(in.ColorStart.g, in.ColorEnd.g, in.ColorVar);
        p.colour.b = start(in.ColorStart.b, in.ColorEnd.b, in.ColorVar);
        p.colour.a = start(in.ColorStart.a, in.ColorEnd.a, in.AlphaVar);
        p.colourDelta = {(in.ColorEnd.r - p.colour.r) / p.life, (in.ColorEnd.g - p.colour.g) / p.life,
                         (in.ColorEnd.b - p.colour.b) / p.life, (in.ColorEnd.a - p.colour.a) / p.life};
        ++ParticleCount;
    }
}

namespace {

// The inverse mapping of one sprite draw: the sprite texel (u, v), 16.16 fixed point, under the
// centre of destination pixel (x, y) is (u0 + (x - x0) * dux + (y - y0) * duy, v0 + ...); a
// pixel shows the sprite where both lie in [0, 16 << 16). [x0, x1) x [y0, y1) is the turned
// square's bounding box clipped to the target. Every drawing path walks exactly these integers,
// so they all pick the same texels.
struct SpriteMap {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    std::int64_t u0 = 0, v0 = 0, dux = 0, dvx = 0, duy = 0, dvy = 0;
};

constexpr std::int64_t kTexLimit = std::int64_t(kSpriteSize) << 16;

bool MapSprite(int width, int height, float cx, float cy, int half, float degrees, SpriteMap& m)
{
    // Far outside any surface (or not a number): nothing to draw, and no coordinate may overflow.
    constexpr float kFar = 1e6f;
    if (half <= 0 || half > 4096 || !(std::abs(cx) < kFar && std::abs(cy) < kFar) || !std::isfinite(degrees))
        return false;
    // Wholly off the target however it is turned: no need to work out the turn.
    const float most = float(half) * 1.4143f + 1;
    if (cx + most <= 0 || cy + most <= 0 || cx - most >= float(width) || cy - most >= float(height))
        return false;
    const float rad = degrees * (kPi / 180.0f);
    const double c = std::cos(rad), s = std::sin(rad), h = half;
    // The top-left corner of the square turned about the centre; the turned square reaches
    // h * (|c| + |s|) from the centre on each axis.
    const double tlx = cx + (-h * c + h * s), tly = cy + (-h * s - h * c);
    const double reach = h * (std::abs(c) + std::abs(s));
    // Floor and ceiling by truncation and a correction (all values here are far inside int).
    auto floorInt = [](double v) { const int i = int(v); return i - int(double(i) > v); };
    auto ceilInt = [](double v) { const int i = int(v); return i + int(double(i) < v); };
    m.x0 = std::max(0, floorInt(cx - reach));
    m.x1 = std::min(width, ceilInt(cx + reach));
    m.y0 = std::max(0, floorInt(cy - reach));
    m.y1 = std::min(height, ceilInt(cy + reach));
    if (m.x0 >= m.x1 || m.y0 >= m.y1)
        return false;
    // u runs along the top edge, v down the left edge, in sprite pixels.
    const double k = double(kSpriteSize) / (2 * h) * 65536;
    const double px = m.x0 + 0.5 - tlx, py = m.y0 + 0.5 - tly;
    auto fixed = [](double f) {
        f += 0.5;
        const std::int64_t i = std::int64_t(f);
        return i - std::int64_t(double(i) > f);
    };
    m.u0 = fixed((px * c + py * s) * k);
    m.v0 = fixed((-px * s + py * c) * k);
    m.dux = fixed(c * k);
    m.duy = fixed(s * k);
    m.dvx = fixed(-s * k);
    m.dvy = fixed(c * k);
    return true;
}

// dst * (255 - a) / 255 rounded down per channel, plus the premultiplied source; opaque.
inline std::uint32_t BlendOver(std::uint32_t d, std::uint32_t src)
{
    const std::uint32_t ia = 255 - (src >> 24);
    std::uint32_t rb = (d & 0xFF00FFu) * ia;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    std::uint32_t g = (d & 0xFF00u) * ia;
    g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
    return 0xFF000000u | ((rb + (src & 0xFF00FFu)) & 0xFF00FFu) | ((g + (src & 0xFF00u)) & 0xFF00u);
}

struct SpriteTarget {
    const std::uint32_t* texels;
    std::size_t texelStride;
    std::uint32_t* pixels;
    std::size_t stride;
};

// The reference: every pixel of the bounding box tested on its own.
void DrawPlain(const SpriteMap& m, const SpriteTarget& t)
{
    for (int y = m.y0; y < m.y1; ++y) {
        std::uint32_t* out = t.pixels + std::size_t(y) * t.stride;
        for (int x = m.x0; x < m.x1; ++x) {
            const std::int64_t u = m.u0 + (x - m.x0) * m.dux + (y - m.y0) * m.duy;
            const std::int64_t v = m.v0 + (x - m.x0) * m.dvx + (y - m.y0) * m.dvy;
            if (u < 0 || u >= kTexLimit || v < 0 || v >= kTexLimit)
                continue;
            const std::uint32_t src = t.texels[std::size_t(v >> 16) * t.texelStride + std::size_t(u >> 16)];
            if (src >> 24)
                out[x] = BlendOver(out[x], src);
        }
    }
}

// Columns [lo, hi) of a row (as offsets from x0) where a + i * d may lie in [0, 16 << 16), with
// inv = 1 / d: a floating-point estimate with a column of slack each side, never narrower than
// the exact span.
inline void WidenSpan(std::int64_t a, std::int64_t d, double inv, double& lo, double& hi)
{
    if (d == 0) {
        if (a < 0 || a >= kTexLimit)
            hi = lo;
        return;
    }
    double from = double(-a) * inv, to = double(kTexLimit - a) * inv;
    if (from > to)
        std::swap(from, to);
    lo = std::max(lo, from - 1);
    hi = std::min(hi, to + 2);
}

void BlendRowScalar(std::uint32_t* out, int n, const SpriteTarget& t, std::int32_t u, std::int32_t v,
                    std::int32_t du, std::int32_t dv)
{
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const std::uint32_t src = t.texels[std::size_t(v >> 16) * t.texelStride + std::size_t(u >> 16)];
        if (src >> 24)
            out[i] = BlendOver(out[i], src);
    }
}

#if defined(__x86_64__) || defined(__i386__)
#define VX_PARTICLE_AVX2 1
// Eight pixels at a time over each row's estimated span, every lane tested exactly (so no
// cutting to the exact span is needed): texels gathered, blended in 16-bit lanes with the very
// arithmetic of BlendOver; lanes outside the sprite or on clear texels leave the target as it
// was.
// Gathers the texels under eight lanes (u, v) that `mask` keeps, and the lanes to write: those
// inside the sprite on a texel that is not clear. False when no lane is to be written.
__attribute__((target("avx2"))) inline bool GatherLanes(const SpriteTarget& t, __m256i uu, __m256i vv,
                                                         __m256i mask, __m256i& src, __m256i& write)
{
    const __m256i none = _mm256_set1_epi32(-1), limit = _mm256_set1_epi32(int(kTexLimit));
    mask = _mm256_and_si256(mask, _mm256_and_si256(_mm256_cmpgt_epi32(uu, none), _mm256_cmpgt_epi32(limit, uu)));
    mask = _mm256_and_si256(mask, _mm256_and_si256(_mm256_cmpgt_epi32(vv, none), _mm256_cmpgt_epi32(limit, vv)));
    if (_mm256_testz_si256(mask, mask))
        return false;
    const __m256i index = _mm256_add_epi32(
        _mm256_mullo_epi32(_mm256_srai_epi32(vv, 16), _mm256_set1_epi32(int(t.texelStride))), _mm256_srai_epi32(uu, 16));
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(index, mask));
    const auto* tx = reinterpret_cast<const int*>(t.texels);
    src = _mm256_and_si256(_mm256_setr_epi32(tx[at[0]], tx[at[1]], tx[at[2]], tx[at[3]], tx[at[4]], tx[at[5]], tx[at[6]], tx[at[7]]), mask);
    const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(src, 24), _mm256_setzero_si256());
    write = _mm256_andnot_si256(clear, mask);
    return !_mm256_testz_si256(write, write);
}

// BlendOver on eight lanes, in 16-bit channels: (d * ia + (d * ia >> 8)) >> 8, plus the source.
__attribute__((target("avx2"))) inline __m256i BlendLanes(__m256i d, __m256i src)
{
    const __m256i zero = _mm256_setzero_si256(), low8 = _mm256_set1_epi16(0xFF);
    const __m256i ia = _mm256_xor_si256(_mm256_srli_epi32(src, 24), _mm256_set1_epi32(0xFF));
    const __m256i ia2 = _mm256_or_si256(ia, _mm256_slli_epi32(ia, 16));
    __m256i l = _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi32(ia2, ia2));
    __m256i h = _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi32(ia2, ia2));
    l = _mm256_srli_epi16(_mm256_add_epi16(l, _mm256_srli_epi16(l, 8)), 8);
    h = _mm256_srli_epi16(_mm256_add_epi16(h, _mm256_srli_epi16(h, 8)), 8);
    l = _mm256_and_si256(_mm256_add_epi16(l, _mm256_unpacklo_epi8(src, zero)), low8);
    h = _mm256_and_si256(_mm256_add_epi16(h, _mm256_unpackhi_epi8(src, zero)), low8);
    return _mm256_or_si256(_mm256_packus_epi16(l, h), _mm256_set1_epi32(int(0xFF000000u)));
}

// Boxes of at most four columns: two rows per group of eight lanes.
__attribute__((target("avx2"))) void DrawNarrowAvx2(const SpriteMap& m, const SpriteTarget& t)
{
    const __m256i col = _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3), row = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i laneU = _mm256_add_epi32(_mm256_mullo_epi32(col, _mm256_set1_epi32(std::int32_t(m.dux))),
                                           _mm256_mullo_epi32(row, _mm256_set1_epi32(std::int32_t(m.duy))));
    const __m256i laneV = _mm256_add_epi32(_mm256_mullo_epi32(col, _mm256_set1_epi32(std::int32_t(m.dvx))),
                                           _mm256_mullo_epi32(row, _mm256_set1_epi32(std::int32_t(m.dvy))));
    const __m256i columns = _mm256_cmpgt_epi32(_mm256_set1_epi32(m.x1 - m.x0), col);
    const __m256i firstRow = _mm256_cmpeq_epi32(row, _mm256_setzero_si256());
    std::int64_t au = m.u0, av = m.v0;
    for (int y = m.y0; y < m.y1; y += 2, au += 2 * m.duy, av += 2 * m.dvy) {
        const bool pair = y + 1 < m.y1;
        const __m256i mask = pair ? columns : _mm256_and_si256(columns, firstRow);
        const __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(au)), laneU);
        const __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(av)), laneV);
        __m256i src, write;
        if (!GatherLanes(t, uu, vv, mask, src, write))
            continue;
        auto* row0 = reinterpret_cast<int*>(t.pixels + std::size_t(y) * t.stride + std::size_t(m.x0));
        int* row1 = pair ? row0 + t.stride : row0;
        const __m128i w0 = _mm256_castsi256_si128(write), w1 = _mm256_extracti128_si256(write, 1);
        const __m256i d = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_maskload_epi32(row0, w0)),
                                                  _mm_maskload_epi32(row1, w1), 1);
        const __m256i out = BlendLanes(d, src);
        _mm_maskstore_epi32(row0, w0, _mm256_castsi256_si128(out));
        _mm_maskstore_epi32(row1, w1, _mm256_extracti128_si256(out, 1));
    }
}

// Eight pixels at a time over each row's estimated span, every lane tested exactly (so no
// cutting to the exact span is needed); lanes outside the sprite or on clear texels leave the
// target as it was.
__attribute__((target("avx2"))) void DrawSpansAvx2(const SpriteMap& m, const SpriteTarget& t)
{
    const int n = m.x1 - m.x0;
    if (n <= 4)
        return DrawNarrowAvx2(m, t);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const std::int32_t du = std::int32_t(m.dux), dv = std::int32_t(m.dvx);
    const __m256i laneU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(du));
    const __m256i laneV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv));
    const __m256i du8 = _mm256_set1_epi32(du * 8), dv8 = _mm256_set1_epi32(dv * 8);
    const double invU = m.dux ? 1.0 / double(m.dux) : 0, invV = m.dvx ? 1.0 / double(m.dvx) : 0;
    std::int64_t au = m.u0, av = m.v0;
    for (int y = m.y0; y < m.y1; ++y, au += m.duy, av += m.dvy) {
        // A box of up to eight columns is one group as it is; wider rows start from an estimate.
        int lo = 0, hi = n;
        if (n > 8) {
            double flo = 0, fhi = n;
            WidenSpan(au, m.dux, invU, flo, fhi);
            WidenSpan(av, m.dvx, invV, flo, fhi);
            lo = int(std::max(flo, 0.0));
            hi = int(std::min(fhi, double(n)));
            if (lo >= hi)
                continue;
        }
        // Within a few columns of the sprite, so these fit 32 bits.
        __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(au + lo * m.dux)), laneU);
        __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(std::int32_t(av + lo * m.dvx)), laneV);
        std::uint32_t* out = t.pixels + std::size_t(y) * t.stride + std::size_t(m.x0 + lo);
        for (int i = 0; i < hi - lo; i += 8, uu = _mm256_add_epi32(uu, du8), vv = _mm256_add_epi32(vv, dv8)) {
            __m256i src, write;
            if (!GatherLanes(t, uu, vv, _mm256_cmpgt_epi32(_mm256_set1_epi32(hi - lo - i), lane), src, write))
                continue;
            auto* at = reinterpret_cast<int*>(out + i);
            _mm256_maskstore_epi32(at, write, BlendLanes(_mm256_maskload_epi32(at, write), src));
        }
    }
}

#define VX_PARTICLE_AVX512 1
// GCC 12 takes the deliberately undefined start value of some AVX-512 intrinsics for an
// uninitialised one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define VX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq")))

// The sprite's sixteen rows of sixteen texels, one register each, so that picking the texels of
// sixteen lanes takes permutes instead of loads.
struct TexelRows {
    __m512i row[kSpriteSize];
};

VX_AVX512 inline void LoadTexelRows(const SpriteTarget& t, TexelRows& rows)
{
    for (int r = 0; r < kSpriteSize; ++r)
        rows.row[r] = _mm512_loadu_si512(t.texels + std::size_t(r) * t.texelStride);
}

// The texels at row * 16 + column (bits 0..7 of each lane of `at`): eight two-row permutes,
// then bits 5, 6 and 7 pick among them.
VX_AVX512 inline __m512i PickTexels(const TexelRows& rows, __m512i at)
{
    const __m512i* r = rows.row;
    const __m512i p0 = _mm512_permutex2var_epi32(r[0], at, r[1]), p1 = _mm512_permutex2var_epi32(r[2], at, r[3]);
    const __m512i p2 = _mm512_permutex2var_epi32(r[4], at, r[5]), p3 = _mm512_permutex2var_epi32(r[6], at, r[7]);
    const __m512i p4 = _mm512_permutex2var_epi32(r[8], at, r[9]), p5 = _mm512_permutex2var_epi32(r[10], at, r[11]);
    const __m512i p6 = _mm512_permutex2var_epi32(r[12], at, r[13]), p7 = _mm512_permutex2var_epi32(r[14], at, r[15]);
    const __mmask16 b5 = _mm512_test_epi32_mask(at, _mm512_set1_epi32(32));
    const __mmask16 b6 = _mm512_test_epi32_mask(at, _mm512_set1_epi32(64));
    const __mmask16 b7 = _mm512_test_epi32_mask(at, _mm512_set1_epi32(128));
    const __m512i q0 = _mm512_mask_blend_epi32(b5, p0, p1), q1 = _mm512_mask_blend_epi32(b5, p2, p3);
    const __m512i q2 = _mm512_mask_blend_epi32(b5, p4, p5), q3 = _mm512_mask_blend_epi32(b5, p6, p7);
    return _mm512_mask_blend_epi32(b7, _mm512_mask_blend_epi32(b6, q0, q1), _mm512_mask_blend_epi32(b6, q2, q3));
}

// The lanes of `valid` whose (u, v) lies in the sprite and whose texel is not clear, with those
// texels in src.
VX_AVX512 inline __mmask16 SpriteLanes(const TexelRows& rows, __m512i uu, __m512i vv, __mmask16 valid, __m512i& src)
{
    // Both in [0, 16 << 16) exactly when their bitwise or is, taken unsigned.
    const __mmask16 inside =
        _mm512_mask_cmplt_epu32_mask(valid, _mm512_or_si512(uu, vv), _mm512_set1_epi32(int(kTexLimit)));
    // (v >> 16) * 16 + (u >> 16)
    const __m512i at = _mm512_ternarylogic_epi32(_mm512_srli_epi32(vv, 12), _mm512_srli_epi32(uu, 16),
                                                 _mm512_set1_epi32(0xF0), 0xEC);
    src = PickTexels(rows, at);
    return _mm512_mask_test_epi32_mask(inside, src, _mm512_set1_epi32(int(0xFF000000u)));
}

// BlendOver on sixteen lanes, in 16-bit halves: red and blue, then green (and alpha, replaced).
VX_AVX512 inline __m512i BlendLanes16(__m512i d, __m512i src)
{
    const __m512i m = _mm512_set1_epi32(0x00FF00FF);
    // 255 - alpha in both 16-bit halves of each lane.
    const __m512i spread = _mm512_set4_epi32(0x800F800F, 0x800B800B, 0x80078007, 0x80038003);
    const __m512i ia = _mm512_shuffle_epi8(_mm512_xor_si512(src, _mm512_set1_epi32(-1)), spread);
    __m512i rb = _mm512_mullo_epi16(_mm512_and_si512(d, m), ia);
    __m512i ag = _mm512_mullo_epi16(_mm512_srli_epi16(d, 8), ia);
    rb = _mm512_srli_epi16(_mm512_add_epi16(rb, _mm512_srli_epi16(rb, 8)), 8);
    ag = _mm512_srli_epi16(_mm512_add_epi16(ag, _mm512_srli_epi16(ag, 8)), 8);
    rb = _mm512_add_epi16(rb, _mm512_and_si512(src, m));
    ag = _mm512_slli_epi16(_mm512_add_epi16(ag, _mm512_srli_epi16(src, 8)), 8);
    // (rb & m) | ag, then opaque.
    return _mm512_or_si512(_mm512_ternarylogic_epi32(rb, ag, m, 0xEC), _mm512_set1_epi32(int(0xFF000000u)));
}

// Sixteen lanes as `Rows` rows of 16 / Rows columns of the box: one group covers Rows rows, so
// small boxes waste few lanes. Every lane is tested exactly.
template <int Rows>
VX_AVX512 void DrawRowsAvx512(const SpriteMap& m, const SpriteTarget& t)
{
    constexpr int kCols = 16 / Rows;
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i col = _mm512_and_si512(lane, _mm512_set1_epi32(kCols - 1));
    const __m512i row = _mm512_srli_epi32(lane, std::countr_zero(unsigned(kCols)));
    const __m512i laneU = _mm512_add_epi32(_mm512_mullo_epi32(col, _mm512_set1_epi32(std::int32_t(m.dux))),
                                           _mm512_mullo_epi32(row, _mm512_set1_epi32(std::int32_t(m.duy))));
    const __m512i laneV = _mm512_add_epi32(_mm512_mullo_epi32(col, _mm512_set1_epi32(std::int32_t(m.dvx))),
                                           _mm512_mullo_epi32(row, _mm512_set1_epi32(std::int32_t(m.dvy))));
    const __mmask16 columns = _mm512_cmplt_epi32_mask(col, _mm512_set1_epi32(m.x1 - m.x0));
    TexelRows rows;
    LoadTexelRows(t, rows);
    std::int64_t au = m.u0, av = m.v0;
    for (int y = m.y0; y < m.y1; y += Rows, au += Rows * m.duy, av += Rows * m.dvy) {
        const int here = std::min(Rows, m.y1 - y);
        const __mmask16 valid = here == Rows ? columns : __mmask16(columns & ((1u << (here * kCols)) - 1));
        __m512i src;
        const __mmask16 write = SpriteLanes(rows, _mm512_add_epi32(_mm512_set1_epi32(std::int32_t(au)), laneU),
                                            _mm512_add_epi32(_mm512_set1_epi32(std::int32_t(av)), laneV), valid, src);
        std::uint32_t* out[Rows];
        for (int j = 0; j < Rows; ++j)
            out[j] = t.pixels + std::size_t(y + std::min(j, here - 1)) * t.stride + std::size_t(m.x0);
        __m512i d;
        if constexpr (Rows == 1) {
            d = _mm512_maskz_loadu_epi32(write, out[0]);
        } else if constexpr (Rows == 2) {
            d = _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_maskz_loadu_epi32(__mmask8(write), out[0])),
                                   _mm256_maskz_loadu_epi32(__mmask8(write >> 8), out[1]), 1);
        } else {
            d = _mm512_castsi128_si512(_mm_maskz_loadu_epi32(__mmask8(write & 0xF), out[0]));
            d = _mm512_inserti32x4(d, _mm_maskz_loadu_epi32(__mmask8((write >> 4) & 0xF), out[1]), 1);
            d = _mm512_inserti32x4(d, _mm_maskz_loadu_epi32(__mmask8((write >> 8) & 0xF), out[2]), 2);
            d = _mm512_inserti32x4(d, _mm_maskz_loadu_epi32(__mmask8(write >> 12), out[3]), 3);
        }
        const __m512i blended = BlendLanes16(d, src);
        if constexpr (Rows == 1) {
            _mm512_mask_storeu_epi32(out[0], write, blended);
        } else if constexpr (Rows == 2) {
            _mm256_mask_storeu_epi32(out[0], __mmask8(write), _mm512_castsi512_si256(blended));
            _mm256_mask_storeu_epi32(out[1], __mmask8(write >> 8), _mm512_extracti64x4_epi64(blended, 1));
        } else {
            _mm_mask_storeu_epi32(out[0], __mmask8(write & 0xF), _mm512_castsi512_si128(blended));
            _mm_mask_storeu_epi32(out[1], __mmask8((write >> 4) & 0xF), _mm512_extracti32x4_epi32(blended, 1));
            _mm_mask_storeu_epi32(out[2], __mmask8((write >> 8) & 0xF), _mm512_extracti32x4_epi32(blended, 2));
            _mm_mask_storeu_epi32(out[3], __mmask8(write >> 12), _mm512_extracti32x4_epi32(blended, 3));
        }
    }
}

// Boxes wider than sixteen columns: each row's estimated span, sixteen columns at a time.
VX_AVX512 void DrawWideAvx512(const SpriteMap& m, const SpriteTarget& t)
{
    const int n = m.x1 - m.x0;
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const std::int32_t du = std::int32_t(m.dux), dv = std::int32_t(m.dvx);
    const __m512i laneU = _mm512_mullo_epi32(lane, _mm512_set1_epi32(du));
    const __m512i laneV = _mm512_mullo_epi32(lane, _mm512_set1_epi32(dv));
    const __m512i du16 = _mm512_set1_epi32(du * 16), dv16 = _mm512_set1_epi32(dv * 16);
    const double invU = m.dux ? 1.0 / double(m.dux) : 0, invV = m.dvx ? 1.0 / double(m.dvx) : 0;
    TexelRows rows;
    LoadTexelRows(t, rows);
    std::int64_t au = m.u0, av = m.v0;
    for (int y = m.y0; y < m.y1; ++y, au += m.duy, av += m.dvy) {
        double flo = 0, fhi = n;
        WidenSpan(au, m.dux, invU, flo, fhi);
        WidenSpan(av, m.dvx, invV, flo, fhi);
        const int lo = int(std::max(flo, 0.0)), hi = int(std::min(fhi, double(n)));
        if (lo >= hi)
            continue;
        // Within a few columns of the sprite, so these fit 32 bits.
        __m512i uu = _mm512_add_epi32(_mm512_set1_epi32(std::int32_t(au + lo * m.dux)), laneU);
        __m512i vv = _mm512_add_epi32(_mm512_set1_epi32(std::int32_t(av + lo * m.dvx)), laneV);
        std::uint32_t* out = t.pixels + std::size_t(y) * t.stride + std::size_t(m.x0 + lo);
        for (int i = 0; i < hi - lo; i += 16, uu = _mm512_add_epi32(uu, du16), vv = _mm512_add_epi32(vv, dv16)) {
            const int left = hi - lo - i;
            const __mmask16 valid = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
            __m512i src;
            const __mmask16 write = SpriteLanes(rows, uu, vv, valid, src);
            if (write)
                _mm512_mask_storeu_epi32(out + i, write, BlendLanes16(_mm512_maskz_loadu_epi32(write, out + i), src));
        }
    }
}

VX_AVX512 void DrawAvx512(const SpriteMap& m, const SpriteTarget& t)
{
    const int n = m.x1 - m.x0;
    if (n <= 4)
        return DrawRowsAvx512<4>(m, t);
    if (n <= 8)
        return DrawRowsAvx512<2>(m, t);
    if (n <= 16)
        return DrawRowsAvx512<1>(m, t);
    DrawWideAvx512(m, t);
}
#pragma GCC diagnostic pop
#endif

// Each row cut to the exact span where the sprite lies, then blended along it pixel by pixel.
void DrawSpans(const SpriteMap& m, const SpriteTarget& t)
{
    std::int64_t au = m.u0, av = m.v0;
    const int n = m.x1 - m.x0;
    const double invU = m.dux ? 1.0 / double(m.dux) : 0, invV = m.dvx ? 1.0 / double(m.dvx) : 0;
    auto inside = [&](int i) {
        const std::int64_t u = au + i * m.dux, v = av + i * m.dvx;
        return u >= 0 && u < kTexLimit && v >= 0 && v < kTexLimit;
    };
    for (int y = m.y0; y < m.y1; ++y, au += m.duy, av += m.dvy) {
        double flo = 0, fhi = n;
        WidenSpan(au, m.dux, invU, flo, fhi);
        WidenSpan(av, m.dvx, invV, flo, fhi);
        int lo = int(std::max(flo, 0.0)), hi = int(std::min(fhi, double(n)));
        while (lo < hi && !inside(lo))
            ++lo;
        while (hi > lo && !inside(hi - 1))
            --hi;
        if (lo < hi)
            BlendRowScalar(t.pixels + std::size_t(y) * t.stride + std::size_t(m.x0 + lo), hi - lo, t,
                           std::int32_t(au + lo * m.dux), std::int32_t(av + lo * m.dvx), std::int32_t(m.dux),
                           std::int32_t(m.dvx));
    }
}

} // namespace

#ifdef VX_PARTICLE_AVX2
// The AVX-512 path also multiplies 16-bit lanes, which only AVX-512BW has.
bool HasAvx512Bw()
{
    static const bool bw = __builtin_cpu_supports("avx512bw");
    return bw;
}
#endif

namespace {

// Texels of a sprite that can be drawn (16 x 16 at least, premultiplied), else null.
const std::uint32_t* TexelsOf(const QImage& sprite, std::size_t& stride)
{
    if (sprite.width() < kSpriteSize || sprite.height() < kSpriteSize ||
        sprite.format() != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    stride = std::size_t(sprite.bytesPerLine()) / 4;
    return reinterpret_cast<const std::uint32_t*>(sprite.constBits());
}

void DrawMapped(const SpriteTarget& t, int width, int height, float cx, float cy, int half, float degrees,
                SpriteDrawPath path)
{
    SpriteMap m;
    if (!MapSprite(width, height, cx, cy, half, degrees, m))
        return;
    if (path == SpriteDrawPath::Plain)
        return DrawPlain(m, t);
#ifdef VX_PARTICLE_AVX2
    const SimdLevel level = BestSimdLevel();
    if ((path == SpriteDrawPath::Best || path == SpriteDrawPath::Avx512) && level >= SimdLevel::Avx512 && HasAvx512Bw())
        return DrawAvx512(m, t);
    if (path != SpriteDrawPath::Spans && level >= SimdLevel::Avx2)
        return DrawSpansAvx2(m, t);
#endif
    DrawSpans(m, t);
}

} // namespace

void DrawParticleSprite(Surface& dst, const QImage& sprite, float cx, float cy, int half, float degrees,
                        SpriteDrawPath path)
{
    SpriteTarget t{};
    if (dst.IsNull() || !(t.texels = TexelsOf(sprite, t.texelStride)))
        return;
    t.pixels = reinterpret_cast<std::uint32_t*>(dst.Image().bits());
    t.stride = std::size_t(dst.Image().bytesPerLine()) / 4;
    DrawMapped(t, dst.Width(), dst.Height(), cx, cy, half, degrees, path);
}

void ParticleEmitter::Render(Surface& graphics) const
{
    if (!SpriteSet || graphics.IsNull() || ParticleCount == 0)
        return;
    // The target and each slot's texels looked up once per frame, not once per particle.
    SpriteTarget t{};
    t.pixels = reinterpret_cast<std::uint32_t*>(graphics.Image().bits());
    t.stride = std::size_t(graphics.Image().bytesPerLine()) / 4;
    const int width = graphics.Width(), height = graphics.Height();
    std::array<const std::uint32_t*, kSpriteSlots> texels{};
    std::array<std::size_t, kSpriteSlots> strides{};
    std::array<bool, kSpriteSlots> looked{};
    for (int i = 0; i < ParticleCount; ++i) {
        const Particle& p = Particles[std::size_t(i)];
        // Alpha outside 0..1 (a parameter file may hold any value) is held to the slots there are.
        const int alpha = std::clamp(ClampToInt(p.colour.a * 255.0f, 1e6f), 0, 255);
        const std::size_t slot = std::size_t(51 - alpha / 5);
        if (!looked[slot]) {
            texels[slot] = TexelsOf(SpriteSet->Sprites[slot], strides[slot]);
            looked[slot] = true;
        }
        const int half = ClampToInt(p.size * 16.0f, 4096.0f) / 2;
        if (!texels[slot] || half <= 0 || !std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        t.texels = texels[slot];
        t.texelStride = strides[slot];
        const float degrees = p.age * p.spin * 180.0f;
        DrawMapped(t, width, height, p.x, p.y, half, std::isfinite(degrees) ? degrees : 0.0f, SpriteDrawPath::Best);
    }
}

} // namespace vx
