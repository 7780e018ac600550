/*
 * Builds the update dialog's controls and gives each its id, so the controller can address buttons
 * through EnableButton by id. Implements the IFirmwareUpdateHost callbacks that
 * FirmwareUpdateController calls for status text, card rows, button states, the file display,
 * messages to the output window, waits and progress posts. The update buttons copy the radio
 * choice into the controller before starting. Progress posted by the workers reaches a private
 * message window, which hands it to the controller's OnProgress. Closing always goes through
 * reject(), which defers while a search runs and otherwise cancels the controller once.
 */
#include "hardware/ui/CHardUpdateDialog.h"

#include "hardware/SetupDialogMessages.h"
#include "hardware/ui/CFpgaDialog.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CListCtrlEx.h"
#include "platform/win/ui/DlgItem.h"
#include "platform/win/ui/FileDialogs.h"
#include "platform/win/ui/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr char kSection[] = "DIALOG_HARDUPDATE";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}
QString Common(int key)
{
    return LoadLangText(g_langText, QStringLiteral("PUBLIC"), key);
}

} // namespace

CHardUpdateDialog::CHardUpdateDialog(DeviceApi& api, HWND outputWnd, QWidget* parent)
    : QDialog(parent), m_controller(*this, api), m_outputWnd(outputWnd)
{
    m_pathLabel = SetDlgCtrlId(new QLabel(this), IDC_PATH_LABEL);
    m_path = SetDlgCtrlId(new QLineEdit(this), IDC_PATH);
    m_path->setReadOnly(true);
    m_choose = SetDlgCtrlId(new QPushButton(this), IDC_CHOOSE);
    m_versionLabel = SetDlgCtrlId(new QLabel(this), IDC_VERSION_LABEL);
    m_fileVersion = SetDlgCtrlId(new QLabel(this), IDC_FILE_VERSION);
    m_changedCards = SetDlgCtrlId(new QRadioButton(this), IDC_CHANGED_CARDS);
    m_allCards = SetDlgCtrlId(new QRadioButton(this), IDC_ALL_CARDS);
    m_list = SetDlgCtrlId(new CListCtrlEx(this), IDC_LIST);
    m_search = SetDlgCtrlId(new QPushButton(this), IDC_SEARCH);
    m_update = SetDlgCtrlId(new QPushButton(this), IDC_UPDATE);
    m_fastUpdate = SetDlgCtrlId(new QPushButton(QStringLiteral("快速升级"), this), IDC_FAST_UPDATE);
    m_warning = SetDlgCtrlId(new QLabel(this), IDC_WARNING);
    m_cancel = SetDlgCtrlId(new QPushButton(this), IDC_CANCEL);
    // Without auto-default these buttons would take the default role when focused, and Enter would
    // press them.
    for (QPushButton* b : {m_choose, m_search, m_update, m_fastUpdate, m_cancel})
        b->setAutoDefault(false);
    // The fast update button and its warning stay hidden until SetFastUpdateAllowed shows them.
    m_fastUpdate->hide();
    m_warning->hide();
    m_warning->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); background: transparent;"));
    // Changed cards is the starting choice, which CommitControls turns into updateChoice 0.
    m_changedCards->setChecked(true);

    auto* bar = SetDlgCtrlId(new QWidget(this), IDC_STATUS_BAR);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(2, 0, 2, 0);
    // Two status panes. Part 0 keeps a fixed heading, and part 1 stretches (factor 1) and shows
    // the text given to SetStatus.
    for (int i = 0; i < 2; ++i) {
        m_status[i] = new QLabel(bar);
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        barRow->addWidget(m_status[i], i == 1 ? 1 : 0);
    }
    m_status[0]->setMinimumWidth(50); // wider where its text needs it

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pathLabel, 0, 0);
    grid->addWidget(m_path, 0, 1, 1, 3);
    grid->addWidget(m_choose, 0, 4);
    grid->addWidget(m_versionLabel, 1, 0);
    grid->addWidget(m_fileVersion, 1, 1);
    grid->addWidget(m_changedCards, 1, 2);
    grid->addWidget(m_allCards, 1, 3);
    grid->addWidget(m_list, 2, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_warning, 1);
    for (QPushButton* b : {m_fastUpdate, m_search, m_update, m_cancel})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 5);
    grid->addWidget(bar, 4, 0, 1, 5);
    resize(600, 420);

    ApplyTexts();
    // Widths are in pixels and are paired with headings by index. Index 4 is the progress column
    // and index 5 the status column, matching kProgressColumn and kStatusColumn.
    const int widths[] = {50, 80, 100, 100, 110, 60};
    const QString headings[] = {Text(1013), Text(1014), Common(1005), Text(1015), Text(1016), Text(1012)};
    for (int c = 0; c < 6; ++c)
        m_list->InsertColumn(c, headings[c], widths[c]);
    m_list->m_progressColumn = kProgressColumn;
    m_list->m_statusColumn = kStatusColumn;
    // The row texts the update writes for a cancelled and a failed card.
    m_list->SetStatusWords(Text(1008), Text(1009));
    m_status[0]->setText(Text(1012));

    // Only WM_FIRMWARE_PROGRESS is handled, and every message returns 0. wParam carries the row
    // and lParam the value, exactly as PostProgress packs them.
    m_hwnd = CreateMessageWindow(
        [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_FIRMWARE_PROGRESS)
                m_controller.OnProgress(int(wParam), int(lParam));
            return 0;
        },
        this);

    connect(m_choose, &QPushButton::clicked, this, &CHardUpdateDialog::OnChooseFile);
    connect(m_search, &QPushButton::clicked, this, &CHardUpdateDialog::OnSearch);
    connect(m_update, &QPushButton::clicked, this, &CHardUpdateDialog::OnUpdate);
    connect(m_fastUpdate, &QPushButton::clicked, this, &CHardUpdateDialog::OnFastUpdate);
    connect(m_cancel, &QPushButton::clicked, this, &CHardUpdateDialog::OnCancelButton);
    // Clicking either radio updates updateChoice at once, so the controller sees the choice even
    // before an update button is pressed.
    connect(m_changedCards, &QRadioButton::clicked, this, [this] { CommitControls(); });
    connect(m_allCards, &QRadioButton::clicked, this, [this] { CommitControls(); });
}

