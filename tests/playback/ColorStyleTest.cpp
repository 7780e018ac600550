// Area backgrounds and text colour styles: gradient endpoints, the BackMode files, style speeds
// against the frame rate, whole-second colour changes, and the keyed apply of the letters.
#include "playback/decor/BackgroundAnimation.h"
#include "playback/decor/ColorStyleFill.h"
#include "playback/decor/Gradients.h"

#include "tests/platform/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vx;

namespace {

// COLORREF values are 0x00BBGGRR, so the first three item colours are red, green and blue.
constexpr COLORREF kC1 = 0x0000FF, kC2 = 0x00FF00, kC3 = 0xFF0000;
const ItemColors kColors = {kC1, kC2, kC3, 0x00FFFF, 0xFFFF00, 0xFF00FF};
// The ground is a dark grey rather than black, so it can be told apart from an untouched surface.
constexpr COLORREF kLetters = 0xFFFFFF, kGround = 0x101010;

// An item picture: ground everywhere, letters in the left half of the middle row band.
Surface ItemPicture(int w, int h)
{
    Surface s(w, h);
    s.Fill(kGround);
    // The letters are the left half of the width, from row h/4 up to 3h/4.
    s.FillRect({0, h / 4, w / 2, 3 * h / 4}, kLetters);
    return s;
}

TEST(Gradients, TwoColourRampStartsExactlyAndEndsJustOutside)
{
    const int w = 100, h = 10;
    CBackgroundAnimation bg;
    ASSERT_TRUE(bg.Init(1, 0x000000, 25, 0, 0xC8C8C8, h, w));
    const Surface& s = bg.BackSurface();
    EXPECT_EQ(s.GetPixel(0, 0), 0x000000u);
    // Position x of the ramp 0..W has x/W of the way: 99/100 * 200 = 198, so BackColor2 itself
    // lies at x = W, just outside the surface.
    EXPECT_EQ(s.GetPixel(99, 5), MakeColorref(198, 198, 198));
    // Halfway along, at x = 50, the ramp is 50/100 of 200 on every row.
    EXPECT_EQ(s.GetPixel(50, 9), MakeColorref(100, 100, 100));
}

TEST(Gradients, ModesPickPainterAndColours)
{
    const int w = 60, h = 40;
    struct Case {
        int mode;
        int x, y;
        COLORREF expected;
    } cases[] = {
        {2, 30, 0, 0xFFFFFF},  // there and back: BackColor2 in the middle
        {3, 0, 0, 0x000000},   // vertical: top row BackColor
        {4, 59, 20, 0xFFFFFF}, // vertical there and back: middle row
        {7, 0, 39, 0x0000FF},  // rainbow starts red
        {8, 59, 0, 0x0000FF},  // vertical rainbow: top row red
    };
    for (const Case& c : cases) {
        CBackgroundAnimation bg;
        ASSERT_TRUE(bg.Init(c.mode, 0x000000, 25, 0, 0xFFFFFF, h, w)) << c.mode;
        EXPECT_EQ(bg.BackSurface().GetPixel(c.x, c.y), c.expected) << "mode " << c.mode;
    }
    // The diagonal runs from the top-left toward the bottom-right corner.
    CBackgroundAnimation diag;
    ASSERT_TRUE(diag.Init(5, 0x000000, 25, 0, 0xFFFFFF, h, w));
    // The diagonal starts near black at the top-left and ends near white at the bottom-right.
    EXPECT_LE(ColorrefR(diag.BackSurface().GetPixel(0, 0)), 3);
    EXPECT_GE(ColorrefR(diag.BackSurface().GetPixel(w - 1, h - 1)), 250);
    EXPECT_LT(ColorrefR(diag.BackSurface().GetPixel(10, 10)), ColorrefR(diag.BackSurface().GetPixel(50, 30)));
}

TEST(Gradients, DrawFrameCopiesAtThePlace)
{
    CBackgroundAnimation bg;
    ASSERT_TRUE(bg.Init(3, 0x0000FF, 25, 0, 0x00FF00, 8, 8));
    Surface target(20, 20);
    // The 8x8 background lands with its top-left corner at (5, 6), and the pixel just left of that
    // place stays untouched.
    EXPECT_EQ(bg.DrawFrame(8, target, 5, 6, 8), 1);
    EXPECT_EQ(target.GetPixel(5, 6), 0x0000FFu);
    EXPECT_EQ(target.GetPixel(4, 6), 0u);
}

// Records the files GIF backgrounds ask for.
struct FakeGif : BackgroundGif {
    // The list and the load flag are static because the factory makes a new fake for each
    // background. IsFinished turns true from its third call.
    static inline std::vector<QString> loaded;
    static inline bool loads = true;
    int stay = 0, frames = 0;
    bool Load(const QString& path, Surface*, int, int, bool tiled, COLORREF) override
    {
        EXPECT_TRUE(tiled);
        loaded.push_back(path);
        return loads;
    }
    void SetStay(int tenths, int, int) override { stay = tenths; }
    void Start() override {}
    bool IsFinished() override { return ++frames > 2; }
    void DrawFrame(int, int, Surface& dc, int x, int y) override { dc.SetPixel(x, y, 0x123456); }
};

// Installs the fake GIF factory for each test and removes it afterwards, so tests outside this
// fixture never get the fake.
class BackgroundFiles : public TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        FakeGif::loaded.clear();
        FakeGif::loads = true;
        SetBackgroundGifFactory([] { return std::make_unique<FakeGif>(); });
    }
    void TearDown() override
    {
        SetBackgroundGifFactory(nullptr);
        TempHome::TearDown();
    }
};

