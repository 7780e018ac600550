// The about box: the program's picture under a water-ripple animation (CRipple), with drops
// every three seconds and wherever the mouse moves over it; the product name, the version and
// OK below.
#pragma once

#include "app/Ripple.h"

#include <QDialog>
#include <QImage>

class QTimer;

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 258, IDC_LINE = 1405, kDropTimer = 1, kDropInterval = 3000, kStepInterval = 30 };

    explicit CAboutDialog(QWidget* parent = nullptr);

    const CRipple& Ripple() const { return m_ripple; }
    // What the picture area shows now.
    const QImage& Frame() const { return m_frame; }

    // Window timer `id`: timer 1 drops at (164, 100).
    void OnTimer(int id);
    // One animation step and the picture area redrawn; run every 30 ms.
    void OnRippleStep();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QImage m_frame;
    CRipple m_ripple;
    QTimer* m_stepTimer;
    QTimer* m_dropTimer;
};
