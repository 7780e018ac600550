// The RTF reader and writer: each construct the program's documents use, read into the model;
// hostile structure (unbalanced, deeply nested) read without failing; written documents read
// back to the same model.
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/rtf/TextCodec.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// A parse failure is recorded as a non-fatal expectation showing the input, and whatever doc holds
// is still returned.
RtfDocument Read(const QByteArray& rtf)
{
    RtfDocument doc;
    EXPECT_TRUE(ReadRtf(rtf, doc)) << rtf.constData();
    return doc;
}

// Default font f0 has charset 134 and its name written as \'hh bytes; f1 is Arial with charset 0.
// Color entry 0 is empty, which gives the auto color; entry 1 is red and entry 2 is blue.
const QByteArray kHead =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
    "{\\f1\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

} // namespace

TEST(RtfReader, ControlWordsTable)
{
    // body follows kHead, text is the expected plain text, and check, when set, looks at the last
    // run and its paragraph.
    struct Case {
        const char* body;
        const char* text;
        void (*check)(const RtfRun&, const RtfParagraph&);
    };
    const Case cases[] = {
        {"\\f1 abc", "abc",
         [](const RtfRun& r, const RtfParagraph&) {
             EXPECT_EQ(r.format.face, QStringLiteral("Arial"));
             EXPECT_EQ(r.format.charset, 0);
         }},
        {"\\f0 x", "x",
         [](const RtfRun& r, const RtfParagraph&) {
             EXPECT_EQ(r.format.face, QString::fromUtf8("宋体")); // GBK font name
             EXPECT_EQ(r.format.charset, 134);
         }},
        {"\\fs36 x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_EQ(r.format.sizeTwips, 360); }},
        {"\\b x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_TRUE(r.format.bold); }},
        {"\\b\\b0 x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_FALSE(r.format.bold); }},
        {"\\i x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_TRUE(r.format.italic); }},
        {"\\ul x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_TRUE(r.format.underline); }},
        {"\\uldb\\ulnone x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_FALSE(r.format.underline); }},
        {"\\cf1 x", "x",
         [](const RtfRun& r, const RtfParagraph&) {
             EXPECT_FALSE(r.format.autoColor);
             // Color table entry 1 (red 255, green 0, blue 0) is stored as 0x0000FF, with red in
             // the low byte.
             EXPECT_EQ(r.format.color, 0x0000FFu);
         }},
        {"\\cf2\\cf0 x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_TRUE(r.format.autoColor); }},
        {"\\cf9 x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_TRUE(r.format.autoColor); }},
        {"\\expnd4 x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_EQ(r.format.spacingTwips, 20); }},
        {"\\expndtw30 x", "x", [](const RtfRun& r, const RtfParagraph&) { EXPECT_EQ(r.format.spacingTwips, 30); }},
        {"\\b\\fs40\\plain x", "x",
         [](const RtfRun& r, const RtfParagraph&) {
             EXPECT_FALSE(r.format.bold);
             // After \plain the size is 240 twips (24 half points) whatever \fs40 had set.
             EXPECT_EQ(r.format.sizeTwips, 240);
             EXPECT_EQ(r.format.charset, 134); // \plain returns to the default font
         }},
        {"\\qc x", "x", [](const RtfRun&, const RtfParagraph& p) { EXPECT_EQ(p.format.align, RtfAlign::Center); }},
        {"\\qr x", "x", [](const RtfRun&, const RtfParagraph& p) { EXPECT_EQ(p.format.align, RtfAlign::Right); }},
        {"\\qr\\pard x", "x", [](const RtfRun&, const RtfParagraph& p) { EXPECT_EQ(p.format.align, RtfAlign::Left); }},
        {"\\sl480\\slmult1 x", "x",
         [](const RtfRun&, const RtfParagraph& p) {
             EXPECT_EQ(p.format.lineSpacingRule, kRtfSpacingMultiple);
             // The value is stored scaled: \sl480 reads back as 40.
             EXPECT_EQ(p.format.lineSpacing, 40);
         }},
        {"\\sl-300\\slmult0 x", "x",
         [](const RtfRun&, const RtfParagraph& p) { EXPECT_EQ(p.format.lineSpacingRule, kRtfSpacingExactly); }},
        {"a\\tab b", "a\tb", nullptr},
        {"a\\line b",
         "a\xE2\x80\xA8"
         "b",
         nullptr},
        {"\\{\\}\\\\", "{}\\", nullptr},
        {"\\u20320?\\u22909?", "你好", nullptr},
        {"\\uc2\\u20320\\'aa\\'bb!", "你!", nullptr},
        {"\\uc0\\u20320\\u22909 ", "你好", nullptr},
        {"\\u-10179?\\u-8704?", "\xF0\x9F\x98\x80", nullptr}, // a surrogate pair as two \u
        {"\\'c4\\'e3\\'ba\\'c3", "你好", nullptr},            // \'hh in the font's code page
        {"\\f1 \\'e9t\\'e9", "été", nullptr},                 // ... in code page 1252
        {"a{\\*\\unknown skipped}b", "ab", nullptr},
        {"a{\\pict\\pngblip 89504e47}b", "ab", nullptr},
        {"a{\\pict\\bin4 }{\\}}b", "ab", nullptr}, // binary data may hold braces
        {"a{\\stylesheet{\\s0 Normal;}}b{\\info{\\title t}}c", "abc", nullptr},
        {"\\ldblquote x\\rdblquote\\emdash", "\xE2\x80\x9Cx\xE2\x80\x9D\xE2\x80\x94", nullptr},
        {"a\r\nb", "ab", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case is wrapped in kHead and a closing brace and must give exactly one paragraph.
        const RtfDocument doc = Read(kHead + c.body + "}");
        ASSERT_EQ(doc.paragraphs.size(), 1u);
        EXPECT_EQ(doc.PlainText(), QString::fromUtf8(c.text));
        if (c.check) {
            ASSERT_FALSE(doc.paragraphs[0].runs.empty());
            c.check(doc.paragraphs[0].runs.back(), doc.paragraphs[0]);
        }
    }
}

TEST(RtfReader, ParagraphsAndRuns)
{
    // The last \par closes the final paragraph; a second one makes an empty paragraph.
    EXPECT_EQ(Read(kHead + "one\\par}").paragraphs.size(), 1u);
    // The first \par closes "one"; the second opens a paragraph that is closed by the end of the
    // data and has no runs.
    const RtfDocument two = Read(kHead + "one\\par\\par}");
    ASSERT_EQ(two.paragraphs.size(), 2u);
    EXPECT_TRUE(two.paragraphs[1].runs.empty());
    // A document with no text still has one paragraph.
    EXPECT_EQ(Read("{\\rtf1 }").paragraphs.size(), 1u);

    // Runs split on any change of format and merge again when the format returns.
    const RtfDocument runs = Read(kHead + "a{\\b b}c\\cf1 d}");
    // The four runs are "a", bold "b", "c", and "d" in color 1.
    ASSERT_EQ(runs.paragraphs[0].runs.size(), 4u);
    EXPECT_EQ(runs.paragraphs[0].runs[1].text, QStringLiteral("b"));
    // An empty bold group adds no run, so "a" and "b" stay one run.
    EXPECT_EQ(Read(kHead + "a{\\b}b}").paragraphs[0].runs.size(), 1u);

    // The mark of an empty paragraph keeps its format (its height counts in the layout).
    const RtfDocument mark = Read(kHead + "\\fs72 \\par}");
    // \fs72 gives the mark of the empty paragraph 720 twips.
    EXPECT_EQ(mark.paragraphs[0].markFormat.sizeTwips, 720);
}

TEST(RtfReader, HostileStructure)
{
    RtfDocument doc;
    EXPECT_FALSE(ReadRtf("plain text", doc));
    // Even when reading fails, doc is left with one paragraph.
    EXPECT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_FALSE(ReadRtf("", doc));
    EXPECT_FALSE(ReadRtf("{\\rt", doc));

    // Unbalanced: extra closing braces are ignored, missing ones end with the data.
    EXPECT_EQ(Read("{\\rtf1 a}}}b}").PlainText(), QStringLiteral("a"));
    // Open groups are closed by the end of the data, and their text is kept.
    EXPECT_EQ(Read("{\\rtf1 a{\\b b").PlainText(), QStringLiteral("ab"));
    EXPECT_EQ(Read("{\\rtf1 a\\").PlainText(), QStringLiteral("a"));
    // \' with only one hex digit left before the end gives the byte 0x04.
    EXPECT_EQ(Read("{\\rtf1 a\\'4").PlainText(), QStringLiteral("a\x04"));

    // Deep nesting: groups past the limit are skipped, the text around them stays.
    QByteArray deep = "{\\rtf1 x";
    // Nesting 100000 groups deep must be read without failing, and only what lies past the depth
    // limit is lost.
    for (int i = 0; i < 100000; ++i)
        deep += '{';
    deep += "deep";
    for (int i = 0; i < 100000; ++i)
        deep += '}';
    deep += "y}";
    EXPECT_EQ(Read(deep).PlainText(), QStringLiteral("xy"));

    // Huge numbers are clamped, not overflowed.
    const RtfDocument big = Read("{\\rtf1\\fs99999999999999 \\uc99999999999 \\u99999999999 x}");
    EXPECT_EQ(big.paragraphs[0].runs[0].format.sizeTwips, 32760);
}

TEST(RtfWriter, RoundTrips)
{
    RtfDocument doc;
    RtfParagraph p1;
    p1.format.align = RtfAlign::Center;
    p1.format.lineSpacingRule = kRtfSpacingMultiple;
    p1.format.lineSpacing = 40;
    RtfCharFormat song;
    song.face = QString::fromUtf8("宋体");
    song.charset = 134;
    song.autoColor = false;
    song.color = 0xFFFFFF;
    RtfCharFormat arial;
    arial.face = QStringLiteral("Arial");
    arial.charset = 0;
    arial.sizeTwips = 480;
    arial.bold = arial.italic = arial.underline = true;
    arial.autoColor = false;
    arial.color = 0x123456;
    arial.spacingTwips = 40;
    // The text covers what the writer must escape: braces, a backslash, a tab, U+2028, and a
    // surrogate pair.
    p1.runs = {{QString::fromUtf8("你好 {x}\\ \tend\xE2\x80\xA8") + QChar(0xD83D) + QChar(0xDE00), song},
               {QStringLiteral("bold"), arial}};
    p1.markFormat = arial;
    RtfParagraph empty;
    empty.markFormat = arial;
    RtfParagraph p3;
    p3.format.align = RtfAlign::Right;
    p3.runs = {{QStringLiteral("auto"), RtfCharFormat{}}};
    p3.markFormat = RtfCharFormat{};
    doc.paragraphs = {p1, empty, p3};

    const QByteArray rtf = WriteRtf(doc);
    // The name of the charset-134 font is written as \'hh bytes in that font's code page.
    EXPECT_TRUE(rtf.contains("\\'cb\\'ce\\'cc\\'e5")) << "font names in the font's code page";
    RtfDocument back;
    ASSERT_TRUE(ReadRtf(rtf, back));
    ASSERT_EQ(back.paragraphs.size(), 3u);
    EXPECT_EQ(back.paragraphs[0].runs, doc.paragraphs[0].runs);
    EXPECT_EQ(back.paragraphs[0].format, doc.paragraphs[0].format);
    EXPECT_TRUE(back.paragraphs[1].runs.empty());
    // The empty paragraph keeps the 480-twip size of its mark.
    EXPECT_EQ(back.paragraphs[1].markFormat.sizeTwips, 480);
    EXPECT_EQ(back.paragraphs[2].runs, doc.paragraphs[2].runs);
    EXPECT_EQ(back.paragraphs[2].format.align, RtfAlign::Right);
    // Writing the read-back model must give the same bytes, so nothing is lost or reordered
    // between writing and reading.
    EXPECT_EQ(WriteRtf(back), rtf);
}

TEST(TextCodec, FilesByMark)
{
    struct Case {
        QByteArray bytes;
        bool utf8Mark;
        const char* text;
    };
    // FF FE selects UTF-16 little endian, and an odd last byte is dropped. EF BB BF counts as a
    // UTF-8 mark only when utf8Mark is true; otherwise the bytes are read in the legacy encoding,
    // GB18030 here.
    const Case cases[] = {
        {QByteArray("\xFF\xFE"
                    "A\0\x60\x4F",
                    6),
         false, "A你"},
        {QByteArray("\xFF\xFE"
                    "A\0B",
                    5),
         false, "A"}, // odd trailing byte dropped
        {QByteArray("\xFF\xFE", 2), false, ""},
        {QByteArray("\xEF\xBB\xBF\xE4\xBD\xA0"), true, "你"},
        {QByteArray("\xC4\xE3\xBA\xC3"), true, "你好"}, // no mark: GB18030
        {QByteArray("\xC4\xE3"), false, "你"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeTextFile(c.bytes, c.utf8Mark), QString::fromUtf8(c.text)) << c.bytes.toHex().constData();
    // Without the UTF-8 switch the mark is legacy text, not UTF-8.
    EXPECT_NE(DecodeTextFile(QByteArray("\xEF\xBB\xBF\xE4\xBD\xA0"), false), QString::fromUtf8("你"));

    // The legacy encoding is process-wide: Big5 changes how the same kind of bytes decode.
    SetLegacyEncoding("Big5");
    EXPECT_EQ(DecodeTextFile(QByteArray("\xA7\x41"), false), QString::fromUtf8("你"));
    // An unknown name leaves GB18030 as the legacy encoding.
    SetLegacyEncoding("no-such-encoding");
    EXPECT_EQ(LegacyEncoding(), QByteArray("GB18030"));
    // An empty name at the end keeps the setting from reaching later tests.
    SetLegacyEncoding(QByteArray());
}
