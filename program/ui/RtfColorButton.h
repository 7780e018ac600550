// A colour button of the rich-text editor: shows its colour and lets the user pick another.
#pragma once

#include "platform/gdi/Colorref.h"

#include <QPushButton>

class RtfColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit RtfColorButton(QWidget* parent = nullptr);

    void SetColor(vx::COLORREF c);
    vx::COLORREF GetColor() const { return color_; }

signals:
    // The user picked a colour (not sent by SetColor).
    void ColorPicked(vx::COLORREF c);

private:
    vx::COLORREF color_ = 0;
};
