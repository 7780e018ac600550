// Page caches: exact bytes, round trips through the writer and reader, the staleness test and
// the reader's refusal of corrupt files.
#include "playback/render/PakFile.h"
#include "playback/render/PakReader.h"
#include "playback/render/PakWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace vx;

namespace {

// A picture whose every pixel differs from its neighbours and from other pages.
Surface Page(int w, int h, int seed)
{
    // Each channel grows with x or y, and the seed shifts the three channels by different steps
    // (1, 3 and 11), so the pages WriteStrip makes with seeds 1, 2, 3 and 40 can be told apart by
    // SameRegion.
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.SetPixel(x, y, MakeColorref(x * 7 + seed, y * 13 + seed * 3, (x ^ y) + seed * 11));
    return s;
}

// Compares the w by h block of a at (ax, ay) with the block of b at (bx, by) and stops at the
// first pixel that differs. If w or h is zero it returns true.
bool SameRegion(const Surface& a, int ax, int ay, const Surface& b, int bx, int by, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.GetPixel(ax + x, ay + y) != b.GetPixel(bx + x, by + y))
                return false;
    return true;
}

// A file that cannot be opened reads as an empty array, so a missing file compares like an empty
// one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes a shorter copy replace the whole old file. An ASSERT_TRUE inside a helper returns
// only from the helper, so the calling test keeps running.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A strip of `pages` full pages cut from a long picture, travelling in `direction`, with the
// last page `last` long, and optionally the continuation page.
struct Strip {
    // `pages` counts the full pages and includes the short last one. Directions 0 and 1 shorten
    // the last page's width, and 2 and 3 shorten its height.
    int w, h, pages, last, direction;
    bool cont;
    // Filled by WriteStrip in write order, with the continuation page (if any) at the back, so
    // tests can compare each delivered page with what was written.
    std::vector<Surface> written;
};

// Every strip is opened with key1 0x00112233 and key2 1. The reader's blank page is expected to be
// filled with that key1, and the staleness test must pass the same keys.
void WriteStrip(const QString& path, Strip& s)
{
    CPakWriter wr;
    ASSERT_TRUE(wr.Open(path, s.w, s.h, 0x00112233, 1, s.last));
    const bool vertical = s.direction >= 2;
    for (int k = 0; k < s.pages; ++k) {
        const bool lastPage = k == s.pages - 1;
        // Example: Strip{20, 8, 3, 17, 0} writes pages of 20x8, 20x8 and 17x8, while direction 2
        // with last 5 writes 20x8, 20x8 and 20x5.
        const int pw = lastPage && !vertical ? s.last : s.w;
        const int ph = lastPage && vertical ? s.last : s.h;
        s.written.push_back(Page(pw, ph, k + 1));
        ASSERT_TRUE(wr.WritePage(s.written.back()));
    }
    if (s.cont) {
        s.written.push_back(Page(s.w, s.h, 40));
        ASSERT_TRUE(wr.WritePage(s.written.back()));
    }
    // The count given to Commit is s.pages, so the continuation page is written but not counted.
    ASSERT_TRUE(wr.Commit(s.pages));
}

} // namespace

