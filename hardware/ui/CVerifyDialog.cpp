/*
 * Builds the access-code dialog from the DIALOG_VERIFY language texts and settles its result in
 * OnOK: a code CheckAccessCode rejects keeps the dialog open, any accepted code sets g_factoryFlag
 * and ends it with accept, and Cancel ends it with reject without touching either flag.
 */
#include "hardware/ui/CVerifyDialog.h"

#include "hardware/AccessCodes.h"
#include "hardware/ui/OkCancelRow.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr char kSection[] = "DIALOG_VERIFY";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

} // namespace

CVerifyDialog::CVerifyDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(1001));
    auto* label = SetDlgCtrlId(new QLabel(Text(1002), this), IDC_LABEL);
    m_code = SetDlgCtrlId(new QLineEdit(this), IDC_CODE);
    m_code->setEchoMode(QLineEdit::Password);
    const OkCancelRow buttons = MakeOkCancelRow(this, IDC_OK, Text(1003), IDC_CANCEL, Text(1004));
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_code, 0, 1);
    layout->addLayout(buttons.layout, 1, 0, 1, 2);
    resize(300, 90);
    m_code->setFocus();

    connect(buttons.ok, &QPushButton::clicked, this, &CVerifyDialog::OnOK);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CVerifyDialog::ShowMessage(const QString& text, const QString& caption, int flags)
{
    ShowMessageBox(this, text, caption, flags);
}

void CVerifyDialog::OnOK()
{
    const AccessLevel level = CheckAccessCode(m_code->text());
    // The field is cleared before returning, so the wrong code does not stay in the edit when the
    // operator types again.
    if (level == AccessLevel::None) {
        ShowMessage(Text(1006), Text(1005), MB_OK | MB_ICONERROR);
        m_code->clear();
        return;
    }
    // g_factoryFlag is overwritten on each accepted code, so a later full or ordinary code sets it
    // back to 0, while this method only ever raises m_fullAccess.
    g_factoryFlag = level == AccessLevel::Factory ? 1 : 0;
    if (level == AccessLevel::Full)
        m_fullAccess = 1;
    accept();
}
