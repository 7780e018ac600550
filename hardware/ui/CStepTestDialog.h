// The gradient test: ramps of levels across the screen on the channels whose buttons are
// pressed. Its logic is vx::StepTest.
#pragma once

#include "hardware/ui/CTestPatternDialog.h"

class CStepTestDialog : public CTestPatternDialog {
    Q_OBJECT
public:
    enum : int { IDD = 281, IDC_RED = 1194, IDC_GREEN = 1195, IDC_BLUE = 1196 };

    // `output`: the output window (g_previewWnd).
    explicit CStepTestDialog(HWND output, QWidget* parent = nullptr);

    int Mask() const { return m_test.Mask(); }

private:
    void OnTimer(int) override {}

    vx::StepTest m_test{*this};
};
