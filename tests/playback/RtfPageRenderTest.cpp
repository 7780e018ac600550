// Rich text into pages: the line and run building, the paging rules, the effects and the
// rotations, on documents written in the test.
#include "TextTestSupport.h"

#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfTextDocument.h"
#include "playback/render/PakFile.h"
#include "playback/render/RtfPageRender.h"
#include "program/RichEditFile.h"

#include <QFontMetrics>
#include <QTextDocument>

using namespace vx;
using namespace vx::test;

namespace {

const QByteArray kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}{\\f1\\fnil\\fcharset134 DejaVu Sans;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}\\pard\\f0\\fs24 ";

class RtfRender : public TextRenderFixture {
protected:
    std::vector<RtfLine> Lines(const QByteArray& body, int width, int colorStyle = 0)
    {
        RtfDocument model;
        EXPECT_TRUE(ReadRtf(kHead + body + "}", model));
        BuildTextDocument(model, m_doc);
        return LayoutRtfLines(m_doc, width, colorStyle);
    }
    int Render(const QByteArray& body, int w, int h, int isVertical = 0, int wordStyle = 0, int colorStyle = 0,
               int rotate = 0)
    {
        Write(Path(QStringLiteral("doc.rtf")), kHead + body + "}");
        return RenderRtfToPages(Path(QStringLiteral("doc.rtf")), pak(), w, h, isVertical, 0x010101, wordStyle, 0x0000FF,
                                colorStyle, rotate);
    }
    QString pak() const { return m_folder.PakPath(kGuid); }
    int DigitHeight() const
    {
        return QFontMetrics(MakeTextFont(QStringLiteral("DejaVu Sans"), -16, false, false, false)).height();
    }

    QTextDocument m_doc;
};

} // namespace

TEST_F(RtfRender, RunsAndTabs)
{
    // A one-letter word, a tab and a word: the word after the tab starts at 48.
    std::vector<RtfLine> lines = Lines("a\\tab word\\par", 400);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].runs.size(), 3u);
    EXPECT_TRUE(lines[0].runs[1].IsTab);
    EXPECT_EQ(lines[0].runs[2].RunX, 48);
    EXPECT_EQ(lines[0].runs[2].RunText, QStringLiteral("word"));

    // Tabs from 48 go to 96, from 50 to 96.
    lines = Lines("\\tab\\tab x\\par", 400);
    EXPECT_EQ(lines[0].runs[1].RunX, 48);
    EXPECT_EQ(lines[0].runs[2].RunX, 96);

    // Runs split on colour and on character set alone; colour style 1 paints every run white.
    lines = Lines("ab\\cf1 cd\\f1 ef\\par", 400);
    ASSERT_EQ(lines[0].runs.size(), 3u);
    EXPECT_EQ(lines[0].runs[0].RunColor, kRtfDefaultTextColor); // automatic colour: white
    EXPECT_EQ(lines[0].runs[1].RunColor, 0x0000FFu);
    EXPECT_EQ(lines[0].runs[2].CharSet, 134);
    lines = Lines("ab\\cf1 cd\\par", 400, 1);
    ASSERT_EQ(lines[0].runs.size(), 1u);
    EXPECT_EQ(lines[0].runs[0].RunColor, 0xFFFFFFu);

    // An empty paragraph is one line as high as a digit of its font.
    lines = Lines("text\\par\\fs48\\par", 400);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].height,
              QFontMetrics(MakeTextFont(QStringLiteral("DejaVu Sans"), -32, false, false, false)).height());

    // Rule 5 spacing 40 adds one line height; double spacing written as a rule of its own does not.
    lines = Lines("\\sl480\\slmult1 x\\par", 400);
    EXPECT_DOUBLE_EQ(lines[0].extra, 1.0);
    RtfDocument doubled;
    doubled.paragraphs.resize(1);
    doubled.paragraphs[0].format.lineSpacingRule = kRtfSpacingDouble;
    doubled.paragraphs[0].format.lineSpacing = 40;
    doubled.paragraphs[0].runs = {{QStringLiteral("x"), RtfCharFormat{}}};
    BuildTextDocument(doubled, m_doc);
    EXPECT_DOUBLE_EQ(LayoutRtfLines(m_doc, 400, 0)[0].extra, 0.0);

    // Alignment offsets; wrapping at the layout width.
    lines = Lines("\\qr x\\par", 200);
    EXPECT_EQ(lines[0].offset, 200 - lines[0].width);
    lines = Lines("\\qc x\\par", 200);
    EXPECT_EQ(lines[0].offset, (200 - lines[0].width) / 2);
    lines = Lines("one two three four five six seven eight nine ten\\par", 60);
    EXPECT_GT(lines.size(), 3u);
    for (const RtfLine& l : lines)
        EXPECT_LE(l.width, 64 + QFontMetrics(l.runs[0].Font).horizontalAdvance(QLatin1Char(' ')));
}

