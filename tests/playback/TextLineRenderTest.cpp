// Single-line and text-file rendering: the strip partition and the page breaking on stubbed
// widths, then whole caches rendered with real fonts (sizes, keys, rotations, effects).
#include "TextTestSupport.h"

#include "playback/render/PageRenderer.h"
#include "playback/render/TextFileRender.h"
#include "playback/render/TextLineRender.h"
#include "playback/render/TextStyle.h"
#include "program/ProgramFolder.h"

#include <QFontMetrics>

using namespace vx;
using namespace vx::test;

TEST(StripPartition, PagesAndSpans)
{
    // A 250-pixel strip over a 100-pixel area takes three pages: two of 100 and a last one of 250
    // - 2 * 100 = 50.
    const StripPlan plan = PlanStrip(250, 100);
    EXPECT_EQ(plan.pages, 3);
    EXPECT_EQ(plan.lastPageLength, 50);
    struct Case {
        int isLeftMove, page, x, len;
    };
    // Direction 1 lays pages out from x = 0 onwards. Direction 2 mirrors this: page 0 starts at
    // 250 - 100 = 150, page 1 at 50, and page 2 gets the 50-pixel rest at x = 0.
    const Case cases[] = {
        {1, 0, 0, 100}, {1, 1, 100, 100}, {1, 2, 200, 50}, {2, 0, 150, 100}, {2, 1, 50, 100}, {2, 2, 0, 50},
    };
    for (const Case& c : cases) {
        const StripSpan s = StripPageSpan(plan, 100, c.page, c.isLeftMove);
        EXPECT_EQ(s.x, c.x) << c.isLeftMove << " page " << c.page;
        EXPECT_EQ(s.len, c.len) << c.isLeftMove << " page " << c.page;
    }
    // The continuation span starts at 150 for direction 1. For direction 2 it starts at 0 with the
    // area's full length of 100.
    EXPECT_EQ(ContinuationSpan(plan, 100, 1).x, 150);
    EXPECT_EQ(ContinuationSpan(plan, 100, 2).x, 0);
    EXPECT_EQ(ContinuationSpan(plan, 100, 2).len, 100);

    // An exact multiple keeps a full last page of 100 rather than a last page of 0.
    const StripPlan exact = PlanStrip(200, 100);
    EXPECT_EQ(exact.pages, 2);
    EXPECT_EQ(exact.lastPageLength, 100);
    // A zero-width strip still gives one page of length 1, never zero pages.
    EXPECT_EQ(PlanStrip(0, 100).pages, 1);
    EXPECT_EQ(PlanStrip(0, 100).lastPageLength, 1);
}

TEST(StripPartition, RepeatsForContinuousScrolling)
{
    // The stub makes each UTF-16 unit 10 pixels wide, so the widths can be worked out by hand.
    const TextWidthFn tenEach = [](const QString& t) { return int(t.size()) * 10; };
    // 25 characters give 250 pixels, which already reaches the 100-pixel area, so nothing is
    // repeated.
    StripText s = PrepareStripText(QStringLiteral("abcdefghijklmnopqrstuvwxy"), true, 100, tenEach);
    EXPECT_EQ(s.cx, 250); // already long enough
    // "abc" is 30 pixels wide. Three copies give only 90, so four are needed, for 120.
    s = PrepareStripText(QStringLiteral("abc"), true, 100, tenEach);
    EXPECT_EQ(s.text, QStringLiteral("abc").repeated(4));
    EXPECT_EQ(s.cx, 120);
    // Empty text with continuous scrolling becomes blanks filling the area: 10 blanks of 10
    // pixels. Without continuous scrolling the width is 1.
    s = PrepareStripText(QString(), true, 100, tenEach);
    EXPECT_EQ(s.text, QString(10, QLatin1Char(' ')));
    s = PrepareStripText(QString(), false, 100, tenEach);
    EXPECT_EQ(s.cx, 1);

    // Text of no width at all (and a font whose blank has none) still ends.
    const TextWidthFn none = [](const QString&) { return 0; };
    // The assertions bound the repetition: at most 101 units, yet a width of at least 100 is
    // reported.
    s = PrepareStripText(QStringLiteral("\u200B"), true, 100, none);
    EXPECT_GE(s.cx, 100);
    EXPECT_LE(s.text.size(), 101);
}