TEST_F(BackgroundFiles, ModesMapToNumberedFiles)
{
    for (int mode : {10, 74}) {
        CBackgroundAnimation bg;
        EXPECT_TRUE(bg.Init(mode, 0, 25, 0, 0, 16, 16));
        EXPECT_EQ(bg.Kind(), CBackgroundAnimation::KindGif);
    }
    ASSERT_EQ(FakeGif::loaded.size(), 2u);
    // Modes 10 and 74 map to files 1 and 65, that is, the mode less 9. Mode 75 maps to file 66 but
    // is refused without any load.
    EXPECT_TRUE(FakeGif::loaded[0].endsWith("Data/background/1"));
    EXPECT_TRUE(FakeGif::loaded[1].endsWith("Data/background/65"));
    // 75 and above are Flash movies, which cannot be opened here.
    CBackgroundAnimation flash;
    EXPECT_FALSE(flash.Init(75, 0, 25, 0, 0, 16, 16));
    EXPECT_TRUE(CBackgroundAnimation::BackgroundFilePath(75).endsWith("Data/background/66"));
    EXPECT_EQ(FakeGif::loaded.size(), 2u);
}

TEST_F(BackgroundFiles, GifDrawsUntilFinishedAndFailedLoadFails)
{
    CBackgroundAnimation bg;
    ASSERT_TRUE(bg.Init(12, 0, 25, 1, 0, 16, 16));
    Surface target(16, 16);
    // The fake reports finished on its third check, so two frames draw with 1 and the third
    // returns 0.
    EXPECT_EQ(bg.DrawFrame(16, target, 1, 1, 16), 1);
    EXPECT_EQ(target.GetPixel(1, 1), 0x123456u);
    EXPECT_EQ(bg.DrawFrame(16, target, 1, 1, 16), 1);
    EXPECT_EQ(bg.DrawFrame(16, target, 1, 1, 16), 0);
    FakeGif::loads = false;
    CBackgroundAnimation missing;
    // A failed load makes Init return false, and DrawFrame then returns 0.
    EXPECT_FALSE(missing.Init(11, 0, 25, 0, 0, 16, 16));
    EXPECT_EQ(missing.DrawFrame(16, target, 0, 0, 16), 0);
}

