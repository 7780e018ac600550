/*
 * Draws every picture the program uses at run time with QPainter, so no image files are loaded.
 * DrawGlyph takes an Art value and a side length s. Each case lays a coloured tile, then white
 * shapes whose coordinates are fractions of s, so one glyph serves any size. DrawArt passes
 * DrawGlyph to vx::art::Picture. TreeImage, AppIcon and the welcome, about and splash pictures all
 * build on DrawArt, mostly with the screen glyph. The larger pictures add a gradient, a field of
 * LED dots that fades out from a centre point, and the product name.
 */
#include "app/ui/Artwork.h"

#include "platform/win/ui/ArtStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

using vx::art::Arrow;
using vx::art::Document;
using vx::art::GlyphPen;
using vx::art::Plus;
using vx::art::Shape;
using vx::art::Tile;

// A small monitor: the LED screen.
void Monitor(QPainter& p, qreal s, bool dots)
{
    // The body spans x 0.2 to 0.8 and y 0.24 to 0.66 of s, the stand runs from 0.66 to 0.76 and
    // the foot sits at 0.78; at s = 32 the body is 19.2 by 13.44 px, placed at (6.4, 7.68).
    p.setPen(GlyphPen(s, 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.24, s * 0.6, s * 0.42), s * 0.04, s * 0.04);
    p.drawLine(QPointF(s * 0.5, s * 0.66), QPointF(s * 0.5, s * 0.76));
    p.drawLine(QPointF(s * 0.36, s * 0.78), QPointF(s * 0.64, s * 0.78));
    // A 5 by 3 grid of dots: centres run from x 0.29 to 0.71 in steps of 0.105 and from y 0.33 to
    // 0.57 in steps of 0.12, all inside the body. The pen is cleared so the dots are only filled.
    if (dots) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                p.drawEllipse(QPointF(s * (0.29 + x * 0.105), s * (0.33 + y * 0.12)), s * 0.025, s * 0.025);
    }
}

