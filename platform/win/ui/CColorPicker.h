// A colour button: shows its colour and lets the user pick another from a palette that opens
// below it. While the palette is open the mouse is an eyedropper: the colour under the pointer,
// anywhere on the screen, is the candidate, and releasing the button takes it. The colour is
// written as "#RRGGBB" into a buddy edit when one is attached, and every choice is announced
// with colorPicked.
#pragma once

#include "platform/gdi/Colorref.h"

#include <QPointer>
#include <functional>
#include <QPushButton>

class QLineEdit;
class CColorPalette;

class CColorPicker : public QPushButton {
    Q_OBJECT
public:
    explicit CColorPicker(QWidget* parent = nullptr);
    ~CColorPicker() override;

    void SetColor(vx::COLORREF color);
    vx::COLORREF GetColor() const { return m_color; }
    void SetBuddy(QLineEdit* buddy);

    // A colour swatch: no text to fit.
    QSize sizeHint() const override { return {40, 20}; }
    QSize minimumSizeHint() const override { return {24, 16}; }

    // Takes a colour as the user's choice: shows it and emits colorPicked.
    void Pick(vx::COLORREF color);

    // The open palette, or null.
    CColorPalette* Palette() const { return m_palette; }
    bool IsPaletteOpen() const { return m_palette != nullptr; }

    // Runs the standard colour dialog; tests replace it. Returns false on Cancel.
    using MoreColoursDialog = std::function<bool(QWidget* parent, vx::COLORREF& colour)>;
    static void SetMoreColoursDialog(MoreColoursDialog dialog);

signals:
    // The user picked a colour; GetColor holds it.
    void colorPicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CColorPalette;
    void OpenPalette();
    void ClosePalette();
    // From the palette: a colour was taken, or the more-colours button was pressed.
    void PaletteChose(vx::COLORREF colour);
    void MoreColours();
    void SetEyedropper(bool on);

    vx::COLORREF m_color = 0;
    QLineEdit* m_buddy = nullptr;
    QPointer<CColorPalette> m_palette;
};

// The palette window of an open picker: a top-level window that holds the mouse.
class CColorPalette : public QWidget {
    Q_OBJECT
public:
    CColorPalette(CColorPicker* owner, vx::COLORREF start);

    vx::COLORREF Candidate() const { return m_candidate; }
    int HighlightedCell() const { return m_highlighted; }
    QWidget* MoreColoursButton() const { return m_moreButton; }

    // Reads the colour of a screen pixel; tests replace it.
    using ScreenPixelReader = std::function<vx::COLORREF(QPoint globalPos)>;
    static void SetScreenPixelReader(ScreenPixelReader reader);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MovedTo(QPoint globalPos);

    CColorPicker* m_owner;
    vx::COLORREF m_start;
    vx::COLORREF m_candidate;
    int m_highlighted = -1;
    QPoint m_pressPoint;
    bool m_moved = false;
    bool m_openingPress = true; // the press that opened the palette; its release is no pick
    QWidget* m_moreButton = nullptr;
};
