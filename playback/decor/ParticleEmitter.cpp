/*
 * Simulates one emitter's particles and draws them. Load fills the parameter block through
 * FromBytes. Each frame the caller sets the new position with MoveTo and then calls Update, which
 * ages, moves and removes particles, then emits new ones along the segment just travelled. Render
 * maps each particle's alpha to a tint slot and passes the batch to DrawParticleSprites. Every
 * random number comes from one process-wide generator, so results depend on how the calls of all
 * emitters interleave.
 */
#include "playback/decor/ParticleEmitter.h"

#include "platform/sys/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vx {
namespace {

constexpr float kPi = 3.14159265358979f;

std::uint32_t g_particleSeed = 0;

float RandomBetween(float lo, float hi)
{
    return lo + ParticleRandom() * (hi - lo);
}

// 1 / sqrt(d) by the bit-pattern estimate and one refinement step.
float FastInverseSqrt(float d)
{
    // A distance of zero still gives a finite estimate, so a particle exactly on the centre gets a
    // zero direction rather than not-a-number.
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
    // One list serves both FromBytes and ToBytes, so reading and writing always use the same
    // offsets.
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
    // Only not-a-number compares unequal to itself; infinities are clamped to the limit.
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -limit, limit));
}

} // namespace

float ParticleRandom()
{
    // Unsigned arithmetic wraps modulo 2^32. From seed 0 the next seed is 0x269EC3, whose top 16
    // bits are 38, giving 38 / 65535. A top value of 65535 gives exactly 1, so the range includes
    // both ends.
    g_particleSeed = g_particleSeed * 0x343FDu + 0x269EC3u;
    return float(g_particleSeed >> 16) / 65535.0f;
}

void SetParticleSeed(std::uint32_t seed)
{
    g_particleSeed = seed;
}

ParticleParams ParticleParams::FromBytes(const std::uint8_t* data, std::size_t size)
{
    std::array<std::uint8_t, kParticleParamsSize> block{};
    // A null pointer or short input leaves the remaining bytes zero; bytes past 128 are ignored.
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
    ForEachFloatField(*this,
                      [&](int offset, float f) { PutU32(block.data() + offset, std::bit_cast<std::uint32_t>(f)); });
    return block;
}

void ParticleEmitter::Load(const QString& path, const ParticleSpriteSet* sprites)
{
    *this = ParticleEmitter{};
    SpriteSet = sprites;
    QFile file;
    if (OpenRegularFile(path, file)) {
        // Only the block's bytes are read; a shorter file yields a shorter block.
        const QByteArray head = file.read(qint64(kParticleParamsSize));
        Info = ParticleParams::FromBytes(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                         std::size_t(head.size()));
    }
    Age = -2.0f;
    Scale = 1.0f;
}