// Each case calls Tile first, so its colour is the glyph's background, and then draws over it. The
// painter's pen and brush carry over from one call to the next, so each case sets what it needs
// before it draws.
void DrawGlyph(QPainter& p, Art art, qreal s)
{
    switch (art) {
    case Art::OutputWindow:
        Tile(p, s, QColor(52, 120, 200));
        Monitor(p, s, true);
        break;
    // A vertical double-headed arrow from 0.2 to 0.8, with a bar across the middle.
    case Art::WindowHeight:
        Tile(p, s, QColor(90, 100, 120));
        p.setPen(GlyphPen(s, 0.08));
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.36, s * 0.34));
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.64, s * 0.34));
        p.drawLine(QPointF(s * 0.5, s * 0.8), QPointF(s * 0.36, s * 0.66));
        p.drawLine(QPointF(s * 0.5, s * 0.8), QPointF(s * 0.64, s * 0.66));
        p.drawLine(QPointF(s * 0.24, s * 0.5), QPointF(s * 0.76, s * 0.5));
        break;
    case Art::Play: {
        Tile(p, s, QColor(46, 160, 80));
        p.setPen(GlyphPen(s, 0.04));
        p.setBrush(Qt::white);
        // A triangle pointing right, with its tip at x 0.74 and its base at 0.38, filled white and
        // outlined with the glyph pen.
        Shape(p, s, {{0.38, 0.26}, {0.74, 0.5}, {0.38, 0.74}});
        break;
    }
    case Art::Pause:
        Tile(p, s, QColor(225, 150, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Two bars, each 0.12 s wide, with a 0.12 s gap between them (0.44 to 0.56), centred on
        // 0.5.
        p.drawRoundedRect(QRectF(s * 0.32, s * 0.27, s * 0.12, s * 0.46), s * 0.03, s * 0.03);
        p.drawRoundedRect(QRectF(s * 0.56, s * 0.27, s * 0.12, s * 0.46), s * 0.03, s * 0.03);
        break;
    case Art::Stop:
        Tile(p, s, QColor(205, 60, 55));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.4), s * 0.05, s * 0.05);
        break;
    case Art::Send:
        Tile(p, s, QColor(130, 80, 190));
        p.setPen(GlyphPen(s, 0.06));
        // A translucent white fill (alpha 50) marks the tray, with a downward arrow ending inside
        // it at 0.58.
        p.setBrush(QColor(255, 255, 255, 50));
        p.drawRoundedRect(QRectF(s * 0.22, s * 0.5, s * 0.56, s * 0.26), s * 0.04, s * 0.04);
        p.drawLine(QPointF(s * 0.5, s * 0.18), QPointF(s * 0.5, s * 0.58));
        p.drawLine(QPointF(s * 0.5, s * 0.58), QPointF(s * 0.38, s * 0.46));
        p.drawLine(QPointF(s * 0.5, s * 0.58), QPointF(s * 0.62, s * 0.46));
        break;
    case Art::DeviceLink:
    // DeviceLink and LinkOn draw the same joined links; only LinkOff is grey and pulled apart.
    case Art::LinkOn:
    case Art::LinkOff: {
        const bool off = art == Art::LinkOff;
        Tile(p, s, off ? QColor(150, 150, 150) : QColor(30, 150, 160));
        p.setPen(GlyphPen(s, 0.07));
        p.setBrush(Qt::NoBrush);
        p.save();
        // The links are drawn about the centre, rotated 45 degrees so they lie diagonally. save
        // and restore keep this transform out of any later drawing on the same painter.
        p.translate(s * 0.5, s * 0.5);
        p.rotate(-45);
        // With gap 0 the two 0.4-long pills overlap: one spans -0.36 to 0.04 and the other -0.04
        // to 0.36, so they join. With gap 0.1 they span -0.46 to -0.06 and 0.06 to 0.46, leaving
        // 0.12 s between them. A radius of 0.11, half the 0.22 height, rounds the ends fully.
        const qreal gap = off ? 0.1 : 0.0;
        p.drawRoundedRect(QRectF(s * (-0.36 - gap), -s * 0.11, s * 0.4, s * 0.22), s * 0.11, s * 0.11);
        p.drawRoundedRect(QRectF(s * (-0.04 + gap), -s * 0.11, s * 0.4, s * 0.22), s * 0.11, s * 0.11);
        p.restore();
        break;
    }
    case Art::AddProgram:
        Tile(p, s, QColor(52, 120, 200));
        Document(p, s, 0.22, 0.16, 0.46, 0.62);
        // A plus badge sits at the lower right, over the document.
        Plus(p, s, 0.7, 0.7, 0.18);
        break;
    case Art::AddArea:
        Tile(p, s, QColor(46, 150, 110));
        // A dashed outline stands for an area, with the same plus badge as AddProgram.
        p.setPen(QPen(Qt::white, s * 0.06, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(s * 0.18, s * 0.2, s * 0.52, s * 0.44));
        Plus(p, s, 0.7, 0.7, 0.18);
        break;
    case Art::Copy:
        Tile(p, s, QColor(70, 110, 170));
        vx::art::CopyGlyph(p, s);
        break;
    case Art::Paste:
        Tile(p, s, QColor(150, 110, 60));
        vx::art::PasteGlyph(p, s);
        break;
    case Art::Delete:
        Tile(p, s, QColor(205, 60, 55));
        vx::art::CrossGlyph(p, s);
        break;
    case Art::MoveUp:
        Tile(p, s, QColor(90, 100, 120));
        Arrow(p, s, true);
        break;
    case Art::MoveDown:
        Tile(p, s, QColor(90, 100, 120));
        Arrow(p, s, false);
        break;
    case Art::TreeScreen:
        Tile(p, s, QColor(40, 70, 120));
        Monitor(p, s, true);
        break;
    case Art::TreeProgram:
        Tile(p, s, QColor(52, 120, 200));
        Document(p, s, 0.24, 0.16, 0.52, 0.68);
        // Three text lines on the document; the last is shorter (it ends at 0.56 instead of 0.66).
        p.drawLine(QPointF(s * 0.34, s * 0.36), QPointF(s * 0.66, s * 0.36));
        p.drawLine(QPointF(s * 0.34, s * 0.52), QPointF(s * 0.66, s * 0.52));
        p.drawLine(QPointF(s * 0.34, s * 0.68), QPointF(s * 0.56, s * 0.68));
        break;
    case Art::TreeText:
    case Art::TreeMultiText: {
        Tile(p, s, art == Art::TreeText ? QColor(200, 90, 40) : QColor(180, 60, 120));
        // The pixel size is half the side: at s = 24 the letter is 12 px. TreeText shows "A" and
        // TreeMultiText shows "Ab".
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(int(s * 0.5));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter,
                   art == Art::TreeText ? QStringLiteral("A") : QStringLiteral("Ab"));
        break;
    }
    case Art::TreeFile:
        Tile(p, s, QColor(46, 150, 110));
        p.setPen(GlyphPen(s, 0.05));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(s * 0.2, s * 0.24, s * 0.6, s * 0.52));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s * 0.36, s * 0.4), s * 0.06, s * 0.06);
        // A picture frame holding a sun circle at (0.36, 0.4) and a filled mountain outline along
        // its bottom.
        Shape(p, s, {{0.22, 0.74}, {0.44, 0.5}, {0.58, 0.62}, {0.66, 0.54}, {0.78, 0.74}});
        break;
    case Art::TreeClock:
        Tile(p, s, QColor(60, 90, 170));
        p.setPen(GlyphPen(s, 0.06));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.28, s * 0.28);
        // Clock hands from the centre: a long one straight up (0.18 s) and a short one towards the
        // lower right.
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.32));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.64, s * 0.56));
        break;
    case Art::TreeMirror:
        Tile(p, s, QColor(100, 100, 160));
        // Two narrow documents side by side, split by a vertical line at 0.5.
        Document(p, s, 0.16, 0.26, 0.3, 0.44);
        Document(p, s, 0.54, 0.26, 0.3, 0.44);
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
        break;
    case Art::TreeTable:
        Tile(p, s, QColor(40, 140, 150));
        p.setPen(GlyphPen(s, 0.05));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(s * 0.2, s * 0.24, s * 0.6, s * 0.52));
        p.drawLine(QPointF(s * 0.2, s * 0.41), QPointF(s * 0.8, s * 0.41));
        p.drawLine(QPointF(s * 0.2, s * 0.58), QPointF(s * 0.8, s * 0.58));
        p.drawLine(QPointF(s * 0.4, s * 0.24), QPointF(s * 0.4, s * 0.76));
        p.drawLine(QPointF(s * 0.6, s * 0.24), QPointF(s * 0.6, s * 0.76));
        break;
    case Art::TreeTimer:
        Tile(p, s, QColor(200, 120, 30));
        p.setPen(GlyphPen(s, 0.06));
        p.setBrush(Qt::NoBrush);
        // An hourglass: top and bottom bars joined by two crossing diagonals.
        p.drawLine(QPointF(s * 0.3, s * 0.2), QPointF(s * 0.7, s * 0.2));
        p.drawLine(QPointF(s * 0.3, s * 0.8), QPointF(s * 0.7, s * 0.8));
        p.drawLine(QPointF(s * 0.34, s * 0.2), QPointF(s * 0.66, s * 0.8));
        p.drawLine(QPointF(s * 0.66, s * 0.2), QPointF(s * 0.34, s * 0.8));
        break;
    case Art::CaptureOff:
    case Art::CaptureOn:
        // Red when capturing, grey when not. The monitor is drawn without dots, and the white dot
        // lands at the body's middle (0.24 + 0.42 / 2 = 0.45).
        Tile(p, s, art == Art::CaptureOn ? QColor(205, 60, 55) : QColor(150, 150, 150));
        Monitor(p, s, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s * 0.5, s * 0.45), s * 0.08, s * 0.08);
        break;
    }
}

} // namespace