TEST(PageBreaking, PiecesFitTheLine)
{
    struct Case {
        std::vector<int> advances;
        std::vector<std::pair<int, int>> pieces;
    };
    // Each case lists the character advances and the expected [begin, end) pieces for a line of
    // 100. For example, 30 + 30 + 30 = 90 fits, and a fourth character would make 120, so it
    // starts a new piece. Zero widths share one piece, and no advances give no pieces.
    const Case cases[] = {
        {{30, 30, 30, 30}, {{0, 3}, {3, 4}}},
        {{50, 50}, {{0, 2}}}, // exactly L fits
        {{150}, {{0, 1}}},    // one character wider than L is a page alone
        {{30, 150, 30}, {{0, 1}, {1, 2}, {2, 3}}},
        {{0, 0, 0}, {{0, 3}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<TextPiece> got = BreakIntoPieces(c.advances, 100);
        ASSERT_EQ(got.size(), c.pieces.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].begin, c.pieces[i].first);
            EXPECT_EQ(got[i].end, c.pieces[i].second);
        }
    }
    // Characters of two UTF-16 units and combined marks are one character each.
    const QString text = QStringLiteral("a") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("e\u0301b");
    // The starts are: a at 0, the two-unit character at 1, e with its combining mark at 3, and b
    // at 5. The list ends with the text length, 6, so empty text gives just {0}.
    EXPECT_EQ(CharacterStarts(text), (std::vector<int>{0, 1, 3, 5, 6}));
    EXPECT_EQ(CharacterStarts(QString()), (std::vector<int>{0}));
    // The result is never below 1. A zero line height gives 1, and 10 / 16 rounds to 0 but is
    // raised to 1, while 100 / 16 gives 6.
    EXPECT_EQ(LinesPerPage(100, 0), 1);
    EXPECT_EQ(LinesPerPage(10, 16), 1);
    EXPECT_EQ(LinesPerPage(100, 16), 6);
}

TEST(TextRotation, AsymmetricPicture)
{
    // 3 x 2 picture, each pixel its own colour.
    Surface src(3, 2);
    // Colour 1 + x + 10 * y differs for every pixel, so any pixel landing in the wrong place fails
    // the comparison.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.SetPixel(x, y, COLORREF(1 + x + 10 * y));
    struct Case {
        int rotate, w, h;
        int (*mapX)(int x, int y);
        int (*mapY)(int x, int y);
    };
    // Each case maps a source pixel to its place after turning. For example, rotate 1 puts source
    // (0, 0) at (1, 0) and source (2, 1) at (0, 2) in the 2 x 3 result.
    const Case cases[] = {
        {0, 3, 2, [](int x, int) { return x; }, [](int, int y) { return y; }},
        {1, 2, 3, [](int, int y) { return 1 - y; }, [](int x, int) { return x; }}, // clockwise
        {2, 3, 2, [](int x, int) { return 2 - x; }, [](int, int y) { return 1 - y; }},
        {3, 2, 3, [](int, int y) { return y; }, [](int x, int) { return 2 - x; }}, // counter-clockwise
    };
    for (const Case& c : cases) {
        Surface dst(c.w, c.h);
        RotateOntoPage(dst, src, 0, 0, 3, 2, c.rotate);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(dst.GetPixel(c.mapX(x, y), c.mapY(x, y)), src.GetPixel(x, y))
                    << "rotate " << c.rotate << " at " << x << "," << y;
    }
}

TEST(TextEncoding, SingleLineFiles)
{
    // The text is UTF-16LE behind an FF FE mark. The CR LF between the two letters is dropped,
    // which joins them into one line.
    EXPECT_EQ(ReadSingleLineText(QByteArray("\xFF\xFE"
                                            "a\0\r\0\n\0b\0",
                                            10)),
              QStringLiteral("ab"));
    // A file holding only the mark reads as empty text.
    EXPECT_EQ(ReadSingleLineText(QByteArray("\xFF\xFE", 2)), QString());
    // Without a mark, the bytes are read as legacy multibyte text, and the CR LF is removed there
    // too.
    EXPECT_EQ(ReadSingleLineText(QByteArray("\xC4\xE3\r\n\xBA\xC3")), QString::fromUtf8("你好"));
    // Only FF FE is a mark here: EF BB BF is legacy text.
    EXPECT_NE(ReadSingleLineText(QByteArray("\xEF\xBB\xBF"
                                            "a")),
              QStringLiteral("a"));
}

