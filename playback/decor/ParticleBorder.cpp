/*
 * Runs the particle border of an area. Init derives the emission rate and lap speed from the
 * area's width plus height, builds one sprite set holding an untinted copy and fifty-one tinted
 * copies, and loads one emitter that is then copied to make the second. Each Step reads the area
 * rectangle again and moves a point clockwise along a path inset from it. It puts the second
 * emitter at that point mirrored through the centre, then updates and draws both emitters. The
 * area is only pointed to, so it must outlive the border.
 */
#include "playback/decor/ParticleBorder.h"

#include "playback/decor/FrameRate.h"

#include "hardware/HardwareGlobals.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/RegularFile.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

constexpr float kFrameSeconds = 0.033f;
constexpr int kPathInset = 10;

} // namespace

QString CParticleBorder::SpritePath(int picIndex)
{
    return ResolveProgramPath(QStringLiteral("data\\src\\par\\%1.png").arg(picIndex));
}

QString CParticleBorder::ParamsPath(int particleValue)
{
    return ResolveProgramPath(QStringLiteral("data\\src\\%1.p").arg(particleValue));
}

int CParticleBorder::EmissionRateFor(int s)
{
    // Linear from 20 particles per second at s = 200 to 120 at s = 1000, and flat outside that
    // range; for example, s = 600 gives 400 * 100 / 800 + 20 = 70.
    if (s <= 199)
        return 20;
    if (s <= 1000)
        return (s - 200) * 100 / 800 + 20;
    return 120;
}

int CParticleBorder::LapSpeedFor(int s, int fps)
{
    // There are three per-second speed bands by size, divided by DecorFrameRate with integer
    // division, so the per-frame step is whole pixels and any remainder is dropped.
    const int perSecond = s <= 511 ? 180 : s <= 999 ? 300 : 420;
    return perSecond / DecorFrameRate(fps);
}

Rect CParticleBorder::PathOf(const Rect& a)
{
    Rect p = a;
    // An axis is inset only when the inset still leaves at least 20 pixels. A width of 40 leaves
    // 20 and is inset; a width of 30 leaves 10 and keeps the area's edges.
    if ((a.right - kPathInset) - (a.left + kPathInset) >= 20) {
        p.left += kPathInset;
        p.right -= kPathInset;
    }
    if ((a.bottom - kPathInset) - (a.top + kPathInset) >= 20) {
        p.top += kPathInset;
        p.bottom -= kPathInset;
    }
    return p;
}

// Sides run clockwise on screen: 0 is the top, moving right; 1 the right, moving down; 2 the
// bottom, moving left; 3 the left, moving up. The point must already lie on its side.
void CParticleBorder::MoveAlongPath(const Rect& path, float distance, float& x, float& y, int& side)
{
    const float w = float(std::max(0, path.Width())), h = float(std::max(0, path.Height()));
    const float perimeter = 2 * (w + h);
    // A degenerate path, or a distance that is zero, negative or not a number, leaves the point
    // unmoved.
    if (perimeter <= 0 || !(distance > 0))
        return;
    float d = std::fmod(distance, perimeter);
    // Each turn of the loop ends on a side or passes one corner, so four turns and one more
    // cover any distance below the perimeter.
    for (int turn = 0; turn < 5 && d > 0; ++turn) {
        float room = 0;
        switch (side) {
        case 0:
            room = float(path.right) - x;
            break;
        case 1:
            room = float(path.bottom) - y;
            break;
        case 2:
            room = x - float(path.left);
            break;
        default:
            room = y - float(path.top);
            break;
        }
        room = std::max(room, 0.0f);
        const float step = std::min(d, room);
        switch (side) {
        case 0:
            x += step;
            break;
        case 1:
            y += step;
            break;
        case 2:
            x -= step;
            break;
        default:
            y -= step;
            break;
        }
        d -= step;
        // Arriving exactly at a corner also turns onto the next side. Example on a 100 x 50 path:
        // from 90 along the top, a move of 30 uses 10 to reach the top-right corner, and the
        // remaining 20 go down side 1.
        if (d > 0 || step == room) {
            // Reached the corner: the move goes on down the next side.
            switch (side) {
            case 0:
                x = float(path.right);
                y = float(path.top);
                break;
            case 1:
                x = float(path.right);
                y = float(path.bottom);
                break;
            case 2:
                x = float(path.left);
                y = float(path.bottom);
                break;
            default:
                x = float(path.left);
                y = float(path.top);
                break;
            }
            side = (side + 1) % 4;
        }
    }
}

