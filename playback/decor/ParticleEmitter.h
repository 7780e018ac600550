// One particle emitter: a parameter block read from a `.p` file, up to 500 live particles that
// move, turn, grow and fade, and their drawing as tinted 16 x 16 sprites.
//
// The parameter file's first 128 bytes are the block, little-endian, 32-bit floats unless noted:
//   0 reserved  4 EmissionRate (i32)  8 SystemLife  12 LifeMin  16 LifeMax  20 EmitDirection
//   24 Spread  28 Relative (byte + 3 ignored)  32 SpeedMin  36 SpeedMax  40 GravityMin
//   44 GravityMax  48 RadialAccelMin  52 RadialAccelMax  56 TangentialAccelMin
//   60 TangentialAccelMax  64 SizeStart  68 SizeEnd  72 SizeVar  76 SpinStart  80 SpinEnd
//   84 SpinVar  88 ColorStart (r, g, b, a)  104 ColorEnd (r, g, b, a)  120 ColorVar  124 AlphaVar
#pragma once

#include "playback/decor/ParticleSprite.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace vx {

inline constexpr std::size_t kParticleParamsSize = 128;
inline constexpr int kMaxParticles = 500;
inline constexpr int kSpriteSlots = 52;

struct ParticleColour {
    float r = 0, g = 0, b = 0, a = 0;
};

struct ParticleParams {
    int32_t EmissionRate = 0;
    float SystemLife = 0;
    float LifeMin = 0, LifeMax = 0;
    float EmitDirection = 0;
    float Spread = 0;
    bool Relative = false;
    float SpeedMin = 0, SpeedMax = 0;
    float GravityMin = 0, GravityMax = 0;
    float RadialAccelMin = 0, RadialAccelMax = 0;
    float TangentialAccelMin = 0, TangentialAccelMax = 0;
    float SizeStart = 0, SizeEnd = 0, SizeVar = 0;
    float SpinStart = 0, SpinEnd = 0, SpinVar = 0;
    ParticleColour ColorStart, ColorEnd;
    float ColorVar = 0, AlphaVar = 0;

    // Reads the block from the first bytes of a file; a shorter file leaves the rest 0.
    static ParticleParams FromBytes(const std::uint8_t* data, std::size_t size);
    // The block as the file stores it (the reserved first field 0).
    std::array<std::uint8_t, kParticleParamsSize> ToBytes() const;
};

struct Particle {
    float x = 0, y = 0, vx = 0, vy = 0;
    float gravity = 0, radialAccel = 0, tangentialAccel = 0;
    float spin = 0, spinDelta = 0, size = 0, sizeDelta = 0;
    ParticleColour colour, colourDelta;
    float age = 0, life = 0;
};

// The sprite pictures shared by the emitters of one border: slot 0 the picture as loaded, slots
// 1..51 tinted 16 x 16 copies fading to transparent. Drawn from the source rectangle
// (0, 0, 16, 16), premultiplied ARGB.
struct ParticleSpriteSet {
    std::array<QImage, kSpriteSlots> Sprites;
};

// The process-wide generator of all particle borders: seed = seed * 0x343FD + 0x269EC3, giving
// (seed >> 16) / 65535 in 0..1. The seed is 0 at start.
float ParticleRandom();
void SetParticleSeed(std::uint32_t seed);

class ParticleEmitter {
public:
    // Zeroes everything, then reads the parameter block from the file (as much of it as the
    // file holds); Age becomes -2 (stopped). A file that cannot be read leaves the block 0.
    void Load(const QString& path, const ParticleSpriteSet* sprites);
    void MoveTo(float x, float y);
    void Update(float dt);
    void Render(Surface& graphics) const;

    ParticleParams Info;
    float Age = -2.0f; // -2 stopped, -1 endless, else seconds since start
    float EmissionRest = 0.0f;
    float PrevX = 0, PrevY = 0, X = 0, Y = 0;
    float TranslateX = 0, TranslateY = 0, Scale = 1.0f;
    int ParticleCount = 0;
    std::array<Particle, kMaxParticles> Particles{};
    const ParticleSpriteSet* SpriteSet = nullptr;

private:
    void Emit(int n);
};

} // namespace vx
