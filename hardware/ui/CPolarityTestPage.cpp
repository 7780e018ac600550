#include "hardware/ui/CPolarityTestPage.h"

#include "platform/win/ui/DlgItem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

CPolarityTestPage::CPolarityTestPage(WizardTestLinks links, const char* section, vx::PolarityTest::Byte byte,
                                     const Ids& ids, QWidget* parent)
    : CWizardTestPage(std::move(links), section, parent), layout_(new QGridLayout(this)), test_(links_, byte)
{
    layout_->addWidget(AddLabel(ids.title, Text(1001), this), 0, 0, 1, 3);
    layout_->addWidget(AddLabel(ids.stateLabel, Text(1002), this), 1, 0, 1, 3);
    states_ = AddRadios(ids.state1, {1003, 1004}, this);
    layout_->addWidget(states_->button(0), 2, 0);
    layout_->addWidget(states_->button(1), 2, 1);
    auto_ = SetDlgCtrlId(new QCheckBox(Text(1005), this), ids.autoSwitch);
    layout_->addWidget(auto_, 2, 2);
    layout_->addWidget(AddLabel(ids.answerLabel, Text(1006), this), 3, 0, 1, 3);
    answers_ = AddRadios(ids.answerNone, {1007, 1008, 1009}, this);
    for (int i = 0; i < 3; ++i)
        layout_->addWidget(answers_->button(i), 4 + i, 0, 1, 3);
    status_ = AddLabel(ids.status, Text(1010), this);
    layout_->addWidget(status_, 7, 0, 1, 3);

    ShowControls();
    SetAutoSwitch(test_.autoSwitch != 0);
    connect(states_, &QButtonGroup::idClicked, this, [this](int state) { test_.ClickState(state, isVisible()); });
    connect(auto_, &QCheckBox::clicked, this, [this](bool on) {
        test_.autoSwitch = on ? 1 : 0;
        SetAutoSwitch(on);
    });
    connect(answers_, &QButtonGroup::idClicked, this, [this](int answer) {
        test_.SetAnswer(answer);
        status_->setText(Text(test_.StatusKey()));
    });
}

void CPolarityTestPage::StartTest()
{
    test_.StartTest();
}

void CPolarityTestPage::OnTimer()
{
    test_.Tick(isVisible());
    Check(states_, test_.state);
}

void CPolarityTestPage::ShowControls()
{
    Check(states_, test_.state);
    Check(answers_, test_.answer);
    const QSignalBlocker block(auto_);
    auto_->setChecked(test_.autoSwitch != 0);
}
