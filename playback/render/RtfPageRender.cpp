/*
 * Turns a rich-text document into a page cache. LayoutRtfLines lets Qt wrap the document to the
 * area's width, then rebuilds each wrapped line as runs of equal format. Each run is measured with
 * a cached font and placed left to right; tabs become gaps up to the next stop, and Arabic spans
 * are reordered. Paragraph alignment then sets each line's offset. RenderRtfDocumentToPages stacks
 * the lines onto pages of the layout height and starts a new page when a line does not fit. It
 * writes each page through CPakWriter, rotated when asked.
 */
#include "playback/render/RtfPageRender.h"

#include "platform/gdi/Blit.h"
#include "platform/rtf/RtfTextDocument.h"
#include "playback/render/PakWriter.h"
#include "playback/render/TextStyle.h"
#include "program/RichEditFile.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace vx {

// CharSet is not compared here; where runs are merged, it is checked separately.
bool SameRunFormat(const TextRun& a, const TextRun& b)
{
    return a.RunColor == b.RunColor && a.FontHeight == b.FontHeight && a.IsItalic == b.IsItalic &&
        a.FaceName == b.FaceName && a.IsUnderline == b.IsUnderline && a.FontWeight == b.FontWeight &&
        a.CharSpacing == b.CharSpacing;
}

namespace {

class FontCache {
public:
    const QFont& Get(const TextRun& r)
    {
        // The key holds every field the font is made from, so equal formats share one QFont.
        const QString key = r.FaceName + QLatin1Char('|') + QString::number(r.FontHeight) + QLatin1Char('|') +
            QString::number(r.FontWeight) + QLatin1Char('|') + QString::number(r.IsItalic) +
            QString::number(r.IsUnderline) + QLatin1Char('|') + QString::number(r.CharSpacing);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end())
            it = m_fonts.insert(
                key,
                MakeTextFont(r.FaceName, r.FontHeight, r.FontWeight >= 700, r.IsItalic, r.IsUnderline, r.CharSpacing));
        return *it;
    }

private:
    QHash<QString, QFont> m_fonts;
};

TextRun RunOfFormat(const RtfCharFormat& f, int colorStyle)
{
    TextRun r;
    r.FaceName = f.face.left(31);
    r.CharSet = f.charset;
    // Twips to pixels at 96 per inch, negated as a character height: 240 twips gives
    // -(96*240)/1440 = -16.
    r.FontHeight = -(96 * f.sizeTwips) / 1440;
    r.FontWeight = f.bold ? 700 : 400;
    r.IsItalic = f.italic;
    r.IsUnderline = f.underline;
    // Any non-zero colorStyle, or an automatic colour, gives the default text colour.
    r.RunColor = colorStyle != 0 || f.autoColor ? kRtfDefaultTextColor : f.color;
    r.CharSpacing = SpacingTwipsToPixels(f.spacingTwips);
    return r;
}

void Measure(TextRun& r, FontCache& fonts, const QString& text)
{
    r.Font = fonts.Get(r);
    const QFontMetrics fm(r.Font);
    r.RunWidth = fm.horizontalAdvance(text);
    r.RunHeight = fm.height();
}

// Runs of Arabic text (character set 178) run right to left: a sequence of two or more is laid
// out in reverse order within its span, and each trades its leading and trailing blanks.
void ReverseRightToLeft(std::vector<TextRun>& runs)
{
    auto rtl = [](const TextRun& r) { return r.CharSet == 178; };
    for (TextRun& r : runs) {
        if (!rtl(r))
            continue;
        const QString& t = r.RunText;
        int lead = 0, trail = 0;
        // Counts leading and trailing blanks, and trail stops at lead so an all-blank run is not
        // counted twice. For example, "  ab " becomes " ab  ".
        while (lead < t.size() && t[lead] == QLatin1Char(' '))
            ++lead;
        while (trail < t.size() - lead && t[t.size() - 1 - trail] == QLatin1Char(' '))
            ++trail;
        r.RunText =
            QString(trail, QLatin1Char(' ')) + t.mid(lead, t.size() - lead - trail) + QString(lead, QLatin1Char(' '));
    }
    for (size_t i = 0; i < runs.size();) {
        size_t j = i;
        while (j < runs.size() && rtl(runs[j]))
            ++j;
        // A lone right-to-left run keeps its place. For a span of two or more, the runs are placed
        // from the span's start in reverse order: widths 30 and 20 starting at x 10 become the
        // 20-wide run at 10 and the 30-wide run at 30.
        if (j - i >= 2) {
            int x = runs[i].RunX;
            for (size_t k = j; k-- > i;) {
                runs[k].RunX = x;
                x += runs[k].RunWidth;
            }
        }
        // Moves past the span, or on by one when the run is not right-to-left.
        i = j > i ? j : i + 1;
    }
}

} // namespace

