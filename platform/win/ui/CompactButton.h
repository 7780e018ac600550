// A push button as wide as its text or glyph needs (a square at least), for the small buttons
// of the panels (bold, underline, alignment arrows ...) that the style would otherwise make
// as wide as a dialog button.
#pragma once

#include <QPushButton>

class CompactButton : public QPushButton {
public:
    explicit CompactButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};
