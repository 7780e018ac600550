// Particle borders: emission rates and lap speeds from the area size, the shared generator,
// the path around the area with its corners, the 500 cap, the emitter's life, the parameter
// files (short ones included), the tinted sprites and a drawn frame.
#include "playback/decor/ParticleBorder.h"

#include "hardware/HardwareGlobals.h"

#include "tests/platform/SimdLevels.h"
#include "tests/platform/TempHome.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vx;

namespace {

ParticleParams SteadyParams(float systemLife)
{
    ParticleParams p;
    p.EmissionRate = 999; // replaced by the border
    p.SystemLife = systemLife;
    p.LifeMin = p.LifeMax = 20;
    p.Spread = 6.28f;
    p.SpeedMin = 5;
    p.SpeedMax = 20;
    p.SizeStart = 1;
    p.SizeEnd = 0.5f;
    p.SizeVar = 1;
    p.SpinStart = 1;
    p.ColorStart = {0, 0, 0, 1};
    p.ColorEnd = {0, 0, 0, 0.5f};
    return p;
}

QByteArray Bytes(const ParticleParams& p)
{
    const auto b = p.ToBytes();
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

QByteArray WhiteSprite()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(qRgba(255, 255, 255, 255));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

AreaRecord Area(int left, int top, int right, int bottom)
{
    AreaRecord a;
    a.Left = left;
    a.Top = top;
    a.Right = right;
    a.Bottom = bottom;
    return a;
}

TEST(ParticleBorder, RatesAndLapSpeedsFromTheAreaSize)
{
    const struct {
        int s, rate;
    } rates[] = {{160, 20}, {199, 20}, {200, 20}, {600, 70}, {1000, 120}, {1001, 120}};
    for (const auto& c : rates)
        EXPECT_EQ(CParticleBorder::EmissionRateFor(c.s), c.rate) << c.s;
    const struct {
        int s, fps, lap;
    } laps[] = {{160, 30, 6},
                {511, 25, 7},
                {512, 30, 10},
                {999, 60, 5},
                {1000, 30, 14},
                // A frame-rate byte of 0 runs at the players' 25 fps; above 120 never stops
                // the emitters.
                {160, 0, 7},
                {1000, 0, 16},
                {160, 255, 1}};
    for (const auto& c : laps)
        EXPECT_EQ(CParticleBorder::LapSpeedFor(c.s, c.fps), c.lap) << c.s << " at " << c.fps;
}

TEST(ParticleBorder, GeneratorStartsFromSeedZero)
{
    SetParticleSeed(0);
    const float expected[] = {38 / 65535.0f, 7719 / 65535.0f, 54006 / 65535.0f, 2437 / 65535.0f};
    for (float e : expected)
        EXPECT_FLOAT_EQ(ParticleRandom(), e);
}

TEST(ParticleBorder, PathInsetsOnlyWhereRoomRemains)
{
    const Rect wide = CParticleBorder::PathOf({0, 0, 128, 32});
    EXPECT_EQ(wide.left, 10);
    EXPECT_EQ(wide.right, 118);
    EXPECT_EQ(wide.top, 0); // 32 - 20 leaves only 12
    EXPECT_EQ(wide.bottom, 32);
    const Rect small = CParticleBorder::PathOf({5, 5, 35, 35});
    EXPECT_EQ(small.left, 5);
    EXPECT_EQ(small.right, 35);
}

TEST(ParticleBorder, MovesCarryOverCorners)
{
    const Rect path{0, 0, 100, 50};
    struct Case {
        float x, y;
        int side;
        float distance;
        float ex, ey;
        int eside;
    } cases[] = {
        {80, 0, 0, 40, 100, 20, 1}, // past the top-right corner: 20 down the right side
        {10, 0, 0, 5, 15, 0, 0},    {100, 40, 1, 30, 80, 50, 2},
        {0, 10, 3, 15, 5, 0, 0},    // up the left side, round to the top
        {0, 0, 0, 300, 0, 0, 0},    // a whole lap (300 = perimeter)
        {50, 0, 0, 350, 100, 0, 1}, // more than a lap
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        int side = c.side;
        CParticleBorder::MoveAlongPath(path, c.distance, x, y, side);
        EXPECT_FLOAT_EQ(x, c.ex) << c.x << "," << c.y << " +" << c.distance;
        EXPECT_FLOAT_EQ(y, c.ey) << c.x << "," << c.y << " +" << c.distance;
        EXPECT_EQ(side, c.eside) << c.x << "," << c.y << " +" << c.distance;
    }
    float x = 0, y = 0;
    int side = 0;
    CParticleBorder::MoveAlongPath({0, 0, 0, 0}, 10, x, y, side); // no path: stays
    EXPECT_EQ(x, 0);
}

TEST(ParticleEmitter, CapsAtFiveHundredAndStopsAfterItsLife)
{
    ParticleEmitter e;
    e.Info = SteadyParams(5);
    e.Info.EmissionRate = 10000;
    e.Age = 0;
    int stoppedAt = -1;
    for (int frame = 1; frame <= 200; ++frame) {
        e.MoveTo(float(frame), 0);
        e.Update(0.033f);
        ASSERT_LE(e.ParticleCount, kMaxParticles);
        if (stoppedAt < 0 && e.Age == -2.0f)
            stoppedAt = frame;
    }
    EXPECT_EQ(e.ParticleCount, kMaxParticles);
    EXPECT_EQ(stoppedAt, 152);

    ParticleEmitter endless;
    endless.Info = SteadyParams(-1);
    endless.Info.EmissionRate = 20;
    endless.Age = -1;
    for (int frame = 0; frame < 303; ++frame)
        endless.Update(0.033f);
    EXPECT_EQ(endless.Age, -1.0f);
    EXPECT_NEAR(endless.ParticleCount, 200, 1); // 20 per second for 10 seconds
}

TEST(ParticleEmitter, DeadParticlesMakeRoomBySwapping)
{
    ParticleEmitter e;
    e.Info = SteadyParams(-1);
    e.Info.LifeMin = e.Info.LifeMax = 0.1f;
    e.Info.EmissionRate = 300;
    e.Age = -1;
    for (int i = 0; i < 100; ++i)
        e.Update(0.033f);
    // Lives of 0.1 s at 300 per second: about 30 alive at any time.
    EXPECT_GT(e.ParticleCount, 20);
    EXPECT_LT(e.ParticleCount, 45);
    for (int i = 0; i < e.ParticleCount; ++i)
        ASSERT_LT(e.Particles[std::size_t(i)].age, 0.1f);
}

class ParticleFiles : public TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        g_screenParams.setU8(sp::kFps, 30);
        SetParticleSeed(0);
    }
};

