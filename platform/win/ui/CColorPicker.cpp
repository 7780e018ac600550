/*
 * Implements the colour button and its palette window. A press makes a parentless palette below
 * the button, grabs the mouse for it and sets the eyedropper cursor. The palette then tracks a
 * candidate colour from its cells, from the screen pixel under the pointer or from the start
 * colour. On a choice it calls back PaletteChose, which closes the palette and announces the
 * colour. The more-colours dialog and the screen reader are replaceable function-local statics
 * shared by every picker.
 */
#include "platform/win/ui/CColorPicker.h"

#include "platform/win/ui/ColorPalette.h"

#include <QApplication>
#include <QBitmap>
#include <QColorDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

namespace {

const QColor kLightBlue(86, 184, 225);

// This is a function-local static, so a dialog set with SetMoreColoursDialog serves every picker.
// The default opens QColorDialog starting at black and returns false on anything but Accept.
CColorPicker::MoreColoursDialog& MoreColoursHook()
{
    static CColorPicker::MoreColoursDialog hook = [](QWidget* parent, vx::COLORREF& colour) {
        QColorDialog dialog(QColor(0, 0, 0), parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        colour = vx::PixelToColorref(dialog.selectedColor().rgb());
        return true;
    };
    return hook;
}

// The global point is mapped to the screen under it, or to the primary screen, because
// grabWindow(0, ...) takes coordinates relative to that screen. With no screen, or when the grab
// is empty, the reading is 0.
CColorPalette::ScreenPixelReader& PixelReaderHook()
{
    static CColorPalette::ScreenPixelReader hook = [](QPoint pos) -> vx::COLORREF {
        QScreen* screen = QGuiApplication::screenAt(pos);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return 0;
        const QPoint local = pos - screen->geometry().topLeft();
        const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
        if (pixel.isNull())
            return 0;
        return vx::PixelToColorref(pixel.pixel(0, 0));
    };
    return hook;
}

// The eyedropper: a 16 x 16 monochrome cursor, hot spot at the tip (0, 15).
QCursor EyedropperCursor()
{
    static const unsigned char andMask[32] = {0xFF, 0xF1, 0xFF, 0xE0, 0xFF, 0xC0, 0xFF, 0x00, 0xFF, 0x81, 0xFF,
                                              0x03, 0xFE, 0x07, 0xFC, 0x17, 0xF8, 0x3F, 0xF0, 0x7F, 0xE0, 0xFF,
                                              0xC1, 0xFF, 0x83, 0xFF, 0x87, 0xFF, 0x0F, 0xFF, 0x3F, 0xFF};
    static const unsigned char xorMask[32] = {0x00, 0x00, 0x00, 0x0C, 0x00, 0x08, 0x00, 0x10, 0x00, 0x00, 0x00,
                                              0x40, 0x00, 0xE0, 0x01, 0xC0, 0x03, 0x80, 0x07, 0x00, 0x0E, 0x00,
                                              0x1C, 0x00, 0x38, 0x00, 0x30, 0x00, 0x40, 0x00, 0x00, 0x00};
    QImage bits(16, 16, QImage::Format_Mono);
    QImage mask(16, 16, QImage::Format_Mono);
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Each mask row is two bytes, most significant bit leftmost: pixel (10, 3) is bit 5 of
            // byte 7.
            const int byte = y * 2 + x / 8;
            const int bit = 7 - x % 8;
            const bool a = (andMask[byte] >> bit) & 1;
            const bool o = (xorMask[byte] >> bit) & 1;
            // AND 0 draws black (XOR 0) or white (XOR 1); AND 1 keeps the screen.
            if (!a) {
                mask.setPixel(x, y, 1);
                bits.setPixel(x, y, o ? 0 : 1);
            }
        }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), 0, 15);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The picker

CColorPicker::CColorPicker(QWidget* parent) : QPushButton(parent)
{
    SetColor(0);
}

CColorPicker::~CColorPicker()
{
    // The palette is a top-level window with no parent, so the picker deletes it itself. The
    // QPointer is already null if a deferred delete has run.
    if (m_palette)
        delete m_palette.data();
}

void CColorPicker::SetMoreColoursDialog(MoreColoursDialog dialog)
{
    MoreColoursHook() = std::move(dialog);
}

