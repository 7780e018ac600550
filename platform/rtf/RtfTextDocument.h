// The rich-text model in Qt's text document, for editing and for Qt's line breaking.
//
// Character formats carry the model's values as properties of their own (size in twips,
// character set, spacing in twips, automatic colour), so a document read, edited and written
// again keeps them exactly; the Qt font of each format is the one our pages are drawn with: 96
// pixels per inch (twips / 15 pixels), no antialiasing, spacing of twips / 15 + 1 pixels when
// the spacing is above 0.
#pragma once

#include "platform/rtf/RtfModel.h"

#include <QTextCharFormat>

class QTextDocument;
class QTextBlockFormat;

namespace vx {

enum RtfTextProperty {
    kRtfSizeTwipsProperty = QTextFormat::UserProperty + 0x5201,
    kRtfCharsetProperty,
    kRtfSpacingTwipsProperty,
    kRtfLineSpacingRuleProperty,
    kRtfLineSpacingProperty,
};

// Tab stops lie every this many pixels from the start of a line.
inline constexpr int kRtfTabStop = 48;

// The layout of rich text wherever it is shown or rendered: no document margin, lines broken
// at word boundaries (inside a word longer than the line), tab stops every kRtfTabStop pixels.
// The editor and the page renderer both use it, so the editor breaks lines where pages do.
void SetRtfLayoutOptions(QTextDocument& doc);

// Pixels at 96 DPI of a height in twips (truncated, at least 1).
int TwipsToPixels(int twips);
// Extra pixels between characters of a spacing in twips: twips / 15 + 1 above 0, else 0.
int SpacingTwipsToPixels(int twips);

QTextCharFormat ToTextCharFormat(const RtfCharFormat& f);
RtfCharFormat FromTextCharFormat(const QTextCharFormat& f);
QTextBlockFormat ToTextBlockFormat(const RtfParagraphFormat& f);
RtfParagraphFormat FromTextBlockFormat(const QTextBlockFormat& f);

// Replaces the document's content with the model (document margin 0).
void BuildTextDocument(const RtfDocument& doc, QTextDocument& out);
// The model of a text document.
RtfDocument ModelFromTextDocument(const QTextDocument& doc);

} // namespace vx
