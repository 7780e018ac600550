// Step 6 of the set-up wizard: the height per data group. The top scan-count rows of the screen
// are lit; the operator enters how many lit rows he counts. Logic: vx::HeightTest.
#pragma once

#include "hardware/ui/CNumberTestPage.h"

class CHeightSetDialog : public CNumberTestPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 200,
        IDC_SPIN = 1107,
        IDC_HEIGHT = 1161,
        IDC_STATUS = 1162,
        IDC_TITLE = 1297,
        IDC_HEIGHT_LABEL = 1298
    };

    CHeightSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent = nullptr);
    explicit CHeightSetDialog(WizardTestLinks links, QWidget* parent = nullptr);

    // Sets the group heights to the scan count and lights the top rows.
    void StartTest() override;
    // The height the wizard reads (0..128; 0 when none was entered).
    unsigned Height() const { return m_test.height; }

private:
    unsigned& Number() override { return m_test.height; }
    void SpinNumber(int delta) override { m_test.Spin(delta); }
    bool NumberCorrected() override { return m_test.HeightChanged(); }

    vx::HeightTest m_test{m_links};
};