QPixmap DrawArt(Art art, int size)
{
    // The lambda captures art by value, so the value it draws stays fixed for the callback.
    return vx::art::Picture(size, [art](QPainter& p, qreal s) { DrawGlyph(p, art, s); });
}

QPixmap TreeImage(int index, int size)
{
    // The order follows TreeImage's index: 0 screen, 1 program, then the area types. Any index
    // outside 0..8 falls back to 1, so -1 or 9 both give the program image.
    static const Art kTree[] = {Art::TreeScreen, Art::TreeProgram, Art::TreeText,  Art::TreeMultiText, Art::TreeFile,
                                Art::TreeClock,  Art::TreeMirror,  Art::TreeTable, Art::TreeTimer};
    if (index < 0 || index >= int(std::size(kTree)))
        index = 1;
    return DrawArt(kTree[index], size);
}

QIcon AppIcon()
{
    QIcon icon;
    // Six sizes go into the icon, so Qt can choose the closest one for each place it is shown.
    for (int s : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(DrawArt(Art::TreeScreen, s));
    return icon;
}

QPixmap WelcomePicture(bool chinese, QSize size)
{
    // The pixmap starts with undefined content; the gradient fill over its whole rect must come
    // first.
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, size.width(), size.height());
    bg.setColorAt(0, QColor(18, 32, 58));
    bg.setColorAt(1, QColor(34, 74, 120));
    p.fillRect(pm.rect(), bg);
    // A field of LED dots, brighter towards the middle.
    const int step = 14;
    // Dots every 14 px, starting 7 px in. The alpha is 90 - 260 * (dx² + dy²), measured from the
    // horizontal centre at 40% of the height. At that point the alpha is 90; at a side edge (dx =
    // 0.5) it is 25; it reaches 0 once dx² + dy² is at least about 0.346.
    for (int y = step / 2; y < size.height(); y += step)
        for (int x = step / 2; x < size.width(); x += step) {
            const qreal dx = (x - size.width() / 2.0) / size.width();
            const qreal dy = (y - size.height() * 0.4) / size.height();
            const int a = std::max(0, int(90 - 260 * (dx * dx + dy * dy)));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 200, 255, a));
            p.drawEllipse(QPointF(x, y), 2.2, 2.2);
        }
    const QPixmap logo = DrawArt(Art::TreeScreen, 96);
    // The 96 px logo is centred horizontally with its top at 18% of the height. The title starts
    // 110 px below that: 96 for the logo plus a 14 px gap.
    p.drawPixmap((size.width() - 96) / 2, int(size.height() * 0.18), logo);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    const QRectF titleRect(0, size.height() * 0.18 + 110, size.width(), 44);
    p.drawText(titleRect, Qt::AlignCenter, QStringLiteral("LED Vexalo"));
    // For the Chinese line a CJK font is asked for, since DejaVu Sans has no Chinese glyphs.
    QFont line(chinese ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("DejaVu Sans"));
    line.setPixelSize(18);
    p.setFont(line);
    p.setPen(QColor(190, 220, 250));
    p.drawText(QRectF(0, titleRect.bottom() + 8, size.width(), 30), Qt::AlignCenter,
               chinese ? QStringLiteral("欢迎使用 LED 全彩显示屏控制系统")
                       : QStringLiteral("Welcome to the full-colour LED screen control system"));
    return pm;
}

