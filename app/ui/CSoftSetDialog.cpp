/*
 * Builds the software settings dialog: a tab widget holding one CSetPage1Dialog page, with Save
 * and Cancel buttons right-aligned beneath it, all texts loaded from the DIALOG_SOFTSET language
 * section. Save passes the page's values to g_softwareSettings, shows an error box when that
 * reports failure, and closes the dialog as accepted either way. Cancel rejects the dialog without
 * touching the settings.
 */
#include "app/ui/CSoftSetDialog.h"

#include "app/ui/Artwork.h"
#include "app/ui/CSetPage1Dialog.h"
#include "platform/ini/LangText.h"
#include "platform/win/WinTypes.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr char kSection[] = "DIALOG_SOFTSET";

// Looks up `key` in this dialog's own language section of g_langText.
QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

constexpr int kTextAutoRunFailed = 1005;

} // namespace

CSoftSetDialog::CSoftSetDialog(QWidget* parent) : QDialog(parent)
{
    setWindowIcon(AppIcon());
    setWindowTitle(Text(1001));
    // SetDlgCtrlId returns the widget it tags, so the control id and the member are set in one
    // step; the page must be parented to the tab before addTab takes it.
    m_tab = SetDlgCtrlId(new QTabWidget(this), IDC_TAB);
    m_page = new CSetPage1Dialog(m_tab);
    m_tab->addTab(m_page, Text(1004));
    auto* save = SetDlgCtrlId(new QPushButton(Text(1002), this), IDC_SAVE);
    auto* cancel = SetDlgCtrlId(new QPushButton(Text(1003), this), IDC_CANCEL);
    // With autoDefault off, focus alone does not make either button the one that Enter presses.
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tab);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &CSoftSetDialog::OnSave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSoftSetDialog::OnSave()
{
    // The other settings are saved whatever happens to the autostart entry; the user is told
    // when the entry could not follow the choice.
    if (!m_page->Values().Save(g_softwareSettings))
        ShowMessageBox(this, Text(kTextAutoRunFailed), windowTitle(), MB_OK | MB_ICONERROR);
    accept();
}
