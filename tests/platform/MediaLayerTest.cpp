// The media layer: picture conversion at odd sizes, and GIF reading and composition.
#include "platform/media/GifFrames.h"
#include "platform/media/ImageConverter.h"
#include "tests/support/media/MediaClips.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <QDir>
#include <QTemporaryDir>

#include <vector>

using namespace vx;
using namespace vx::testclips;

namespace {

// A yuv420p picture: left part red, right part blue, split at an odd column.
struct Picture420 {
    int w, h, split;
    std::vector<std::uint8_t> y, u, v;
    int yStride, cStride;
    Picture420(int m_w, int m_h, int pad) : w(m_w), h(m_h), split(m_w / 2 | 1)
    {
        yStride = w + pad;
        cStride = (w + 1) / 2 + pad;
        y.assign(size_t(yStride * h), 0);
        u.assign(size_t(cStride * ((h + 1) / 2)), 0);
        v.assign(u.size(), 0);
        Yuv p{w, h, y.data(), u.data(), v.data(), yStride, cStride, cStride};
        p.Fill(0, 0, split + 1, h, 81, 90, 240);  // red
        p.Fill(split + 1, 0, w, h, 41, 240, 110); // blue
    }
};

bool Reddish(std::uint32_t p)
{
    return ((p >> 16) & 0xFF) > 180 && (p & 0xFF) < 80;
}
bool Bluish(std::uint32_t p)
{
    return (p & 0xFF) > 180 && ((p >> 16) & 0xFF) < 80;
}

// Every pixel left of the split is red and right of it blue (the column next to the split may
// mix), and every pixel is opaque.
void ExpectHalves(const std::vector<std::uint32_t>& px, int w, int h, int split)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = px[size_t(y * w + x)];
            ASSERT_EQ(p >> 24, 0xFFu) << x << "," << y;
            if (x < split - 1) {
                ASSERT_TRUE(Reddish(p)) << std::hex << p << " at " << std::dec << x << "," << y;
            } else if (x > split + 2) {
                ASSERT_TRUE(Bluish(p)) << std::hex << p << " at " << std::dec << x << "," << y;
            }
        }
}

} // namespace

TEST(ImageConverter, OddSizesKeepTheirChromaPlanes)
{
    for (auto [w, h] : {std::pair{33, 17}, std::pair{7, 3}, std::pair{64, 35}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // Planes as a decoder gives them: padded strides.
        Picture420 pic(w, h, 13);
        CImageConverter c;
        c.SrcFormat = AV_PIX_FMT_YUV420P;
        c.SrcWidth = w;
        c.SrcHeight = h;
        c.DstFormat = AV_PIX_FMT_BGRA;
        c.DstWidth = w;
        c.DstHeight = h;
        std::vector<std::uint32_t> out(size_t(w * h));
        const std::uint8_t* src[4] = {pic.y.data(), pic.u.data(), pic.v.data(), nullptr};
        const int srcStrides[4] = {pic.yStride, pic.cStride, pic.cStride, 0};
        std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(out.data())};
        const int dstStrides[4] = {w * 4};
        ASSERT_TRUE(c.ConvertPlanes(src, srcStrides, dst, dstStrides));
        ExpectHalves(out, w, h, pic.split);

        // One contiguous buffer laid out by Create: chroma planes of (w + 1) / 2 x (h + 1) / 2.
        ASSERT_TRUE(c.Create());
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        EXPECT_EQ(c.SrcOffsets[1], w * h);
        EXPECT_EQ(c.SrcOffsets[2], w * h + cw * ch);
        EXPECT_EQ(c.SrcStrides[1], cw);
        EXPECT_EQ(c.SrcOffsets[3], -1);
        std::vector<std::uint8_t> packed;
        for (int y = 0; y < h; ++y)
            packed.insert(packed.end(), pic.y.begin() + y * pic.yStride, pic.y.begin() + y * pic.yStride + w);
        for (auto* plane : {&pic.u, &pic.v})
            for (int y = 0; y < ch; ++y)
                packed.insert(packed.end(), plane->begin() + y * pic.cStride, plane->begin() + y * pic.cStride + cw);
        std::fill(out.begin(), out.end(), 0u);
        ASSERT_TRUE(c.Convert(packed.data(), reinterpret_cast<std::uint8_t*>(out.data())));
        ExpectHalves(out, w, h, pic.split);
    }
}

TEST(ImageConverter, ScalesAndRefusesUnsetFormats)
{
    Picture420 pic(40, 20, 0);
    CImageConverter c;
    EXPECT_FALSE(c.Create());
    c.SrcFormat = AV_PIX_FMT_YUV420P;
    c.SrcWidth = 40;
    c.SrcHeight = 20;
    c.DstFormat = AV_PIX_FMT_BGRA;
    c.DstWidth = 80;
    c.DstHeight = 10;
    ASSERT_TRUE(c.Create());
    std::vector<std::uint8_t> packed(pic.y);
    packed.insert(packed.end(), pic.u.begin(), pic.u.end());
    packed.insert(packed.end(), pic.v.begin(), pic.v.end());
    std::vector<std::uint32_t> out(80 * 10);
    ASSERT_TRUE(c.Convert(packed.data(), reinterpret_cast<std::uint8_t*>(out.data())));
    EXPECT_TRUE(Reddish(out[2]));
    EXPECT_TRUE(Bluish(out[79 + 9 * 80]));
    // A new size in the same converter is taken up.
    c.DstWidth = 20;
    c.DstHeight = 20;
    ASSERT_TRUE(c.Convert(packed.data(), reinterpret_cast<std::uint8_t*>(out.data())));
    EXPECT_TRUE(Bluish(out[19 + 19 * 20]));
}