CHardUpdateDialog::~CHardUpdateDialog()
{
    // The worker reports to this window: it ends before the window goes.
    m_controller.EndWorker();
    // This runs after EndWorker, so no progress can be posted to a destroyed window.
    DestroyMessageWindow(m_hwnd);
}

void CHardUpdateDialog::SetFastUpdateAllowed(int allowed)
{
    // Any nonzero value is stored as 1; for example 5 becomes 1.
    m_controller.fastAllowed = allowed ? 1 : 0;
    m_fastUpdate->setVisible(allowed != 0);
    m_warning->setVisible(allowed != 0);
}

void CHardUpdateDialog::ApplyTexts()
{
    setWindowTitle(Text(1000));
    m_pathLabel->setText(Text(1001));
    m_choose->setText(Text(1002));
    m_versionLabel->setText(Text(1003));
    m_changedCards->setText(Text(1004));
    m_allCards->setText(Text(1005));
    m_search->setText(Text(1006));
    m_update->setText(Text(1007));
    m_cancel->setText(Text(1008));
    m_warning->setText(LoadLangText(g_langText, QStringLiteral("D2EDE"), 1024));
}

void CHardUpdateDialog::CommitControls()
{
    // 1 means update all cards and 0 means only the changed ones.
    m_controller.updateChoice = m_allCards->isChecked() ? 1 : 0;
}

QString CHardUpdateDialog::StatusText(int part) const
{
    // A part outside 0..1, for example 2 or -1, gives an empty string instead of indexing past
    // m_status.
    return part >= 0 && part < 2 ? m_status[part]->text() : QString();
}

int CHardUpdateDialog::RunFileMenu()
{
    QMenu menu(this);
    QAction* library = menu.addAction(Common(1021) + QStringLiteral("(&I)"));
    QAction* folder = menu.addAction(Common(1022) + QStringLiteral("(&O)"));
    // The menu opens at the bottom-left corner of the Choose button and blocks until an item is
    // picked or the menu is dismissed.
    QAction* chosen = menu.exec(m_choose->mapToGlobal(m_choose->rect().bottomLeft()));
    // A dismissed menu returns null, which maps to 0, and OnChooseFile treats 0 as no file.
    return chosen == library ? ID_FROM_LIBRARY : chosen == folder ? ID_FROM_FOLDER : 0;
}