// A null picture gives a fully transparent sprite, and pixels beyond the picture's size stay
// transparent. For a tint component of 0, slot 1 keeps 1/51 of that channel and slot 51 keeps all
// of it, while alpha drops to 250/255 at slot 1 and to 0 at slot 51.
QImage TintParticleSprite(const QImage& picture, COLORREF tint, int k)
{
    QImage out(kSpriteSize, kSpriteSize, QImage::Format_ARGB32_Premultiplied);
    out.fill(0);
    if (picture.isNull())
        return out;
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    const float r = float(ColorrefR(tint)) / 255.0f, g = float(ColorrefG(tint)) / 255.0f,
                b = float(ColorrefB(tint)) / 255.0f;
    const float mr = float(k) * (1 - r) / 51 + r, mg = float(k) * (1 - g) / 51 + g, mb = float(k) * (1 - b) / 51 + b;
    const float ma = float(255 - 5 * k) / 255.0f;
    for (int y = 0; y < std::min(kSpriteSize, src.height()); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < std::min(kSpriteSize, src.width()); ++x) {
            auto scale = [](int v, float m) { return std::clamp(int(float(v) * m), 0, 255); };
            const QRgb p = in[x];
            line[x] = qPremultiply(
                qRgba(scale(qRed(p), mr), scale(qGreen(p), mg), scale(qBlue(p), mb), scale(qAlpha(p), ma)));
        }
    }
    return out;
}

Rect CParticleBorder::AreaRect() const
{
    return Area ? Rect{Area->Left, Area->Top, Area->Right, Area->Bottom} : Rect{};
}

bool CParticleBorder::Init(const AreaRecord& area, int particleValue, int particlePicIndex, COLORREF particleColor)
{
    Area = &area;
    Width = area.Width();
    Height = area.Height();
    const int s = Width + Height;
    // The screen's frame rate is read only here, so a later change to it does not reach this
    // border.
    LapSpeed = LapSpeedFor(s, g_screenParams.u8(sp::kFps));

    SpriteSet = std::make_unique<ParticleSpriteSet>();
    QByteArray file;
    // If the file cannot be read or decoded, the slots stay null images; SpriteTexelsOf then
    // yields no texels for them and nothing is drawn.
    const QImage picture = ReadRegularFile(SpritePath(particlePicIndex), file, kMaxWholeMediaFileBytes)
        ? QImage::fromData(file)
        : QImage();
    if (!picture.isNull()) {
        // Slot 0 is drawn from its top-left 16 x 16 pixels, as every other slot.
        SpriteSet->Sprites[0] =
            picture.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(0, 0, kSpriteSize, kSpriteSize);
        for (int k = 1; k < kSpriteSlots; ++k)
            SpriteSet->Sprites[std::size_t(k)] = TintParticleSprite(picture, particleColor, k);
    }

    Emitter1 = std::make_unique<ParticleEmitter>();
    Emitter1->Load(ParamsPath(particleValue), SpriteSet.get());
    ParticleParams& info = Emitter1->Info;
    info.EmissionRate = EmissionRateFor(s);
    // The tint replaces the file's r, g and b at both start and end; alpha and every other
    // parameter stay as loaded.
    const float r = float(ColorrefR(particleColor)) / 255.0f, g = float(ColorrefG(particleColor)) / 255.0f,
                b = float(ColorrefB(particleColor)) / 255.0f;
    info.ColorStart.r = info.ColorEnd.r = r;
    info.ColorStart.g = info.ColorEnd.g = g;
    info.ColorStart.b = info.ColorEnd.b = b;
    // The copy is made after the overrides, so both emitters share the parameters and the sprite
    // set, and both start with no particles.
    Emitter2 = std::make_unique<ParticleEmitter>(*Emitter1);
    // Load leaves emitters stopped. A SystemLife of -1 starts them endless; any other value starts
    // the clock at 0, and Update stops them once SystemLife has passed.
    for (ParticleEmitter* e : {Emitter1.get(), Emitter2.get()})
        e->Age = e->Info.SystemLife == -1.0f ? -1.0f : 0.0f;

    const Rect path = PathOf(AreaRect());
    PositionX = float(path.left);
    PositionY = float(path.top);
    Side = 0;
    return true;
}

int CParticleBorder::Step(Surface& target)
{
    if (!Emitter1 || !Emitter2)
        return 1;
    const Rect path = PathOf(AreaRect());
    // Keep the point on its side when the rectangle has changed since the last frame.
    PositionX = std::clamp(PositionX, float(path.left), float(std::max(path.left, path.right)));
    PositionY = std::clamp(PositionY, float(path.top), float(std::max(path.top, path.bottom)));
    // The max keeps clamp's bounds in order on an inverted path. The coordinate fixed by the side
    // is then snapped to that side's line, as MoveAlongPath requires.
    switch (Side) {
    case 0:
        PositionY = float(path.top);
        break;
    case 1:
        PositionX = float(path.right);
        break;
    case 2:
        PositionY = float(path.bottom);
        break;
    default:
        PositionX = float(path.left);
        break;
    }
    MoveAlongPath(path, float(LapSpeed), PositionX, PositionY, Side);
    // The second emitter is the point mirrored through the path's centre, half a lap ahead. On the
    // path (10, 10)-(110, 60), a point at (30, 10) on the top gives (90, 60) on the bottom.
    const float ox = float(path.left + path.right) - PositionX, oy = float(path.top + path.bottom) - PositionY;
    // MoveTo must come before Update, because Emit spreads new particles along the segment from
    // the previous position to this one.
    Emitter1->MoveTo(PositionX, PositionY);
    Emitter2->MoveTo(ox, oy);
    Emitter1->Update(kFrameSeconds);
    Emitter2->Update(kFrameSeconds);
    Emitter1->Render(target);
    Emitter2->Render(target);
    return 1;
}

} // namespace vx
