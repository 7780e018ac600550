/*
 * Converts between the rich-text model and a QTextDocument in both directions: the To functions
 * turn model formats into Qt formats, the From functions read them back, and BuildTextDocument and
 * ModelFromTextDocument apply them per paragraph and per run. Values Qt cannot hold exactly are
 * stored in the kRtf custom properties, and the From functions read those first, so a read, edit
 * and write round trip keeps them. Qt's own font values are used only for formats that lack those
 * properties.
 */
#include "platform/rtf/RtfTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vx {

void SetRtfLayoutOptions(QTextDocument& doc)
{
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(kRtfTabStop);
    doc.setDefaultTextOption(option);
    doc.setDocumentMargin(0);
}

int TwipsToPixels(int twips)
{
    // Twips divided by 15, since there are 1440 twips and 96 pixels to the inch: 240 twips (12
    // points) give 16 pixels. Anything under 15 twips, including zero or negative values, gives
    // the minimum of 1.
    return std::max(1, 96 * twips / 1440);
}

int SpacingTwipsToPixels(int twips)
{
    // For example, 20 twips give 20 / 15 + 1 = 2 pixels. Zero and negative (condensed) spacing add
    // no pixels.
    return twips > 0 ? twips / 15 + 1 : 0;
}

QTextCharFormat ToTextCharFormat(const RtfCharFormat& f)
{
    QTextCharFormat c;
    if (!f.face.isEmpty())
        c.setFontFamilies(QStringList{f.face});
    // The size is set in pixels rather than points, so the layout measures text the way pages are
    // drawn at 96 pixels per inch.
    c.setProperty(QTextFormat::FontPixelSize, TwipsToPixels(f.sizeTwips));
    c.setFontWeight(f.bold ? 700 : 400);
    c.setFontItalic(f.italic);
    c.setFontUnderline(f.underline);
    c.setFontStyleStrategy(QFont::NoAntialias);
    c.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    c.setFontLetterSpacing(SpacingTwipsToPixels(f.spacingTwips));
    // Automatic colour sets no foreground brush, and FromTextCharFormat reads that as no explicit
    // colour.
    if (!f.autoColor)
        c.setForeground(QColor(ColorrefR(f.color), ColorrefG(f.color), ColorrefB(f.color)));
    c.setProperty(kRtfSizeTwipsProperty, f.sizeTwips);
    c.setProperty(kRtfCharsetProperty, f.charset);
    c.setProperty(kRtfSpacingTwipsProperty, f.spacingTwips);
    return c;
}

RtfCharFormat FromTextCharFormat(const QTextCharFormat& c)
{
    RtfCharFormat f;
    const QStringList families = c.fontFamilies().toStringList();
    if (!families.isEmpty())
        f.face = families.first();
    // The stored twips win when present. Otherwise pixel size times 15 (16 px gives 240) or points
    // times 20, rounded (10.5 pt gives 210), is used. With none of these, sizeTwips keeps the
    // model's default.
    if (c.hasProperty(kRtfSizeTwipsProperty))
        f.sizeTwips = c.intProperty(kRtfSizeTwipsProperty);
    else if (c.hasProperty(QTextFormat::FontPixelSize))
        f.sizeTwips = c.intProperty(QTextFormat::FontPixelSize) * 15;
    else if (c.hasProperty(QTextFormat::FontPointSize))
        f.sizeTwips = int(c.doubleProperty(QTextFormat::FontPointSize) * 20 + 0.5);
    if (c.hasProperty(kRtfCharsetProperty))
        f.charset = c.intProperty(kRtfCharsetProperty);
    if (c.hasProperty(kRtfSpacingTwipsProperty))
        f.spacingTwips = c.intProperty(kRtfSpacingTwipsProperty);
    // Weights are written as 700 or 400, so any weight from 600 up counts as bold.
    f.bold = c.fontWeight() >= 600;
    f.italic = c.fontItalic();
    f.underline = c.fontUnderline();
    // A missing or NoBrush foreground leaves the model's default colour fields, matching what
    // ToTextCharFormat writes for automatic colour.
    if (c.hasProperty(QTextFormat::ForegroundBrush) && c.foreground().style() != Qt::NoBrush) {
        const QColor q = c.foreground().color();
        f.autoColor = false;
        f.color = MakeColorref(q.red(), q.green(), q.blue());
    }
    return f;
}

