// The splash shown during start-up: the picture, fully opaque for three seconds, then faded
// out in 63 steps; the dialog then closes itself. The window is frameless, stays on top and
// lets the desktop show through the picture's transparent pixels.
#pragma once

#include <QDialog>
#include <QImage>

class QTimer;

class CStartDialog : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 299, kFadeTimer = 1, kShowTime = 3000 };

    explicit CStartDialog(QWidget* parent = nullptr);

    // The window's content: the picture at (0, 0) over a transparent surface of the window's
    // size.
    const QImage& Surface() const { return m_surface; }
    int Alpha() const { return m_alpha; }
    const QTimer* FadeTimer() const { return m_timer; }

    // The fade timer fired: stops it, fades from 252 down to 4 in steps of 4, dispatching
    // messages between the steps, and closes the dialog with Cancel.
    void OnTimer();

protected:
    // Presents the surface with the constant opacity `alpha` (0-255) over the desktop; tests
    // record the steps.
    virtual void UpdateLayeredAlpha(int alpha);
    void paintEvent(QPaintEvent* event) override;
    // The first show presents the picture fully opaque and starts the fade timer.
    void showEvent(QShowEvent* event) override;

private:
    QImage m_surface;
    int m_alpha = 0;
    bool m_opened = false;
    QTimer* m_timer;
};
