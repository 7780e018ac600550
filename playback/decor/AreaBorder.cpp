/*
 * Builds and draws a border around a rectangular area, either as a plain rectangle or as a
 * patterned band that moves around the area on each frame. Setup stores the target surface and the
 * area, given as a fixed rectangle or as live edge values. Build then draws one tile for styles
 * 4-12 and repeats it into a horizontal strip and a vertical strip. Draw moves a shared offset by
 * m_speed and copies four slices of those strips around the area. Setup must come before Build,
 * and Build before Draw; Free puts the style back to 0, which makes Draw do nothing.
 */
#include "playback/decor/AreaBorder.h"

#include "playback/decor/ColorRamp.h"

#include "platform/gdi/Blit.h"
#include "platform/gdi/Draw.h"

#include <QPoint>
#include <algorithm>

namespace vx {
namespace {

// Named colours in COLORREF form, used by the rainbow and block palettes of styles 9-12.
constexpr COLORREF kRed = 0x0000FF, kYellow = 0x00FFFF, kGreen = 0x00FF00, kBlue = 0xFF0000, kCyan = 0xFFFF00,
                   kMagenta = 0xFF00FF, kOrange = 0x007DFF;

struct StyleGeometry {
    int r, t;
};
// For each style, r is the tile period along the band and t is the band thickness, both in pixels;
// styles 0-3 draw no tile, so both values are zero.
constexpr StyleGeometry kGeometry[13] = {
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2, 1}, {8, 1}, {8, 4}, {8, 4}, {6, 4}, {400, 1}, {42, 2}, {56, 2}, {35, 4},
};

} // namespace

void DrawGradientRows(Surface& s, int x, int width, int length, const COLORREF colours[7])
{
    ForEachRampColour(colours, 7, length, [&](int p, COLORREF c) {
        DrawLine(s, x, p, x + width, p, Pen{PenStyle::Solid, 1, c});
    });
}

void DrawGradientColumns(const COLORREF colours[7], Surface& s, int x, int y, int length, int thickness)
{
    ForEachRampColour(colours, 7, length, [&](int p, COLORREF c) {
        DrawLine(s, x + p, y, x + p, y + thickness, Pen{PenStyle::Solid, 1, c});
    });
}

int CAreaBorder::TileLengthOf(int style)
{
    // A style outside 0..12 gives 0 rather than reading past the 13-entry table; ThicknessOf
    // checks the same way.
    return style >= 0 && style <= 12 ? kGeometry[style].r : 0;
}
int CAreaBorder::ThicknessOf(int style)
{
    return style >= 0 && style <= 12 ? kGeometry[style].t : 0;
}

void CAreaBorder::Setup(Surface* target, const Rect& area, float speed)
{
    m_target = target;
    m_rect = area;
    // With no edge pointers, AreaRect falls back to m_rect.
    std::fill(std::begin(m_edges), std::end(m_edges), nullptr);
    // These spans are fixed here, and Build sizes the strips from them, even if the area changes
    // later.
    m_spanWidth = area.Width();
    m_spanHeight = area.Height();
    m_speed = speed;
}

void CAreaBorder::Setup(Surface* target, const int& left, const int& top, const int& right, const int& bottom,
                        float speed)
{
    // The delegated Setup clears m_edges, so the edge addresses have to be stored after it
    // returns.
    Setup(target, Rect{left, top, right, bottom}, speed);
    m_edges[0] = &left;
    m_edges[1] = &top;
    m_edges[2] = &right;
    m_edges[3] = &bottom;
}

Rect CAreaBorder::AreaRect() const
{
    // Each Setup sets all four pointers or none, so testing the first one is enough.
    if (!m_edges[0])
        return m_rect;
    return Rect{*m_edges[0], *m_edges[1], *m_edges[2], *m_edges[3]};
}

void CAreaBorder::Free()
{
    m_horizontalStrip.Reset();
    m_verticalStrip.Reset();
    m_tileLength = m_thickness = 0;
    // Style 0 makes Draw return at once until the next successful Build.
    m_style = 0;
}