namespace {

// A field of LED dots over `rect`, brightest around `centre`.
void LedField(QPainter& p, const QRectF& rect, QPointF centre, int step, QColor colour)
{
    // Same scheme as the welcome dots, but scaled to rect and centre. The alpha is 140 - 380 *
    // (dx² + dy²) and drops to 0 past about 0.368. colour is a by-value copy, so setAlpha changes
    // only the local copy. The dot radius is 0.17 step: 1.7 px at step 10.
    p.setPen(Qt::NoPen);
    for (qreal y = rect.top() + step / 2.0; y < rect.bottom(); y += step)
        for (qreal x = rect.left() + step / 2.0; x < rect.right(); x += step) {
            const qreal dx = (x - centre.x()) / rect.width();
            const qreal dy = (y - centre.y()) / rect.height();
            colour.setAlpha(std::max(0, int(140 - 380 * (dx * dx + dy * dy))));
            p.setBrush(colour);
            p.drawEllipse(QPointF(x, y), step * 0.17, step * 0.17);
        }
}

// The product name in white, bold, centred in `rect`.
void ProductName(QPainter& p, const QRectF& rect, int pixelSize)
{
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(pixelSize);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(rect, Qt::AlignCenter, QStringLiteral("LED Vexalo"));
}

} // namespace

QImage AboutPicture()
{
    // RGB32 has no alpha channel; the gradient covers every pixel. 164 is half of the 328 width,
    // so the 64 px logo drawn at x 132 is centred.
    QImage image(328, 200, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, image.height());
    bg.setColorAt(0, QColor(12, 40, 78));
    bg.setColorAt(1, QColor(20, 92, 140));
    p.fillRect(image.rect(), bg);
    LedField(p, image.rect(), QPointF(164, 90), 10, QColor(120, 210, 255));
    p.drawPixmap(164 - 32, 30, DrawArt(Art::TreeScreen, 64));
    ProductName(p, QRectF(0, 110, image.width(), 40), 26);
    return image;
}

QImage SplashPicture()
{
    // A premultiplied ARGB image is filled transparent first, so everything outside the rounded
    // panel stays clear.
    QImage image(620, 420, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(20, 20, 580, 380);
    QLinearGradient bg(panel.topLeft(), panel.bottomRight());
    bg.setColorAt(0, QColor(16, 30, 60));
    bg.setColorAt(1, QColor(30, 84, 136));
    QPainterPath shape;
    shape.addRoundedRect(panel, 36, 36);
    p.fillPath(shape, bg);
    // The clip keeps LED dots out of the transparent corners. It is turned off again before the
    // logo and text are drawn.
    p.setClipPath(shape);
    LedField(p, panel, QPointF(310, 170), 16, QColor(90, 200, 255));
    p.setClipping(false);
    // 310 is half of the 620 width, so the 128 px logo drawn at x 246 is centred.
    p.drawPixmap(310 - 64, 80, DrawArt(Art::TreeScreen, 128));
    ProductName(p, QRectF(0, 230, image.width(), 56), 40);
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(18);
    p.setFont(line);
    p.setPen(QColor(190, 220, 250));
    p.drawText(QRectF(0, 296, image.width(), 30), Qt::AlignCenter, QStringLiteral("V3.0.3"));
    return image;
}