QString CHardUpdateDialog::PickFromLibrary()
{
    CFpgaDialog picker(QString(), this);
    // m_chosenPath is read only when the picker is accepted. Otherwise the result is empty,
    // meaning cancelled.
    return picker.exec() == QDialog::Accepted ? picker.m_chosenPath : QString();
}

QString CHardUpdateDialog::PickFromFolder()
{
    return vx::ChooseFileToOpen(this, Text(1017) + QStringLiteral("(*.bin)"));
}

void CHardUpdateDialog::OnChooseFile()
{
    const int item = RunFileMenu();
    const QString path = item == ID_FROM_LIBRARY ? PickFromLibrary()
        : item == ID_FROM_FOLDER                 ? PickFromFolder()
                                                 : QString();
    // An empty path, from a cancelled menu or picker, leaves the controller's current file
    // unchanged.
    if (!path.isEmpty())
        m_controller.ChooseFile(path);
}

void CHardUpdateDialog::OnSearch()
{
    m_controller.Search();
    // m_closeAfterSearch is set when reject() ran during the search. Once Search returns, the
    // deferred close happens here; reject() now finds no search running and cancels and closes.
    if (m_closeAfterSearch)
        reject();
}

void CHardUpdateDialog::OnUpdate()
{
    // The radio state is committed again so StartUpdate reads the current choice.
    CommitControls();
    m_controller.StartUpdate(false);
}

void CHardUpdateDialog::OnFastUpdate()
{
    CommitControls();
    m_controller.StartUpdate(true);
}

void CHardUpdateDialog::OnCancelButton()
{
    // The button is disabled before reject() so a second click cannot arrive while reject() waits
    // on the controller.
    m_cancel->setEnabled(false);
    reject();
}

void CHardUpdateDialog::reject()
{
    // A search dispatching messages still runs on this dialog: it stops at its next card and
    // closes the dialog then.
    if (m_controller.Searching()) {
        m_controller.StopSearch();
        m_closeAfterSearch = true;
        return;
    }
    // Guards against re-entry: a second reject while Cancel is still waiting returns here instead
    // of cancelling twice.
    if (m_cancelling)
        return;
    m_cancelling = true;
    m_controller.Cancel();
    QDialog::reject();
}

void CHardUpdateDialog::ShowMessage(const QString& text, const QString& caption, int flags)
{
    // MB_OK is always added to the caller's flags.
    ShowMessageBox(this, text, caption, MB_OK | flags);
}

void CHardUpdateDialog::SetStatus(const QString& text)
{
    m_status[1]->setText(text);
}

void CHardUpdateDialog::ClearRows()
{
    m_list->ClearItems();
}

void CHardUpdateDialog::AddCardRow(int row, int card, const QString& model, const QString& version)
{
    // Column 0 shows the 1-based position (row 0 shows "1") and column 1 the card number. Model
    // and version fill columns 2 and 3, and the progress and status columns are left to the
    // update.
    m_list->InsertItemWithProgress(row, QString::number(row + 1));
    m_list->SetItemText(row, 1, QString::number(card));
    m_list->SetItemText(row, 2, model);
    m_list->SetItemText(row, 3, version);
}

void CHardUpdateDialog::SetRowStatus(int row, const QString& text)
{
    m_list->SetItemText(row, kStatusColumn, text);
}

void CHardUpdateDialog::ShowRow(int row)
{
    m_list->EnsureVisible(row);
}

void CHardUpdateDialog::EnableButton(int id, bool enable)
{
    if (auto* button = GetDlgItem<QPushButton>(this, id))
        button->setEnabled(enable);
}

void CHardUpdateDialog::ShowFile(const QString& path, const QString& versionText)
{
    m_path->setText(path);
    m_fileVersion->setText(versionText);
}

LRESULT CHardUpdateDialog::ToOutput(UINT message, WPARAM wParam, LPARAM lParam)
{
    // SendMessage blocks until the output window has handled the message, and its result goes back
    // to the controller.
    return SendMessage(m_outputWnd, message, wParam, lParam);
}

void CHardUpdateDialog::Wait(unsigned ms)
{
    WaitWithMessages(ms);
}

void CHardUpdateDialog::PostProgress(int row, int value)
{
    // PostMessage returns at once. The row and value reach the message window's handler later,
    // which calls OnProgress on the thread that owns the window.
    PostMessage(m_hwnd, WM_FIRMWARE_PROGRESS, WPARAM(row), LPARAM(value));
}
