// The border of an area, style 0..12 in the area's colour. Styles 1-3 are a 1-pixel solid,
// dashed or dotted rectangle on the area's outermost pixels; styles 4-12 are patterned bands t
// pixels wide around the outside of the area that run clockwise, Speed pixels per frame. The
// pattern is built once into two strips; each frame costs four keyed copies (black is
// transparent).
#pragma once

#include "platform/gdi/Surface.h"

namespace vx {

class CAreaBorder {
public:
    // The compose surface (screen coordinates) and the area rectangle; Speed starts at 1.
    void Setup(Surface* target, const Rect& area, float speed = 1.0f);
    // As above, with the area's own edges (its Left, Top, Right and Bottom), which must outlive
    // the border: every Draw reads them, so the border follows an area moved or resized while
    // it plays. The strips keep the size of the area when Build ran.
    void Setup(Surface* target, const int& left, const int& top, const int& right, const int& bottom,
               float speed = 1.0f);
    // Builds the tile and strips for styles 4-12; nothing to build for 0-3. 0 for a style
    // outside 0..12, an empty area or a missing target.
    int Build(int style, COLORREF color);
    // Draws the border for this frame (advancing the pattern of styles 4-12).
    int Draw();
    void Free();

    int Style() const { return m_style; }
    int TileLength() const { return m_tileLength; }
    int Thickness() const { return m_thickness; }
    float Speed() const { return m_speed; }
    float Offset() const { return m_offset; }
    const Surface& HorizontalStrip() const { return m_horizontalStrip; }
    const Surface& VerticalStrip() const { return m_verticalStrip; }

    // Period r and band thickness t of a patterned style (0 for the others).
    static int TileLengthOf(int style);
    static int ThicknessOf(int style);

private:
    void DrawTile(Surface& tile) const;
    // The area rectangle as it is now.
    Rect AreaRect() const;

    Surface* m_target = nullptr;
    Rect m_rect;                // the rectangle given to Setup, when no edges are
    const int* m_edges[4] = {}; // the area's left, top, right and bottom, when given
    float m_speed = 1.0f;
    int m_tileLength = 0;
    int m_thickness = 0;
    int m_spanWidth = 0, m_spanHeight = 0;
    Surface m_horizontalStrip;
    Surface m_verticalStrip;
    COLORREF m_color = 0;
    float m_offset = 0.0f;
    int m_style = 0;
};

// Seven-colour gradients across a band, one 1-pixel line per position: rows from (x, p) to
// (x + width, p) for positions p = 0 .. length, and columns from (x + p, y) to (x + p, y + thickness).
void DrawGradientRows(Surface& s, int x, int width, int length, const COLORREF colours[7]);
void DrawGradientColumns(const COLORREF colours[7], Surface& s, int x, int y, int length, int thickness);

} // namespace vx