TEST_F(ParticleFiles, InitReadsTheFilesAndTints)
{
    Put("data/src/2.p", Bytes(SteadyParams(-1)));
    Put("data/src/par/3.png", WhiteSprite());
    AreaRecord area = Area(0, 0, 128, 32);
    CParticleBorder border;
    ASSERT_TRUE(border.Init(area, 2, 3, 0x0000FF));
    EXPECT_EQ(border.LapSpeed, 6);
    EXPECT_EQ(border.Emitter1->Info.EmissionRate, 20);
    EXPECT_FLOAT_EQ(border.Emitter1->Info.ColorStart.r, 1.0f);
    EXPECT_FLOAT_EQ(border.Emitter1->Info.ColorEnd.b, 0.0f);
    EXPECT_FLOAT_EQ(border.Emitter1->Info.ColorStart.a, 1.0f); // alphas as read
    EXPECT_EQ(border.Emitter1->Age, -1.0f);
    EXPECT_EQ(border.Emitter2->Info.EmissionRate, 20);
    EXPECT_EQ(border.PositionX, 10.0f);
    EXPECT_EQ(border.PositionY, 0.0f);

    // Slot 1 is nearly the tint and nearly opaque; slot 51 the plain picture, transparent.
    const QRgb s1 = border.SpriteSet->Sprites[1].pixel(3, 3);
    EXPECT_EQ(qAlpha(s1), 250);
    EXPECT_EQ(qRed(qUnpremultiply(s1)), 255);
    EXPECT_LE(qGreen(qUnpremultiply(s1)), 6);
    EXPECT_EQ(qAlpha(border.SpriteSet->Sprites[51].pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(border.SpriteSet->Sprites[0].pixel(3, 3)), 255);
}

TEST_F(ParticleFiles, StepDrawsTrailsAlongThePath)
{
    Put("data/src/1.p", Bytes(SteadyParams(-1)));
    Put("data/src/par/0.png", WhiteSprite());
    AreaRecord area = Area(20, 20, 220, 120);
    CParticleBorder border;
    ASSERT_TRUE(border.Init(area, 1, 0, 0x00FF00));
    Surface target(240, 140);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(border.Step(target), 1);
    EXPECT_GT(border.Emitter1->ParticleCount, 10);
    EXPECT_EQ(border.Emitter1->ParticleCount, border.Emitter2->ParticleCount);
    int lit = 0;
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x)
            lit += target.GetPixel(x, y) != 0;
    EXPECT_GT(lit, 50);
    // The second emitter runs opposite the first, through the path's centre.
    EXPECT_FLOAT_EQ(border.Emitter2->X, 30 + 210 - border.Emitter1->X);
    EXPECT_FLOAT_EQ(border.Emitter2->Y, 30 + 110 - border.Emitter1->Y);
}