namespace {

// The back colour 0x010101 is the key that the stale check and InkRows treat as background. The
// font and style colours differ from it and from each other, so every pixel can be classed.
TextLineStyle LineStyle(int wordStyle = 0)
{
    TextLineStyle s;
    s.FontName = QStringLiteral("DejaVu Sans");
    s.FontSize = 12;
    s.FontColor = 0x00FFFF;
    s.BackColor = 0x010101;
    s.WordStyle = wordStyle;
    s.StyleColor = 0xFF0000;
    return s;
}

class TextLineRender : public TextRenderFixture {
protected:
    // RenderTextLineToPak finds this UTF-16 file by kGuid through the folder's content path.
    void WriteLine(const QString& text) { Write(m_folder.ContentPath(kGuid, "txt"), Utf16TextFileBytes(text)); }
    int Render(const TextLineStyle& style, int w, int h, int isLeftMove, int isContinue, int rotate)
    {
        // In the renderer's argument order, the height comes before the style and the width after
        // the guid.
        return RenderTextLineToPak(m_folder, h, style, QString::fromLatin1(kGuid), w, isLeftMove, isContinue, rotate);
    }
};

} // namespace

TEST_F(TextLineRender, StripCacheMatchesThePlan)
{
    WriteLine(QStringLiteral("Scrolling text that is longer than the area"));
    // The expected strip width comes from Qt's metrics for the same font arguments. Render must
    // return exactly this width.
    const QFont font = MakeTextFont(QStringLiteral("DejaVu Sans"), PointsToFontHeight(12), false, false, false);
    const int cx = QFontMetrics(font).horizontalAdvance(QStringLiteral("Scrolling text that is longer than the area"));
    for (int dir : {1, 2}) {
        for (int cont : {0, 1}) {
            // The trace value encodes both loops. For example, 21 means direction 2 with
            // continuation.
            SCOPED_TRACE(dir * 10 + cont);
            EXPECT_EQ(Render(LineStyle(), 100, 24, dir, cont, 0), cx);
            const PakContent c = ReadPak(m_folder.PakPath(kGuid));
            const StripPlan plan = PlanStrip(cx, 100);
            EXPECT_EQ(c.header.pageCount, plan.pages);
            EXPECT_EQ(c.header.key2, dir);
            EXPECT_EQ(c.lastPageLength, plan.lastPageLength);
            // The file length depends on the direction index dir - 1 and on whether a continuation
            // page is stored.
            EXPECT_EQ(c.bytes.size(), PakStripFileLength(c.header, c.lastPageLength, dir - 1, cont != 0));
            // A cache that was just written reports 0 (not stale) for the same size, key colour
            // and direction.
            EXPECT_EQ(IsPakFileStale(m_folder.PakPath(kGuid), 100, 24, 0x010101, dir), 0);
        }
    }
    // Moving right, the first page holds the end of the text: the last page of a left-moving
    // strip ends in text, the first of a right-moving strip starts where the strip is cut.
    Render(LineStyle(), 100, 24, 1, 0, 0);
    const PakContent left = ReadPak(m_folder.PakPath(kGuid));
    Render(LineStyle(), 100, 24, 2, 0, 0);
    const PakContent right = ReadPak(m_folder.PakPath(kGuid));
    // Strip pages begin at byte 28: the 24-byte header plus the 4-byte lastPageLength that ReadPak
    // reads at offset 24. The left strip's first page is compared with the right strip's shorter
    // last page over lastPageLength columns.
    const Surface leftFirst = PageAt(left, 28, 100, 24);
    const Surface rightLast =
        PageAt(right, 28 + (right.header.pageCount - 1) * PakPageBytes(100, 24), right.lastPageLength, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < right.lastPageLength; ++x)
            ASSERT_EQ(rightLast.GetPixel(x, y), leftFirst.GetPixel(x, y));
}

