// The full-screen picker over a frozen, dimmed screenshot of the desktop: in mode 0 the user
// points at a top-level window, in mode 1 draws a rectangle (with a magnifier). A double click
// accepts; Escape or a right-button release cancels.
#pragma once

#include "platform/win/ui/DesktopWindows.h"
#include "platform/win/ui/ScreenPick.h"

#include <QDialog>
#include <QImage>

#include <functional>

class CPrintScreen : public QDialog {
    Q_OBJECT
public:
    explicit CPrintScreen(QWidget* parent = nullptr);

    // 0 picks a window, 1 a rectangle; set before DoModal.
    int m_mode = 0;

    // Runs the picker: IDOK or IDCANCEL.
    int DoModal();

    // The rectangle picked (screen coordinates); kNothingPicked before, kPickCancelled after Cancel.
    const vx::PickRect& Rect() const { return m_drag.rect; }
    // The window picked in window mode and its title (at most 255 characters).
    std::uint32_t PickedWindow() const { return m_picked.id; }
    const QString& PickedTitle() const { return m_pickedTitle; }
    int Grip() const { return m_drag.grip; }

    // The prompt at the top; the caller takes it from its language file.
    void SetPrompt(const QString& prompt) { m_prompt = prompt; }

    // Where the screenshot and the windows come from; tests replace them.
    using Screenshot = std::function<QImage()>;
    using WindowFinder = std::function<vx::DesktopWindow(QPoint pos, std::uint32_t exclude)>;
    static void SetSources(Screenshot screenshot, WindowFinder finder);

    // The picture the dialog shows.
    const QImage& Composed() const { return m_composed; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Prepare();
    void Cancel();
    void ComposeWindow();
    void ComposeRectangle(QPoint pointer);
    void DrawPromptBar(class QPainter& p);
    void SetGripCursor();

    QImage m_shot, m_dimmed, m_composed;
    QString m_prompt;
    vx::PickDrag m_drag;
    vx::DesktopWindow m_picked;
    QString m_pickedTitle;
    std::uint32_t m_highlighted = 0;
    bool m_prepared = false;
};
