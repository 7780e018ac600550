/*
 * Builds the numbered looping background animations as square frames of palette indices.
 * MakeBackground takes a Spec from Make, then for each frame clears a Canvas, runs the Spec's
 * scene at loop time t = frame / frames, and turns each pixel's brightness and hue index into one
 * byte through the Spec's Palette. A scene either samples a Field at every pixel through FromField
 * or draws points, spots and shapes with Canvas::Put, which keeps the brighter value and wraps
 * coordinates around the tile. Scenes that draw objects rebuild their Rng from the same seed on
 * every frame, so each object keeps its start position, phase and speed across frames and only t
 * moves it.
 */
#include "tools/shipdata/Backgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace vx::shipdata {

namespace {

// One full turn in radians, so sin(kTau * x) runs through one whole cycle for each unit of x.
constexpr float kTau = 6.28318530718f;

// Coordinates u, v run over [0, 1) across the tile and t over [0, 1) across the loop. Every
// scene is periodic in all three (integer frequencies, whole-tile moves), so the tiles join and
// the loop closes without a seam.

float Frac(float x)
{
    // Fractional part in [0, 1), also for negative input: Frac(-0.25) is 0.75, which lets motions
    // such as u - t wrap the same way as u + t.
    return x - std::floor(x);
}
// Triangle wave of period 1 that rises and falls linearly, so Tri(0.25) and Tri(0.75) are both
// 0.5; used to mirror coordinates so a pattern meets itself at the tile edges.
float Tri(float x)
{
    return 1.0f - std::fabs(2.0f * Frac(x) - 1.0f);
} // 0 at 0, 1 at 0.5
float Smooth(float e0, float e1, float x)
{
    // Hermite smoothstep: 0 at or below e0, 1 at or above e1, eased in between (k = 0.5 gives
    // 0.5). e0 and e1 must differ, since their difference is the divisor.
    const float k = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return k * k * (3.0f - 2.0f * k);
}
float Wave(float x)
{
    // Sine shifted into 0..1 with period 1: 0.5 at x = 0, 1 at 0.25, 0 at 0.75.
    return 0.5f + 0.5f * std::sin(kTau * x);
}

// Wrapped distance between two coordinates of a tile of size `period`.
float WrapDelta(float a, float b, float period)
{
    // The distance is first reduced modulo the period and then the shorter way round is taken, so
    // the result lies in [0, period / 2]; for a = 0.9, b = 0.1, period 1 it is min(0.8, 0.2) =
    // 0.2. This is what makes a centred radial pattern continue across the tile edges.
    float d = std::fabs(a - b);
    d = std::fmod(d, period);
    return std::min(d, period - d);
}

// A deterministic generator, so every build writes the same files.
struct Rng {
    std::uint32_t s;
    // The seed is scrambled before use, so neighbouring seeds such as consecutive background
    // numbers do not start from neighbouring states.
    explicit Rng(std::uint32_t seed) : s(seed * 2654435761u + 1u) {}
    float Next()
    {
        s = s * 1664525u + 1013904223u;
        // Keeps the top 24 bits of the state and scales them by 2^24, giving a float in [0, 1)
        // whose steps a float can hold exactly.
        return float(s >> 8) / float(1u << 24);
    }
    // Integer in [0, n) for n > 0; the min keeps rounding in Next() * n from ever producing n
    // itself. Int(1) is always 0.
    int Int(int n) { return std::min(n - 1, int(Next() * float(n))); }
};

// Stateless lattice hash: the same (x, y, z, seed) always gives the same value in [0, 1), from the
// low 24 bits of the mixed word. Unsigned arithmetic wraps, so negative coordinates are allowed.
float Hash(int x, int y, int z, std::uint32_t seed)
{
    std::uint32_t h =
        std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(z) * 2147483647u + seed * 144665u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0x1000000);
}

int Wrap(int i, int n)
{
    // Non-negative remainder for n > 0, unlike the plain % operator: Wrap(-1, 64) is 63 and
    // Wrap(64, 64) is 0.
    return ((i % n) + n) % n;
}

// Value noise on a lattice that repeats every (px, py, pz) cells.
float Noise(float x, float y, float z, int px, int py, int pz, std::uint32_t seed)
{
    // The cell holding the point and the eased position inside it; the smoothstep makes the blend
    // between cells have no visible creases at the cell borders.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y)), z0 = int(std::floor(z));
    const float fx = Smooth(0, 1, x - float(x0)), fy = Smooth(0, 1, y - float(y0)), fz = Smooth(0, 1, z - float(z0));
    float c[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                c[k][j][i] = Hash(Wrap(x0 + i, px), Wrap(y0 + j, py), Wrap(z0 + k, pz), seed);
    auto lerp = [](float a, float b, float f) { return a + (b - a) * f; };
    const float a = lerp(lerp(c[0][0][0], c[0][0][1], fx), lerp(c[0][1][0], c[0][1][1], fx), fy);
    const float b = lerp(lerp(c[1][0][0], c[1][0][1], fx), lerp(c[1][1][0], c[1][1][1], fx), fy);
    // Trilinear blend of the eight corner values: x first, then y, then between the two z layers.
    // The result stays within the range of the corner values, so in [0, 1).
    return lerp(a, b, fz);
}

// Fractal noise over the tile: `cells` lattice cells across at the first octave, the time
// lattice repeating every `tcells` cells over the loop. Result about 0..1.
float Fbm(float u, float v, float t, int cells, int octaves, int tcells, std::uint32_t seed)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the lattice across the tile, and its period equals its cell count,
        // so every octave repeats exactly once over u, v in [0, 1).
        const int n = cells << o;
        // The time lattice stays at tcells for every octave, so the whole sum repeats once over
        // the loop; each octave gets its own seed so the layers do not line up.
        sum += amp * Noise(u * float(n), v * float(n), t * float(tcells), n, n, tcells, seed + std::uint32_t(o) * 31u);
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights keeps the result in [0, 1) whatever the octave count: for 4
    // octaves the weights 0.5 + 0.25 + 0.125 + 0.0625 add to 0.9375. octaves must be at least 1,
    // or norm stays 0.
    return sum / norm;
}

// ---- palettes ----

