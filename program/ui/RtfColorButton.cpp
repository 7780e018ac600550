/*
 * A push button that shows a COLORREF as its background and lets the user change it through the
 * colour dialog.
 */
#include "program/ui/RtfColorButton.h"

#include <QColorDialog>

RtfColorButton::RtfColorButton(QWidget* parent) : QPushButton(parent)
{
    setFixedSize(40, 22);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor picked = QColorDialog::getColor(
            QColor(vx::ColorrefR(color_), vx::ColorrefG(color_), vx::ColorrefB(color_)), this);
        // Cancelling the dialog gives an invalid colour: the colour stays and nothing is emitted.
        if (!picked.isValid())
            return;
        SetColor(vx::MakeColorref(picked.red(), picked.green(), picked.blue()));
        emit ColorPicked(color_);
    });
}

void RtfColorButton::SetColor(vx::COLORREF c)
{
    // Only the low 24 bits are kept. Each channel becomes two hex digits, so a red of 10 is
    // written as 0a.
    color_ = c & 0xFFFFFF;
    setStyleSheet(QStringLiteral("background-color: #%1%2%3;")
                      .arg(vx::ColorrefR(c), 2, 16, QLatin1Char('0'))
                      .arg(vx::ColorrefG(c), 2, 16, QLatin1Char('0'))
                      .arg(vx::ColorrefB(c), 2, 16, QLatin1Char('0')));
}
