#include "hardware/ui/CDaSetDialog.h"

#include "platform/win/ui/DlgItem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

CDaSetDialog::CDaSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CDaSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{
}

CDaSetDialog::CDaSetDialog(WizardTestLinks links, QWidget* parent) : CWizardTestPage(std::move(links), "DIALOG_DASET", parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(IDC_TITLE, Text(1001), this), 0, 0, 1, 3);
    layout->addWidget(AddLabel(IDC_STATE_LABEL, Text(1002), this), 1, 0, 1, 3);
    states_ = AddRadios(IDC_STATE1, {1003, 1004}, this);
    layout->addWidget(states_->button(0), 2, 0);
    layout->addWidget(states_->button(1), 2, 1);
    auto_ = SetDlgCtrlId(new QCheckBox(Text(1005), this), IDC_AUTO);
    layout->addWidget(auto_, 2, 2);
    layout->addWidget(AddLabel(IDC_ANSWER_LABEL, Text(1006), this), 3, 0, 1, 3);
    answers_ = AddRadios(IDC_ANSWER_NONE, {1007, 1008, 1009}, this);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(answers_->button(i), 4 + i, 0, 1, 3);
    status_ = AddLabel(IDC_STATUS, Text(1010), this);
    layout->addWidget(status_, 7, 0, 1, 3);
    layout->setRowStretch(8, 1);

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

void CDaSetDialog::StartTest() { test_.StartTest(); }

void CDaSetDialog::OnTimer()
{
    test_.Tick(isVisible());
    Check(states_, test_.state);
}

void CDaSetDialog::ShowControls()
{
    Check(states_, test_.state);
    Check(answers_, test_.answer);
    const QSignalBlocker block(auto_);
    auto_->setChecked(test_.autoSwitch != 0);
}
