// A rich-text document as the RTF layer reads and writes it: paragraphs of runs of equally
// formatted characters. It holds what the program's documents use: fonts with their character
// sets, sizes, bold, italic, underline, colours, character spacing, alignment, line spacing and
// tabs ('\t'); pictures and other embedded objects are not kept.
#pragma once

#include "platform/gdi/Colorref.h"

#include <QString>

#include <vector>

namespace vx {

inline constexpr int kRtfDefaultCharset = 1; // the RTF/LOGFONT "default" character set
inline constexpr int kRtfDefaultSizeTwips = 240;

struct RtfCharFormat {
    QString face;
    int charset = kRtfDefaultCharset;
    int sizeTwips = kRtfDefaultSizeTwips; // character height in twips (1/20 point)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool autoColor = true; // no colour of its own: the viewer's default
    COLORREF color = 0;
    int spacingTwips = 0; // extra space between characters

    bool operator==(const RtfCharFormat&) const = default;
};

enum class RtfAlign { Left = 0, Center = 1, Right = 2, Justify = 3 };

// Line-spacing rules as the rich edit control numbers them; only kRtfSpacingMultiple (spacing
// in twentieths of a line) takes part in the page layout.
inline constexpr int kRtfSpacingSingle = 0;
inline constexpr int kRtfSpacingOneAndHalf = 1;
inline constexpr int kRtfSpacingDouble = 2;
inline constexpr int kRtfSpacingAtLeast = 3;
inline constexpr int kRtfSpacingExactly = 4;
inline constexpr int kRtfSpacingMultiple = 5;

struct RtfParagraphFormat {
    RtfAlign align = RtfAlign::Left;
    int lineSpacingRule = kRtfSpacingSingle;
    int lineSpacing = 0; // rule 5: twentieths of a line (20 single); rules 3, 4: twips

    bool operator==(const RtfParagraphFormat&) const = default;
};

struct RtfRun {
    QString text; // '\t' for tabs, U+2028 for a line break inside the paragraph
    RtfCharFormat format;

    bool operator==(const RtfRun&) const = default;
};

struct RtfParagraph {
    RtfParagraphFormat format;
    std::vector<RtfRun> runs;
    // The format of the paragraph mark (what an empty paragraph is measured with).
    RtfCharFormat markFormat;

    bool operator==(const RtfParagraph&) const = default;
    QString Text() const;
};

struct RtfDocument {
    std::vector<RtfParagraph> paragraphs; // never empty once read: one empty paragraph at least

    bool operator==(const RtfDocument&) const = default;
    QString PlainText() const; // paragraphs joined with '\n'
};

} // namespace vx
