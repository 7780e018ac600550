// The particle border of an area: two emitters run clockwise around the inside of the area's
// rectangle, opposite each other, leaving trails of small tinted sprites. The emitters' behaviour
// comes from data\src\<ParticleValue>.p, the sprite from data\src\par\<ParticlePicIndex>.png,
// its tint from ParticleColor. The simulation advances 0.033 s per frame.
#pragma once

#include "playback/decor/ParticleEmitter.h"

#include "program/Records.h"

#include <memory>

namespace vx {

class CParticleBorder {
public:
    CParticleBorder() = default;
    CParticleBorder(const CParticleBorder&) = delete;
    CParticleBorder& operator=(const CParticleBorder&) = delete;

    // The area (not owned) gives the rectangle, read again every frame. The frame rate is the
    // screen's (byte 67 of the screen parameters). False when the sprites cannot be allocated.
    bool Init(const AreaRecord& area, int particleValue, int particlePicIndex, COLORREF particleColor);
    // Moves the emitters, simulates and draws one frame onto target (screen coordinates).
    int Step(Surface& target);

    // The files of a border in the program folder: the sprite picture
    // data/src/par/<picIndex>.png and the parameter file data/src/<particleValue>.p.
    static QString SpritePath(int picIndex);
    static QString ParamsPath(int particleValue);

    // Particles per second of each emitter for an area of width + height s.
    static int EmissionRateFor(int s);
    // Pixels the emitters move per frame for width + height s at a frame rate.
    static int LapSpeedFor(int s, int fps);
    // The path around an area: 10 pixels inside on each axis that leaves at least 20 between.
    static Rect PathOf(const Rect& area);
    // Moves (x, y) on side `side` `distance` pixels clockwise along the path.
    static void MoveAlongPath(const Rect& path, float distance, float& x, float& y, int& side);

    const AreaRecord* Area = nullptr;
    int Width = 0, Height = 0;
    int LapSpeed = 0;
    std::unique_ptr<ParticleSpriteSet> SpriteSet;
    std::unique_ptr<ParticleEmitter> Emitter1, Emitter2;
    float PositionX = 0, PositionY = 0;
    int Side = 0;

private:
    Rect AreaRect() const;
};

// The 51 tinted copies of a sprite picture: slot k multiplies red, green and blue by
// k * (1 - c) / 51 + c (c the tint's component / 255) and alpha by (255 - 5k) / 255.
QImage TintParticleSprite(const QImage& picture, COLORREF tint, int k);

} // namespace vx
