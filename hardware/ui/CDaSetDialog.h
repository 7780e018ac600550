// Step 2 of the set-up wizard: the data polarity. The screen alternates white and black (by
// hand or every four seconds); the operator says whether state 1 shows white (answer 1) or black
// (answer 2). Logic: vx::DaTest.
#pragma once

#include "hardware/ui/CPolarityTestPage.h"

class CDaSetDialog : public CPolarityTestPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 196,
        IDC_STATE1 = 1112,
        IDC_STATE2 = 1113,
        IDC_AUTO = 1150,
        IDC_ANSWER_NONE = 1151,
        IDC_ANSWER_WHITE = 1152,
        IDC_ANSWER_BLACK = 1153,
        IDC_STATUS = 1154,
        IDC_TITLE = 1290,
        IDC_STATE_LABEL = 1282,
        IDC_ANSWER_LABEL = 1283,
    };

    CDaSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent = nullptr);
    explicit CDaSetDialog(WizardTestLinks links, QWidget* parent = nullptr);
};