TEST_F(TextLineRender, EmptyAndRotatedLines)
{
    WriteLine(QString());
    // Empty text without continuation gives a 1-pixel strip on a single page of length 1.
    EXPECT_EQ(Render(LineStyle(), 100, 24, 1, 0, 0), 1);
    PakContent c = ReadPak(m_folder.PakPath(kGuid));
    EXPECT_EQ(c.header.pageCount, 1);
    EXPECT_EQ(c.lastPageLength, 1);
    EXPECT_GE(Render(LineStyle(), 100, 24, 1, 1, 0), 100); // blanks repeated over the area
    // Direction 0 writes no pages, so the file holds only the header.
    EXPECT_EQ(Render(LineStyle(), 100, 24, 0, 0, 0), 0);   // no pages
    c = ReadPak(m_folder.PakPath(kGuid));
    EXPECT_EQ(c.bytes.size(), kPakHeaderSize);

    // A 130 x 16 area turned by 90 degrees lays the line out along 16 pixels.
    WriteLine(QStringLiteral("ABCDEFGH"));
    // With rotate 1 the pages are cut along the 16-pixel side. For example, cx = 70 gives (70 +
    // 15) / 16 = 5 pages.
    const int cx = Render(LineStyle(), 130, 16, 1, 0, 1);
    c = ReadPak(m_folder.PakPath(kGuid));
    EXPECT_EQ(c.header.width, 130);
    EXPECT_EQ(c.header.height, 16);
    EXPECT_EQ(c.header.pageCount, (cx + 15) / 16);
    EXPECT_EQ(c.bytes.size(), PakStripFileLength(c.header, c.lastPageLength, 2, false));

    // In mode 0 the return value is the page count. The file is the header plus whole 130 x 16
    // pages, with no lastPageLength field.
    const int pages = Render(LineStyle(), 130, 16, 0, 0, 3);
    EXPECT_GT(pages, 1);
    c = ReadPak(m_folder.PakPath(kGuid));
    EXPECT_EQ(c.bytes.size(), kPakHeaderSize + pages * PakPageBytes(130, 16));

    // No text file, or a name that is not an item identifier: nothing is written.
    EXPECT_EQ(RenderTextLineToPak(m_folder, 16, LineStyle(), QStringLiteral("../../etc/passwd"), 100, 1, 0, 0), 0);
    // Once the text file is gone, the same call that rendered before returns 0.
    QFile::remove(m_folder.ContentPath(kGuid, "txt"));
    EXPECT_EQ(Render(LineStyle(), 100, 24, 1, 0, 0), 0);
}

TEST_F(TextLineRender, PagesHoldOnlyKeyTextAndStyleColours)
{
    // The text mixes Latin, CJK, accented letters and a surrogate-pair character, so every kind of
    // glyph is checked against the allowed colours.
    WriteLine(QString::fromUtf8("Hello 你好 Wörld ") + QChar(0xD83D) + QChar(0xDE00) +
              QStringLiteral(" more text here"));
    for (int style = 0; style <= 6; ++style) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(style * 10 + mode);
            const int r = Render(LineStyle(style), 64, 32, mode, 0, 0);
            ASSERT_GT(r, 0);
            const PakContent c = ReadPak(m_folder.PakPath(kGuid));
            const int pages = c.header.pageCount;
            int textPixels = 0;
            // Mode 1 stores lastPageLength, so its pages start at 28, and its last page is only
            // lastPageLength wide. Mode 0 pages start right after the 24-byte header.
            qint64 off = mode ? 28 : 24;
            for (int p = 0; p < pages; ++p) {
                const int w = mode && p == pages - 1 ? c.lastPageLength : 64;
                const Surface s = PageAt(c, off, w, 32);
                off += PakPageBytes(w, 32);
                // Only the key, text and style colours may appear, so any blended edge pixel fails
                // here.
                for (COLORREF col : Colours(s))
                    ASSERT_TRUE(col == 0x010101 || col == 0x00FFFF || col == 0xFF0000) << std::hex << col;
                // Every pixel that is not the key counts as drawn text. More than 50 such pixels
                // over all pages shows the line was actually drawn.
                textPixels += s.Width() * s.Height() - CountColour(s, 0x010101);
            }
            EXPECT_GT(textPixels, 50);
        }
    }
}

