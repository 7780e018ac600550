/*
 * Asks for a wiring name in a single line edit limited to 256 characters, with OK and Cancel
 * buttons. OK copies the text into m_name and closes the dialog only when the text is not empty.
 * Callers read Name() after exec returns accepted.
 */
#include "hardware/ui/CSaveToUserdefinedDialog.h"

#include "hardware/ui/OkCancelRow.h"
#include "platform/win/WinTypes.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CSaveToUserdefinedDialog::CSaveToUserdefinedDialog(LibraryPrompts prompts, QWidget* parent)
    : QDialog(parent), m_prompts(std::move(prompts))
{
    setWindowTitle(QStringLiteral("保存为自定义走线"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("走线名："), this));
    auto* name = SetDlgCtrlId(new QLineEdit(this), IDC_NAME);
    name->setMaxLength(256);
    name->setMinimumWidth(220);
    row->addWidget(name, 1);
    layout->addLayout(row);
    const OkCancelRow buttons =
        MakeOkCancelRow(this, IDC_OK, QStringLiteral("OK"), IDC_CANCEL, QStringLiteral("Cancel"));
    layout->addLayout(buttons.layout);
    connect(buttons.ok, &QPushButton::clicked, this, &CSaveToUserdefinedDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &CSaveToUserdefinedDialog::reject);
}

void CSaveToUserdefinedDialog::accept()
{
    // m_name is written before the check, so after a refused OK it holds the empty text.
    m_name = GetDlgItem<QLineEdit>(this, IDC_NAME)->text();
    if (m_name.isEmpty()) {
        // With no message callback the refusal is silent, but the dialog still stays open.
        if (m_prompts.message)
            m_prompts.message(this, QStringLiteral("走线名不能为空!"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    QDialog::accept();
}
