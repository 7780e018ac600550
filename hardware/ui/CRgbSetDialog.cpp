#include "hardware/ui/CRgbSetDialog.h"

#include "platform/win/ui/DlgItem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

CRgbSetDialog::CRgbSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CRgbSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{}

CRgbSetDialog::CRgbSetDialog(WizardTestLinks links, QWidget* parent)
    : CWizardTestPage(std::move(links), "DIALOG_RGBSET", parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(IDC_TITLE, Text(1001), this), 0, 0, 1, 4);
    layout->addWidget(AddLabel(IDC_PICKS_LABEL, Text(1002), this), 1, 0, 1, 4);
    steps_ = AddRadios(IDC_STEP1, {-1, -2, -3, -4}, this);
    for (int i = 0; i < 4; ++i) {
        lists_[i] = SetDlgCtrlId(new QComboBox(this), IDC_PICK1 + i);
        lists_[i]->clear();
        for (int key = 1004; key <= 1007; ++key)
            lists_[i]->addItem(Text(key));
        layout->addWidget(steps_->button(i), 2 + i, 0);
        layout->addWidget(lists_[i], 2 + i, 1);
        connect(lists_[i], &QComboBox::currentIndexChanged, this, [this] { ReadPicks(); });
    }
    auto_ = SetDlgCtrlId(new QCheckBox(Text(1003), this), IDC_AUTO);
    layout->addWidget(auto_, 6, 0, 1, 2);
    layout->setRowStretch(7, 1);

    test_.ReadPicks();
    ShowControls();
    connect(steps_, &QButtonGroup::idClicked, this, [this](int step) {
        ReadPicks();
        test_.ClickStep(step, isVisible());
    });
    connect(auto_, &QCheckBox::clicked, this, [this](bool on) {
        test_.autoSwitch = on ? 1 : 0;
        SetAutoSwitch(on);
    });
}

void CRgbSetDialog::StartTest()
{
    test_.StartTest();
    ShowControls();
}

void CRgbSetDialog::OnTimer()
{
    ReadPicks();
    Check(steps_, (test_.step + 1) % 4);
    test_.Tick(isVisible());
}

void CRgbSetDialog::ReadPicks()
{
    for (int i = 0; i < 4; ++i)
        if (lists_[i]->currentIndex() >= 0)
            test_.picks[i] = lists_[i]->currentIndex();
}

void CRgbSetDialog::ShowControls()
{
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker block(lists_[i]);
        // A byte outside 0..3 selects nothing.
        lists_[i]->setCurrentIndex(test_.picks[i] >= 0 && test_.picks[i] < 4 ? test_.picks[i] : -1);
    }
    Check(steps_, test_.step);
    const QSignalBlocker block(auto_);
    auto_->setChecked(test_.autoSwitch != 0);
}