int CAreaBorder::Build(int style, COLORREF color)
{
    // Freeing first means that any early return below leaves style 0 and no strips.
    Free();
    if (style < 0 || style > 12 || !m_target || m_spanWidth <= 0 || m_spanHeight <= 0)
        return 0;
    m_style = style;
    m_color = color;
    m_offset = 0.0f;
    if (style < 4)
        return 1;
    const int r = kGeometry[style].r, t = kGeometry[style].t;
    m_tileLength = r;
    m_thickness = t;
    // The tile holds the vertical pattern in its left 2t columns (r rows) and the horizontal
    // pattern in the r columns starting at x = 2t (2t rows).
    Surface tile(2 * t + r, std::max(r, 2 * t));
    DrawTile(tile);
    // This keeps a step below one period; with style 4 (r = 2) and speed 2, the speed becomes 1.
    if (float(r) <= m_speed)
        m_speed = float(r / 2);
    // The strip holds enough whole periods to cover span + t, plus one spare period, so a slice
    // that starts at any offset from 0 to r still fits. Example: span 100, t 4, r 8 gives (111 / 8
    // + 1) * 8 = 112, and 8 + 104 = 112.
    const int across = ((m_spanWidth + t + r - 1) / r + 1) * r;
    const int down = ((m_spanHeight + t + r - 1) / r + 1) * r;
    if (!m_horizontalStrip.Create(across, 2 * t) || !m_verticalStrip.Create(2 * t, down)) {
        Free();
        return 0;
    }
    // The horizontal strip repeats the tile's right part, and the vertical strip repeats its left
    // part.
    for (int x = 0; x < across; x += r)
        BitBlt(m_horizontalStrip, x, 0, r, 2 * t, tile, 2 * t, 0);
    for (int y = 0; y < down; y += r)
        BitBlt(m_verticalStrip, 0, y, 2 * t, r, tile, 0, 0);
    return 1;
}

void CAreaBorder::DrawTile(Surface& tile) const
{
    const int t = m_thickness, r = m_tileLength;
    const Pen pen{PenStyle::Solid, 1, m_color};
    const Brush brush = Brush::Solid(m_color);
    auto shapePen = [](COLORREF c) { return Pen{PenStyle::Solid, 1, c}; };
    switch (m_style) {
    case 4:
        for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(3, 0), QPoint(2, 1)})
            tile.SetPixel(p.x(), p.y(), m_color);
        break;
    case 5:
        DrawLine(tile, 0, 0, 0, 5, pen);
        DrawLine(tile, 1, 3, 1, 8, pen);
        DrawLine(tile, 5, 0, 10, 0, pen);
        DrawLine(tile, 2, 1, 7, 1, pen);
        break;
    case 6:
    case 7:
        // With t = 4, the first two boxes lie in the vertical part (x below 8) and the last two in
        // the horizontal part.
        for (const Rect& b : {Rect{0, 0, 4, 4}, Rect{4, 4, 8, 8}, Rect{12, 0, 16, 4}, Rect{12, 4, 16, 8}}) {
            if (m_style == 6)
                DrawEllipse(tile, b, pen, brush);
            else
                DrawRectangle(tile, b, pen, brush);
        }
        break;
    case 8: {
        const QPoint lines[4][3] = {
            {{3, 0}, {0, 3}, {4, 7}}, {{4, 0}, {7, 3}, {4, 7}}, {{8, 3}, {11, 0}, {15, 4}}, {{8, 4}, {11, 7}, {15, 4}}};
        for (const auto& l : lines)
            DrawPolyline(tile, l, 3, pen);
        break;
    }
    case 9:
    case 10: {
        const COLORREF fwd[7] = {kRed, kYellow, kGreen, kBlue, kCyan, kMagenta, kRed};
        const COLORREF rev[7] = {kRed, kMagenta, kCyan, kBlue, kGreen, kYellow, kRed};
        // The vertical part gets the forward ramp in columns 0..t-1 and the reverse ramp in
        // t..2t-1; the horizontal part gets the reverse ramp on top and the forward ramp below.
        DrawGradientRows(tile, 0, t, r, fwd);
        DrawGradientColumns(fwd, tile, 2 * t, t, r, t);
        DrawGradientRows(tile, t, t, r, rev);
        DrawGradientColumns(rev, tile, 2 * t, 0, r, t);
        break;
    }
    case 11: {
        const COLORREF c[7] = {kRed, kGreen, kOrange, kBlue, kCyan, kYellow, kMagenta};
        for (int i = 0; i < 7; ++i) {
            // Seven blocks, each 8 pixels long, fill the 56-pixel period of style 11.
            DrawRectangle(tile, {0, 8 * i, t, 8 * i + 8}, shapePen(c[i]), Brush::Solid(c[i]));
            DrawRectangle(tile, {2 * t + 8 * i, t, 2 * t + 8 * i + 8, 2 * t}, shapePen(c[i]), Brush::Solid(c[i]));
        }
        for (int i = 0; i < 7; ++i) {
            const COLORREF cr = c[6 - i];
            DrawRectangle(tile, {t, 8 * i, 2 * t, 8 * i + 8}, shapePen(cr), Brush::Solid(cr));
            DrawRectangle(tile, {2 * t + 8 * i, 0, 2 * t + 8 * i + 8, t}, shapePen(cr), Brush::Solid(cr));
        }
        break;
    }
    case 12: {
        const COLORREF a[7] = {kRed, kYellow, kGreen, kBlue, kCyan, kMagenta, kOrange};
        const COLORREF b[7] = {kOrange, kRed, kMagenta, kCyan, kBlue, kGreen, kYellow};
        for (int i = 0; i < 7; ++i) {
            // Seven ellipses, each t across and spaced 5 pixels apart, fill the 35-pixel period of
            // style 12.
            DrawEllipse(tile, {0, 5 * i, t, 5 * i + t}, shapePen(a[i]), Brush::Solid(a[i]));
            DrawEllipse(tile, {5 * i + 2 * t, t, 5 * i + 3 * t, 2 * t}, shapePen(a[i]), Brush::Solid(a[i]));
        }
        for (int i = 0; i < 7; ++i) {
            DrawEllipse(tile, {t, 5 * i, 2 * t, 5 * i + t}, shapePen(b[i]), Brush::Solid(b[i]));
            DrawEllipse(tile, {5 * i + 2 * t, 0, 5 * i + 3 * t, t}, shapePen(b[i]), Brush::Solid(b[i]));
        }
        break;
    }
    default:
        break;
    }
}

