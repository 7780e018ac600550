#include "hardware/ui/CScanModeSetDialog.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CScanModeSetDialog::CScanModeSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CScanModeSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{
}

CScanModeSetDialog::CScanModeSetDialog(WizardTestLinks links, QWidget* parent)
    : CWizardTestPage(std::move(links), "DIALOG_SCANMODESET", parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(IDC_TITLE, Text(1001), this), 0, 0, 1, 3);
    layout->addWidget(AddLabel(IDC_COUNT_LABEL, Text(1002), this), 1, 0);
    edit_ = AddNumberEdit(IDC_COUNT, IDC_SPIN, [this](int delta) {
        test_.count = EditNumber(edit_);
        test_.Spin(delta);
        ShowNumber(edit_, test_.count);
        ShowCount();
    }, this);
    layout->addWidget(edit_, 1, 1);
    layout->addWidget(GetDlgItem<QWidget>(this, IDC_SPIN), 1, 2);
    status_ = AddLabel(IDC_STATUS, Text(1003), this);
    layout->addWidget(status_, 2, 0, 1, 3);
    layout->setRowStretch(3, 1);

    test_.Open();
    ShowNumber(edit_, test_.count);
    ShowCount();
    connect(edit_, &QLineEdit::textChanged, this, &CScanModeSetDialog::OnCountChange);
}

void CScanModeSetDialog::StartTest()
{
    test_.StartTest();
    ShowNumber(edit_, test_.count);
    ShowCount();
}

void CScanModeSetDialog::OnCountChange()
{
    test_.count = EditNumber(edit_);
    if (test_.CountChanged()) {
        ShowNumber(edit_, test_.count);
        edit_->selectAll();
    }
    ShowCount();
}

void CScanModeSetDialog::ShowCount()
{
    status_->setText(test_.count == 0 ? Text(1003) : FormatLangText(Text(1004), int(test_.count)));
}
