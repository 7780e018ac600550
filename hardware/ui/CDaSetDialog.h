// Step 2 of the set-up wizard: the data polarity. The screen alternates white and black (by
// hand or every four seconds); the operator says whether state 1 shows white. Logic: vx::DaTest.
#pragma once

#include "hardware/ui/CWizardTestPage.h"

class QCheckBox;

class CDaSetDialog : public CWizardTestPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 196,
        IDC_STATE1 = 1112, IDC_STATE2 = 1113, IDC_AUTO = 1150,
        IDC_ANSWER_NONE = 1151, IDC_ANSWER_WHITE = 1152, IDC_ANSWER_BLACK = 1153, IDC_STATUS = 1154,
        IDC_TITLE = 1290, IDC_STATE_LABEL = 1282, IDC_ANSWER_LABEL = 1283,
    };

    CDaSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent = nullptr);
    explicit CDaSetDialog(WizardTestLinks links, QWidget* parent = nullptr);

    void StartTest() override;
    // The answer the wizard reads: 0 no change, 1 state 1 white, 2 state 1 black.
    int Answer() const { return test_.answer; }
    const vx::DaTest& Test() const { return test_; }

protected:
    void OnTimer() override;

private:
    void ShowControls();

    vx::DaTest test_{links_};
    QButtonGroup* states_;
    QButtonGroup* answers_;
    QCheckBox* auto_;
    QLabel* status_;
};
