/*
 * Shows two count edits with OK and Cancel buttons and reads the counts back after the dialog
 * closes. Each edit takes up to three characters and turns a typed count of 0 or less into 1, and
 * CountOf raises anything else that is unreadable to 1.
 */
#include "program/ui/CNewGridDialog.h"

#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kSection = QStringLiteral("DIALOG_GRIDEDIT");

QLineEdit* CountEdit(QWidget* parent, int id)
{
    auto* edit = SetDlgCtrlId(new QLineEdit(QStringLiteral("4"), parent), id);
    edit->setMaxLength(3);
    // Negative entries down to -99 pass the validator; the textEdited handler below then replaces
    // them with 1.
    edit->setValidator(new QIntValidator(-99, 999, edit));
    // A count of 0 or less becomes 1 as soon as it is typed.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (ok && v <= 0)
            edit->setText(QStringLiteral("1"));
    });
    return edit;
}

int CountOf(const QLineEdit* edit)
{
    // Empty or partial text such as "-" converts to 0, which max raises to 1; for example "" gives
    // 1 and "12" gives 12.
    return std::max(edit->text().toInt(), 1);
}

} // namespace

CNewGridDialog::CNewGridDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新建"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(SetDlgCtrlId(new QLabel(LoadLangText(g_langText, kSection, 1006), this), 1426), 0, 0);
    grid->addWidget(m_rows = CountEdit(this, 1004), 0, 1);
    grid->addWidget(SetDlgCtrlId(new QLabel(LoadLangText(g_langText, kSection, 1007), this), 1427), 1, 0);
    grid->addWidget(m_columns = CountEdit(this, 1006), 1, 1);
    auto* buttons = new QHBoxLayout;
    auto* ok = SetDlgCtrlId(new QPushButton(LoadLangText(g_langText, kSection, 1008), this), 1078);
    auto* cancel = SetDlgCtrlId(new QPushButton(LoadLangText(g_langText, kSection, 1009), this), 1079);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // OK accepts without checking the counts; Rows and Columns clamp them when they are read.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CNewGridDialog::Rows() const
{
    return CountOf(m_rows);
}

int CNewGridDialog::Columns() const
{
    return CountOf(m_columns);
}