TEST(PakFile, ExactBytesOfAPageCache)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.pak");
    Surface p(130, 2);
    p.SetPixel(0, 0, 0x00030201);   // top row, first pixel
    p.SetPixel(129, 1, 0x00060504); // bottom row, last pixel
    CPakWriter wr;
    // Open with five arguments writes a page cache. WriteStrip's sixth argument, the last page's
    // length, is what makes a strip.
    ASSERT_TRUE(wr.Open(path, 130, 2, 0x00ABCDEF, 0));
    ASSERT_TRUE(wr.WritePage(p));
    ASSERT_TRUE(wr.Commit(1));
    const QByteArray b = ReadAll(path);
    // Each row holds 130 × 3 = 390 bytes and is padded up to a multiple of four.
    ASSERT_EQ(b.size(), 24 + 2 * 392); // 130 pixels: 390 bytes padded to 392
    // Every field is four bytes with the low byte first: the magic, width 130, height 2, key1
    // 0x00ABCDEF, page count 1 and key2 0.
    const unsigned char head[24] = {0xFD, 0xFC, 0xFB, 0xFA, 130, 0, 0, 0, 2, 0, 0, 0,
                                    0xEF, 0xCD, 0xAB, 0,    1,   0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(QByteArray(b.constData(), 24), QByteArray(reinterpret_cast<const char*>(head), 24));
    // The bottom row comes first; each pixel is blue, green, red; padding is zero.
    EXPECT_EQ(uchar(b[24 + 129 * 3 + 0]), 0x06);
    EXPECT_EQ(uchar(b[24 + 129 * 3 + 1]), 0x05);
    EXPECT_EQ(uchar(b[24 + 129 * 3 + 2]), 0x04);
    EXPECT_EQ(uchar(b[24 + 390]), 0);
    EXPECT_EQ(uchar(b[24 + 391]), 0);
    // The second stored row begins at 24 + 392 and is the top row, so pixel (0, 0) = 0x00030201 is
    // stored as 03, 02, 01.
    EXPECT_EQ(uchar(b[24 + 392 + 0]), 0x03);
    EXPECT_EQ(uchar(b[24 + 392 + 2]), 0x01);
}

TEST(PakFile, PageCacheRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.pak");
    CPakWriter wr;
    ASSERT_TRUE(wr.Open(path, 13, 5, 0, 0));
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(wr.WritePage(Page(13, 5, k)));
    ASSERT_TRUE(wr.Commit(3));

    CPakReader rd;
    ASSERT_TRUE(rd.Open(path));
    ASSERT_TRUE(rd.OpenPages(25, 30, 1));
    // The expected values fit 25 × 100 = 2500 ms and 2500 ms × 30 / 1000 = 75 frames. The third
    // argument comes back as Offline.
    EXPECT_EQ(rd.StayMs, 2500);
    EXPECT_EQ(rd.StayFrames, 75);
    EXPECT_EQ(rd.Offline, 1);
    for (int k = 0; k < 3; ++k) {
        Surface dc(13, 5);
        // Each successful draw returns 1 and moves PagesRead on by one, so pages come back in the
        // order they were written.
        ASSERT_EQ(rd.DrawNextPage(dc, 13, 5), 1);
        EXPECT_TRUE(SameRegion(dc, 0, 0, Page(13, 5, k), 0, 0, 13, 5)) << k;
        EXPECT_EQ(rd.PagesRead, k + 1);
    }
    Surface dc(13, 5);
    EXPECT_EQ(rd.DrawNextPage(dc, 13, 5), 0); // no reads past the last page

    // Drawn at another size the page is stretched over the whole rectangle.
    CPakReader big;
    ASSERT_TRUE(big.Open(path));
    ASSERT_TRUE(big.OpenPages(0, 25, 0));
    Surface twice(26, 10);
    // At double size, destination pixel (2, 3) reads source (1, 1) and (25, 9) reads source (12,
    // 4), both by halving the coordinates.
    ASSERT_EQ(big.DrawNextPage(twice, 26, 10), 1);
    EXPECT_EQ(twice.GetPixel(25, 9), Page(13, 5, 0).GetPixel(12, 4));
    EXPECT_EQ(twice.GetPixel(2, 3), Page(13, 5, 0).GetPixel(1, 1));
}

