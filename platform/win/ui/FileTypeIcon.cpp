/*
 * Picks the icon for a file's type from the extension alone, through Qt's MIME database. It
 * reduces the type to one of six kinds, or the generic one, and prefers the icon theme's picture.
 * Failing that, it draws a sheet with a mark for the kind at 16 and 32 pixels.
 */
#include "platform/win/ui/FileTypeIcon.h"

#include "platform/win/ui/ArtStyle.h"

#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace vx {
namespace {

const QString kGeneric = QStringLiteral("application-x-generic");

QMimeType TypeOf(const QString& path)
{
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
}

// A sheet with a folded corner and, on it, the mark of the kind in the kind's colour.
void DrawKind(QPainter& p, qreal s, const QString& kind)
{
    // All coordinates are fractions of the side `s`, and the pen is never thinner than one pixel.
    p.setPen(QPen(QColor(110, 110, 110), std::max<qreal>(1, s * 0.04)));
    p.setBrush(Qt::white);
    art::Shape(p, s, {{0.18, 0.06}, {0.6, 0.06}, {0.82, 0.28}, {0.82, 0.94}, {0.18, 0.94}});
    // These two lines draw the fold of the corner cut out of the sheet's outline.
    p.drawLine(QPointF(s * 0.6, s * 0.06), QPointF(s * 0.6, s * 0.28));
    p.drawLine(QPointF(s * 0.6, s * 0.28), QPointF(s * 0.82, s * 0.28));

    const qreal pen = std::max<qreal>(1, s * 0.06);
    const QRectF mark(s * 0.28, s * 0.4, s * 0.44, s * 0.44);
    if (kind == QLatin1String("text-x-generic") || kind == QLatin1String("x-office-document")) {
        const bool rich = kind != QLatin1String("text-x-generic");
        const QColor lines[4] = {rich ? QColor(200, 60, 60) : QColor(90, 90, 90), QColor(90, 90, 90),
                                 rich ? QColor(40, 110, 200) : QColor(90, 90, 90), QColor(90, 90, 90)};
        for (int i = 0; i < 4; ++i) {
            p.setPen(QPen(lines[i], pen));
            // Lines sit at 0, 0.29, 0.57 and 0.86 of the mark's height. Odd lines end 0.1 * s
            // short, like ragged text.
            const qreal y = mark.top() + mark.height() * i / 3.5;
            p.drawLine(QPointF(mark.left(), y), QPointF(mark.right() - (i % 2) * s * 0.1, y));
        }
    } else if (kind == QLatin1String("x-office-spreadsheet")) {
        p.setPen(QPen(QColor(30, 130, 60), pen));
        p.setBrush(QColor(200, 235, 205));
        p.drawRect(mark);
        // Two inner lines each way divide the square into a 3 x 3 table.
        for (int i = 1; i < 3; ++i) {
            p.drawLine(QPointF(mark.left(), mark.top() + mark.height() * i / 3),
                       QPointF(mark.right(), mark.top() + mark.height() * i / 3));
            p.drawLine(QPointF(mark.left() + mark.width() * i / 3, mark.top()),
                       QPointF(mark.left() + mark.width() * i / 3, mark.bottom()));
        }
    } else if (kind == QLatin1String("image-x-generic")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 190, 240));
        p.drawRect(mark);
        p.setBrush(QColor(40, 140, 70));
        QPainterPath hills;
        hills.moveTo(mark.bottomLeft());
        hills.lineTo(mark.left() + mark.width() * 0.4, mark.top() + mark.height() * 0.4);
        hills.lineTo(mark.left() + mark.width() * 0.65, mark.top() + mark.height() * 0.7);
        hills.lineTo(mark.left() + mark.width() * 0.8, mark.top() + mark.height() * 0.55);
        hills.lineTo(mark.bottomRight());
        hills.closeSubpath();
        p.drawPath(hills);
    } else if (kind == QLatin1String("video-x-generic")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 70));
        p.drawRect(mark);
        p.setBrush(Qt::white);
        QPainterPath play;
        play.moveTo(mark.left() + mark.width() * 0.35, mark.top() + mark.height() * 0.25);
        play.lineTo(mark.left() + mark.width() * 0.75, mark.center().y());
        play.lineTo(mark.left() + mark.width() * 0.35, mark.top() + mark.height() * 0.75);
        play.closeSubpath();
        p.drawPath(play);
    } else if (kind == QLatin1String("audio-x-generic")) {
        p.setPen(QPen(QColor(130, 60, 170), pen));
        p.setBrush(QColor(130, 60, 170));
        p.drawEllipse(QPointF(mark.left() + mark.width() * 0.3, mark.bottom() - mark.height() * 0.15),
                      mark.width() * 0.16, mark.height() * 0.12);
        const qreal stem = mark.left() + mark.width() * 0.44;
        p.drawLine(QPointF(stem, mark.bottom() - mark.height() * 0.15), QPointF(stem, mark.top()));
        p.drawLine(QPointF(stem, mark.top()), QPointF(mark.right(), mark.top() + mark.height() * 0.2));
    }
}

} // namespace

QString FileTypeIconName(const QString& path)
{
    const QMimeType type = TypeOf(path);
    const QString generic = type.genericIconName();
    // Only these six kinds are kept; every other type is reported as application-x-generic.
    for (const char* kind : {"text-x-generic", "x-office-document", "x-office-spreadsheet", "image-x-generic",
                             "video-x-generic", "audio-x-generic"})
        if (generic == QLatin1String(kind))
            return generic;
    return kGeneric;
}

QIcon FileTypeIcon(const QString& path)
{
    const QString kind = FileTypeIconName(path);
    // The theme is tried first for the type's own icon, then for the kind's icon.
    for (const QString& name : {TypeOf(path).iconName(), kind})
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    QIcon icon;
    // The generic kind matches no branch of DrawKind, so its picture is the bare sheet.
    for (int size : {16, 32})
        icon.addPixmap(art::Picture(size, [&kind](QPainter& p, qreal s) { DrawKind(p, s, kind); }));
    return icon;
}

} // namespace vx
