// A colour button: shows its colour, lets the user pick another, and writes the colour as
// "#RRGGBB" into a buddy edit when one is attached.
#pragma once

#include "platform/gdi/Colorref.h"

#include <QPushButton>

class QLineEdit;

class CColorPicker : public QPushButton {
    Q_OBJECT
public:
    explicit CColorPicker(QWidget* parent = nullptr);

    void SetColor(vx::COLORREF color);
    vx::COLORREF GetColor() const { return color_; }
    void SetBuddy(QLineEdit* buddy);

    // Takes a colour as the user's choice: shows it and emits colorPicked.
    void Pick(vx::COLORREF color);

signals:
    // The user picked a colour; GetColor holds it.
    void colorPicked();

private:
    void Choose();

    vx::COLORREF color_ = 0;
    QLineEdit* buddy_ = nullptr;
};