TEST(PakFile, StripsDeliverTheirPagesThenTheBlankPage)
{
    QTemporaryDir dir;
    struct Case {
        int direction;
        bool cont;
        int pages;
    } cases[] = {{0, false, 3}, {2, false, 3}, {0, true, 3}, {2, true, 3}, {1, false, 1}, {3, true, 1}, {0, false, 1}};
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("s%1.pak").arg(n++));
        // The last page is 17 of the 20 columns for horizontal strips and 5 of the 8 rows for
        // vertical ones. The one-page cases therefore write only a short page.
        Strip s{20, 8, c.pages, c.direction >= 2 ? 5 : 17, c.direction, c.cont, {}};
        WriteStrip(path, s);
        CPakReader rd;
        ASSERT_TRUE(rd.Open(path));
        ASSERT_TRUE(rd.OpenStrip(c.cont, c.direction));
        for (int k = 0; k < c.pages; ++k) {
            Surface dc(20, 8);
            int w = 0, h = 0;
            // w and h report the delivered page's own size, so the short last page reports 17x8 or
            // 20x5, not the surface size.
            ASSERT_EQ(rd.NextStripPage(dc, &w, &h), 1);
            EXPECT_EQ(w, s.written[k].Width()) << "direction " << c.direction << " page " << k;
            EXPECT_EQ(h, s.written[k].Height());
            EXPECT_TRUE(SameRegion(dc, 0, 0, s.written[k], 0, 0, w, h));
        }
        // Without a continuation page, one extra full-size page filled with key1 follows the last
        // page before the strip counts as done. With one, the strip is done straight after its
        // pages.
        if (!c.cont) {
            EXPECT_FALSE(rd.IsStripDone());
            Surface dc(20, 8);
            int w = 0, h = 0;
            ASSERT_EQ(rd.NextStripPage(dc, &w, &h), 1);
            EXPECT_EQ(w, 20);
            EXPECT_EQ(h, 8);
            EXPECT_EQ(dc.GetPixel(19, 7), 0x00112233u); // filled with key1
        }
        EXPECT_TRUE(rd.IsStripDone());
        Surface dc(20, 8);
        // Once the strip is done the call returns 0 and accepts null size pointers.
        EXPECT_EQ(rd.NextStripPage(dc, nullptr, nullptr), 0);
    }
}

TEST(PakFile, ContinuationPageShiftsAlongTheDirection)
{
    QTemporaryDir dir;
    for (int direction = 0; direction < 4; ++direction) {
        const QString path = dir.filePath(QString("c%1.pak").arg(direction));
        // Two pages with a last page 3 long, plus the continuation page that the reader draws.
        Strip s{20, 8, 2, 3, direction, true, {}};
        WriteStrip(path, s);
        const Surface& cont = s.written.back();
        for (int offset : {0, 3}) {
            CPakReader rd;
            ASSERT_TRUE(rd.Open(path));
            ASSERT_TRUE(rd.OpenStrip(1, direction));
            Surface dc(20, 8);
            dc.Fill(0x0000FF);
            ASSERT_EQ(rd.DrawContinuationPage(dc, offset), 1);
            // Directions 0 and 2 shift where the copy is read from, and 1 and 3 shift where it
            // lands. Example: direction 1 with offset 3 copies columns 0 to 16 of the continuation
            // page to columns 3 to 19.
            const int dx = direction == 1 ? offset : 0, sx = direction == 0 ? offset : 0;
            const int dy = direction == 3 ? offset : 0, sy = direction == 2 ? offset : 0;
            const int w = direction < 2 ? 20 - offset : 20, h = direction < 2 ? 8 : 8 - offset;
            EXPECT_TRUE(SameRegion(dc, dx, dy, cont, sx, sy, w, h)) << direction << " " << offset;
            if (offset && direction == 1) {
                EXPECT_EQ(dc.GetPixel(0, 0), 0x0000FFu); // uncovered part keeps its content
            }
            // The reader still delivers the strip from its first page afterwards.
            int pw = 0, ph = 0;
            // Drawing the continuation page does not move the reader's place, so the next strip
            // page is still the first one.
            ASSERT_EQ(rd.NextStripPage(dc, &pw, &ph), 1);
            EXPECT_TRUE(SameRegion(dc, 0, 0, s.written[0], 0, 0, 20, 8));
        }
    }
    // Without a continuation page there is nothing to draw.
    const QString plain = dir.filePath("plain.pak");
    Strip s{20, 8, 2, 3, 0, false, {}};
    WriteStrip(plain, s);
    CPakReader rd;
    ASSERT_TRUE(rd.Open(plain));
    // Opening the strip and asking for its continuation page still succeeds; only the draw returns
    // 0.
    ASSERT_TRUE(rd.OpenStrip(1, 0));
    Surface dc(20, 8);
    EXPECT_EQ(rd.DrawContinuationPage(dc, 0), 0);
}