struct Stop {
    // Position of this colour along the ramp, in 0..1; stops must be listed in rising order of at.
    float at;
    Rgb c;
};

Rgb Mix(Rgb a, Rgb b, float f)
{
    auto m = [f](std::uint8_t x, std::uint8_t y) {
        // Each channel is blended separately and rounded to the nearest step; f is expected in
        // 0..1 so the result stays between the two colours.
        return std::uint8_t(std::lround(float(x) + (float(y) - float(x)) * f));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

std::vector<Rgb> Ramp(const std::vector<Stop>& stops, int n)
{
    std::vector<Rgb> out;
    for (int i = 0; i < n; ++i) {
        // Samples are spread evenly from 0 to 1 inclusive, so the first and last entries are
        // exactly the first and last stops.
        const float x = n == 1 ? 0.0f : float(i) / float(n - 1);
        std::size_t k = 0;
        // Finds the segment that holds x, stopping at the last segment; needs at least two stops.
        // For stops at 0, 0.5, 1 and x = 0.5 the loop stays at k = 0, since x is not greater than
        // 0.5, and the blend gives the middle colour.
        while (k + 2 < stops.size() && x > stops[k + 1].at)
            ++k;
        const float span = stops[k + 1].at - stops[k].at;
        // A zero-length segment, from two stops at the same position, gives the earlier colour
        // instead of dividing by zero.
        out.push_back(Mix(stops[k].c, stops[k + 1].c, span > 0 ? std::clamp((x - stops[k].at) / span, 0.0f, 1.0f) : 0));
    }
    return out;
}

// Evenly spaced colours, the last joining the first: for palettes that cycle.
std::vector<Stop> Even(std::initializer_list<Rgb> colours, bool closed)
{
    std::vector<Rgb> c(colours);
    // A closed list repeats its first colour at position 1, so a cyclic palette's last entry leads
    // smoothly back to its first; six colours give seven stops at 0, 1/6, ..., 1.
    if (closed)
        c.push_back(c.front());
    std::vector<Stop> s;
    for (std::size_t i = 0; i < c.size(); ++i)
        s.push_back({float(i) / float(c.size() - 1), c[i]});
    return s;
}

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0}, kOrange{255, 128, 0}, kYellow{255, 230, 0}, kGreen{0, 220, 0};
constexpr Rgb kCyan{0, 220, 255}, kBlue{0, 60, 255}, kMagenta{255, 0, 200}, kPurple{140, 0, 255};

// A canvas of brightness values 0..1 with a hue index per pixel, for scenes of many colours.
struct Canvas {
    // Tile width and height in pixels; v and hue are stored row by row with w * h entries each.
    int w, h;
    std::vector<float> v;
    // Per-pixel hue index, read only by hue palettes; scenes that set v directly leave it at the 0
    // written by Clear.
    std::vector<int> hue;
    Canvas(int m_w, int m_h) : w(m_w), h(m_h), v(std::size_t(m_w * m_h)), hue(std::size_t(m_w * m_h)) {}
    void Clear(float value = 0)
    {
        // Every scene starts a frame from a uniform value; hue is reset too so leftover colours
        // from the previous frame cannot persist.
        std::fill(v.begin(), v.end(), value);
        std::fill(hue.begin(), hue.end(), 0);
    }
    // Brighter wins; coordinates wrap around the tile.
    void Put(int x, int y, float value, int colour = 0)
    {
        const std::size_t i = std::size_t(Wrap(y, h) * w + Wrap(x, w));
        // Overlapping objects blend by maximum, so drawing order does not matter, and the hue
        // follows whichever value won. On a tie the earlier pixel keeps its hue.
        if (value > v[i]) {
            v[i] = value;
            hue[i] = colour;
        }
    }
    // A soft round spot of radius r at a sub-pixel position.
    void Spot(float cx, float cy, float r, float value, int colour = 0, float hard = 0.5f)
    {
        // The box is widened by a pixel on each side to cover the soft edge. Corners may lie
        // outside the tile, and Put wraps them, so a spot crossing an edge appears on the other
        // side.
        const int x0 = int(std::floor(cx - r - 1)), x1 = int(std::ceil(cx + r + 1));
        const int y0 = int(std::floor(cy - r - 1)), y1 = int(std::ceil(cy + r + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = std::hypot(float(x) - cx, float(y) - cy);
                // Full brightness up to r * hard, fading to nothing at r + 0.5; with hard = 0.5
                // and r = 2 the spot is solid within 1 pixel of the centre and gone beyond 2.5.
                const float k = 1.0f - Smooth(r * hard, r + 0.5f, d);
                if (k > 0)
                    Put(x, y, value * k, colour);
            }
    }
    // A bubble: a bright rim of radius r around a faint inside, with a highlight.
    void Bubble(float cx, float cy, float r, float value, int colour = 0)
    {
        for (int y = int(std::floor(cy - r - 2)); y <= int(std::ceil(cy + r + 2)); ++y)
            for (int x = int(std::floor(cx - r - 2)); x <= int(std::ceil(cx + r + 2)); ++x) {
                const float d = std::hypot(float(x) - cx, float(y) - cy);
                // The rim is brightest exactly at radius r and fades to zero 1.3 pixels either
                // side of it.
                const float rim = 1.0f - Smooth(0.0f, 1.3f, std::fabs(d - r));
                // Inside the circle the value never drops below 0.2, giving the bubble its faint
                // body.
                const float k = std::max(rim, d < r ? 0.2f : 0.0f);
                if (k > 0)
                    Put(x, y, value * k, colour);
            }
        // A single full-brightness pixel up and to the left of the centre, at 0.45 r on each axis.
        Put(int(std::lround(cx - r * 0.45f)), int(std::lround(cy - r * 0.45f)), value, colour);
    }
};

// How a canvas value turns into a palette index.
struct Palette {
    std::vector<Rgb> colours;
    bool cyclic = false; // values wrap around (plasma colour cycling)
    // When hues is positive, Index ignores colours order and uses the layout built by HuePalette:
    // index 0 is the background, then each hue owns a block of levels entries.
    int hues = 0;        // > 0: index 0 background, then `levels` steps for each hue
    int levels = 0;

    std::uint8_t Index(float value, int hue) const
    {
        if (hues > 0) {
            // Hue mode: value is rounded to one of levels + 1 steps and step 0 is the shared
            // background. With levels 7, hue 2 and value 0.5 the step is 4, so the index is 1 + 14
            // + 3 = 18.
            const int level = std::clamp(int(std::lround(value * float(levels))), 0, levels);
            return level == 0 ? 0 : std::uint8_t(1 + std::clamp(hue, 0, hues - 1) * levels + level - 1);
        }
        const int n = int(colours.size());
        if (cyclic)
            return std::uint8_t(std::min(n - 1, int(Frac(value) * float(n))));
        // Other palettes map 0..1 onto the full list and clamp outside it, so fields that
        // overshoot, such as the fire formulas, saturate at the first or last colour.
        return std::uint8_t(std::clamp(int(std::lround(value * float(n - 1))), 0, n - 1));
    }
};

Palette RampPalette(const std::vector<Stop>& stops, bool cyclic = false, int n = 63)
{
    Palette p;
    // 63 entries by default, well within the 256 that a byte index can address.
    p.colours = Ramp(stops, n);
    p.cyclic = cyclic;
    return p;
}

// Builds 1 + hues * levels colours: the background, then for each hue its levels steps blended
// from the background towards it, the last step being the pure hue. Eight hues at 7 levels give 57
// colours.
Palette HuePalette(std::initializer_list<Rgb> hues, Rgb background, int levels = 7)
{
    Palette p;
    p.colours.push_back(background);
    for (Rgb c : hues)
        for (int l = 1; l <= levels; ++l)
            p.colours.push_back(Mix(background, c, float(l) / float(levels)));
    p.hues = int(hues.size());
    p.levels = levels;
    return p;
}

// ---- scenes ----

using Scene = std::function<void(Canvas&, float t)>;
using Field = std::function<float(float u, float v, float t)>;

Scene FromField(Field f)
{
    return [f](Canvas& c, float t) {
        // Writes only brightness, one sample per pixel; u = x / w and v = y / h stay in [0, 1), so
        // the sample at 1, which equals the one at 0 for a periodic field, is never taken twice.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                c.v[std::size_t(y * c.w + x)] = f(float(x) / float(c.w), float(y) / float(c.h), t);
    };
}

struct Spec {
    Palette palette;
    Scene scene;
    // Defaults for a scene: 48 frames, 5 as the frame delay and a 64-pixel square tile. Make fills
    // the fields in declaration order, so a brace list of four values sets palette, scene, frames
    // and delayCs.
    int frames = 48;
    int delayCs = 5;
    int size = 64;
};

Field Plasma(float speed)
{
    return [speed](float u, float v, float t) {
        // Four sines with integer factors in u, v and t, so the sum repeats over the tile and over
        // the loop. It lies in -4..4, and scaling by 0.125 gives -0.5..0.5.
        const float s = std::sin(kTau * (u + t)) + std::sin(kTau * (2 * v - t)) + std::sin(kTau * (u + v + 2 * t)) +
            std::sin(kTau * (2 * u - v - t));
        // The speed * t term shifts a cyclic palette by speed whole cycles per loop, forwards for
        // 1 and backwards for -1.
        return s * 0.125f + speed * t;
    };
}

Field Torus(float rings, float sign)
{
    return [rings, sign](float u, float v, float t) {
        // Distance from the tile centre measured the short way round, so the ring pattern is
        // symmetric about the edges and tiles without a seam.
        const float du = WrapDelta(u, 0.5f, 1), dv = WrapDelta(v, 0.5f, 1);
        // rings waves per unit of distance. With sign -1, a crest at distance d satisfies d *
        // rings = t + constant, so the rings move outward as t grows; +1 moves them inward.
        return Wave(std::hypot(du, dv) * rings + sign * t);
    };
}

Scene Stars(int count, std::uint32_t seed, int colours, bool crosses)
{
    return [=](Canvas& c, float t) {
        c.Clear();
        // The generator restarts on every call, so each star gets the same position, phase and
        // rate in every frame.
        Rng rng(seed);
        for (int i = 0; i < count; ++i) {
            const int x = rng.Int(c.w), y = rng.Int(c.h);
            // The twinkle rate is one or two whole cycles per loop, which keeps the loop closed.
            const float phase = rng.Next(), f = float(1 + rng.Int(2));
            const int hue = rng.Int(colours);
            // Brightness never falls below 0.15, so stars dim but do not vanish.
            const float b = 0.15f + 0.85f * Wave(f * t + phase);
            c.Put(x, y, b, hue);
            if (crosses && b > 0.55f) {
                // Crosses appear only on the brighter part of the twinkle; at full brightness the
                // arms reach 0.45 * 1.6 = 0.72.
                const float arm = (b - 0.55f) * 1.6f;
                c.Put(x - 1, y, arm, hue), c.Put(x + 1, y, arm, hue);
                c.Put(x, y - 1, arm, hue), c.Put(x, y + 1, arm, hue);
            }
        }
    };
}

// Points moving by whole tiles per loop (dx, dy tiles), with a fading tail of `tail` pixels.
Scene Streaks(int count, std::uint32_t seed, int dx, int dy, int tail, float bright, int colours, int speeds)
{
    return [=](Canvas& c, float t) {
        c.Clear();
        Rng rng(seed);
        for (int i = 0; i < count; ++i) {
            const float x0 = rng.Next() * float(c.w), y0 = rng.Next() * float(c.h);
            // Each point moves s times the given direction, with s from 1 to speeds, still a whole
            // number of tiles per loop.
            const int s = 1 + rng.Int(speeds);
            const int hue = rng.Int(colours);
            const float len = std::hypot(float(dx), float(dy));
            // The head advances dx * s tiles across and dy * s tiles down per loop; Put wraps it
            // back into the tile.
            const float x = x0 + float(dx * s) * t * float(c.w), y = y0 + float(dy * s) * t * float(c.h);
            for (int k = 0; k <= tail; ++k) {
                // Dividing by the direction length steps the tail back one pixel per k along the
                // motion, so a diagonal tail is as long as a straight one. dx and dy must not both
                // be zero.
                const float f = float(k) / len;
                c.Put(int(std::lround(x - float(dx) * f)), int(std::lround(y - float(dy) * f)),
                      bright * (1.0f - float(k) / float(tail + 1)), hue);
            }
        }
    };
}

// Soft spots falling (dy > 0) or rising (dy < 0) by whole tiles per loop, swaying sideways.
Scene Drift(int count, std::uint32_t seed, int dy, float r0, float r1, float sway, float bright, int colours, bool ring,
            int dx = 0)
{
    return [=](Canvas& c, float t) {
        c.Clear();
        Rng rng(seed);
        for (int i = 0; i < count; ++i) {
            const float x0 = rng.Next() * float(c.w), y0 = rng.Next() * float(c.h);
            const float r = r0 + (r1 - r0) * rng.Next(), phase = rng.Next();
            const int f = 1 + rng.Int(2), hue = rng.Int(colours);
            // The sideways sway is one or two whole sine cycles per loop on top of the dx
            // whole-tile drift, so the start and end positions agree.
            const float x = x0 + float(dx) * t * float(c.w) + sway * std::sin(kTau * (float(f) * t + phase));
            const float y = y0 + float(dy) * t * float(c.h);
            // Ring mode draws hollow bubbles, otherwise soft solid spots.
            if (ring) {
                c.Bubble(x, y, r, bright, hue);
            } else {
                c.Spot(x, y, r, bright, hue);
            }
        }
    };
}

Scene Matrix(std::uint32_t seed)
{
    return [=](Canvas& c, float t) {
        c.Clear();
        Rng rng(seed);
        // Columns are 4 pixels wide: 3 pixels of glyph dots and one gap.
        const int columns = c.w / 4;
        for (int col = 0; col < columns; ++col) {
            const float y0 = rng.Next() * float(c.h);
            // Each column falls one or two tiles per loop and leaves a trail of 14 to 29 pixels.
            const int speed = 1 + rng.Int(2), tail = 14 + rng.Int(16);
            const float head = y0 + float(speed) * t * float(c.h);
            for (int k = 0; k < tail; ++k) {
                // Trail pixel k lies k rows above the head; its unwrapped y is passed to Put,
                // which wraps it.
                const int y = int(std::floor(head)) - k;
                const int cell = Wrap(y, c.h) / 5;
                for (int dx = 0; dx < 3; ++dx) {
                    // Fixed glyph-like dots: each 3 x 5 cell of a column shows its own pattern.
                    const bool lit = Hash(col * 3 + dx, Wrap(y, c.h), cell, seed) > 0.45f;
                    if (lit || k == 0)
                        c.Put(col * 4 + dx, y, k == 0 ? 1.0f : 0.85f * (1.0f - float(k) / float(tail)));
                }
            }
        }
    };
}

Scene Equalizer()
{
    return [](Canvas& c, float t) {
        c.Clear();
        // A fixed seed, so every equaliser looks the same whatever number asked for it.
        Rng rng(7);
        // Bars sit 8 pixels apart, each 6 pixels wide, starting one pixel into its slot.
        const int bars = c.w / 8;
        for (int b = 0; b < bars; ++b) {
            const float f = float(1 + rng.Int(3)), phase = rng.Next();
            // Level stays between 0.15 and 0.95 of the height; both waves use whole frequencies in
            // t, so the bars return to their starting heights at the end of the loop.
            const float level = 0.15f + 0.8f * Wave(f * t + phase) * (0.6f + 0.4f * Wave(2 * t + phase * 3));
            const int top = c.h - int(level * float(c.h));
            for (int y = top; y < c.h; ++y) {
                if (y % 3 == 2)
                    continue; // segments, as on an LED meter
                for (int x = 0; x < 6; ++x)
                    c.Put(b * 8 + 1 + x, y, 0.2f + 0.8f * (1.0f - float(y) / float(c.h)));
            }
        }
    };
}

Scene Fireworks(std::uint32_t seed, int colours)
{
    return [=](Canvas& c, float t) {
        c.Clear();
        Rng rng(seed);
        for (int burst = 0; burst < 3; ++burst) {
            // Burst centres are drawn again each frame from the restarted generator, so each burst
            // explodes at the same place in every loop, between a quarter and 0.65 of the height
            // down.
            const float cx = rng.Next() * float(c.w), cy = (0.25f + 0.4f * rng.Next()) * float(c.h);
            // Three bursts staggered by a third of the loop; p is each burst's progress in [0, 1)
            // and wraps back to 0 when it restarts.
            const float p = Frac(t + float(burst) / 3.0f);
            const int hue = rng.Int(colours);
            const float radius = 4 + p * 18;
            for (int k = 0; k < 14; ++k) {
                const float a = kTau * float(k) / 14.0f;
                // 14 sparks on a circle growing from radius 4 to 22, sinking by p * p * 8 pixels
                // as if under gravity, and fading as the burst ages.
                const float x = cx + std::cos(a) * radius, y = cy + std::sin(a) * radius + p * p * 8;
                c.Put(int(std::lround(x)), int(std::lround(y)), 1.0f - p, hue);
                // A fainter inner trail at 0.8 of the radius, sinking slightly less.
                const float xt = cx + std::cos(a) * radius * 0.8f, yt = cy + std::sin(a) * radius * 0.8f + p * p * 6;
                c.Put(int(std::lround(xt)), int(std::lround(yt)), (1.0f - p) * 0.5f, hue);
            }
        }
    };
}

Scene Hearts(std::uint32_t seed)
{
    return [=](Canvas& c, float t) {
        c.Clear();
        Rng rng(seed);
        for (int i = 0; i < 5; ++i) {
            const float x0 = rng.Next() * float(c.w), y0 = rng.Next() * float(c.h), phase = rng.Next();
            const float size = 4.0f + 3.0f * rng.Next();
            // Each heart rises one whole tile per loop and sways 3 pixels with one cycle per loop;
            // Put wraps it past the top edge.
            const float cx = x0 + 3 * std::sin(kTau * (t + phase)), cy = y0 - t * float(c.h);
            for (int y = int(cy - size * 1.4f); y <= int(cy + size * 1.4f); ++y)
                for (int x = int(cx - size * 1.4f); x <= int(cx + size * 1.4f); ++x) {
                    // Pixel offsets scaled to the heart's size; y is negated because image rows
                    // grow downward and the curve is upright in the usual axes.
                    const float hx = (float(x) - cx) / size, hy = -(float(y) - cy) / size;
                    const float q = hx * hx + hy * hy - 1;
                    // Inside test of the heart curve (x² + y² − 1)³ − x²y³ ≤ 0, checked over a box
                    // 1.4 times the size on each side.
                    if (q * q * q - hx * hx * hy * hy * hy <= 0)
                        c.Put(x, y, 0.6f + 0.4f * Wave(2 * t + phase));
                }
        }
    };
}

Scene Confetti(std::uint32_t seed, int colours)
{
    return [=](Canvas& c, float t) {
        c.Clear();
        Rng rng(seed);
        for (int i = 0; i < 28; ++i) {
            const float x0 = rng.Next() * float(c.w), y0 = rng.Next() * float(c.h), phase = rng.Next();
            const int hue = rng.Int(colours);
            // The sway runs two cycles per loop, and the fall is one tile per loop.
            const int x = int(x0 + 2 * std::sin(kTau * (2 * t + phase)));
            const int y = int(y0 + t * float(c.h));
            // The shape switches between a flat 3 × 2 piece and an edge-on 1 × 3 piece twice per
            // cycle, four cycles per loop.
            const bool flat = Frac(4 * t + phase) < 0.5f; // the piece turns as it falls
            for (int dy = 0; dy < (flat ? 2 : 3); ++dy)
                for (int dx = 0; dx < (flat ? 3 : 1); ++dx)
                    c.Put(x + dx, y + dy, 1.0f, hue);
        }
    };
}

Scene Glitter(std::uint32_t seed)
{
    return [=](Canvas& c, float t) {
        Rng rng(seed);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                c.v[std::size_t(y * c.w + x)] = 0.25f * Wave(float(x + y) / float(c.w) + t);
        for (int i = 0; i < 70; ++i) {
            const int x = rng.Int(c.w), y = rng.Int(c.h);
            const float phase = rng.Next(), f = float(1 + rng.Int(2));
            // The tenth power keeps each sparkle dark most of the time and makes it flash briefly
            // near the peak of its wave.
            const float b = std::pow(Wave(f * t + phase), 10.0f);
            c.Put(x, y, b);
            // Only the brightest flashes get a cross of neighbours at 0.6 of their value.
            if (b > 0.6f) {
                c.Put(x - 1, y, b * 0.6f), c.Put(x + 1, y, b * 0.6f);
                c.Put(x, y - 1, b * 0.6f), c.Put(x, y + 1, b * 0.6f);
            }
        }
    };
}

Scene Circuit(std::uint32_t seed)
{
    return [=](Canvas& c, float t) {
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                c.v[std::size_t(y * c.w + x)] = (x % 16 == 0 || y % 16 == 0) ? 0.18f : 0.0f;
        Rng rng(seed);
        for (int i = 0; i < 8; ++i) {
            // Even pulses run along rows, odd ones along columns.
            const bool across = i % 2 == 0;
            // The line is chosen from multiples of 16 across the width and used for both
            // directions, which suits the square tile.
            const int line = 16 * rng.Int(c.w / 16);
            const float start = rng.Next();
            const int dir = rng.Int(2) ? 1 : -1;
            // Each pulse crosses the tile once per loop in its direction; Frac wraps the position
            // for leftward or upward pulses too.
            const float pos = Frac(start + float(dir) * t) * float(across ? c.w : c.h);
            for (int k = 0; k < 8; ++k) {
                const int p = int(pos) - dir * k;
                // Eight pixels trail behind the head, fading from 1 to 0.125.
                const float b = 1.0f - float(k) / 8.0f;
                if (across)
                    c.Put(p, line, b);
                else
                    c.Put(line, p, b);
            }
        }
    };
}

Scene Storm(std::uint32_t seed)
{
    return [=](Canvas& c, float t) {
        // A flash early in the loop that fades within a few frames.
        const float flash = t < 0.02f ? 0.0f : std::max(0.0f, 1.0f - (t - 0.02f) * 12.0f) * (t < 0.1f ? 1.0f : 0.0f);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const float u = float(x) / float(c.w), v = float(y) / float(c.h);
                // Clouds scroll one whole tile left per loop while the time lattice of 2 cells
                // makes them change shape.
                const float n = Fbm(u - t, v, t, 2, 4, 2, seed);
                // The flash scales with the cloud value, so bright clouds light up more than thin
                // ones.
                c.v[std::size_t(y * c.w + x)] = std::clamp(n * 0.55f + flash * 0.45f * n, 0.0f, 1.0f);
            }
    };
}

Spec Make(int number)
{
    // The background number is also the seed for its scene, so scenes built the same way still
    // differ between numbers.
    const std::uint32_t seed = std::uint32_t(number);
    // A cyclic rainbow: six colours closed back to red, sampled into 63 entries.
    const Palette rainbow = RampPalette(Even({kRed, kYellow, kGreen, kCyan, kBlue, kMagenta}, true), true);
    const Palette fire =
        RampPalette({{0, kBlack}, {0.35f, {200, 20, 0}}, {0.6f, kOrange}, {0.85f, kYellow}, {1, kWhite}});
    // Eight hues over black at the default 7 levels, for scenes that give each object its own
    // colour.
    const Palette multi = HuePalette({kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kPurple, kMagenta}, kBlack);
    // Cases 1 to 64 are listed; every other number, 65 included, falls to the default.
    switch (number) {
    // Plasmas, cycling through their colours.
    case 1:
        return {rainbow, FromField(Plasma(1))};
    case 2:
        return {
            RampPalette(Even({{0, 10, 60}, {0, 120, 255}, {0, 255, 220}, {200, 255, 255}, {0, 80, 200}}, true), true),
            FromField(Plasma(1))};
    case 3:
        return {RampPalette(Even({{60, 0, 0}, kRed, kOrange, kYellow, kOrange, kRed}, true), true),
                FromField(Plasma(1))};
    case 4:
        return {RampPalette(Even({{40, 0, 80}, kPurple, kMagenta, {255, 150, 220}, kMagenta}, true), true),
                FromField(Plasma(1))};
    case 5:
        return {RampPalette(Even({{0, 40, 0}, kGreen, {180, 255, 0}, {255, 255, 120}, {0, 160, 60}}, true), true),
                FromField(Plasma(1))};
    case 6:
        return {RampPalette(
                    Even({{255, 180, 180}, {255, 240, 170}, {180, 255, 190}, {170, 220, 255}, {220, 180, 255}}, true),
                    true),
                FromField(Plasma(-1))};
    // Waves.
    case 7:
        return {RampPalette({{0, {0, 0, 60}}, {0.6f, {0, 90, 255}}, {1, {160, 230, 255}}}),
                FromField([](float u, float v, float t) {
                    return Wave(3 * (v + 0.06f * std::sin(kTau * (2 * u + t))) - t);
                })};
    case 8:
        return {
            RampPalette({{0, {60, 0, 60}}, {0.5f, {255, 60, 0}}, {1, {255, 220, 80}}}),
            FromField([](float u, float v, float t) { return Wave(2 * (v + 0.08f * std::sin(kTau * (u - t))) + t); })};
    case 9:
        // Half a ring pattern plus a whole-cycle drift, so the rainbow both ripples outward and
        // cycles once per loop.
        return {rainbow, FromField([](float u, float v, float t) { return Torus(3, -1)(u, v, t) * 0.5f + t; })};
    case 10:
        return {RampPalette({{0, kBlack}, {0.5f, {0, 160, 60}}, {1, {200, 255, 160}}}),
                FromField([](float u, float v, float t) { return 0.5f * (Torus(4, -1)(u, v, t) + Wave(u + v + t)); })};
    // Rainbow bands.
    case 11:
        return {rainbow, FromField([](float u, float, float t) { return u - t; })};
    case 12:
        return {rainbow, FromField([](float, float v, float t) { return v - t; })};
    case 13:
        return {rainbow, FromField([](float u, float v, float t) { return u + v - t; })};
    case 14:
        return {rainbow, FromField([](float u, float v, float t) {
                    // The factor 1.41 scales the largest wrapped distance, about 0.707 at the
                    // corners, to about one palette cycle between centre and corner.
                    return std::hypot(WrapDelta(u, 0.5f, 1), WrapDelta(v, 0.5f, 1)) * 1.41f - t;
                })};
    // Stripes and shapes.
    case 15:
        return {RampPalette({{0, kWhite}, {1, {230, 0, 30}}}), FromField([](float u, float v, float t) {
                    // The narrow smoothstep hardens the sine into crisp diagonal stripes with soft
                    // edges.
                    return Smooth(-0.25f, 0.25f, std::sin(kTau * (2 * (u + v) - t)));
                })};
    case 16:
        return {RampPalette({{0, {0, 20, 120}}, {1, kCyan}}), FromField([](float u, float v, float t) {
                    return Smooth(-0.5f, 0.5f, std::sin(kTau * (3 * (u - v) + t)));
                })};
    case 17:
        return {RampPalette({{0, kBlack}, {0.5f, {0, 120, 255}}, {1, kWhite}}),
                FromField([](float u, float v, float t) { return Wave(2 * u - 0.6f * Tri(2 * v) - t); })};
    case 18:
        return {RampPalette({{0, {40, 0, 60}}, {0.5f, kMagenta}, {1, kYellow}}),
                FromField([](float u, float v, float t) { return Wave(2 * v + 0.5f * Tri(4 * u) - t); })};
    case 19:
        return {RampPalette({{0, {20, 20, 20}}, {1, {240, 240, 240}}}), FromField([](float u, float v, float t) {
                    return Smooth(-0.3f, 0.3f, std::sin(kTau * (2 * u - t)) * std::sin(kTau * (2 * v - t)));
                })};
    case 20:
        return {RampPalette({{0, kBlack}, {0.5f, {255, 0, 120}}, {1, {255, 220, 240}}}),
                FromField([](float u, float v, float t) {
                    const float d = std::fabs(Frac(2 * u) - 0.5f) + std::fabs(Frac(2 * v) - 0.5f);
                    return Wave(2 * d - t);
                })};
    case 21:
        return {
            RampPalette({{0, kBlack}, {0.6f, {0, 100, 255}}, {1, kWhite}}), FromField([](float u, float v, float t) {
                const float line =
                    std::max(1.0f - Smooth(0, 0.06f, Tri(4 * u) * 0.5f), 1.0f - Smooth(0, 0.06f, Tri(4 * v) * 0.5f));
                return line * (0.3f + 0.7f * Wave(u + v - t));
            })};
    case 22:
        return {RampPalette({{0, kBlack}, {1, {255, 200, 0}}}), FromField([](float u, float v, float t) {
                    const float du = Frac(8 * u) - 0.5f, dv = Frac(8 * v) - 0.5f;
                    // An 8 × 8 grid of dots whose radius pulses between 0.1 and 0.45 of a cell as
                    // a diagonal wave passes.
                    const float r = 0.1f + 0.35f * Wave(u + v - t);
                    return 1.0f - Smooth(r - 0.08f, r + 0.08f, std::hypot(du, dv));
                })};
    // Night sky.
    case 23:
        return {RampPalette({{0, {0, 0, 20}}, {1, kWhite}}), Stars(40, seed, 1, true)};
    case 24:
        return {HuePalette({{255, 255, 255}, {255, 220, 120}, {140, 200, 255}, {255, 140, 140}}, {0, 0, 16}),
                Stars(45, seed, 4, true)};
    case 25:
        return {RampPalette({{0, {0, 0, 16}}, {1, kWhite}}), Streaks(36, seed, -1, 0, 2, 1.0f, 1, 3)};
    case 26:
        return {RampPalette({{0, {0, 0, 30}}, {1, {255, 255, 200}}}), Streaks(22, seed, 0, 1, 1, 1.0f, 1, 2)};
    case 27:
        return {RampPalette({{0, {0, 0, 24}}, {0.7f, {120, 180, 255}}, {1, kWhite}}),
                Streaks(5, seed, 1, 1, 10, 1.0f, 1, 1)};
    case 28:
        return {
            RampPalette({{0, {0, 0, 10}}, {0.5f, {90, 0, 140}}, {0.8f, {220, 60, 180}}, {1, {255, 230, 255}}}),
            FromField([](float u, float v, float t) { return std::pow(Fbm(u - t, v, t, 2, 4, 2, 28), 1.6f) * 1.6f; })};
    // Weather.
    case 29:
        return {RampPalette({{0, {0, 10, 30}}, {1, {150, 200, 255}}}), Streaks(30, seed, 0, 1, 5, 0.9f, 1, 2)};
    case 30:
        return {RampPalette({{0, {10, 10, 20}}, {1, {210, 220, 255}}}), Streaks(60, seed, 0, 2, 8, 1.0f, 1, 2)};
    case 31:
        return {RampPalette({{0, {0, 0, 40}}, {1, kWhite}}), Drift(30, seed, 1, 0.6f, 1.4f, 2.0f, 1.0f, 1, false)};
    case 32:
        return {RampPalette({{0, {10, 30, 70}}, {1, kWhite}}), Drift(14, seed, 1, 1.5f, 2.8f, 3.0f, 1.0f, 1, false)};
    case 33:
        return {RampPalette({{0, {40, 120, 230}}, {0.5f, {120, 180, 250}}, {1, kWhite}}),
                FromField([](float u, float v, float t) { return Smooth(0.4f, 0.8f, Fbm(u - t, v, t, 2, 4, 1, 33)); })};
    case 34:
        return {RampPalette({{0, {0, 0, 20}}, {1, {110, 110, 150}}}), FromField([](float u, float v, float t) {
                    return Smooth(0.35f, 0.85f, Fbm(u - t, v, t, 2, 4, 1, 34));
                })};
    case 35:
        return {RampPalette({{0, {5, 5, 15}}, {0.6f, {70, 70, 100}}, {1, {230, 230, 255}}}), Storm(seed), 40, 6};
    // Fire and heat.
    case 36:
        return {fire, FromField([](float u, float v, float t) {
                    // Sampling at v + t moves the noise up one tile per loop, so the flames rise;
                    // the curve and offset push the thin parts below 0 and the dense parts above
                    // 1, where Index clamps them.
                    return std::pow(Fbm(u, v + t, t, 2, 4, 2, 36), 1.5f) * 1.7f - 0.2f;
                })};
    case 37:
        return {RampPalette({{0, kBlack}, {0.4f, {0, 0, 180}}, {0.7f, {0, 160, 255}}, {1, kWhite}}),
                FromField([](float u, float v, float t) {
                    return std::pow(Fbm(u, v + t, t, 2, 4, 2, 37), 1.5f) * 1.7f - 0.2f;
                })};
    case 38:
        return {RampPalette({{0, kBlack}, {0.4f, {0, 120, 0}}, {0.7f, {120, 255, 0}}, {1, {240, 255, 200}}}),
                FromField([](float u, float v, float t) {
                    return std::pow(Fbm(u, v + t, t, 2, 4, 2, 38), 1.5f) * 1.7f - 0.2f;
                })};
    case 39:
        return {RampPalette({{0, {30, 0, 0}}, {0.5f, {200, 20, 0}}, {0.8f, kOrange}, {1, kYellow}}),
                FromField([](float u, float v, float t) {
                    // The sine bends the noise sideways in time with the loop, for a slowly
                    // churning glow.
                    return Fbm(u + 0.08f * std::sin(kTau * (v + t)), v, t, 2, 3, 1, 39) * 1.3f - 0.15f;
                }),
                48, 8};
    case 40:
        return {fire, Drift(26, seed, -1, 0.5f, 1.1f, 2.0f, 0.95f, 1, false)};
    // Water.
    case 41:
        return {RampPalette({{0, {0, 40, 90}}, {0.6f, {0, 140, 200}}, {1, {220, 255, 255}}}),
                FromField([](float u, float v, float t) {
                    const float a = std::sin(kTau * (2 * u + 0.25f * std::sin(kTau * (2 * v + t)))) +
                        std::sin(kTau * (2 * v + 0.25f * std::sin(kTau * (2 * u - t))));
                    // The sum a lies in -2..2 and the fifth power keeps only its near-zero lines
                    // bright, giving thin network lines like light caustics.
                    return std::pow(1.0f - std::fabs(a) * 0.5f, 5.0f);
                })};
    case 42:
        return {RampPalette({{0, {0, 30, 90}}, {0.7f, {0, 110, 200}}, {1, {200, 240, 255}}}),
                FromField([](float u, float v, float t) {
                    return 0.5f * Wave(3 * v + 0.2f * std::sin(kTau * (u - t)) - t) + 0.5f * Wave(2 * u + 4 * v + t);
                })};
    case 43:
        return {RampPalette({{0, {0, 20, 60}}, {1, {180, 230, 255}}}),
                Drift(10, seed, -1, 2.0f, 4.5f, 2.0f, 1.0f, 1, true)};
    case 44:
        return {RampPalette({{0, {0, 0, 30}}, {0.6f, {0, 60, 140}}, {1, {0, 200, 220}}}),
                FromField([](float u, float v, float t) { return Fbm(u + t, v, t, 2, 4, 1, 44); }), 48, 8};
    // Light.
    case 45:
        return {RampPalette({{0, {0, 0, 20}}, {0.5f, {0, 180, 80}}, {0.8f, {0, 255, 200}}, {1, kWhite}}),
                FromField([](float u, float v, float t) {
                    // Centre line of the band, a mix of sines in u and t that wander by up to 0.22
                    // around the middle of the tile.
                    const float c = 0.5f + 0.15f * std::sin(kTau * (u + t)) + 0.07f * std::sin(kTau * (3 * u - 2 * t));
                    const float k = (v - c) / 0.13f;
                    // A Gaussian band around that line, about 0.13 high, whose brightness ripples
                    // along it.
                    return std::exp(-k * k) * (0.65f + 0.35f * Wave(5 * u + t));
                })};
    case 46:
        return {RampPalette({{0, {5, 0, 20}}, {0.5f, {120, 0, 200}}, {0.8f, {255, 80, 200}}, {1, kWhite}}),
                FromField([](float u, float v, float t) {
                    const float c = 0.5f + 0.12f * std::sin(kTau * (2 * u - t)) + 0.08f * std::sin(kTau * (u + 2 * t));
                    const float k = (v - c) / 0.15f;
                    return std::exp(-k * k) * (0.6f + 0.4f * Wave(4 * u - t));
                })};
    case 47:
        return {RampPalette({{0, {60, 30, 0}}, {0.6f, {220, 160, 0}}, {1, {255, 255, 210}}}),
                FromField([](float u, float v, float t) {
                    // Frac(u + v - 2t) sweeps a diagonal highlight twice per loop; the Gaussian
                    // about 0.1 wide sits on a base of 0.35.
                    const float d = (Frac(u + v - 2 * t) - 0.5f) / 0.1f;
                    return 0.35f + 0.65f * std::exp(-d * d);
                })};
    case 48:
        return {RampPalette({{0, {20, 0, 0}}, {0.6f, {230, 0, 0}}, {1, {255, 200, 160}}}),
                FromField([](float u, float, float t) {
                    // The bar swings once per loop between u = 0.1 and 0.9, and its Gaussian about
                    // 0.07 wide keeps it away from the tile's side edges.
                    const float x = 0.5f + 0.4f * std::sin(kTau * t);
                    const float k = (u - x) / 0.07f;
                    return std::exp(-k * k);
                })};
    case 49:
        return {RampPalette({{0, kBlack}, {0.6f, {0, 120, 255}}, {1, kWhite}}),
                FromField([](float u, float v, float t) {
                    const float r =
                        std::hypot(WrapDelta(u, 0.5f, 1), WrapDelta(v, 0.5f, 1)) / (0.18f + 0.1f * std::sin(kTau * t));
                    return std::exp(-r * r);
                })};
    case 50:
        return {rainbow, FromField([](float u, float v, float t) {
                    // Colours cycle once per loop with a slight wave across the tile.
                    return t + 0.1f * std::sin(kTau * u) + 0.1f * std::sin(kTau * v);
                }),
                64, 6};
    // Codes and signals.
    case 51:
        return {RampPalette({{0, kBlack}, {0.8f, {0, 200, 40}}, {1, {200, 255, 200}}}), Matrix(seed)};
    case 52:
        return {RampPalette({{0, kBlack}, {0.8f, {0, 110, 255}}, {1, {210, 240, 255}}}), Matrix(seed)};
    case 53:
        return {RampPalette({{0, {0, 10, 10}}, {0.5f, {0, 150, 120}}, {1, {180, 255, 240}}}), Circuit(seed)};
    case 54:
        return {RampPalette({{0, kBlack}, {0.2f, {0, 200, 0}}, {0.6f, kYellow}, {1, kRed}}), Equalizer(), 48, 6};
    // Festive.
    case 55:
        return {multi, Confetti(seed, 8)};
    case 56:
        return {HuePalette({{200, 255, 60}, {255, 230, 80}}, {0, 10, 0}),
                Drift(10, seed, 0, 1.0f, 1.8f, 5.0f, 1.0f, 2, false, 1)};
    case 57:
        return {RampPalette({{0, {40, 0, 20}}, {1, {255, 60, 120}}}), Hearts(seed)};
    case 58:
        return {multi, Fireworks(seed, 8)};
    case 59:
        return {HuePalette({kMagenta, kCyan, kYellow, kPurple}, {10, 0, 20}),
                Drift(9, seed, 0, 3.0f, 6.0f, 0.0f, 0.55f, 4, false, 1)};
    case 60:
        return {RampPalette({{0, {30, 15, 0}}, {0.5f, {200, 140, 0}}, {1, {255, 255, 220}}}), Glitter(seed)};
    // Colour flows.
    case 61:
        return {rainbow, FromField([](float u, float v, float t) { return t + 0.25f * Tri(u) + 0.25f * Tri(v); }), 64,
                6};
    case 62:
        return {RampPalette({{0, {40, 0, 80}}, {0.4f, {230, 40, 60}}, {0.7f, kOrange}, {1, {255, 240, 140}}}),
                FromField([](float u, float v, float t) { return Tri(v) * 0.8f + 0.15f * std::sin(kTau * (u - t)); })};
    case 63:
        return {RampPalette({{0, {0, 40, 160}}, {1, {255, 120, 0}}}),
                FromField([](float u, float v, float t) { return Wave(u + v - t); })};
    case 64:
        return {RampPalette({{0, {30, 30, 40}}, {0.5f, {180, 180, 200}}, {1, kWhite}}),
                FromField([](float u, float v, float t) { return Wave(2 * u + v + 1.5f * Fbm(u, v, t, 2, 3, 1, 64)); }),
                48, 8};
    default: // 65
        return {rainbow, FromField([](float u, float v, float t) {
                    // Mirroring u and v with Tri makes the plasma symmetric about the tile's
                    // middle, so it meets itself at the edges; the + t cycles the rainbow once per
                    // loop.
                    const float a = Tri(u), b = Tri(v);
                    return 0.2f *
                        (std::sin(kTau * (a * 1.5f + t)) + std::sin(kTau * (b * 1.5f - t)) +
                         std::sin(kTau * ((a + b) + t))) +
                        t;
                })};
    }
}

} // namespace

PaletteAnimation MakeBackground(int number)
{
    // Out-of-range numbers are clamped to the first or last background rather than rejected.
    Spec spec = Make(std::clamp(number, 1, kBackgroundCount));
    PaletteAnimation anim;
    anim.width = anim.height = spec.size;
    anim.delayCs = spec.delayCs;
    // The frames index into this list, so it must keep the order the Palette built.
    anim.palette = spec.palette.colours;
    Canvas canvas(spec.size, spec.size);
    for (int f = 0; f < spec.frames; ++f) {
        // Cleared before each frame so scenes that only write v still get hue 0 and no value left
        // over from the previous frame.
        canvas.Clear();
        // t runs over [0, 1) and never reaches 1, so the frame after the last would equal the
        // first and the loop closes without a repeated frame.
        spec.scene(canvas, float(f) / float(spec.frames));
        std::vector<std::uint8_t> frame(canvas.v.size());
        for (std::size_t i = 0; i < frame.size(); ++i)
            frame[i] = spec.palette.Index(canvas.v[i], canvas.hue[i]);
        anim.frames.push_back(std::move(frame));
    }
    return anim;
}

} // namespace vx::shipdata