TEST(ColorStyle, SpeedsFollowTheFrameRate)
{
    // A frame rate of 0 is treated as 25. Style 23 steps up from 2 to 4 once the width passes 256.
    struct Case {
        int style, width, fps;
        float speed;
    } cases[] = {
        {22, 64, 25, 4},
        {22, 64, 60, 2},
        {23, 256, 25, 2},
        {23, 257, 25, 4},
        {24, 64, 30, 4},
        {27, 64, 25, 1.2f},
        {32, 64, 25, 3},
        {32, 64, 5, 1},
        // A frame-rate byte of 0 moves as at the players' 25 fps; above 120 still gives a
        // finite, non-zero speed.
        {22, 64, 0, 4},
        {22, 64, 200, 1},
        {23, 64, 120, 1},
        {27, 64, 0, 1.2f},
        {32, 64, 0, 3},
    };
    for (const Case& c : cases) {
        Surface item = ItemPicture(c.width, 8);
        CColorStyleFill fill;
        ASSERT_TRUE(fill.Init(kColors, 8, &item, c.width, kLetters, c.style, c.fps, 0));
        EXPECT_FLOAT_EQ(fill.Speed, c.speed) << "style " << c.style << " fps " << c.fps;
    }
}

TEST(ColorStyle, EmptySizeIsRefused)
{
    Surface item;
    CColorStyleFill fill;
    // A zero width is refused only when the style needs a fill. Style 0 accepts it.
    EXPECT_FALSE(fill.Init(kColors, 8, &item, 0, kLetters, 22, 25, 0));
    EXPECT_TRUE(fill.Init(kColors, 8, &item, 0, kLetters, 0, 25, 0));
}

TEST(ColorStyle, ScrollingFillMovesRight)
{
    const int w = 64, h = 4;
    Surface item = ItemPicture(w, h);
    CColorStyleFill fill;
    // Style 25 at 25 fps shifts the fill 4 pixels right per draw. The last 4 columns wrap round to
    // the start.
    ASSERT_TRUE(fill.Init(kColors, h, &item, w, kLetters, 25, 25, 0)); // 4 px per frame
    Surface a(w, h), b(w, h);
    fill.DrawFill(a);
    fill.DrawFill(b);
    for (int x = 0; x + 4 < w; ++x)
        ASSERT_EQ(b.GetPixel(x + 4, 1), a.GetPixel(x, 1)) << x;
    EXPECT_EQ(b.GetPixel(0, 1), a.GetPixel(w - 4, 1));
}

TEST(ColorStyle, SmoothChangesLastWholeSeconds)
{
    for (int fps : {25, 30, 7}) {
        const int w = 8, h = 8;
        Surface item = ItemPicture(w, h);
        CColorStyleFill fill;
        // Style 27 blends between the first two colours. After exactly fps draws, one second, it
        // reaches C2 and ColorIndex turns to 1. The next second brings it back to C1, even at 7
        // fps.
        ASSERT_TRUE(fill.Init(kColors, h, &item, w, kLetters, 27, fps, 0)); // C1 <-> C2
        Surface t(w, h);
        for (int i = 0; i < fps; ++i)
            fill.DrawFill(t);
        EXPECT_EQ(t.GetPixel(0, 0), kC2) << fps;
        EXPECT_EQ(fill.ColorIndex, 1) << fps;
        fill.DrawFill(t);
        EXPECT_NE(t.GetPixel(0, 0), kC2) << fps;
        for (int i = 1; i < fps; ++i)
            fill.DrawFill(t);
        EXPECT_EQ(t.GetPixel(0, 0), kC1) << fps;
        EXPECT_EQ(fill.ColorIndex, 0) << fps;
    }
}

