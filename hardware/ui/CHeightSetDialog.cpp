#include "hardware/ui/CHeightSetDialog.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CHeightSetDialog::CHeightSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CHeightSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{
}

CHeightSetDialog::CHeightSetDialog(WizardTestLinks links, QWidget* parent)
    : CWizardTestPage(std::move(links), "DIALOG_HEIGHTSET", parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(IDC_TITLE, Text(1001), this), 0, 0, 1, 3);
    layout->addWidget(AddLabel(IDC_HEIGHT_LABEL, Text(1002), this), 1, 0);
    edit_ = AddNumberEdit(IDC_HEIGHT, IDC_SPIN, [this](int delta) {
        test_.height = EditNumber(edit_);
        test_.Spin(delta);
        ShowNumber(edit_, test_.height);
        ShowHeight();
    }, this);
    layout->addWidget(edit_, 1, 1);
    layout->addWidget(GetDlgItem<QWidget>(this, IDC_SPIN), 1, 2);
    status_ = AddLabel(IDC_STATUS, Text(1003), this);
    layout->addWidget(status_, 2, 0, 1, 3);
    layout->setRowStretch(3, 1);

    test_.Open();
    ShowNumber(edit_, test_.height);
    connect(edit_, &QLineEdit::textChanged, this, &CHeightSetDialog::OnHeightChange);
}

void CHeightSetDialog::StartTest()
{
    test_.StartTest();
    ShowNumber(edit_, test_.height);
    ShowHeight();
}

void CHeightSetDialog::OnHeightChange()
{
    test_.height = EditNumber(edit_);
    if (test_.HeightChanged()) {
        ShowNumber(edit_, test_.height);
        edit_->selectAll();
    }
    ShowHeight();
}

void CHeightSetDialog::ShowHeight()
{
    status_->setText(test_.height == 0 ? Text(1003) : FormatLangText(Text(1004), int(test_.height)));
}