TEST(PakFile, StaleTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.pak");
    {
        CPakWriter wr;
        ASSERT_TRUE(wr.Open(path, 128, 32, 0x000000FF, 0));
        ASSERT_TRUE(wr.WritePage(Page(128, 32, 1)));
        ASSERT_TRUE(wr.Commit(1));
    }
    const QByteArray good = ReadAll(path);
    struct Case {
        const char* what;
        int w, h;
        COLORREF key1;
        int key2;
        int stale;
    } cases[] = {
        {"same", 128, 32, 0xFF, 0, 0},      {"taller area", 128, 33, 0xFF, 0, 1}, {"wider area", 129, 32, 0xFF, 0, 1},
        {"other key", 128, 32, 0xFE, 0, 1}, {"other mode", 128, 32, 0xFF, 1, 1},
    };
    // A change in width, height, key1 or key2 each makes the file stale on its own.
    for (const Case& c : cases)
        EXPECT_EQ(IsPakFileStale(path, c.w, c.h, c.key1, c.key2), c.stale) << c.what;

    // Only the page count differs: still current (as long as the file is complete).
    CPakWriter two;
    ASSERT_TRUE(two.Open(path, 128, 32, 0xFF, 0));
    ASSERT_TRUE(two.WritePage(Page(128, 32, 1)));
    ASSERT_TRUE(two.WritePage(Page(128, 32, 2)));
    ASSERT_TRUE(two.Commit(2));
    // The page count is not compared, but the file size must still match the count stored in the
    // header.
    EXPECT_EQ(IsPakFileStale(path, 128, 32, 0xFF, 0), 0);

    // A file one byte short of the size its header gives is stale, and so is one too short to hold
    // the 24-byte header.
    WriteAll(path, good.left(good.size() - 1)); // half written
    EXPECT_EQ(IsPakFileStale(path, 128, 32, 0xFF, 0), 1);
    WriteAll(path, good.left(10));
    EXPECT_EQ(IsPakFileStale(path, 128, 32, 0xFF, 0), 1);
    QByteArray badMagic = good;
    badMagic[0] = 0;
    WriteAll(path, badMagic);
    EXPECT_EQ(IsPakFileStale(path, 128, 32, 0xFF, 0), 1);
    EXPECT_EQ(IsPakFileStale(dir.filePath("missing.pak"), 128, 32, 0xFF, 0), 1);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pak")); // exists but cannot be read as a file
    // A path that exists but is a folder counts as stale, like a missing file.
    EXPECT_EQ(IsPakFileStale(dir.filePath("folder.pak"), 128, 32, 0xFF, 0), 1);

    // A strip is current with or without its continuation page; an empty page cache is current.
    const QString strip = dir.filePath("strip.pak");
    Strip s{16, 8, 2, 5, 2, true, {}};
    WriteStrip(strip, s);
    // Checked with the keys WriteStrip passes to Open. The continuation page that Commit did not
    // count does not make the file stale.
    EXPECT_EQ(IsPakFileStale(strip, 16, 8, 0x00112233, 1), 0);
    CPakWriter empty;
    ASSERT_TRUE(empty.Open(path, 128, 32, 0xFF, 0));
    // A cache committed with no pages counts as current here, although the reader refuses a zero
    // page count.
    ASSERT_TRUE(empty.Commit(0));
    EXPECT_EQ(IsPakFileStale(path, 128, 32, 0xFF, 0), 0);
}

