/*
 * Decodes a still picture once into its own surface at the area size, copies or stretches it on
 * each draw, and turns a stay in tenths of a second into frames or milliseconds.
 */
#include "playback/content/Pictures.h"

#include "platform/gdi/Blit.h"
#include "platform/media/MediaClock.h"
#include "platform/sys/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace vx {

bool CPictures::Load(const QString& path, int width, int height)
{
    // Reset first, so a failed load leaves Draw showing nothing.
    PictureWidth = PictureHeight = 0;
    if (!PictureDC.Create(width, height))
        return false;
    QFile file;
    if (!OpenRegularFile(path, file, kMaxWholeMediaFileBytes))
        return false;
    // The extension is a hint; the reader still goes by the content where it does not fit.
    QImageReader reader(&file, QFileInfo(path).suffix().toLatin1());
    // Qt then applies the file's orientation metadata before the picture is scaled.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    QPainter p(&PictureDC.Image());
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Stretched to the whole area; the aspect ratio is not kept.
    p.drawImage(QRect(0, 0, width, height), image);
    p.end();
    PictureWidth = width;
    PictureHeight = height;
    return true;
}

void CPictures::Draw(int width, int height, Surface& dc) const
{
    if (PictureWidth <= 0 || PictureHeight <= 0 || width <= 0 || height <= 0)
        return;
    if (width == PictureWidth && height == PictureHeight)
        BitBlt(dc, 0, 0, width, height, PictureDC, 0, 0);
    else
        StretchBlt(dc, 0, 0, width, height, PictureDC, 0, 0, PictureWidth, PictureHeight);
}

void CPictures::SetStay(int delayTime, int offline, int fps)
{
    if (offline) {
        // delayTime is in tenths of a second: 35 at 25 fps gives 35 * 25 / 10 = 87 frames, with
        // the half frame truncated.
        StayFrames = delayTime * fps / 10;
        Offline = 1;
    } else {
        // Tenths to milliseconds, counted from now: 35 gives 3500 ms.
        StayMs = std::int64_t(delayTime) * 100;
        StartTick = MediaTickCount();
    }
}

} // namespace vx
