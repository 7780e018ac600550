/*
 * Lays out the parameter-file panel as one row: a read-only path box that mirrors
 * ParamFilePanel::Path(), then the Load, Save, Save as and Read back buttons, each forwarding to
 * m_panel. The constructor opens the panel, so the path is filled before the panel is first shown.
 * The destructor saves again. The live-send box and the store-all button are built and wired but
 * stay hidden and disabled. A blue rule painted along the top edge separates the panel from the
 * pages above it.
 */
#include "hardware/ui/CSaveSetDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/ScreenParamDialogState.h"
#include "hardware/ui/CReadBackDialog.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr WPARAM kStoreEverythingCode = 4; // WM_DEVICE_COMMAND

} // namespace

CSaveSetDialog::CSaveSetDialog(const ScreenParaLinks& links, ParamFilePanel::FileDialogs dialogs, QWidget* parent)
    : QWidget(parent), m_links(links), m_panel(links, std::move(dialogs))
{
    // The key() lookups below run only after the section is set to this panel's own. Read back's
    // text comes from another section, which is named explicitly.
    g_langText.section = QStringLiteral("DIALOG_SAVESET");
    auto key = [](int k) { return g_langText.ReadSectionKey(k); };
    m_path = SetDlgCtrlId(new QLineEdit(this), IDC_PATH);
    m_path->setReadOnly(true);
    auto* load = SetDlgCtrlId(new QPushButton(key(1002), this), IDC_LOAD);
    auto* save = SetDlgCtrlId(new QPushButton(key(1003), this), IDC_SAVE);
    auto* saveAs = SetDlgCtrlId(new QPushButton(key(1004), this), IDC_SAVE_AS);
    auto* storeAll = SetDlgCtrlId(new QPushButton(key(1005), this), IDC_STORE_ALL);
    m_liveSend = SetDlgCtrlId(new QCheckBox(key(1001), this), IDC_LIVE_SEND);
    auto* readBack = SetDlgCtrlId(new QPushButton(LoadLangText(g_langText, "D2EDE", 1001), this), IDC_READ_BACK);
    // Kept from the template, never shown.
    for (QWidget* hidden : {static_cast<QWidget*>(m_liveSend), static_cast<QWidget*>(storeAll)}) {
        hidden->hide();
        hidden->setEnabled(false);
    }
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_path, 1);
    // Auto-default is cleared so that Enter in the enclosing dialog does not press a panel button.
    for (QPushButton* b : {load, save, saveAs, readBack}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }

    // OnInitDialog
    m_panel.Open();
    // Open runs first so the path box shows the file the panel opened.
    m_path->setText(m_panel.Path());
    m_liveSend->setChecked(true);

    connect(load, &QPushButton::clicked, this, &CSaveSetDialog::OnLoadFile);
    connect(save, &QPushButton::clicked, this, &CSaveSetDialog::OnSaveFile);
    connect(saveAs, &QPushButton::clicked, this, &CSaveSetDialog::OnSaveAs);
    connect(readBack, &QPushButton::clicked, this, &CSaveSetDialog::OnReadBack);
    connect(m_liveSend, &QCheckBox::clicked, this, &CSaveSetDialog::OnLiveSendCheck);
    connect(storeAll, &QPushButton::clicked, this, &CSaveSetDialog::OnStoreAll);
}

CSaveSetDialog::~CSaveSetDialog()
{
    // The current file always follows the last edit.
    m_panel.Save();
}

void CSaveSetDialog::OnLoadFile()
{
    m_panel.Load();
    // Load may switch the current file, so the path box is refreshed from the panel afterwards.
    // Save and Save as leave the box as it is.
    m_path->setText(m_panel.Path());
}

void CSaveSetDialog::OnSaveFile()
{
    m_panel.Save();
}

void CSaveSetDialog::OnSaveAs()
{
    // SaveAs receives the current time from here rather than reading the clock itself.
    m_panel.SaveAs(QDateTime::currentDateTime());
}

void CSaveSetDialog::OnReadBack()
{
    // When the panel refuses read-back, the click does nothing here.
    if (m_panel.CanReadBack())
        RunReadBackDialog();
}

void CSaveSetDialog::RunReadBackDialog()
{
    CReadBackDialog dialog(m_panel, this);
    dialog.exec();
}

void CSaveSetDialog::OnLiveSendCheck()
{
    // The box cannot be cleared: every click re-checks it and sets g_sendLive to 1.
    m_liveSend->setChecked(true);
    g_sendLive = 1;
}

void CSaveSetDialog::OnStoreAll()
{
    m_links.Main(WM_DEVICE_COMMAND, kStoreEverythingCode, 0);
}

void CSaveSetDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(86, 184, 225));
    // A one-pixel line across the top edge, in the same colour that CSmartSetDialog uses for its
    // separator.
    painter.drawLine(0, 0, width(), 0);
}
