/*
 * Builds the single-line text editor: a name field, a plain-text box and Save/Cancel buttons in a
 * grid. LoadTextFile binds the path and name and reads the decoded text before the dialog is
 * shown. showEvent then copies m_name and m_text into the controls. OnSave reads the controls
 * back, writes the file atomically from the bytes given by Utf16TextFileBytes, and accepts only
 * when that write succeeds. Cancel rejects without touching the file.
 */
#include "program/ui/CTextEditDialog.h"

#include "platform/ini/LangText.h"
#include "platform/rtf/TextCodec.h"
#include "platform/sys/FileUtil.h"
#include "platform/sys/RegularFile.h"
#include "platform/win/ui/DlgItem.h"
#include "program/ProgramFolder.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Section of the language file in which every string of this dialog is looked up by number.
constexpr char kSection[] = "DIALOG_TEXTEDIT";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

} // namespace

CTextEditDialog::CTextEditDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(1001));
    m_nameCtrl = SetDlgCtrlId(new QLineEdit(this), IDC_NAME);
    m_textCtrl = SetDlgCtrlId(new QPlainTextEdit(this), IDC_TEXT);
    m_textCtrl->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* save = SetDlgCtrlId(new QPushButton(Text(1003), this), IDC_SAVE);
    auto* cancel = SetDlgCtrlId(new QPushButton(Text(1004), this), IDC_CANCEL);
    // No default button: Enter belongs to the text box, and in the name box it saves.
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(SetDlgCtrlId(new QLabel(Text(1002), this), IDC_NAME_LABEL), 0, 0);
    grid->addWidget(m_nameCtrl, 0, 1);
    grid->addWidget(m_textCtrl, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 2, 0, 1, 2);
    resize(660, 330);

    connect(save, &QPushButton::clicked, this, &CTextEditDialog::OnSave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the name box runs the same save path as the Save button.
    connect(m_nameCtrl, &QLineEdit::returnPressed, this, &CTextEditDialog::OnSave);
}

int CTextEditDialog::LoadTextFile(const QString& path, const QString& name)
{
    m_path = path;
    m_name = name;
    // Cleared first, so a failed read leaves the text empty instead of keeping a previous file's
    // text.
    m_text.clear();
    QByteArray bytes;
    // On failure m_path stays bound, so a later save still creates or overwrites the file at that
    // path.
    if (!vx::ReadRegularFile(path, bytes, vx::kMaxWholeMediaFileBytes))
        return 0;
    m_text = vx::DecodeTextFile(bytes, false);
    return 1;
}

void CTextEditDialog::showEvent(QShowEvent* e)
{
    m_nameCtrl->setText(m_name);
    QString shown = m_text;
    // The box works with LF breaks and the file's lines end in CR LF; each CR LF becomes one
    // editor break here, and OnSave restores it.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_textCtrl->setPlainText(shown);
    QDialog::showEvent(e);
}

void CTextEditDialog::OnSave()
{
    // m_name and m_text take the edited values even when the write below then fails.
    m_name = m_nameCtrl->text();
    m_text = m_textCtrl->toPlainText();
    m_text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QString error;
    // A failed write shows the error and returns without accepting, so the dialog stays open for
    // another try.
    if (!WriteFileAtomic(m_path, vx::Utf16TextFileBytes(m_text), &error)) {
        ShowError(error);
        return;
    }
    accept();
}

void CTextEditDialog::ShowError(const QString& text)
{
    QMessageBox::critical(this, windowTitle(), text);
}
