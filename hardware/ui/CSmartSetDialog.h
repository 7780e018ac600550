// The smart set-up wizard: the module page, then a test page for every property the operator
// left unknown (only those whose page is plugged in, SmartSetPages.h). Every change reaches the
// cards at once; Finish keeps the new set-up (and may export it as a module file), Cancel puts
// the parameter block, the card layout, the wiring table and its name back as they were when
// the wizard opened. The screen runs at full brightness while the wizard is open. What is kept
// and put back is vx::SmartSetSnapshot; the window moves between the pages.
#pragma once

#include "hardware/SmartSetSnapshot.h"
#include "hardware/SmartSetSteps.h"
#include "hardware/ui/SmartSetPages.h"

#include <QDialog>

#include <array>
#include <memory>

class CModuleSetDialog;
class QPushButton;

struct SmartSetLinks {
    using Send = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;
    Send toMain;       // the main window (WM_DEVICE_COMMAND)
    Send toOutput;     // the output window (WM_OUTPUT_TIMERS, WM_OUTPUT_GEOMETRY, WM_SHOW_SETUP_PATTERN)
    Send toScreenPara; // the screen-parameter dialog (WM_RELOAD_PAGES)
    // A message box (MB_* flags), answering with its IDOK / IDYES / IDNO code.
    std::function<int(const QString& text, const QString& caption, int flags)> message;
    // The pause after every page change, with messages dispatched.
    std::function<void(unsigned ms)> waitWithMessages;
    // Writes the set-up as it now stands into a module file of the operator's choice; false when
    // the operator cancelled (the wizard stays open). Unset: nothing is exported.
    std::function<bool()> exportModule;
    // The module page's regular-wiring chooser (SmartSetPageLinks::chooseWiring).
    std::function<bool()> chooseWiring;
};

class CSmartSetDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 192,
        IDC_FINISH = 1149,
        IDC_NEXT = 1115,
        IDC_BACK = 1116,
        IDC_CANCEL = 1120,
    };

    CSmartSetDialog(SmartSetLinks links, const SmartSetPages& pages, QWidget* parent = nullptr);
    // Puts the output frame size back, reloads the screen-parameter pages and clears the set-up
    // pattern.
    ~CSmartSetDialog() override;

    void OnNext();
    void OnBack();
    void OnFinish();
    // Cancel, Esc and the close box: everything back as it was at opening.
    void reject() override;

    // The wizard's private messages (WM_ENABLE_FINISH, WM_SHOW_NEXT).
    LRESULT WizardMessage(UINT message, WPARAM wParam, LPARAM lParam);

    int CurrentStep() const { return m_step; }
    CModuleSetDialog* ModulePage() const { return m_modulePage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* Page(int step) const;
    // The checks and the apply step of the current step before Next leaves it.
    bool LeaveForward();
    bool CapacityFits(unsigned width, unsigned height);
    void Message(int key, int captionKey, int icon, const char* section = "DIALOG_SMARTSET");
    void Push(int code, LPARAM lParam = 0);
    void SendOutput(UINT message, WPARAM wParam);
    void EnableMoves(bool enabled);
    void Pause();

    SmartSetLinks m_links;
    CModuleSetDialog* m_modulePage;
    std::array<std::unique_ptr<ISmartSetPage>, vx::kWizardSteps + 1> m_pages;
    vx::SmartSetSnapshot m_setup;
    int m_step = vx::kStepModule;
    vx::StepFlags m_enabled;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
};
