// What the set-up wizard's five test pages share: the links to the main window and the output
// window, their language section, the automatic-switch timer (timer 1, every four seconds) and
// the keys: the pages have no OK or Cancel, so Enter and Esc close nothing.
//
// The wizard creates every page hidden when it opens and calls StartTest each time a page
// becomes the current step. A page puts nothing on the screen while it is hidden; its timer
// then only flips its state.
#pragma once

#include "hardware/WizardTests.h"
#include "platform/win/WinTypes.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QTimer;

class CWizardTestPage : public QWidget {
    Q_OBJECT
public:
    // Pushes the parameter block and shows the page's picture.
    virtual void StartTest() = 0;

protected:
    CWizardTestPage(WizardTestLinks links, const char* section, QWidget* parent);

    QString Text(int key) const;
    // Timer 1 every four seconds while `on`, stopped otherwise.
    void SetAutoSwitch(bool on);
    virtual void OnTimer() {}
    // Radio buttons with ids first, first + 1 ...; checked by index.
    QButtonGroup* AddRadios(int firstId, const QList<int>& keys, QWidget* parent);
    static void Check(QButtonGroup* group, int index);
    QLabel* AddLabel(int id, const QString& text, QWidget* parent);
    // A number edit of at most three digits with its spin (id spinId): the up arrow calls
    // `spin` with -1, the down arrow with +1.
    QLineEdit* AddNumberEdit(int editId, int spinId, std::function<void(int delta)> spin, QWidget* parent);
    // The edit's number (0 when empty).
    static unsigned EditNumber(const QLineEdit* edit);
    // Writes `value` into the edit without running its handler.
    static void ShowNumber(QLineEdit* edit, unsigned value);

    void keyPressEvent(QKeyEvent* event) override;

    WizardTestLinks m_links;

private:
    const char* m_section;
    QTimer* m_timer;
};

// The links as messages sent (WM_DEVICE_COMMAND to the main window, WM_SHOW_SETUP_PATTERN to the
// output window).
WizardTestLinks WizardTestWindowLinks(HWND mainWnd, HWND outputWnd);