TEST_F(ParticleFiles, MissingAndShortFilesLeaveZeros)
{
    // No parameter file: all 0, the emitter stops at its first update and draws nothing.
    AreaRecord area = Area(0, 0, 64, 64);
    CParticleBorder none;
    ASSERT_TRUE(none.Init(area, 4, 9, 0xFFFFFF));
    Surface target(64, 64);
    none.Step(target);
    EXPECT_EQ(none.Emitter1->ParticleCount, 0);
    EXPECT_EQ(none.Emitter1->Age, -2.0f);

    // A file of 40 bytes fills the first fields and leaves the rest 0.
    const ParticleParams full = SteadyParams(-1);
    Put("data/src/3.p", Bytes(full).left(40));
    CParticleBorder shortFile;
    ASSERT_TRUE(shortFile.Init(area, 3, 9, 0xFFFFFF));
    EXPECT_FLOAT_EQ(shortFile.Emitter1->Info.SystemLife, -1.0f);
    EXPECT_FLOAT_EQ(shortFile.Emitter1->Info.SpeedMax, 20.0f);
    EXPECT_FLOAT_EQ(shortFile.Emitter1->Info.GravityMin, 0.0f);
    EXPECT_FLOAT_EQ(shortFile.Emitter1->Info.SizeStart, 0.0f);
}

TEST(ParticleEmitter, AlphaOutsideZeroToOneDrawsWithTheEndSlots)
{
    ParticleSpriteSet set;
    QImage white(16, 16, QImage::Format_ARGB32);
    white.fill(qRgba(255, 255, 255, 255));
    for (int k = 0; k < kSpriteSlots; ++k)
        set.Sprites[std::size_t(k)] = TintParticleSprite(white, 0xFFFFFF, k);
    set.Sprites[0] = white.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (float alpha : {7.5f, -3.0f, NAN, INFINITY}) {
        ParticleEmitter e;
        e.SpriteSet = &set;
        e.ParticleCount = 1;
        Particle& p = e.Particles[0];
        p.x = p.y = 10;
        p.size = 1;
        p.life = 1;
        p.colour.a = alpha;
        Surface target(20, 20);
        e.Render(target);
        const bool opaque = alpha > 1;
        EXPECT_EQ(target.GetPixel(10, 10), opaque ? 0xFFFFFFu : 0u) << alpha;
    }
}

