// Step 3 of the set-up wizard: the output-enable polarity. The screen stays white while byte 5
// alternates (by hand or every four seconds); the operator says which state is brighter. The page
// also shows the brightness efficiency of the block. Logic: vx::OeTest.
#pragma once

#include "hardware/ui/CWizardTestPage.h"

class QCheckBox;

class COeSetDialog : public CWizardTestPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 195,
        IDC_ANSWER_NONE = 1114, IDC_ANSWER_BRIGHTER = 1115, IDC_ANSWER_DARKER = 1116,
        IDC_STATE1 = 1117, IDC_STATE2 = 1118, IDC_AUTO = 1155, IDC_STATUS = 1156,
        IDC_EFFICIENCY_LABEL = 1157, IDC_EFFICIENCY = 1158,
        IDC_TITLE = 1309, IDC_STATE_LABEL = 1310, IDC_ANSWER_LABEL = 1311, IDC_NOTE = 1312,
    };

    COeSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent = nullptr);
    explicit COeSetDialog(WizardTestLinks links, QWidget* parent = nullptr);

    // Also refreshes the efficiency text.
    void StartTest() override;
    // The answer the wizard reads: 0 no change, 1 state 1 brighter, 2 state 1 darker.
    int Answer() const { return test_.answer; }
    const vx::OeTest& Test() const { return test_; }

protected:
    void OnTimer() override;

private:
    void ShowControls();

    vx::OeTest test_{links_};
    QButtonGroup* states_;
    QButtonGroup* answers_;
    QCheckBox* auto_;
    QLabel* status_;
    QLabel* efficiency_;
};