void ParticleEmitter::MoveTo(float x, float y)
{
    // While stopped, both ends of the segment become the new point.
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
    // Endless (-1) and stopped (-2) emitters keep their Age. A timed emitter stops once Age
    // reaches SystemLife; a SystemLife of 0 stops at the first Update.
    if (Age >= 0.0f) {
        Age += dt;
        if (Age >= Info.SystemLife)
            Age = -2.0f;
    }
    // The centre and the count in locals: the particles' fields are floats too, so the compiler
    // would read the emitter's own again after every store.
    const float cx = X, cy = Y;
    int count = ParticleCount;
    for (int i = 0; i < count;) {
        Particle& p = Particles[std::size_t(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // The last live particle fills the gap and i does not advance, so the moved particle
            // is aged and moved in this same pass. Particle order is not preserved.
            p = Particles[std::size_t(--count)];
            continue;
        }
        float rx = p.x - cx, ry = p.y - cy;
        const float inv = FastInverseSqrt(rx * rx + ry * ry);
        rx *= inv;
        ry *= inv;
        // (rx, ry) is the unit vector from the centre. Radial acceleration acts along it, and
        // tangential acceleration along its perpendicular (-ry, rx).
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
    ParticleCount = count;
    if (Age != -2.0f) {
        // The fraction not emitted carries over in EmissionRest, which can be negative. With rate
        // 20 and dt 0.033: 0.66 rounds to 1 (rest -0.34), then 0.32 gives 0 (rest 0.32), then 0.98
        // gives 1, averaging 20 per second.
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
    // Requests beyond the free slots are dropped, not carried over.
    for (int k = 0; k < n && ParticleCount < kMaxParticles; ++k) {
        Particle& p = Particles[std::size_t(ParticleCount)];
        p.age = 0.0f;
        p.life = RandomBetween(in.LifeMin, in.LifeMax);
        const float f = ParticleRandom();
        // Each particle starts at a random point on this frame's move, plus up to 2 pixels of
        // jitter on each axis, so the whole segment is covered.
        p.x = PrevX + f * (X - PrevX);
        p.y = PrevY + f * (Y - PrevY);
        p.x += ParticleRandom() * 4.0f - 2.0f;
        p.y += ParticleRandom() * 4.0f - 2.0f;
        float angle = in.EmitDirection - kPi / 2 + ParticleRandom() * in.Spread - in.Spread / 2;
        // Relative adds the direction from the new position back to the previous one, plus a
        // quarter turn. With no motion, atan2(0, 0) is 0.
        if (in.Relative)
            angle += std::atan2(PrevY - Y, PrevX - X) + kPi / 2;
        const float speed = RandomBetween(in.SpeedMin, in.SpeedMax);
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;
        p.gravity = RandomBetween(in.GravityMin, in.GravityMax);
        p.radialAccel = RandomBetween(in.RadialAccelMin, in.RadialAccelMax);
        p.tangentialAccel = RandomBetween(in.TangentialAccelMin, in.TangentialAccelMax);
        // Var sets how far toward the end value the start may be drawn: 0 starts exactly at
        // SizeStart, and 1 anywhere up to SizeEnd.
        p.size = in.SizeStart + ParticleRandom() * (in.SizeEnd - in.SizeStart) * in.SizeVar;
        // Each delta is chosen so the value reaches its end value when age reaches life.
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

void ParticleEmitter::Render(Surface& graphics) const
{
    if (!SpriteSet || graphics.IsNull() || ParticleCount == 0)
        return;
    // Each slot's texels looked up once per frame, not once per particle.
    std::array<SpriteTexels, kSpriteSlots> texels{};
    std::array<bool, kSpriteSlots> looked{};
    std::array<SpriteDraw, kMaxParticles> draws;
    int count = 0;
    for (int i = 0; i < ParticleCount; ++i) {
        const Particle& p = Particles[std::size_t(i)];
        // Alpha outside 0..1 (a parameter file may hold any value, not a number as 0) is held to
        // the slots there are.
        const float a = p.colour.a * 255.0f;
        const int alpha = a >= 255.0f ? 255 : a > 0.0f ? int(a) : 0;
        // Alpha 255 picks slot 0, the untinted picture; 128 picks 51 - 25 = 26; alpha 0 to 4 picks
        // 51. Slot 51's tint has zero alpha, so SpriteTexelsOf gives it no texels and those
        // particles are not drawn.
        const std::size_t slot = std::size_t(51 - unsigned(alpha) / 5);
        if (!looked[slot]) {
            texels[slot] = SpriteTexelsOf(SpriteSet->Sprites[slot]);
            looked[slot] = true;
        }
        // Sizes below two pixels (and not a number) draw nothing; the rest up to 4096 pixels.
        const float size = p.size * 16.0f;
        // Size is measured in sprites of 16 pixels: a size of 1.0 gives 16 pixels across, so half
        // is 8; a size of 0.1 gives 1.6 and draws nothing.
        const int half = size >= 2.0f ? int(std::min(size, 4096.0f)) / 2 : 0;
        const float degrees = p.age * p.spin * 180.0f;
        // Written in any case and kept when there is something to draw, so that no branch
        // guesses which particles those are.
        SpriteDraw& d = draws[std::size_t(count)];
        d.sprite = texels[slot];
        d.cx = p.x;
        d.cy = p.y;
        d.half = half;
        d.degrees = std::isfinite(degrees) ? degrees : 0.0f;
        count += int(d.sprite.texels != nullptr) & int(half > 0);
    }
    DrawParticleSprites(graphics, draws.data(), count);
}

} // namespace vx
