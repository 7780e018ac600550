/*
 * Draws the output window's own still pictures directly into a Surface: the idle tile, test
 * colours, ramps and grids, the wizard's set-up patterns, the point test, the card layout, notices
 * and scaled picture files. Every function draws one whole frame or overlay on the surface it is
 * given and keeps no state, except the idle tile, which is built once. Drawing goes through the
 * platform GDI helpers (Fill, FillRect, DrawLine, SetPixel) or through a QPainter on the surface's
 * image when text or a picture is needed.
 */
#include "playback/output/OutputPatterns.h"

#include "platform/gdi/Draw.h"
#include "platform/sys/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace vx {

namespace {

// Turns antialiasing off for shapes and text so that edges land on whole pixels, as an LED wall
// shows them.
void BeginAliased(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
}

// Returns zero when there is no cell array or the rows or columns are not positive, so callers can
// index cells[0 .. count-1] without checking the layout again.
int CellCount(const CardLayout& layout)
{
    return layout.cells && layout.rows > 0 && layout.columns > 0 ? layout.rows * layout.columns : 0;
}

} // namespace

QFont OutputFont()
{
    LogFont lf;
    lf.face = QStringLiteral("Arial");
    lf.height = -12;
    return MakeFont(lf);
}

const QImage& IdlePatternTile()
{
    // A function-local static, so the tile is painted only on the first call and every later call
    // returns the same image.
    static const QImage tile = [] {
        // A dark blue field with a lighter diagonal band and a small mark: plainly a resting
        // screen, dim enough for a large LED wall.
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(QColor(8, 16, 48));
        QPainter p(&img);
        BeginAliased(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(16, 40, 96));
        p.drawPolygon(QPolygon({QPoint(0, 48), QPoint(48, 0), QPoint(64, 0), QPoint(0, 64)}));
        p.setBrush(QColor(40, 110, 200));
        p.drawRect(28, 28, 8, 8);
        return img;
    }();
    return tile;
}

void FillWithPattern(Surface& target, const QImage& tile)
{
    if (target.IsNull() || tile.isNull())
        return;
    // The copy in RGB32 lets each scan line be read as 32-bit pixels, whatever format the caller's
    // tile has.
    const QImage t = tile.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < target.Height(); ++y) {
        // Each target row y reads tile row y mod the tile's height, and each column x reads tile
        // column x mod its width, so the tile repeats from the top-left corner. For a 64-pixel
        // tile, row 130 uses tile row 2.
        const auto* src = reinterpret_cast<const std::uint32_t*>(t.constScanLine(y % t.height()));
        std::uint32_t* dst = target.Row(y);
        for (int x = 0; x < target.Width(); ++x)
            dst[x] = src[x % t.width()];
    }
}

COLORREF TestColour(const ColourTestParams& params)
{
    // Only the low byte of the level is kept, so it always fits one COLORREF channel.
    const COLORREF level = COLORREF(params.level) & 0xFF;
    // COLORREF keeps red in the low byte, green in the next and blue above it. So for level 200,
    // channel 1 gives 200, channel 2 gives 200 x 0x100 and channel 4 gives 200 in all three. Any
    // other channel gives black.
    switch (params.channel) {
    case 1:
        return level;
    case 2:
        return level * 0x100;
    case 3:
        return level * 0x10000;
    case 4:
        return level * 0x010101;
    default:
        return 0;
    }
}

void DrawGreyRamp(Surface& target, int mask)
{
    const int w = target.Width(), h = target.Height();
    for (int x = 0; x < w; ++x) {
        // The ramp repeats every 256 columns; column 300 has level 44. With mask 5, column 300 is
        // red 44, green 0, blue 44.
        const int level = x % 256;
        const COLORREF c = MakeColorref(mask & 1 ? level : 0, mask & 2 ? level : 0, mask & 4 ? level : 0);
        target.FillRect(Rect{x, 0, x + 1, h}, c);
    }
}