TEST(ParticleEmitter, SpritesDrawScaledAndTurnedAboutTheirCentre)
{
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white; opaque.
    QImage sprite(16, 16, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            sprite.setPixel(x, y, y < 8 ? (x < 8 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 8 ? 0xFF0000FFu : 0xFFFFFFFFu));
    const COLORREF red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
    Surface a(40, 40);
    DrawParticleSprite(a, sprite, 20, 20, 8, 0);
    EXPECT_EQ(a.GetPixel(12, 12), red);
    EXPECT_EQ(a.GetPixel(27, 12), green);
    EXPECT_EQ(a.GetPixel(12, 27), blue);
    EXPECT_EQ(a.GetPixel(11, 12), 0u);
    EXPECT_EQ(a.GetPixel(28, 12), 0u);
    // Half extents 4: the 16 x 16 picture shrinks to 8 x 8.
    Surface b(40, 40);
    DrawParticleSprite(b, sprite, 20, 20, 4, 0);
    EXPECT_EQ(b.GetPixel(16, 16), red);
    EXPECT_EQ(b.GetPixel(23, 23), 0xFFFFFFu);
    EXPECT_EQ(b.GetPixel(24, 23), 0u);
    // Turned by 90 degrees clockwise: the red quadrant moves to the top right.
    Surface c(40, 40);
    DrawParticleSprite(c, sprite, 20, 20, 8, 90);
    EXPECT_EQ(c.GetPixel(26, 13), red);
    EXPECT_EQ(c.GetPixel(13, 13), blue);
    // Half transparent: blended over what is there.
    QImage half(16, 16, QImage::Format_ARGB32_Premultiplied);
    half.fill(qPremultiply(qRgba(255, 255, 255, 128)));
    Surface d(40, 40);
    DrawParticleSprite(d, half, 20, 20, 8, 0);
    EXPECT_NEAR(ColorrefR(d.GetPixel(20, 20)), 128, 1);
}

// The row-span, eight- and sixteen-pixel paths against the plain per-pixel walk, pixel for pixel
// (the paths this processor lacks are noted and not run), with a sprite of clear, opaque and
// half-transparent texels over a busy background: one sprite at a time for sizes from 2 to 40
// pixels, turns that put texel edges on pixel centres (0, 90, 45, 180, -30), sub-pixel and
// clipped centres and a few hundred placements more; and whole lists drawn in one call, where
// the wide path places sixteen sprites at once.
TEST(ParticleEmitter, FastPathsDrawLikeThePlainOne)
{
    QImage sprite(16, 16, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int a = (x + y) % 3 == 0 ? 0 : (x * y) % 5 == 0 ? 255 : 40 + 13 * x;
            sprite.setPixel(x, y, qPremultiply(qRgba(17 * x, 255 - 9 * y, 7 * (x ^ y), a)));
        }
    std::vector<SpriteDraw> cases;
    auto add = [&](float cx, float cy, int half, float degrees) {
        SpriteDraw d;
        d.sprite = SpriteTexelsOf(sprite);
        d.cx = cx;
        d.cy = cy;
        d.half = half;
        d.degrees = degrees;
        cases.push_back(d);
    };
    add(20, 20, 8, 0);
    add(20.5f, 19.25f, 8, 90);
    add(20.3f, 20.7f, 5, 45);
    add(21, 18, 1, 180);
    add(19.9f, 20.1f, 2, -30);
    add(0.4f, 39.6f, 8, 33);
    add(38, 2, 20, 271.5f);
    add(20, 20, 3, 1e-4f);
    add(20, 20, 4, -1e5f + 0.3f); // a turn of many laps
    // Boxes of at most four columns, with an even and an odd number of rows.
    add(10, 30, 2, 0);
    add(5.5f, 5.5f, 1, 0);
    add(39.2f, 39.7f, 1, 60);
    std::uint32_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(range));
    };
    const std::size_t chosen = cases.size();
    for (int i = 0; i < 300; ++i)
        add(float(next(5000)) / 100 - 5, float(next(5000)) / 100 - 5, 1 + next(i % 4 == 0 ? 24 : 6),
            i % 5 == 0 ? float(next(8) * 45) : float(next(72000)) / 100 - 360);

    Surface background(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            background.Row(y)[x] = 0xFF000000u | std::uint32_t((x * 31 + y * 57) * 2654435761u >> 8);
    auto draw = [&](const SpriteDraw* draws, int count, SpriteDrawPath path) {
        Surface out = background;
        out.Image().detach();
        DrawParticleSprites(out, draws, count, path);
        return out;
    };
    // Spans is plain code too; Best takes the widest vector path each level allows.
    ForEachSimdLevel([&](SimdLevel level) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const SpriteDraw& c = cases[i];
            const Surface plain = draw(&c, 1, SpriteDrawPath::Plain);
            if (i < chosen) {
                ASSERT_NE(plain.Image(), background.Image()) << c.half << " at " << c.degrees;
            }
            for (SpriteDrawPath path : {SpriteDrawPath::Spans, SpriteDrawPath::Best})
                EXPECT_EQ(draw(&c, 1, path).Image(), plain.Image())
                    << "path " << int(path) << " at " << SimdLevelName(level) << ": half " << c.half << " at (" << c.cx
                    << ", " << c.cy << "), " << c.degrees << " degrees";
        }
        // Lists of 37 (two batches of sixteen and a part), overlapping, some without texels.
        for (std::size_t from = 0; from + 37 <= cases.size(); from += 37) {
            std::vector<SpriteDraw> list(cases.begin() + std::ptrdiff_t(from),
                                         cases.begin() + std::ptrdiff_t(from + 37));
            list[3].sprite = {};
            list[20].sprite = {};
            const Surface plain = draw(list.data(), int(list.size()), SpriteDrawPath::Plain);
            for (SpriteDrawPath path : {SpriteDrawPath::Spans, SpriteDrawPath::Best})
                EXPECT_EQ(draw(list.data(), int(list.size()), path).Image(), plain.Image())
                    << "path " << int(path) << " at " << SimdLevelName(level) << ", list from " << from;
        }
    });
}

TEST(ParticleEmitter, ParameterBlockRoundTrips)
{
    ParticleParams p = SteadyParams(5);
    p.Relative = true;
    p.AlphaVar = 0.25f;
    const auto bytes = p.ToBytes();
    EXPECT_EQ(bytes[8 + 3], 0x40); // 5.0f little-endian: 00 00 A0 40
    EXPECT_EQ(bytes[28], 1);
    const ParticleParams q = ParticleParams::FromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(q.ToBytes(), bytes);
    EXPECT_FLOAT_EQ(q.AlphaVar, 0.25f);
}

} // namespace
