// Rich-text documents into page caches: the document is laid out at the area's width (Qt's
// text layout breaks the lines), each line is cut into runs of equally formatted characters
// that are measured and drawn with the item's text effect, and the lines are stacked into
// pages of the area's height.
#pragma once

#include "platform/gdi/Colorref.h"
#include "playback/render/TextStyle.h"

#include <QFont>
#include <QString>

#include <vector>

class QTextDocument;

namespace vx {

// One run of equally formatted characters of a line.
struct TextRun {
    QString RunText;
    QString FaceName;
    int CharSet = 1;
    int FontHeight = 0; // LOGFONT height: -(96 x twips) / 1440
    int FontWeight = 400;
    bool IsItalic = false;
    bool IsUnderline = false;
    COLORREF RunColor = 0;
    int RunX = 0;
    int RunWidth = 0;
    int RunHeight = 0;
    int CharSpacing = 0; // extra pixels between characters
    bool IsTab = false;
    QFont Font;
};

// True when both runs have the same colour, height, italic, face (exactly), underline, weight
// and character spacing.
bool SameRunFormat(const TextRun& a, const TextRun& b);

// The colour of text without a colour of its own (and of all text under a colour style): the
// editor's default, white, so no text falls onto the near-black key of the pages.
inline constexpr COLORREF kRtfDefaultTextColor = 0xFFFFFF;

// A line of the laid-out document.
struct RtfLine {
    std::vector<TextRun> runs;
    int width = 0;    // RunX + RunWidth of the last run
    int height = 0;   // the largest RunHeight
    double extra = 0; // extra spacing after the line, in line heights
    int offset = 0;   // horizontal offset from the paragraph's alignment
};

// Lays the document out at `layoutWidth` (wrapping at layoutWidth + 4 pixels) and builds its
// lines. With colorStyle other than 0 every run is white.
std::vector<RtfLine> LayoutRtfLines(QTextDocument& doc, int layoutWidth, int colorStyle);

// Renders the RTF file into the page cache `pakPath` at width x height. Returns the pages
// written; 0 when the document cannot be read (the cache is then left as it is) or the cache
// cannot be written.
int RenderRtfToPages(const QString& rtfPath, const QString& pakPath, int width, int height, int isVertical,
                     COLORREF backColor, int wordStyle, COLORREF styleColor, int colorStyle, int rotateValue);
// The same for a document already loaded.
int RenderRtfDocumentToPages(QTextDocument& doc, const QString& pakPath, int width, int height, int isVertical,
                             COLORREF backColor, int wordStyle, COLORREF styleColor, int colorStyle, int rotateValue);

} // namespace vx
