// One cell of a grid: its text and look, and its part in a merged range.
#pragma once

#include "platform/gdi/Colorref.h"
#include "platform/gdi/LogFont.h"
#include "platform/grid/CellRange.h"

#include <QString>

namespace vx {

struct GridCell {
    QString text;
    LogFont font = DefaultGuiLogFont();
    unsigned format = 0; // DT_* flags of the text
    COLORREF textColor = 0;
    COLORREF backColor = 0xFFFFFF;
    // Merging marks every cell of the range hidden (the top-left cell too); the top-left cell
    // holds the range, the others hold the unset range and name the top-left cell as owner.
    bool hidden = false;
    CellRange merge;
    int ownerRow = -1, ownerCol = -1;

    // True for a cell that a merged range covers and whose top-left cell lies elsewhere: it
    // draws nothing.
    bool IsCovered() const { return hidden && merge.Count() < 2; }
};

} // namespace vx
