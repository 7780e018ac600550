// Step 4 of the set-up wizard: the colour order of the data lines. The block carries the mapping
// 1, 2, 3, 0 while byte 13 selects the line under test; for each of the four steps the operator
// picks the colour he sees. Logic: vx::RgbTest.
#pragma once

#include "hardware/ui/CWizardTestPage.h"

class QCheckBox;
class QComboBox;

class CRgbSetDialog : public CWizardTestPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 197,
        IDC_PICK1 = 1050, // lists 1050..1053
        IDC_STEP1 = 1119, // radios 1119..1122
        IDC_AUTO = 1157,
        IDC_TITLE = 1320,
        IDC_PICKS_LABEL = 1321,
    };

    CRgbSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent = nullptr);
    explicit CRgbSetDialog(WizardTestLinks links, QWidget* parent = nullptr);

    // Shows bytes 0-3 as the picks, then tests with the identity mapping.
    void StartTest() override;
    // The picks the wizard copies into bytes 0-3: 0 black, 1 red, 2 green, 3 blue.
    const int* Picks() const { return m_test.picks; }
    const vx::RgbTest& Test() const { return m_test; }

protected:
    void OnTimer() override;

private:
    void ReadPicks();
    void ShowControls();

    vx::RgbTest m_test{m_links};
    QComboBox* m_lists[4];
    QButtonGroup* m_steps;
    QCheckBox* m_auto;
};
