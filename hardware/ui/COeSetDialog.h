// Step 3 of the set-up wizard: the output-enable polarity. The screen stays white while byte 5
// alternates (by hand or every four seconds); the operator says whether state 1 is brighter
// (answer 1) or darker (answer 2). The page also shows the brightness efficiency of the block.
// Logic: vx::OeTest.
#pragma once

#include "hardware/ui/CPolarityTestPage.h"

class COeSetDialog : public CPolarityTestPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 195,
        IDC_ANSWER_NONE = 1114,
        IDC_ANSWER_BRIGHTER = 1115,
        IDC_ANSWER_DARKER = 1116,
        IDC_STATE1 = 1117,
        IDC_STATE2 = 1118,
        IDC_AUTO = 1155,
        IDC_STATUS = 1156,
        IDC_EFFICIENCY_LABEL = 1157,
        IDC_EFFICIENCY = 1158,
        IDC_TITLE = 1309,
        IDC_STATE_LABEL = 1310,
        IDC_ANSWER_LABEL = 1311,
        IDC_NOTE = 1312,
    };

    COeSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent = nullptr);
    explicit COeSetDialog(WizardTestLinks links, QWidget* parent = nullptr);

    // Also refreshes the efficiency text.
    void StartTest() override;

protected:
    // The radios show the new state before it is pushed.
    void OnTimer() override;

private:
    QLabel* m_efficiency;
};