void CColorPicker::SetColor(vx::COLORREF color)
{
    // Only the low 24 bits are kept, so any upper byte of the value is dropped and GetColor
    // returns the colour without it.
    m_color = color & 0xFFFFFF;
    if (m_buddy)
        m_buddy->setText(vx::ColourText(m_color));
    update();
}

void CColorPicker::SetBuddy(QLineEdit* buddy)
{
    m_buddy = buddy;
    SetColor(m_color);
}

void CColorPicker::Pick(vx::COLORREF color)
{
    SetColor(color);
    emit colorPicked();
}

void CColorPicker::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !m_palette && isEnabled())
        OpenPalette();
}

void CColorPicker::OpenPalette()
{
    const QRect picker(mapToGlobal(QPoint(0, 0)), size());
    QScreen* screen = this->screen();
    // The screen size bounds where PalettePosition may put the palette; with no screen, a 1024 x
    // 768 size is used.
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
    m_palette = new CColorPalette(this, m_color);
    m_palette->move(vx::PalettePosition(picker, screenSize));
    m_palette->show();
    // Grabbing the mouse sends every move and release to the palette, even over other windows,
    // which the eyedropper needs.
    m_palette->grabMouse();
    SetEyedropper(true);
    setDown(false);
    update();
}

void CColorPicker::ClosePalette()
{
    if (m_palette) {
        m_palette->releaseMouse();
        // The delete is deferred because ClosePalette is reached from the palette's own event
        // handlers, and the palette must outlive them. Nulling the pointer makes IsPaletteOpen
        // false at once.
        m_palette->deleteLater();
        m_palette->hide();
        m_palette = nullptr;
    }
    SetEyedropper(false);
    update();
}

void CColorPicker::PaletteChose(vx::COLORREF colour)
{
    ClosePalette();
    Pick(colour);
}

void CColorPicker::MoreColours()
{
    ClosePalette();
    vx::COLORREF colour = 0;
    // The palette closes before the modal dialog opens. On Cancel, or with no dialog set, the
    // colour stays as it was.
    if (MoreColoursHook() && MoreColoursHook()(this, colour))
        Pick(colour);
}

void CColorPicker::SetEyedropper(bool on)
{
    if (on)
        setCursor(EyedropperCursor());
    else
        unsetCursor();
}

void CColorPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const QColor face = palette().color(QPalette::Button);
    const QColor dark = palette().color(QPalette::Shadow);
    p.fillRect(r, face);
    // The raised bevel, white at top and left, is drawn only when the button is neither pressed
    // nor showing its palette.
    if (!m_palette && !isDown()) {
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    const QRect colour = r.adjusted(3, 3, -3, -3);
    p.fillRect(colour, QColor::fromRgb(vx::ColorrefToPixel(m_color)));
    const QRect outline = colour.adjusted(-1, -1, 1, 1);
    p.setPen(dark);
    p.drawLine(outline.topLeft(), outline.topRight());
    p.drawLine(outline.topLeft(), outline.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(outline.bottomLeft(), outline.bottomRight());
    p.drawLine(outline.topRight(), outline.bottomRight());
    // The notch with the down arrow at the bottom-right corner.
    const QRect notch(colour.right() - 5, colour.bottom() - 3, 6, 4);
    p.fillRect(notch, face);
    p.setPen(kLightBlue);
    // Three rows narrowing from five to three to one pixel make the down arrow.
    for (int i = 0; i < 3; ++i)
        p.drawLine(notch.left() + i, notch.top() + i, notch.left() + 4 - i, notch.top() + i);
}

// ---------------------------------------------------------------------------------------------
// The palette

void CColorPalette::SetScreenPixelReader(ScreenPixelReader reader)
{
    PixelReaderHook() = std::move(reader);
}

CColorPalette::CColorPalette(CColorPicker* owner, vx::COLORREF start)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_owner(owner),
      m_start(start),
      m_candidate(start)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Palatte"));
    setFixedSize(vx::kPaletteWidth, vx::kPaletteHeight);
    setMouseTracking(true);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    auto* more = new QToolButton(this);
    more->setGeometry(vx::kMoreColoursButton);
    // A small square over the palette's "more" cell: its arrow needs no more room.
    more->setIconSize(vx::kMoreColoursButton.size() - QSize(8, 8));
    more->setObjectName(QStringLiteral("id100"));
    connect(more, &QToolButton::clicked, this, [this] { m_owner->MoreColours(); });
    m_moreButton = more;
    // The press that opened the palette counts as its first press.
    m_pressPoint = QCursor::pos();
}

void CColorPalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(kLightBlue);
    for (int i = 0; i < vx::kPaletteCellCount; ++i) {
        const QRect cell = vx::PaletteCellRect(i);
        p.fillRect(cell.adjusted(0, 0, -1, -1), QColor::fromRgb(vx::ColorrefToPixel(vx::PaletteCellColour(i))));
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
    if (m_highlighted >= 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(vx::PaletteCellRect(m_highlighted).adjusted(0, 0, -1, -1));
    }
    const QRect preview(5, 125, 35, 18);
    p.fillRect(preview, QColor::fromRgb(vx::ColorrefToPixel(m_candidate)));
    p.setPen(kLightBlue);
    p.drawRect(preview.adjusted(-1, -1, 0, 0));
    p.setPen(Qt::black);
    // The code reads "#RRGGBB" in a mirrored layout too, not "RRGGBB#".
    p.setLayoutDirection(Qt::LeftToRight);
    p.drawText(QPoint(80, 127 + fontMetrics().ascent()), vx::ColourText(m_candidate));
}

void CColorPalette::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->globalPosition().toPoint();
    m_moved = false;
    // A new press inside the palette ends the opening-press state, so its release can pick. A
    // press on a cell makes that cell the candidate at once; a press anywhere else leaves the
    // candidate as it is.
    m_openingPress = false;
    const int cell = vx::PaletteCellAt(event->position().toPoint());
    if (cell >= 0) {
        m_candidate = vx::PaletteCellColour(cell);
        m_highlighted = cell;
    }
    update();
}

void CColorPalette::mouseMoveEvent(QMouseEvent* event)
{
    MovedTo(event->globalPosition().toPoint());
}

void CColorPalette::MovedTo(QPoint globalPos)
{
    // A pointer still at the press point is no move, so a plain click keeps m_moved false.
    if (globalPos == m_pressPoint)
        return;
    m_moved = true;
    const QPoint local = mapFromGlobal(globalPos);
    // There are three zones. Outside the window the screen pixel is read, and over the grid the
    // cell's colour is taken. In the strip below, the candidate returns to the start colour and
    // the cursor turns normal.
    if (!rect().contains(local)) {
        m_candidate = PixelReaderHook() ? PixelReaderHook()(globalPos) : 0;
        m_owner->SetEyedropper(true);
    } else if (local.y() < vx::kPaletteGridHeight) {
        const int cell = vx::PaletteCellAt(local);
        // Work is done only when the pointer enters another cell. A grid point that lies in no
        // cell (-1) clears the highlight but keeps the last candidate.
        if (cell != m_highlighted) {
            // The cell's own colour rather than a screen read: the same on every display.
            if (cell >= 0)
                m_candidate = vx::PaletteCellColour(cell);
            m_highlighted = cell;
        }
        m_owner->SetEyedropper(true);
    } else {
        m_candidate = m_start;
        m_highlighted = -1;
        if (vx::kMoreColoursButton.contains(local))
            releaseMouse(); // the button takes its own click
        m_owner->SetEyedropper(false);
    }
    update();
}

void CColorPalette::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->globalPosition().toPoint();
    // A release away from the press point counts as a final move, so the candidate matches where
    // the button went up.
    if (pos != m_pressPoint)
        MovedTo(pos);
    // The release of the click that opened the palette is no choice: the palette stays open
    // until the user drags or clicks in it.
    if (m_openingPress && !m_moved) {
        m_openingPress = false;
        return;
    }
    // Example: a press on the picker dragged onto a cell and released there has m_moved true, so
    // that cell is picked. A still click inside the open palette releases at its own press point
    // and also picks.
    if (m_moved || pos == m_pressPoint)
        m_owner->PaletteChose(m_candidate);
}

void CColorPalette::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Losing activation after a drag takes the candidate as the choice. The call is queued so the
    // palette is not deleted inside its own handler. It rechecks IsPaletteOpen because the palette
    // may close before the call runs, and Qt drops it if the picker is destroyed first.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_moved && isVisible())
        QMetaObject::invokeMethod(
            m_owner,
            [o = m_owner, c = m_candidate] {
                if (o->IsPaletteOpen())
                    o->PaletteChose(c);
            },
            Qt::QueuedConnection);
}