int CAreaBorder::Draw()
{
    if (!m_target || m_style == 0)
        return 1;
    if (m_style <= 3) {
        // Style 1 uses a solid pen, style 2 a dashed pen and style 3 a dotted pen, all over a
        // hollow brush.
        const PenStyle ps = m_style == 1 ? PenStyle::Solid : m_style == 2 ? PenStyle::Dash : PenStyle::Dot;
        DrawRectangle(*m_target, AreaRect(), Pen{ps, 1, m_color}, Brush::Hollow());
        return 1;
    }
    // There is no strip when Build failed or Free ran, so nothing is drawn.
    if (m_horizontalStrip.IsNull())
        return 1;
    const int r = m_tileLength, t = m_thickness;
    m_offset += m_speed;
    // This keeps the offset within 0..r, so each slice start (o or r - o) stays inside the spare
    // period of the strip.
    if (m_offset > float(r))
        m_offset -= float(r);
    const int o = int(m_offset);
    const Rect area = AreaRect();
    const int L = area.left, T = area.top, R = area.right, B = area.bottom;
    // Each band is span + t long, so the four bands together also fill the four t x t corners.
    const int across = R - L + t, down = B - T + t;
    // Top band: from L to R + t, using row 0; right band: from T to B + t; bottom band: from L - t
    // to R; left band: from T - t to B. Each corner is covered once. The top band reads from r - o
    // and the bottom band from o, so the pattern moves clockwise. The final 0 makes black
    // transparent.
    TransparentBlt(*m_target, L, T - t, across, t, m_horizontalStrip, r - o, 0, across, t, 0);
    TransparentBlt(*m_target, L - t, B, across, t, m_horizontalStrip, o, t, across, t, 0);
    TransparentBlt(*m_target, L - t, T - t, t, down, m_verticalStrip, 0, o, t, down, 0);
    TransparentBlt(*m_target, R, T, t, down, m_verticalStrip, t, r - o, t, down, 0);
    return 1;
}

} // namespace vx