QTextBlockFormat ToTextBlockFormat(const RtfParagraphFormat& f)
{
    QTextBlockFormat b;
    switch (f.align) {
    case RtfAlign::Center:
        b.setAlignment(Qt::AlignHCenter);
        break;
    case RtfAlign::Right:
        b.setAlignment(Qt::AlignRight);
        break;
    case RtfAlign::Justify:
        b.setAlignment(Qt::AlignJustify);
        break;
    default:
        b.setAlignment(Qt::AlignLeft);
        break;
    }
    b.setProperty(kRtfLineSpacingRuleProperty, f.lineSpacingRule);
    b.setProperty(kRtfLineSpacingProperty, f.lineSpacing);
    // lineSpacing counts twentieths of a line, matching the writer's \sl of lineSpacing * 12: a
    // value of 30 gives 150 % height. At 20 (single) or below, Qt's default height stays. The
    // other rules are kept only as the two properties and do not change Qt's layout.
    if (f.lineSpacingRule == kRtfSpacingMultiple && f.lineSpacing > 20)
        b.setLineHeight(f.lineSpacing * 5, QTextBlockFormat::ProportionalHeight);
    return b;
}

RtfParagraphFormat FromTextBlockFormat(const QTextBlockFormat& b)
{
    RtfParagraphFormat f;
    // Only the horizontal bits are checked. AlignLeft and anything unmatched leave the model's
    // default alignment.
    const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        f.align = RtfAlign::Center;
    else if (a & Qt::AlignRight)
        f.align = RtfAlign::Right;
    else if (a & Qt::AlignJustify)
        f.align = RtfAlign::Justify;
    // intProperty gives 0 for a block without these properties, such as one not made by
    // BuildTextDocument.
    f.lineSpacingRule = b.intProperty(kRtfLineSpacingRuleProperty);
    f.lineSpacing = b.intProperty(kRtfLineSpacingProperty);
    return f;
}

void BuildTextDocument(const RtfDocument& doc, QTextDocument& out)
{
    out.clear();
    out.setDocumentMargin(0);
    QTextCursor cursor(&out);
    // The edit block makes the whole rebuild a single undo step.
    cursor.beginEditBlock();
    bool first = true;
    for (const RtfParagraph& p : doc.paragraphs) {
        const QTextCharFormat mark = ToTextCharFormat(p.markFormat);
        // A cleared document still holds one empty block. The first paragraph therefore takes over
        // that block; inserting a new block instead would leave an extra empty paragraph at the
        // top.
        if (first) {
            cursor.setBlockFormat(ToTextBlockFormat(p.format));
            // The block char format is what an empty paragraph keeps, so its mark format survives
            // the round trip.
            cursor.setBlockCharFormat(mark);
            first = false;
        } else {
            cursor.insertBlock(ToTextBlockFormat(p.format), mark);
        }
        for (const RtfRun& r : p.runs)
            cursor.insertText(r.text, ToTextCharFormat(r.format));
    }
    cursor.endEditBlock();
}

RtfDocument ModelFromTextDocument(const QTextDocument& doc)
{
    RtfDocument model;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        RtfParagraph p;
        p.format = FromTextBlockFormat(b.blockFormat());
        p.markFormat = FromTextCharFormat(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            RtfRun run{frag.text(), FromTextCharFormat(frag.charFormat())};
            // Neighbouring fragments whose Qt formats differ only in ways the model does not keep
            // give equal model formats, so they merge into one run.
            if (!p.runs.empty() && p.runs.back().format == run.format)
                p.runs.back().text += run.text;
            else
                p.runs.push_back(std::move(run));
        }
        model.paragraphs.push_back(std::move(p));
    }
    // The model always holds at least one paragraph, even when no block is valid.
    if (model.paragraphs.empty())
        model.paragraphs.emplace_back();
    return model;
}

} // namespace vx
