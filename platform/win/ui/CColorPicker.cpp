#include "platform/win/ui/CColorPicker.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

CColorPicker::CColorPicker(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &CColorPicker::Choose);
    SetColor(0);
}

void CColorPicker::SetColor(vx::COLORREF color)
{
    color_ = color & 0xFFFFFF;
    const QColor c = QColor::fromRgb(vx::ColorrefToPixel(color_));
    QPixmap swatch(28, 14);
    swatch.fill(c);
    QPainter(&swatch).drawRect(0, 0, 27, 13);
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
    if (buddy_)
        buddy_->setText(c.name(QColor::HexRgb).toUpper());
    update();
}

void CColorPicker::SetBuddy(QLineEdit* buddy)
{
    buddy_ = buddy;
    SetColor(color_);
}

void CColorPicker::Pick(vx::COLORREF color)
{
    SetColor(color);
    emit colorPicked();
}

void CColorPicker::Choose()
{
    const QColor c = QColorDialog::getColor(QColor::fromRgb(vx::ColorrefToPixel(color_)), this);
    if (c.isValid())
        Pick(vx::PixelToColorref(c.rgb()));
}
