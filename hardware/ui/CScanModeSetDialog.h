// Step 5 of the set-up wizard: the scan count. With 32 scan lines set, every card shows a
// 32-high mark at its top right; the operator enters how many points are lit. Logic:
// vx::ScanModeTest.
#pragma once

#include "hardware/ui/CNumberTestPage.h"

class CScanModeSetDialog : public CNumberTestPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 199,
        IDC_COUNT = 1158,
        IDC_SPIN = 1159,
        IDC_STATUS = 1160,
        IDC_TITLE = 1327,
        IDC_COUNT_LABEL = 1328
    };

    CScanModeSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent = nullptr);
    explicit CScanModeSetDialog(WizardTestLinks links, QWidget* parent = nullptr);

    // Sets 32 scan lines and shows the marks (the wizard keeps the group heights this changes,
    // vx::SmartSetSnapshot).
    void StartTest() override;
    // The lit-point count the wizard reads (0..32; 0 when none was entered).
    unsigned Count() const { return m_test.count; }

private:
    unsigned& Number() override { return m_test.count; }
    void SpinNumber(int delta) override { m_test.Spin(delta); }
    bool NumberCorrected() override { return m_test.CountChanged(); }

    vx::ScanModeTest m_test{m_links};
};