TEST(PakFile, StaleByNameUnderTheProgramFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Temp"));
    // The cache folder is built from VEXALO_HOME, giving <home>/Temp/<name>.pak.
    qputenv("VEXALO_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(PakPathForName("ABC"), dir.path() + "/Temp/ABC.pak");
    // Nothing is written yet, so the missing file reports stale.
    EXPECT_EQ(IsPakStale("ABC", 4, 4, 0, 0), 1);
    CPakWriter wr;
    ASSERT_TRUE(wr.Open(PakPathForName("ABC"), 4, 4, 0, 0));
    ASSERT_TRUE(wr.WritePage(Page(4, 4, 0)));
    ASSERT_TRUE(wr.Commit(1));
    EXPECT_EQ(IsPakStale("ABC", 4, 4, 0, 0), 0);
    // Names that would leave the cache folder are never used as paths.
    for (const char* bad : {"../Temp/ABC", "a/b", "a\\b", "..", ""})
        EXPECT_TRUE(PakPathForName(bad).isEmpty()) << bad;
    EXPECT_EQ(IsPakStale("../Temp/ABC", 4, 4, 0, 0), 1);
}

TEST(PakFile, WriterReplacesOnlyOnCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("w.pak");
    WriteAll(path, "old");
    {
        CPakWriter wr;
        ASSERT_TRUE(wr.Open(path, 4, 4, 0, 0));
        ASSERT_TRUE(wr.WritePage(Page(4, 4, 0)));
        // Until Commit the pages go somewhere other than the target path, so readers still see the
        // old content.
        EXPECT_EQ(ReadAll(path), QByteArray("old")); // still the old file while writing
    }                                                // destroyed without Commit: nothing replaced
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary left behind";
    CPakWriter bad;
    EXPECT_FALSE(bad.Open(dir.filePath("no/such/folder/w.pak"), 4, 4, 0, 0));
    EXPECT_FALSE(bad.Open(path, 0, 4, 0, 0));
    // Open refuses a folder that does not exist, a zero width and key2 3. Key2 0 and 1 are the
    // values used elsewhere.
    EXPECT_FALSE(bad.Open(path, 4, 4, 0, 3));
}

TEST(PakFile, CorruptFilesAreRefused)
{
    // A valid page cache (2 pages of 5 x 3) and a valid left strip (2 pages, last 2 wide).
    QTemporaryDir dir;
    const QString pagesPath = dir.filePath("p.pak"), stripPath = dir.filePath("s.pak");
    {
        CPakWriter wr;
        ASSERT_TRUE(wr.Open(pagesPath, 5, 3, 0, 0));
        ASSERT_TRUE(wr.WritePage(Page(5, 3, 0)));
        ASSERT_TRUE(wr.WritePage(Page(5, 3, 1)));
        ASSERT_TRUE(wr.Commit(2));
        Strip s{5, 3, 2, 2, 0, false, {}};
        WriteStrip(stripPath, s);
    }
    const QByteArray pages = ReadAll(pagesPath), strip = ReadAll(stripPath);
    // Takes the bytes by value and writes v into four bytes at `at`, low byte first. Offsets 4, 8,
    // 16 and 20 are the width, height, page count and key2 fields; 24 is the strip's last-page
    // length that follows the 24-byte header.
    auto with = [](QByteArray b, int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        bool asStrip;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"short header", pages.left(20), false},
        {"bad magic", with(pages, 0, 0xFAFBFCFE), false},
        {"width 0", with(pages, 4, 0), false},
        {"negative height", with(pages, 8, 0xFFFFFFFF), false},
        {"huge width", with(pages, 4, 0x7FFFFFFF), false},
        {"zero pages", with(pages, 16, 0), false},
        {"negative pages", with(pages, 16, 0x80000000), false},
        {"huge page count", with(pages, 16, 0x7FFFFFFF), false},
        {"key2 3", with(pages, 20, 3), false},
        {"strip read as pages", strip, false},
        {"one byte short", pages.left(pages.size() - 1), false},
        {"one byte long", pages + QByteArray(1, 0), false},
        {"pages read as strip", pages, true},
        {"strip last length 0", with(strip, 24, 0), true},
        {"strip last length over width", with(strip, 24, 6), true},
        {"strip last length negative", with(strip, 24, 0xFFFFFFFF), true},
        {"strip short", strip.left(strip.size() - 1), true},
        {"strip without last length", strip.left(26), true},
    };
    for (const Case& c : cases) {
        CPakReader rd;
        // OpenData accepts any bytes, even empty ones. The refusal must come from OpenPages or
        // OpenStrip, and after it both draw calls return 0.
        ASSERT_TRUE(rd.OpenData(c.bytes));
        const bool opened = c.asStrip ? rd.OpenStrip(0, 0) : rd.OpenPages(10, 25, 0);
        EXPECT_FALSE(opened) << c.what;
        Surface dc(5, 3);
        EXPECT_EQ(rd.DrawNextPage(dc, 5, 3), 0) << c.what;
        EXPECT_EQ(rd.NextStripPage(dc, nullptr, nullptr), 0) << c.what;
    }
    CPakReader ok;
    ASSERT_TRUE(ok.OpenData(strip));
    // The unchanged strip opens, so each refused case fails because of its one change.
    EXPECT_TRUE(ok.OpenStrip(0, 0));
}
