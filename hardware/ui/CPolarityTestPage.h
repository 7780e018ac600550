// What the wizard's two polarity pages (data, output enable) share: the title, two state radios
// with the automatic switch, three answer radios and the status line that follows the answer.
// Logic: vx::PolarityTest.
#pragma once

#include "hardware/ui/CWizardTestPage.h"

class QCheckBox;
class QGridLayout;

class CPolarityTestPage : public CWizardTestPage {
    Q_OBJECT
public:
    void StartTest() override;
    // The answer the wizard reads: 0 no change, 1 the first, 2 the second.
    int Answer() const { return m_test.answer; }
    const vx::PolarityTest& Test() const { return m_test; }

protected:
    // The page's control ids; the two state radios and the three answer radios have consecutive
    // ids from state1 and answerNone.
    struct Ids {
        int title, stateLabel, state1, autoSwitch, answerLabel, answerNone, status;
    };
    // Lays out rows 0-7 of the page's grid; the page adds its own rows below.
    CPolarityTestPage(WizardTestLinks links, const char* section, vx::PolarityTest::Byte byte, const Ids& ids,
                      QWidget* parent);

    // The state flips (on view as a click), then the radios follow.
    void OnTimer() override;

    QGridLayout* m_layout;
    vx::PolarityTest m_test;
    QButtonGroup* m_states;

private:
    void ShowControls();

    QButtonGroup* m_answers;
    QCheckBox* m_auto;
    QLabel* m_status;
};