void DrawTestGrid(Surface& target, const GridTestParams& g)
{
    target.Fill(COLORREF(g.backColour));
    const int w = target.Width(), h = target.Height();
    // A spacing of 0 would divide by zero in the line counts below, so it is taken as 1.
    const int spacing = std::max(1, int(g.spacing));
    const Pen pen{PenStyle::Solid, 1, COLORREF(g.lineColour)};
    // The position is worked out in 64 bits before it is cut to int, so a large index times the
    // spacing does not overflow. With spacing 10 and offset 3, line i sits at 10i + 3.
    auto at = [&](int i) { return int(std::int64_t(i) * spacing + g.offset); };
    // Bit 1 draws horizontal lines, h / spacing + 1 of them. With h = 32 and spacing 10 they are
    // at 0, 10, 20 and 30 (plus the offset).
    if (g.flags & 1)
        for (int i = 0; i <= h / spacing; ++i)
            DrawLine(target, 0, at(i), w, at(i), pen);
    if (g.flags & 2)
        for (int i = 0; i <= w / spacing; ++i)
            DrawLine(target, at(i), 0, at(i), h, pen);
    // A diagonal can cross the surface anywhere up to w + h from its corner, so this many steps
    // covers the whole surface.
    const int diagonals = (w + h) / spacing;
    // Bit 4 draws lines from the left edge at y = at(i) up to the top edge at x = at(i). Bit 8
    // draws the same lines mirrored from the right edge. Both ends are one pixel outside the
    // surface, so each line reaches the border.
    if (g.flags & 4)
        for (int i = 0; i <= diagonals; ++i)
            DrawLine(target, -1, at(i), at(i), -1, pen);
    if (g.flags & 8)
        for (int i = 0; i <= diagonals; ++i)
            DrawLine(target, w + 1, at(i), w - at(i), -1, pen);
}

bool DrawSetupPattern(Surface& target, int code, std::intptr_t arg, const CardLayout& layout)
{
    const int w = target.Width();
    switch (code) {
    case 0:
        FillWithPattern(target, IdlePatternTile());
        return true;
    case 1:
        target.Fill(arg == 0 ? 0xFFFFFF : 0);
        return true;
    case 2:
        target.Fill(0xFFFFFF);
        return true;
    case 3: {
        // The colours by arg are red, green, blue and black in COLORREF byte order. An arg outside
        // 0..3 draws nothing, but the code still counts as handled.
        static constexpr COLORREF kColours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0};
        if (arg < 0 || arg > 3)
            return true;
        target.Fill(kColours[arg]);
        return true;
    }
    case 4:
        target.Fill(0);
        if (layout.rows > 0)
            for (int i = 0; i < CellCount(layout); ++i) {
                const CardCell& c = layout.cells[i];
                // A white mark 1 pixel wide and 32 tall in each card's rightmost column, at the
                // card's top.
                const int x = c.x() + c.width() - 1;
                target.FillRect(Rect{x, c.y(), x + 1, c.y() + 32}, 0xFFFFFF);
            }
        return true;
    case 5:
        target.Fill(0);
        if (layout.rows > 0) {
            // arg + 1 rows are lit from the top, clamped to the surface height. So arg 7 lights 8
            // rows and arg -1 lights none.
            const std::intptr_t rows = std::clamp<std::intptr_t>(arg + 1, 0, target.Height());
            target.FillRect(Rect{0, 0, w, int(rows)}, 0xFFFFFF);
        }
        return true;
    default:
        return false;
    }
}