std::vector<RtfLine> LayoutRtfLines(QTextDocument& doc, int layoutWidth, int colorStyle)
{
    SetRtfLayoutOptions(doc);
    // The wrap width is four pixels wider than layoutWidth; lines are still aligned within
    // layoutWidth.
    doc.setTextWidth(layoutWidth + 4);
    doc.documentLayout()->documentSize(); // lays the whole document out

    FontCache fonts;
    std::vector<RtfLine> lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // The format of every character of the block, by fragment.
        std::vector<RtfCharFormat> formats;
        // The index into formats for each character of the block; a character that no fragment
        // covers keeps index 0.
        std::vector<int> formatOf(size_t(text.size()), 0);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            formats.push_back(FromTextCharFormat(frag.charFormat()));
            const int from = frag.position() - block.position();
            for (int k = 0; k < frag.length() && from + k < text.size(); ++k)
                formatOf[size_t(from + k)] = int(formats.size()) - 1;
        }
        const RtfCharFormat markFormat = FromTextCharFormat(block.charFormat());
        const RtfParagraphFormat para = FromTextBlockFormat(block.blockFormat());
        // With multiple spacing, lineSpacing 30 gives (30-20)/20 = 0.5 of extra line height; 20 or
        // less gives 0.
        const double extra =
            para.lineSpacingRule == kRtfSpacingMultiple ? std::max(0.0, (para.lineSpacing - 20) / 20.0) : 0.0;

        QTextLayout* layout = block.layout();
        // A block with no layout or no lines still makes one line.
        const int lineCount = std::max(1, layout ? layout->lineCount() : 0);
        for (int li = 0; li < lineCount; ++li) {
            int start = 0, len = 0;
            if (layout && layout->lineCount() > 0) {
                const QTextLine tl = layout->lineAt(li);
                start = tl.textStart();
                len = std::min(tl.textLength(), int(text.size()) - start);
            }
            // A line break inside the paragraph is not drawn.
            while (len > 0 && text[start + len - 1] == QChar::LineSeparator)
                --len;
            RtfLine line;
            line.extra = extra;
            if (len == 0 || (len == 1 && text[start] == QLatin1Char('\t'))) {
                // An empty line (or a lone tab) is as high and wide as a digit of its font.
                const bool own = start < text.size();
                TextRun r = RunOfFormat(own ? formats[size_t(formatOf[size_t(start)])] : markFormat, colorStyle);
                Measure(r, fonts, QStringLiteral("0"));
                line.runs.push_back(r);
            } else {
                std::vector<TextRun>& runs = line.runs;
                bool open = false;
                auto close = [&] {
                    if (!open)
                        return;
                    TextRun& r = runs.back();
                    r.RunX = runs.size() > 1 ? runs[runs.size() - 2].RunX + runs[runs.size() - 2].RunWidth : 0;
                    if (r.IsTab) {
                        r.Font = fonts.Get(r);
                        r.RunHeight = 1;
                        // A tab reaches the next multiple of kRtfTabStop, so at RunX 0 it is one
                        // full stop wide.
                        r.RunWidth = kRtfTabStop - r.RunX % kRtfTabStop;
                    } else {
                        Measure(r, fonts, r.RunText);
                    }
                    open = false;
                };
                for (int k = 0; k < len; ++k) {
                    const QChar c = text[start + k];
                    const bool last = k == len - 1;
                    if (c == QChar::LineSeparator)
                        continue;
                    if (c == QLatin1Char('\t') && last)
                        break;
                    TextRun r = RunOfFormat(formats[size_t(formatOf[size_t(start + k)])], colorStyle);
                    if (c == QLatin1Char('\t')) {
                        close();
                        r.IsTab = true;
                        runs.push_back(r);
                        open = true;
                        close();
                        continue;
                    }
                    // A character with the same character set and format as the open run extends
                    // it; anything else closes that run and starts a new one.
                    if (open && runs.back().CharSet == r.CharSet && SameRunFormat(runs.back(), r)) {
                        runs.back().RunText += c;
                    } else {
                        close();
                        r.RunText = c;
                        runs.push_back(r);
                        open = true;
                    }
                }
                close();
                // When every character was skipped, the line still gets a run the size of a digit.
                if (runs.empty()) {
                    TextRun r = RunOfFormat(formats[size_t(formatOf[size_t(start)])], colorStyle);
                    Measure(r, fonts, QStringLiteral("0"));
                    runs.push_back(r);
                }
                ReverseRightToLeft(runs);
            }
            const TextRun& lastRun = line.runs.back();
            // The width runs to the right end of the last run, and the height is that of the
            // tallest run.
            line.width = lastRun.RunX + lastRun.RunWidth;
            for (const TextRun& r : line.runs)
                line.height = std::max(line.height, r.RunHeight);
            // A line wider than layoutWidth gets a negative offset when it is right or centre
            // aligned.
            if (para.align == RtfAlign::Right)
                line.offset = layoutWidth - line.width;
            else if (para.align == RtfAlign::Center)
                line.offset = (layoutWidth - line.width) / 2;
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

int RenderRtfToPages(const QString& rtfPath, const QString& pakPath, int width, int height, int isVertical,
                     COLORREF backColor, int wordStyle, COLORREF styleColor, int colorStyle, int rotateValue)
{
    QTextDocument doc;
    if (!LoadRichEditFromFile(doc, rtfPath))
        return 0;
    return RenderRtfDocumentToPages(doc, pakPath, width, height, isVertical, backColor, wordStyle, styleColor,
                                    colorStyle, rotateValue);
}

int RenderRtfDocumentToPages(QTextDocument& doc, const QString& pakPath, int width, int height, int isVertical,
                             COLORREF backColor, int wordStyle, COLORREF styleColor, int colorStyle, int rotateValue)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Only rotations 1 to 3 are used, and 1 and 3 swap width and height. For a 200x50 area with
    // rotateValue 1, lines wrap at 50 pixels and each page is 50x200 before it is turned onto a
    // 200x50 page.
    const int rotate = rotateValue >= 1 && rotateValue <= 3 ? rotateValue : 0;
    const bool turned = rotate == 1 || rotate == 3;
    const int W = turned ? height : width;
    const int H = turned ? width : height;

    CPakWriter writer;
    // The header records the area's own size, not the size of the turned layout.
    if (!writer.Open(pakPath, width, height, backColor, 0))
        return 0;
    const std::vector<RtfLine> lines = LayoutRtfLines(doc, W, colorStyle);

    Surface text(W, H);
    Surface page(W, H);
    Surface turnedPage;
    if (rotate)
        turnedPage.Create(width, height);
    text.Fill(backColor);

    int pages = 0;
    bool ok = true;
    // Copies the text buffer onto a fresh page, writes it and clears the buffer. With centre and
    // isVertical set, the text is moved down by half the unused height: used 60 on H 100 starts it
    // at 20. A failed write clears ok, which stops the loop.
    auto flush = [&](int used, bool centre) {
        page.Fill(backColor);
        BitBlt(page, 0, centre && isVertical ? (H - used) / 2 : 0, W, H, text, 0, 0);
        if (rotate) {
            RotateOntoPage(turnedPage, page, 0, 0, W, H, rotate);
            ok = ok && writer.WritePage(turnedPage);
        } else {
            ok = ok && writer.WritePage(page);
        }
        text.Fill(backColor);
        ++pages;
    };
    auto drawLine = [&](const RtfLine& line, int bottom) {
        for (const TextRun& r : line.runs)
            if (!r.IsTab)
                DrawStyledText(text, r.RunX + line.offset, bottom - r.RunHeight, r.RunText, r.Font, r.RunColor,
                               styleColor, wordStyle);
    };

    int y = 0;
    int onPage = 0;
    for (size_t k = 0; k < lines.size() && ok; ++k) {
        const RtfLine& line = lines[k];
        int yNew = y + line.height;
        // A line that does not fit first closes a non-empty page, then is tried again at the top
        // of the next page.
        if (yNew > H) {
            if (onPage > 0) {
                flush(y, true);
                onPage = 0;
                y = 0;
                yNew = line.height;
            }
            if (yNew > H) {
                // A line higher than the page is a page of its own, cut at the bottom or centred.
                const int bottom = isVertical ? yNew + (H - yNew) / 2 : yNew;
                drawLine(line, bottom);
                flush(0, false);
                y = 0;
                onPage = 0;
                continue;
            }
        }
        drawLine(line, yNew);
        ++onPage;
        // The next line starts below this one plus its extra spacing, cut to whole pixels: height
        // 20 with extra 0.5 gives 30.
        y = int(yNew + line.height * line.extra);
    }
    if (ok && onPage > 0)
        flush(y, true);
    if (!ok)
        return 0;
    // Returns 0 unless every page was written and the cache was committed.
    return writer.Commit(pages) ? pages : 0;
}

} // namespace vx
