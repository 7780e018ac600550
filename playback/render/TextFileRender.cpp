/*
 * Renders a plain-text file into a page cache. The file is decoded, split at CR LF, CR or LF,
 * word-wrapped at the page width with QTextLayout, and cut into pages of LinesPerPage lines each.
 * Every page is filled with the back colour and its lines are drawn, aligned by the DT_ flags. For
 * word style 5 the page is also scattered with one generator shared by all pages, then the page is
 * written.
 */
#include "playback/render/TextFileRender.h"

#include "platform/rtf/TextCodec.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/RegularFile.h"
#include "playback/render/PakWriter.h"
#include "playback/render/TextStyle.h"

#include <QFile>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>

namespace vx {

QStringList WrapTextLines(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    // CR LF comes first in the alternation so a Windows line break splits once, instead of leaving
    // an extra empty paragraph.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(breaks);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& para : paragraphs) {
        // An empty paragraph still yields a line, which keeps blank lines and gives an empty text
        // one page.
        if (para.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(para, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width is at least 1 pixel, so the layout never gets a zero or negative width.
            line.setLineWidth(std::max(width, 1));
            lines << para.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

int LinesPerPage(int pageHeight, int lineHeight)
{
    return lineHeight > 0 ? std::max(1, pageHeight / lineHeight) : 1;
}

int RenderTextFileToPak(const ProgramFolder& folder, const QString& name, const FileItem& item, int width, int height,
                        const TextFileStyle& style)
{
    if (!IsGuidText(name.toStdU16String()) || width <= 0 || height <= 0)
        return 0;
    QByteArray bytes;
    if (!ReadRegularFile(item.FileName.q(), bytes, kMaxWholeMediaFileBytes))
        return 0;
    const QString text = DecodeTextFile(bytes, true);

    const QFont font = MakeTextFont(style.FontName, PointsToFontHeight(style.FontSize), style.Bold != 0,
                                    (style.Italic & 0xFF) != 0, (style.UnderLine & 0xFF) != 0);
    const QFontMetrics fm(font);
    const QStringList lines = WrapTextLines(text, font, width);
    const int lineHeight = std::max(1, fm.height()); // the height of "1"
    const int perPage = LinesPerPage(height, lineHeight);
    const int pages = (int(lines.size()) + perPage - 1) / perPage;

    CPakWriter writer;
    if (!writer.Open(folder.PakPath(name), width, height, style.BackColor, 0))
        return 0;
    Surface page(width, height);
    ScatterRandom random;
    const unsigned align = unsigned(style.AlignStyle);
    for (int p = 0; p < pages; ++p) {
        const int first = p * perPage;
        const int n = std::min(perPage, int(lines.size()) - first);
        page.Fill(style.BackColor);
        // The lines of each page are centred vertically by their own count: 3 lines of 30 on a
        // page 100 high start at 5.
        const int top = style.IsVertical ? (height - n * lineHeight) / 2 : 0;
        for (int i = 0; i < n; ++i) {
            const QString& line = lines[first + i];
            const int w = fm.horizontalAdvance(line);
            int x = 0;
            // DT_CENTER wins over DT_RIGHT; a line wider than the page gets a negative x.
            if (align & DT_CENTER)
                x = (width - w) / 2;
            else if (align & DT_RIGHT)
                x = width - w;
            DrawStyledText(page, x, top + i * lineHeight, line, font, style.FontColor, style.StyleColor,
                           LineWordStyleEffect(style.WordStyle));
        }
        if (style.WordStyle == 5)
            ScatterPage(page, style.BackColor, style.FontColor, random);
        // A failed write returns 0 without committing.
        if (!writer.WritePage(page))
            return 0;
    }
    return writer.Commit(pages) ? pages : 0;
}

} // namespace vx