TEST_F(RtfRender, PagingRules)
{
    // An empty document is one page of background.
    EXPECT_EQ(Render("", 64, 32), 1);
    PakContent c = ReadPak(pak());
    EXPECT_EQ(c.header.pageCount, 1);
    EXPECT_EQ(c.header.key1, 0x010101);
    EXPECT_EQ(c.bytes.size(), 24 + PakPageBytes(64, 32));
    EXPECT_EQ(IsPakFileStale(pak(), 64, 32, 0x010101, 0), 0);
    EXPECT_EQ(Colours(PageAt(c, 24, 64, 32)), (std::set<COLORREF>{0x010101}));

    // Lines stack until the page is full.
    const int lh = DigitHeight();
    QByteArray ten;
    for (int i = 0; i < 10; ++i)
        ten += "line\\par ";
    EXPECT_EQ(Render(ten, 64, 3 * lh), 4); // 3 + 3 + 3 + 1

    // A line higher than the page is a page of its own; the text after it starts a new page.
    EXPECT_EQ(Render("a\\par\\fs96 BIG\\par\\fs24 b\\par", 300, lh + 2), 3);
    // ... centred with IsVertical: the big line's page shows ink above its cut-off bottom.
    Render("\\fs96 BIG\\par", 300, lh + 2);
    const auto cut = InkRows(PageAt(ReadPak(pak()), 24, 300, lh + 2), 0x010101);
    Render("\\fs96 BIG\\par", 300, lh + 2, 1);
    const auto mid = InkRows(PageAt(ReadPak(pak()), 24, 300, lh + 2), 0x010101);
    EXPECT_GE(mid.first, 0);
    EXPECT_LT(mid.first, cut.first);

    // With IsVertical a page whose lines fill 40 of 100 rows is shifted down by 30 rows.
    const QByteArray two = "x\\par x\\par";
    Render(two, 64, 100);
    const auto top = InkRows(PageAt(ReadPak(pak()), 24, 64, 100), 0x010101);
    Render(two, 64, 100, 1);
    const auto centred = InkRows(PageAt(ReadPak(pak()), 24, 64, 100), 0x010101);
    EXPECT_EQ(centred.first - top.first, (100 - 2 * lh) / 2);

    // Word style 7 draws nothing but keeps the page count; missing documents leave the cache.
    EXPECT_EQ(Render(ten, 64, 3 * lh, 0, 7), 4);
    c = ReadPak(pak());
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(Colours(PageAt(c, 24 + p * PakPageBytes(64, 3 * lh), 64, 3 * lh)), (std::set<COLORREF>{0x010101}));
    EXPECT_EQ(RenderRtfToPages(Path(QStringLiteral("missing.rtf")), pak(), 64, 32, 0, 0x010101, 0, 0, 0, 0), 0);
    EXPECT_EQ(ReadPak(pak()).header.pageCount, 4);
}

TEST_F(RtfRender, RotatedPagesAndColours)
{
    // Turned by 90 degrees a 64 x 32 area lays out 32 wide and 64 high; pages stay 64 x 32.
    Render("ABC\\par", 64, 32, 0, 0, 0, 1);
    PakContent c = ReadPak(pak());
    EXPECT_EQ(c.header.width, 64);
    EXPECT_EQ(c.header.height, 32);
    EXPECT_EQ(c.bytes.size(), 24 + PakPageBytes(64, 32));
    // Text reading downward starts at the right edge.
    const Surface turned = PageAt(c, 24, 64, 32);
    int right = 0, left = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if (turned.GetPixel(x, y) != 0x010101)
                (x >= 32 ? right : left) += 1;
    EXPECT_GT(right, 0);
    EXPECT_EQ(left, 0);

    // Every pixel is the key, a run colour or the style colour: nothing antialiased.
    for (int style = 0; style <= 6; ++style) {
        SCOPED_TRACE(style);
        ASSERT_EQ(Render("Plain \\cf1 red\\cf2\\b\\i\\ul  green\\par\\qc Centre \\u20320?\\par", 96, 80, 0, style), 1);
        const Surface page = PageAt(ReadPak(pak()), 24, 96, 80);
        for (COLORREF col : Colours(page))
            ASSERT_TRUE(col == 0x010101 || col == 0xFFFFFF || col == 0x0000FF || col == 0x00FF00) << std::hex << col;
        EXPECT_GT(96 * 80 - CountColour(page, 0x010101), 40);
    }
    // Colour style 1 turns red text white.
    Render("\\cf1 red\\par", 64, 32, 0, 0, 1);
    const Surface white = PageAt(ReadPak(pak()), 24, 64, 32);
    EXPECT_EQ(CountColour(white, 0x0000FF), 0);
    EXPECT_GT(CountColour(white, 0xFFFFFF), 10);
}

TEST_F(RtfRender, FilesRoundTripThroughTheEditorDocument)
{
    const QString path = Path(QStringLiteral("saved.rtf"));
    Write(path, kHead + "\\qc\\cf1\\b Bold red\\par\\expndtw40 spaced\\par}");
    QTextDocument doc;
    ASSERT_EQ(LoadRichEditFromFile(doc, path), 1);
    const QString out = Path(QStringLiteral("out.rtf"));
    ASSERT_EQ(SaveRichEditToFile(doc, out), 1);
    QTextDocument again;
    ASSERT_EQ(LoadRichEditFromFile(again, out), 1);
    EXPECT_EQ(ModelFromTextDocument(again), ModelFromTextDocument(doc));
    EXPECT_EQ(again.toPlainText(), QStringLiteral("Bold red\nspaced"));
    const RtfDocument m = ModelFromTextDocument(again);
    EXPECT_EQ(m.paragraphs[0].format.align, RtfAlign::Center);
    EXPECT_TRUE(m.paragraphs[0].runs[0].format.bold);
    EXPECT_EQ(m.paragraphs[1].runs[0].format.spacingTwips, 40);

    // A file that cannot be opened or is not RTF leaves the document as it was.
    EXPECT_EQ(LoadRichEditFromFile(doc, Path(QStringLiteral("none.rtf"))), 0);
    Write(Path(QStringLiteral("plain.rtf")), "just text");
    EXPECT_EQ(LoadRichEditFromFile(doc, Path(QStringLiteral("plain.rtf"))), 0);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Bold red\nspaced"));
    EXPECT_EQ(SaveRichEditToFile(doc, Path(QStringLiteral("no/such/dir/x.rtf"))), 0);
}
