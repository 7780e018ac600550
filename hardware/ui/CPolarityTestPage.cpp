/*
 * Builds the shared polarity rows and wires each control to m_test. State clicks and the auto
 * checkbox go to the test object, and each answer click sets the status text from the test's
 * StatusKey. The controls read their states back from m_test at construction and on each timer
 * tick.
 */
#include "hardware/ui/CPolarityTestPage.h"

#include "platform/win/ui/DlgItem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

CPolarityTestPage::CPolarityTestPage(WizardTestLinks links, const char* section, vx::PolarityTest::Byte byte,
                                     const Ids& ids, QWidget* parent)
    : CWizardTestPage(std::move(links), section, parent), m_layout(new QGridLayout(this)), m_test(m_links, byte)
{
    m_layout->addWidget(AddLabel(ids.title, Text(1001), this), 0, 0, 1, 3);
    m_layout->addWidget(AddLabel(ids.stateLabel, Text(1002), this), 1, 0, 1, 3);
    m_states = AddRadios(ids.state1, {1003, 1004}, this);
    m_layout->addWidget(m_states->button(0), 2, 0);
    m_layout->addWidget(m_states->button(1), 2, 1);
    m_auto = SetDlgCtrlId(new QCheckBox(Text(1005), this), ids.autoSwitch);
    m_layout->addWidget(m_auto, 2, 2);
    m_layout->addWidget(AddLabel(ids.answerLabel, Text(1006), this), 3, 0, 1, 3);
    m_answers = AddRadios(ids.answerNone, {1007, 1008, 1009}, this);
    for (int i = 0; i < 3; ++i)
        m_layout->addWidget(m_answers->button(i), 4 + i, 0, 1, 3);
    m_status = AddLabel(ids.status, Text(1010), this);
    m_layout->addWidget(m_status, 7, 0, 1, 3);

    // The controls are filled from m_test before any handler is connected, so filling them is not
    // taken as operator input.
    ShowControls();
    SetAutoSwitch(m_test.autoSwitch != 0);
    connect(m_states, &QButtonGroup::idClicked, this, [this](int state) { m_test.ClickState(state, isVisible()); });
    connect(m_auto, &QCheckBox::clicked, this, [this](bool on) {
        // The flag is kept in the test object as 1 or 0, not as a bool.
        m_test.autoSwitch = on ? 1 : 0;
        SetAutoSwitch(on);
    });
    connect(m_answers, &QButtonGroup::idClicked, this, [this](int answer) {
        m_test.SetAnswer(answer);
        // The status line always follows the latest answer through the key the test object picks
        // for it.
        m_status->setText(Text(m_test.StatusKey()));
    });
}

void CPolarityTestPage::StartTest()
{
    m_test.StartTest();
}

void CPolarityTestPage::OnTimer()
{
    m_test.Tick(isVisible());
    // Tick runs first, so the radios show the state after the tick.
    Check(m_states, m_test.state);
}

void CPolarityTestPage::ShowControls()
{
    Check(m_states, m_test.state);
    Check(m_answers, m_test.answer);
    // The blocker keeps m_auto's signals quiet while it is set from m_test.
    const QSignalBlocker block(m_auto);
    m_auto->setChecked(m_test.autoSwitch != 0);
}
