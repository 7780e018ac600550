// The particle-border data delivered in data/src: the sprite pictures (par/<n>.png, 16 x 16
// with alpha, light so that the tint shows), the area panel's pictures of them (par/<n>.bmp on
// the panel's cyan mask colour) and the emitter parameter files (<n>.p).
#pragma once

#include "playback/decor/ParticleEmitter.h"

#include <QImage>

namespace vx::shipdata {

inline constexpr int kParticleSpriteCount = 15; // ParticlePicIndex 0..14
inline constexpr int kParticleKindCount = 4;    // ParticleValue 1..4

QImage MakeParticleSprite(int index);
// The panel's picture of a sprite: 16 x 16, no alpha, cyan where the sprite is clear.
QImage MakeParticlePanelPicture(const QImage& sprite);
ParticleParams MakeParticleParams(int value);

} // namespace vx::shipdata