void DrawPointTest(Surface& target, const PointTestParams& p, const CardLayout& layout, int scanLines, bool lit)
{
    target.Fill(0);
    // s is the number of scan bands and step is the height of one band. With a height of 32 and
    // scanLines 3, s is 4 and step is 8, so each point also appears 8, 16 and 24 rows below.
    const int s = std::max(0, scanLines) + 1;
    const int step = p.height / s;
    // Points past the module area cannot be shown; the count is bounded by it.
    const std::int64_t area = std::int64_t(std::max(0, int(p.width))) * std::max(0, int(p.height));
    const std::int64_t count = std::clamp<std::int64_t>(p.count, 0, area);
    for (int i = 0; i < CellCount(layout); ++i) {
        const CardCell& c = layout.cells[i];
        const int right = c.x() + c.width();
        const int left = right - p.width;
        const int top = c.y();
        // The module area is painted in dark red even when its width is not positive, in which
        // case the rectangle is empty and nothing else is drawn for the cell.
        target.FillRect(Rect{left, top, right, top + p.height}, MakeColorref(30, 0, 0));
        if (p.width <= 0)
            continue;
        // With a non-zero phase, whole rows are traced: count rows are white, plus the current row
        // when lit, never more than the height.
        if (p.phase != 0) {
            const std::int64_t d = count + (lit ? 1 : 0);
            target.FillRect(Rect{left, top, right, int(top + std::min<std::int64_t>(d, p.height))}, 0xFFFFFF);
            continue;
        }
        // The lit extra point is added only while points remain in the area, so the loop never
        // goes past width x height points.
        const std::int64_t last = count + (lit && count < area ? 1 : 0);
        for (std::int64_t k = 0; k < last; ++k) {
            // Points run row by row. With a width of 16, point 20 is column 4 of row 1.
            const int col = int(k % p.width), row = int(k / p.width);
            for (int j = 0; j < s; ++j)
                target.SetPixel(left + col, top + row + j * step, 0xFFFFFF);
        }
    }
}

void DrawCardLayout(Surface& target, const CardLayout& layout)
{
    if (target.IsNull())
        return;
    target.Fill(0);
    LogFont lf;
    lf.face = QStringLiteral("宋体");
    lf.height = -12;
    const QFont font = MakeFont(lf);
    const Pen white{PenStyle::Solid, 1, 0xFFFFFF};
    for (int i = 0; i < CellCount(layout); ++i) {
        const CardCell& c = layout.cells[i];
        DrawRectangle(target, Rect{c.x(), c.y(), c.x() + c.width(), c.y() + c.height()}, white, Brush::Hollow());
        // The painter lives only for this cell's label and is ended before the next cell's outline
        // is drawn through the GDI helpers.
        QPainter p(&target.Image());
        BeginAliased(p);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(c.x(), c.y(), c.width(), c.height()), Qt::AlignCenter,
                   QStringLiteral("%1\nW=%2\nH=%3").arg(c.number()).arg(c.width()).arg(c.height()));
    }
}

void DrawNotice(Surface& target, const QString& text, const QFont& font)
{
    if (target.IsNull() || text.isEmpty())
        return;
    const QSize extent = TextExtent(font, text);
    // Centred by the text's extent. A text wider or taller than the surface gets a negative start
    // and overhangs both sides equally.
    DrawText(target, (target.Width() - extent.width()) / 2, (target.Height() - extent.height()) / 2, text, font,
             0xFFFFFF);
}

QImage LoadPictureScaled(const QString& path, int width, int height)
{
    if (path.isEmpty() || width <= 0 || height <= 0)
        return {};
    QFile file;
    // The file is opened only if OpenRegularFile accepts it within kMaxWholeMediaFileBytes, so the
    // decoder never reads an unbounded file.
    if (!OpenRegularFile(path, file, kMaxWholeMediaFileBytes))
        return {};
    // The file's suffix is passed as the format hint, so the reader decodes by extension.
    QImageReader reader(&file, QFileInfo(path).suffix().toLatin1());
    const QImage img = reader.read();
    if (img.isNull())
        return {};
    // The picture is stretched to exactly width x height, ignoring its aspect ratio, and given the
    // surface's RGB32 format.
    return img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

void DrawPicture(Surface& target, const QImage& picture)
{
    if (target.IsNull() || picture.isNull())
        return;
    QPainter p(&target.Image());
    // Drawn unscaled at the top-left, so a picture larger than the surface is cut at its edges.
    p.drawImage(0, 0, picture);
}

} // namespace vx