TEST_F(TextLineRender, TextFilePages)
{
    TextFileStyle style;
    // This fills the TextLineStyle base of the file style, leaving its own fields at their
    // defaults.
    static_cast<TextLineStyle&>(style) = LineStyle();
    FileItem item;
    const QString path = Path(QStringLiteral("notes.txt"));
    item.FileName = path;
    const QFont font = MakeTextFont(style.FontName, PointsToFontHeight(12), false, false, false);
    const int lh = QFontMetrics(font).height();
    // 7 lines, 3 per page: pages of 3, 3 and 1 lines.
    Write(path,
          QByteArray("\xEF\xBB\xBF"
                     "1\n2\n3\n4\n5\n6\n\xE4\xBD\xA0"));
    // Three and a half lines fit three whole lines per page. For example, lh = 14 gives h = 49,
    // and the seven lines make pages of 3, 3 and 1.
    const int h = 3 * lh + lh / 2;
    EXPECT_EQ(RenderTextFileToPak(m_folder, kGuid, item, 80, h, style), 3);
    PakContent c = ReadPak(m_folder.PakPath(kGuid));
    EXPECT_EQ(c.header.pageCount, 3);
    // Text file caches have the 24-byte header and whole pages only, with no lastPageLength field.
    EXPECT_EQ(c.bytes.size(), 24 + 3 * PakPageBytes(80, h));
    auto rowsWithText = [](const Surface& s) { return InkRows(s, 0x010101); };
    // The third page holds the single seventh line, which starts within the first line height.
    const auto topAligned = rowsWithText(PageAt(c, 24 + 2 * PakPageBytes(80, h), 80, h));
    EXPECT_LT(topAligned.first, lh);
    // With IsVertical the single line of the last page sits in the middle.
    style.IsVertical = 1;
    RenderTextFileToPak(m_folder, kGuid, item, 80, h, style);
    c = ReadPak(m_folder.PakPath(kGuid));
    const auto centred = rowsWithText(PageAt(c, 24 + 2 * PakPageBytes(80, h), 80, h));
    // Centring moves the lone line down by (h - lh) / 2. For example, (49 - 14) / 2 = 17 rows.
    EXPECT_EQ(centred.first - topAligned.first, (h - lh) / 2);

    // Long lines wrap at the width; a missing file gives 0 and no cache.
    Write(path, QByteArray("word word word word word word word word"));
    // At 60 pixels the words cannot share one line, so wrapping yields several lines.
    EXPECT_GT(RenderTextFileToPak(m_folder, kGuid, item, 60, 200, style), 0);
    EXPECT_GT(WrapTextLines(QStringLiteral("word word word word"), font, 60).size(), 1);
    // Removing the cache first means its absence afterwards shows that the missing file wrote
    // nothing.
    QFile::remove(m_folder.PakPath(kGuid));
    item.FileName = Path(QStringLiteral("missing.txt"));
    EXPECT_EQ(RenderTextFileToPak(m_folder, kGuid, item, 60, 200, style), 0);
    EXPECT_FALSE(QFile::exists(m_folder.PakPath(kGuid)));
}

// The program's renderer makes no pages for an area too large to be drawn (each would take the
// area's full size), whatever the item.
TEST_F(TextLineRender, NoPagesForAnAreaTooLarge)
{
    WriteLine(QStringLiteral("text"));
    const QString rtf = Path(QStringLiteral("doc.rtf"));
    Write(rtf, "{\\rtf1 text}");
    FileItem item;
    item.FileName = m_folder.ContentPath(kGuid, "txt");
    GridItem grid;
    grid.Guid = QString::fromLatin1(kGuid);
    CTextPageRenderer r(m_folder);
    const QString guid = QString::fromLatin1(kGuid);
    // The 16385 x 24 case is refused despite its small height, so width alone can make an area too
    // large.
    for (const auto& [w, h] : {std::pair{20000, 20000}, std::pair{16385, 24}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_EQ(r.RenderTextLineToPak(h, LineStyle(), guid, w, 1, 0, 0), 0);
        EXPECT_EQ(r.RenderTextFileToPak(guid, item, w, h, TextFileStyle()), 0);
        EXPECT_EQ(r.RenderRtfToPages(rtf, m_folder.PakPath(guid), w, h, 0, 0, 0, 0, 0, 0), 0);
        EXPECT_EQ(r.RenderTableToPages(grid, w, h), 0);
        EXPECT_FALSE(QFile::exists(m_folder.PakPath(guid)));
    }
    // The same renderer still draws a normal 100 x 24 area after the refusals.
    EXPECT_GT(r.RenderTextLineToPak(24, LineStyle(), guid, 100, 1, 0, 0), 0);
}