TEST(ColorStyle, SwitchingColoursEverySpeedFrames)
{
    Surface item = ItemPicture(8, 8);
    CColorStyleFill fill;
    // Style 33 holds each of three colours for 3 draws and then wraps back to the first.
    ASSERT_TRUE(fill.Init(kColors, 8, &item, 8, kLetters, 33, 25, 0)); // every 3 frames, 3 colours
    Surface t(8, 8);
    std::vector<COLORREF> seen;
    for (int i = 0; i < 10; ++i) {
        fill.DrawFill(t);
        seen.push_back(t.GetPixel(0, 0));
    }
    EXPECT_EQ(seen, (std::vector<COLORREF>{kC1, kC1, kC1, kC2, kC2, kC2, kC3, kC3, kC3, kC1}));
}

TEST(ColorStyle, ApplyFillsOnlyTheLetters)
{
    const int w = 40, h = 8;
    for (bool inPlace : {false, true}) {
        Surface item = ItemPicture(w, h);
        Surface other(w, h);
        Surface& target = inPlace ? item : other;
        CColorStyleFill fill;
        // Apply replaces only pixels equal to the key colour and copies every other pixel as
        // rendered. It works both into another surface and in place on the item.
        ASSERT_TRUE(fill.Init(kColors, h, &item, w, kLetters, 1, 25, 0));
        EXPECT_EQ(fill.Apply(target), 1);
        EXPECT_EQ(target.GetPixel(0, h / 2), kC1) << inPlace;          // letter: start of the ramp
        EXPECT_NE(target.GetPixel(w / 4, h / 2), kLetters) << inPlace; // letter: filled
        EXPECT_EQ(target.GetPixel(w / 4, 0), kGround) << inPlace;      // ground as rendered
        EXPECT_EQ(target.GetPixel(w - 1, h / 2), kGround) << inPlace;
    }
}

TEST(ColorStyle, KeyEqualToGroundFillsTheGroundToo)
{
    const int w = 16, h = 4;
    Surface item(w, h);
    item.Fill(kGround);
    Surface target(w, h);
    CColorStyleFill fill;
    // When the key equals the ground, every pixel of the item matches it, so style 32 paints the
    // whole target in C1.
    ASSERT_TRUE(fill.Init(kColors, h, &item, w, kGround, 32, 25, 0));
    fill.Apply(target);
    for (int x = 0; x < w; ++x)
        ASSERT_EQ(target.GetPixel(x, 2), kC1);
}

TEST(ColorStyle, WithoutFillTheLettersStayAsRendered)
{
    // Style 0, a style the editor never stores, and a GIF style whose file is missing.
    for (int style : {0, 34, 17}) {
        const int w = 16, h = 8;
        Surface item = ItemPicture(w, h);
        Surface target(w, h);
        target.Fill(0x999999);
        CColorStyleFill fill;
        // Without a fill, Apply still copies the item over the target's grey, with letters and
        // ground unchanged.
        ASSERT_TRUE(fill.Init(kColors, h, &item, w, kLetters, style, 25, 0));
        fill.Apply(target);
        EXPECT_EQ(target.GetPixel(0, h / 2), kLetters) << style;
        EXPECT_EQ(target.GetPixel(0, 0), kGround) << style;
    }
}

TEST(ColorStyle, FadedEndsDarkenBothSides)
{
    const int w = 80, h = 4;
    Surface item = ItemPicture(w, h);
    CColorStyleFill fill;
    // Style 16 darkens both ends of the fill: column 0 is nearly black, the middle holds the key
    // colour, and the last column is darker than the key.
    ASSERT_TRUE(fill.Init(kColors, h, &item, w, 0x00C8C8, 16, 25, 0));
    EXPECT_EQ(fill.FillDC.GetPixel(0, 1), MakeColorref(2, 2, 2));
    EXPECT_EQ(fill.FillDC.GetPixel(10, 1), 0x00C8C8u);
    EXPECT_EQ(fill.FillDC.GetPixel(40, 1), 0x00C8C8u);
    EXPECT_LT(ColorrefG(fill.FillDC.GetPixel(w - 1, 1)), 0xC8);
}

} // namespace