class GifFramesTest : public testing::Test {
protected:
    QTemporaryDir dir;
    std::string Path(const char* name) { return QDir(dir.path()).filePath(name).toStdString(); }
    // Palette: 0 black, 1 red, 2 green, 3 blue.
    const std::vector<std::uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
};

TEST_F(GifFramesTest, DisposalAndTransparency)
{
    // Frame 0: red everywhere. Frame 1: a green 2x2 at (1,1), disposed to the background.
    // Frame 2: a blue 2x2 at (4,0), restored to what was before it. Frame 3: one pixel at (0,3)
    // whose index 3 is transparent, over a 1x1 green.
    std::vector<GifFrame> frames{
        SolidGifFrame(0, 0, 8, 4, 1, 10, 1),
        SolidGifFrame(1, 1, 2, 2, 2, 0, 2),
        SolidGifFrame(4, 0, 2, 2, 3, 5, 3),
        SolidGifFrame(0, 3, 2, 1, 3, 7, 1, 3),
    };
    frames[3].pixels[1] = 2;
    const std::string path = Path("d.gif");
    ASSERT_TRUE(WriteGif(path, 8, 4, palette, frames));
    CGifFrames g;
    ASSERT_TRUE(g.Load(QString::fromStdString(path)));
    ASSERT_EQ(g.FrameCount(), 4);
    EXPECT_EQ(g.Width(), 8);
    EXPECT_EQ(g.DelayCs(0), 10);
    EXPECT_EQ(g.DelayCs(1), 0);
    EXPECT_EQ(g.DelayCs(2), 5);
    const std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    auto at = [&](int i, int x, int y) { return g.Compose(i)[y * 8 + x]; };
    EXPECT_EQ(at(0, 1, 1), red);
    EXPECT_EQ(at(1, 1, 1), green);
    EXPECT_EQ(at(1, 0, 0), red);
    // Frame 1 disposed to the background: transparent where it was.
    EXPECT_EQ(at(2, 1, 1), 0u);
    EXPECT_EQ(at(2, 4, 0), blue);
    // Frame 2 restored to the previous canvas: red again at (4,0), the hole of frame 1 stays.
    EXPECT_EQ(at(3, 4, 0), red);
    EXPECT_EQ(at(3, 1, 1), 0u);
    // The transparent index leaves what is below; the other pixel is drawn.
    EXPECT_EQ(at(3, 0, 3), red);
    EXPECT_EQ(at(3, 1, 3), green);
    // Going back starts again from the first frame.
    EXPECT_EQ(at(1, 4, 0), red);
    EXPECT_EQ(at(1, 1, 1), green);
}

TEST_F(GifFramesTest, BrokenFiles)
{
    const std::string path = Path("t.gif");
    ASSERT_TRUE(
        WriteGif(path, 16, 16, palette,
                 {SolidGifFrame(0, 0, 16, 16, 1), SolidGifFrame(0, 0, 16, 16, 2), SolidGifFrame(0, 0, 16, 16, 3)}));
    const std::vector<char> whole = ReadFile(path);
    CGifFrames g;
    // Cut within the last frame: the whole frames before it stay.
    WriteFile(path, std::vector<char>(whole.begin(), whole.end() - 8));
    ASSERT_TRUE(g.Load(QString::fromStdString(path)));
    EXPECT_EQ(g.FrameCount(), 2);
    // Cut within the first frame, in the header, empty, not a GIF, missing: nothing loads.
    for (size_t keep : {size_t(40), size_t(10), size_t(0)}) {
        WriteFile(path, std::vector<char>(whole.begin(), whole.begin() + std::ptrdiff_t(keep)));
        EXPECT_FALSE(g.Load(QString::fromStdString(path))) << keep;
        EXPECT_EQ(g.FrameCount(), 0);
        EXPECT_EQ(g.Compose(0), nullptr);
    }
    std::vector<char> junk(whole.size(), 'x');
    WriteFile(path, junk);
    EXPECT_FALSE(g.Load(QString::fromStdString(path)));
    EXPECT_FALSE(g.Load(QString::fromStdString(Path("missing.gif"))));
    // A logical screen larger than the limit is refused before anything is allocated.
    std::vector<char> huge = whole;
    huge[6] = huge[7] = huge[8] = huge[9] = char(0xFF);
    EXPECT_FALSE(g.LoadData(QByteArray(huge.data(), qsizetype(huge.size()))));
}
