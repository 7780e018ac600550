// Drawing the sprites of particles: a 16 x 16 premultiplied picture centred on a point, scaled
// to a square of whole half extents, turned about its centre, picked nearest neighbour and
// blended over the target.
#pragma once

#include "platform/gdi/Surface.h"

#include <cstddef>
#include <cstdint>

namespace vx {

inline constexpr int kSpriteSize = 16;

// How the sprites are drawn. All paths place the sprite alike, pick the same texels and blend
// them alike, so they draw the same picture: Plain tests every pixel of the bounding box on its
// own (the reference), Spans cuts each row to where the sprite lies, and Best is the widest
// vector path the active level allows: with AVX2 eight pixels at a time, with AVX-512 sixteen, a
// few rows at once for small sprites, placing sixteen sprites at once; Spans without either.
enum class SpriteDrawPath { Plain, Spans, Best };

// The texels of a sprite picture, looked up once for many draws.
struct SpriteTexels {
    const std::uint32_t* texels = nullptr; // null: the picture cannot be drawn
    std::size_t stride = 0;                // in pixels
};

// The top-left 16 x 16 texels of a premultiplied ARGB picture; none for a smaller picture, another
// format, or texels that are all clear (they would draw nothing).
SpriteTexels SpriteTexelsOf(const QImage& sprite);

// One sprite to draw: centred at (cx, cy), half extents `half` pixels, turned by `degrees`
// clockwise about its centre. Sprites without texels, of no size or at a point or turn that is
// not a number draw nothing.
struct SpriteDraw {
    SpriteTexels sprite;
    float cx = 0, cy = 0;
    int half = 0;
    float degrees = 0;
};

// Draws the sprites one after another (later ones over earlier ones).
void DrawParticleSprites(Surface& dst, const SpriteDraw* draws, int count, SpriteDrawPath path = SpriteDrawPath::Best);

// Draws one sprite (a picture in another format draws nothing).
void DrawParticleSprite(Surface& dst, const QImage& sprite, float cx, float cy, int half, float degrees,
                        SpriteDrawPath path = SpriteDrawPath::Best);

} // namespace vx
