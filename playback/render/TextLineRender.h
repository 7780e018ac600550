// Single-line text items into page caches: a strip cut into area-long pages for scrolling, or
// the text broken into pieces that fit the area, one centred piece per page.
#pragma once

#include "program/PageRendererInterface.h"
#include "program/ProgramFolder.h"

#include <QString>

#include <functional>
#include <vector>

namespace vx {

using TextWidthFn = std::function<int(const QString&)>;

// The text of a strip and its length cx. With `isContinue` the text (an empty or zero-width
// text counts as one space) is repeated until it covers `lineLength`; otherwise a length of 0
// counts as 1.
struct StripText {
    QString text;
    int cx = 0;
};
StripText PrepareStripText(const QString& text, bool isContinue, int lineLength, const TextWidthFn& width);

// How a strip of length cx is cut into pages of length L.
struct StripPlan {
    int cx = 0;
    int pages = 0;
    int lastPageLength = 0;
};
StripPlan PlanStrip(int cx, int lineLength);

// The part of the strip that page k shows (x along the strip, len pixels): moving left the
// pages run from the start, moving right from the end, so the first page holds the end.
struct StripSpan {
    int x = 0;
    int len = 0;
};
StripSpan StripPageSpan(const StripPlan& plan, int lineLength, int page, int isLeftMove);
// The continuation page of a continuously scrolling strip: its last L pixels moving left, its
// first L pixels moving right.
StripSpan ContinuationSpan(const StripPlan& plan, int lineLength, int isLeftMove);

// Pieces of text that fit L pixels, broken at any character (never inside a character made of
// two UTF-16 units or of combined marks). `advances` holds the width of each character of
// `chars`; a character wider than L alone is a piece of its own.
struct TextPiece {
    int begin = 0; // index into the character list
    int end = 0;
};
std::vector<TextPiece> BreakIntoPieces(const std::vector<int>& advances, int lineLength);

// The characters (grapheme clusters) of a text as UTF-16 offsets: starts[i] .. starts[i + 1].
std::vector<int> CharacterStarts(const QString& text);

// The single-line text of UserData/<name>.txt: FF FE marks UTF-16LE, anything else is in the
// legacy encoding; line breaks are removed so the lines join into one.
QString ReadSingleLineText(const QByteArray& bytes);

// Renders UserData/<name>.txt of the folder into Temp/<name>.pak. Returns the strip length
// (isLeftMove 1 or 2) or the page count (0); 0 when the text file is missing, the name is not
// an item identifier or the cache cannot be written.
int RenderTextLineToPak(const ProgramFolder& folder, int height, const TextLineStyle& style, const QString& name,
                        int width, int isLeftMove, int isContinue, int rotateValue);

} // namespace vx
