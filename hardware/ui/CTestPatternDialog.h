// What the three test-pattern dialogs share: the output window they send their patterns to, a
// message window of their own for their timers, the channel and colour buttons with a pressed
// and a released look, and the return button.
#pragma once

#include "hardware/TestPatternControls.h"
#include "platform/gdi/Colorref.h"

#include <QDialog>

class QPushButton;

class CTestPatternDialog : public QDialog, protected vx::ITestPatternHost {
    Q_OBJECT
public:
    // `output`: the output window (g_previewWnd).
    CTestPatternDialog(HWND output, const char* section, QWidget* parent);
    ~CTestPatternDialog() override;

    // The dialog's message window: WM_TIMER with the timer id runs that timer's work.
    HWND Handle() const { return m_hwnd; }

protected:
    // The text of `key` in the dialog's section.
    QString Text(int key) const;
    // A check button with id `id` in `colour`: pressed and released looks, and a square button
    // with `pushLike` (the grid test's) or a taller one.
    QPushButton* AddColourButton(int id, vx::COLORREF colour, bool pushLike);
    // Button 1079: closes the dialog as Cancel does.
    QPushButton* AddReturnButton(const QString& text);

    virtual void OnTimer(int id) = 0;

    // ITestPatternHost
    void SendOutputMode(WPARAM mode, LPARAM arg) override;
    void StartTimer(int id, unsigned ms) override;
    void StopTimer(int id) override;

private:
    HWND m_output;
    HWND m_hwnd = nullptr;
    const char* m_section;
};
