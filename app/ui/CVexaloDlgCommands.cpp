// Command dispatch of the main window: the menus, the toolbars, the commands other windows
// send, and the window's private messages.
#include "app/MainTimers.h"
#include "app/ui/CVexaloDlg.h"

#include "app/ExternalTools.h"
#include "app/LanguageChoice.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "program/SoftwareSettings.h"
#include "app/MainIds.h"
#include "app/StartupSteps.h"
#include "platform/win/ui/CMyToolBar.h"
#include "hardware/HardwareGlobals.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/LangText.h"
#include "platform/sys/LocalEndpoint.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>

// Messages from the menus, the toolbars, other windows and the timers all arrive here; each listed
// message returns 0 except the two play commands and WM_GET_MIRROR_SOURCES, and any other message
// goes to OnOtherMessage.
LRESULT CVexaloDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Play is the one command whose result reaches the sender: the toolbar and the menu ids
        // both return what PlayControl::Play gave, while every other command returns 0 whatever
        // OnCommand decided.
        if (UINT(wParam) == cmd::kPlay || UINT(wParam) == cmd::kMenuPlay)
            return OnPlay();
        OnCommand(UINT(wParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SYSCOMMAND:
        // Only minimize and restore are acted on, through Qt's own show calls; any other system
        // command is taken and dropped with 0.
        if (wParam == SC_MINIMIZE)
            showMinimized();
        else if (wParam == SC_RESTORE)
            showNormal();
        return 0;
    case WM_TIMER:
        OnTimer(UINT_PTR(wParam));
        return 0;
    case WM_TRAY_NOTIFY:
        // Only a left double-click on the tray icon, while the window is hidden, brings it back;
        // other tray events are ignored.
        if (lParam == LPARAM(WM_LBUTTONDBLCLK) && !isVisible())
            show();
        return 0;
    case WM_NODE_RENAMED:
        RenameSelectedNode();
        return 0;
    case WM_SCREEN_SIZE:
        SetRootScreenSize(int(wParam), int(lParam));
        return 0;
    case WM_ENABLE_HEARTBEAT:
        // A wParam of exactly 1 starts the heartbeat timer at kHeartbeatTimerMs; any other value
        // kills it.
        if (wParam == 1)
            SetTimer(m_hwnd, kTimerHeartbeat, kHeartbeatTimerMs);
        else
            KillTimer(m_hwnd, kTimerHeartbeat);
        return 0;
    case WM_GET_MIRROR_SOURCES: {
        static std::vector<vx::AreaRecord*> noTree; // before the tree is made: no areas
        return LRESULT(m_treeCommands ? &m_treeCommands->MirrorSources() : &noTree);
    }
    case WM_EXIT_FOR_UPDATE:
        OnExitForUpdate();
        return 0;
    case WM_MEDIA_OVER_BUDGET:
        m_play.ShowMediaOverBudget();
        return 0;
    default:
        return OnOtherMessage(message, wParam, lParam);
    }
}

// Availability is checked first, so a grayed command sent by another window still does nothing and
// returns false; then language items, then external tools, then the fixed commands, and whatever
// is left is taken to be a tree command.
bool CVexaloDlg::OnCommand(UINT command)
{
    using namespace cmd;
    if (!IsCommandAvailable(command))
        return false;
    if (const LanguageMenuItem* lang = FindLanguageItem(command)) {
        OnLanguage(lang->command);
        return true;
    }
    if (IsToolCommand(command)) {
        StartTool(command);
        return true;
    }
    switch (command) {
    case kNew:
    case kNewAlias:
        OnNew();
        return true;
    case kOpen:
    case kOpenAlias:
        OnOpen();
        return true;
    case kSave:
    case kSaveAlias:
        OnSave();
        return true;
    case kSaveAs:
        OnSaveAs();
        return true;
    case kExit:
        // Exit goes through WM_CLOSE, synchronously, so it takes the same path as closing the
        // window from its frame.
        SendMessage(m_hwnd, WM_CLOSE, 0, 0);
        return true;
    case kScreenParameters:
        OnScreenParameters();
        return true;
    case kBrightness:
        OnBrightness();
        return true;
    case kTimedBrightness:
        OnTimedBrightness();
        return true;
    case kCaptureMode:
        OnCaptureMode();
        return true;
    case kSoftwareSettings:
        OnSoftwareSettings();
        return true;
    case kPause:
    case kMenuPause:
        OnPause();
        return true;
    case kStop:
    case kMenuStop:
        OnStop();
        return true;
    case kFirmwareUpdate:
        OnFirmwareUpdate();
        return true;
    case kGrayTest:
        OnTestDialog(ModalDialog::GrayTest);
        return true;
    case kGradientTest:
        OnTestDialog(ModalDialog::StepTest);
        return true;
    case kGridTest:
        OnTestDialog(ModalDialog::GridTest);
        return true;
    case kCheckUpdates:
        OnCheckUpdates();
        return true;
    case kAbout:
        OnAbout();
        return true;
    case kOutputWindow:
        OnOutputWindowToggle();
        return true;
    case kHeightToggle:
        OnHeightToggle();
        return true;
    case kSend:
        OnSend();
        return true;
    case kDeviceLink:
        OnDeviceLink();
        return true;
    // An id none of the cases above matches is the tree's; its result becomes this one's.
    default:
        return OnTreeCommand(command);
    }
}

// ---------------------------------------------------------------------------------------------
// Availability: commands whose dialog or program does not exist here are grayed out.

bool CVexaloDlg::HasDialog(ModalDialog dialog) const
{
    // A dialog counts as present only when the map holds it and its callable is non-empty; an
    // entry bound to an empty function is treated as missing.
    const auto it = m_parts.dialogs.find(dialog);
    return it != m_parts.dialogs.end() && it->second;
}

bool CVexaloDlg::IsCommandAvailable(UINT command) const
{
    using namespace cmd;
    if (IsToolCommand(command))
        return IsToolAvailable(command);
    switch (command) {
    // Screen parameters and firmware update also need the Verify dialog, because their handlers
    // run it first and return without it.
    case kScreenParameters:
        return HasDialog(ModalDialog::Verify) && HasDialog(ModalDialog::ScreenPara);
    case kFirmwareUpdate:
        return HasDialog(ModalDialog::Verify) && HasDialog(ModalDialog::HardUpdate);
    case kBrightness:
        return HasDialog(ModalDialog::Brightness);
    case kTimedBrightness:
        return HasDialog(ModalDialog::TimerBrightness);
    case kSoftwareSettings:
        return HasDialog(ModalDialog::SoftSet);
    case kGrayTest:
        return HasDialog(ModalDialog::GrayTest);
    case kGradientTest:
        return HasDialog(ModalDialog::StepTest);
    case kGridTest:
        return HasDialog(ModalDialog::GridTest);
    case kAbout:
        return HasDialog(ModalDialog::About);
    case kSend:
        return HasDialog(ModalDialog::SendProgram);
    case kCheckUpdates:
        // Checking for updates is possible when the program can start the updater itself or when
        // the updater's local endpoint already exists.
        return bool(m_parts.startUpdater) || LocalEndpointExists(QString::fromLatin1(kUpdaterEndpointName));
    case kHelpTopics:
        return false; // there is no help to show
    // Unlisted ids, the tree's commands among them, are always available.
    default:
        return true;
    }
}

void CVexaloDlg::ApplyAvailability()
{
    // Actions are only ever disabled here, never enabled; the command id is read from each
    // action's data, and an action whose data holds no number reads as 0.
    for (QMenu* m : m_topMenus)
        for (QAction* a : m->actions()) {
            if (a->isSeparator())
                continue;
            const UINT c = a->data().toUInt();
            if (!IsCommandAvailable(c))
                a->setEnabled(false);
        }
    UpdateSendButton();
}

void CVexaloDlg::UpdateSendButton()
{
    // Send is grayed while capture mode is 1 as well as when its dialog is missing, so this is
    // called again at each change of capture mode.
    if (m_mainToolBar)
        m_mainToolBar->EnableButton(cmd::kSend, g_captureMode != 1 && IsCommandAvailable(cmd::kSend));
}

// ---------------------------------------------------------------------------------------------
// Shared pieces

int CVexaloDlg::Message(const QString& text, int flags)
{
    // With no message-box hook the answer is the declining one: the low four bits are the button
    // set, so MB_YESNO|MB_ICONQUESTION (0x24) gives 0x4 and IDNO, while the default 0x40 gives 0
    // and IDOK.
    if (!m_parts.prompts.messageBox)
        return (flags & 0xF) == MB_YESNO || (flags & 0xF) == MB_YESNOCANCEL ? IDNO : IDOK;
    return m_parts.prompts.messageBox(this, text, Text(1021), flags);
}

int CVexaloDlg::MessageKey(int key, const QString& suffix)
{
    return Message(Text(key) + suffix, MB_OK | MB_ICONINFORMATION);
}

void CVexaloDlg::SendToOutput(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages for the output window are dropped while it does not exist; SendMessage waits until
    // it has handled each one.
    if (m_previewDlg)
        SendMessage(m_previewDlg->Handle(), message, wParam, lParam);
}

// False, with value and result untouched, when the dialog is not bound; otherwise true whatever
// the dialog returned, and that return goes to *result when a place is given.
bool CVexaloDlg::RunDialog(ModalDialog dialog, int& value, int* result)
{
    const auto it = m_parts.dialogs.find(dialog);
    if (it == m_parts.dialogs.end() || !it->second)
        return false;
    const int r = it->second(this, value);
    if (result)
        *result = r;
    return true;
}

bool CVexaloDlg::CapturePause()
{
    // Only mode 1 counts as capturing; the return tells CaptureResume whether to turn it back on,
    // so capture that was off stays off.
    if (g_captureMode != 1)
        return false;
    g_captureMode = 0;
    SendToOutput(WM_SET_CAPTURE, 0, 0);
    return true;
}

void CVexaloDlg::CaptureResume(bool wasOn)
{
    if (!wasOn)
        return;
    g_captureMode = 1;
    SendToOutput(WM_SET_CAPTURE, 1, 0);
}

void CVexaloDlg::SetMainHeight(int height)
{
    // m_mainHeight keeps the outer height that was asked for, not the one resize produced.
    m_mainHeight = height;
    // The height runs from the frame's top edge to its bottom edge.
    const int frame = frameGeometry().height() - geometry().height();
    // Folded, the window shows its bars only: the tree and the panels have no room, and keep
    // no focus where they cannot be seen.
    centralWidget()->setVisible(height != CompactHeight());
    // resize takes the inner height, so the frame is taken off: asking for 120 with a 30-pixel
    // frame gives 90, and the result never goes below 1.
    resize(width(), std::max(height - frame, 1));
}

int CVexaloDlg::CompactHeight() const
{
    // The menu bar, the main toolbar and the status bar whole, below a window manager's title
    // bar as well.
    const int frame = frameGeometry().height() - geometry().height();
    // For example, a 30-pixel frame, a 25-pixel menu bar, a 40-pixel toolbar and a 20-pixel status
    // bar give 115, used when it is larger than kCompactHeight.
    const int bars = menuBar()->sizeHint().height() + (m_mainToolBar ? m_mainToolBar->sizeHint().height() : 0) +
        statusBar()->height();
    return std::max(kCompactHeight, frame + bars);
}

PlayControlHooks CVexaloDlg::PlayHooks()
{
    // The hooks capture this, so PlayControl may call them only while the window lives;
    // setCompactHeight resizes without touching m_mainWindowExpanded.
    PlayControlHooks hooks;
    hooks.sendToOutput = [this](UINT message, WPARAM wParam, LPARAM lParam) { SendToOutput(message, wParam, lParam); };
    hooks.showMessage = [this](int key, const QString& subject) {
        Message(subject + Text(key), MB_OK | MB_ICONINFORMATION);
    };
    hooks.selectRoot = [this] { SelectRoot(); };
    hooks.setCompactHeight = [this](bool compact) { SetMainHeight(compact ? CompactHeight() : m_fullHeight); };
    return hooks;
}

void CVexaloDlg::ApplyPlayControls()
{
    // The toolbar and the Control menu have separate button states in PlayControl; both the
    // toolbar and the menu items are dereferenced, so the bars must be built before this runs.
    const PlayButtons& bar = m_play.ToolBar();
    m_mainToolBar->EnableButton(cmd::kPlay, bar.play);
    m_mainToolBar->EnableButton(cmd::kPause, bar.pause);
    m_mainToolBar->EnableButton(cmd::kStop, bar.stop);
    m_mainToolBar->EnableButton(cmd::kHeightToggle, m_play.HeightToggleEnabled());
    const PlayButtons& menu = m_play.Menu();
    MenuItem(cmd::kMenuPlay)->setEnabled(menu.play);
    MenuItem(cmd::kMenuPause)->setEnabled(menu.pause);
    MenuItem(cmd::kMenuStop)->setEnabled(menu.stop);
}

// ---------------------------------------------------------------------------------------------
// Play, pause, stop, send

LRESULT CVexaloDlg::OnPlay()
{
    // The model is dereferenced, so playing needs the tree made by the start-up.
    const LRESULT result = m_play.Play(*m_model);
    ApplyPlayControls();
    return result;
}

void CVexaloDlg::OnPause()
{
    m_play.Pause();
    ApplyPlayControls();
}

void CVexaloDlg::OnStop()
{
    m_play.Stop();
    ApplyPlayControls();
    // Stopping also sets the title back to kMainTitle.
    setWindowTitle(QString::fromLatin1(kMainTitle));
}

void CVexaloDlg::OnSend()
{
    // The checks run in order: an open device link, a valid play list, no unsendable areas and at
    // least one card with a nonzero number; the first that fails ends the command.
    if (!DeviceHandle()) {
        MessageKey(1005, QStringLiteral("!"));
        return;
    }
    BuildPlayList(); // its result is not looked at: the checks below tell
    if (!m_play.CheckPlayList())
        return;
    if (CheckUnsendableAreas())
        return;
    bool anyCard = false;
    // With no cells table the count is 0 and the send ends with message 1047; with 2 rows and 3
    // columns up to 6 cells are looked at, stopping at the first nonzero number.
    const int count = g_cardLayout.cells ? g_cardLayout.rows * g_cardLayout.columns : 0;
    for (int i = 0; i < count && !anyCard; ++i)
        anyCard = g_cardLayout.cells[i].number() != 0;
    if (!anyCard) {
        MessageKey(1047);
        return;
    }
    m_play.RebuildTextPages(*m_model);
    // Playback stops through WM_COMMAND so it takes the same path as the Stop button, and the
    // output window is marked busy only for the time the modal send dialog is open.
    SendMessage(m_hwnd, WM_COMMAND, cmd::kStop, 0);
    SendToOutput(WM_OUTPUT_BUSY, 1, 0);
    int none = 0;
    RunDialog(ModalDialog::SendProgram, none);
    SendToOutput(WM_OUTPUT_BUSY, 0, 0);
    UpdateLinkDisplay();
}

// ---------------------------------------------------------------------------------------------
// Device link, capture mode, settings

void CVexaloDlg::OnDeviceLink()
{
    // Toggles the link: an open one is closed; with no network name message 1002 of the PUBLIC
    // section is shown; without a device API nothing is opened; the display is refreshed in every
    // case.
    if (DeviceHandle()) {
        CloseDeviceLink();
    } else if (g_netName[0] == 0) {
        m_mainToolBar->SetButtonChecked(cmd::kDeviceLink, true);
        Message(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1002), MB_OK | MB_ICONINFORMATION);
    } else if (m_parts.deviceApi) {
        OpenDeviceLink();
    }
    UpdateLinkDisplay();
}

void CVexaloDlg::OnCaptureMode()
{
    // Any nonzero mode counts as on and becomes 0; turning capture on also stops playback, and
    // either way the new mode is stored and sent to the output window.
    g_captureMode = g_captureMode ? 0 : 1;
    if (g_captureMode) {
        UpdateSendButton();
        SendMessage(m_hwnd, WM_COMMAND, cmd::kStop, 0);
        StoreCaptureMode(true);
    } else {
        UpdateSendButton();
        StoreCaptureMode(false);
    }
    SetCaptureStatus();
    SendToOutput(WM_SET_CAPTURE, WPARAM(g_captureMode), 0);
    MenuItem(cmd::kCaptureMode)->setChecked(g_captureMode == 1);
}

void CVexaloDlg::OnSoftwareSettings()
{
    // The output window is marked busy, capture paused and playback stopped before the modal
    // dialog, and the steps are undone in reverse order after it.
    SendToOutput(WM_OUTPUT_BUSY, 1, 0);
    const bool wasOn = CapturePause();
    SendMessage(m_hwnd, WM_COMMAND, cmd::kStop, 0);
    int none = 0;
    RunDialog(ModalDialog::SoftSet, none);
    CaptureResume(wasOn);
    SendToOutput(WM_OUTPUT_BUSY, 0, 0);
}

void CVexaloDlg::OnBrightness()
{
    if (!DeviceHandle()) {
        MessageKey(1005, QStringLiteral("!"));
        return;
    }
    int none = 0;
    RunDialog(ModalDialog::Brightness, none);
}

void CVexaloDlg::OnCheckUpdates()
{
    const QString name = QString::fromLatin1(kUpdaterEndpointName);
    // When the updater's endpoint is missing, the updater is started and 300 ms pass with messages
    // pumped so it can come up; with no starter, or a failed start, the command ends silently.
    if (!LocalEndpointExists(name)) {
        if (!m_parts.startUpdater || !m_parts.startUpdater(true))
            return;
        WaitWithMessages(300);
    }
    PostToLocalEndpoint(name, WM_UPDATER_CHECK, 0, 0);
}

void CVexaloDlg::OnOutputWindowToggle()
{
    // Button 0 of the main toolbar reads text 1022 while the output window is hidden and 1009
    // while it is shown; m_previewShown flips even when no output window exists.
    if (m_previewShown) {
        m_mainToolBar->SetButtonText(0, Text(1022));
        if (m_previewDlg)
            m_previewDlg->SetShown(false);
        m_previewShown = false;
    } else {
        m_mainToolBar->SetButtonText(0, Text(1009));
        if (m_previewDlg)
            m_previewDlg->SetShown(true);
        m_previewShown = true;
    }
}

void CVexaloDlg::OnHeightToggle()
{
    // The full height is m_fullHeight, which can be larger than the fixed one when the panels need
    // more room.
    m_mainWindowExpanded = !m_mainWindowExpanded;
    SetMainHeight(m_mainWindowExpanded ? m_fullHeight : CompactHeight());
}

// ---------------------------------------------------------------------------------------------
// Language

void CVexaloDlg::OnLanguage(UINT command)
{
    const LanguageMenuItem* item = FindLanguageItem(command);
    if (!item)
        return;
    int number = item->number;
    // Number 0 means the system's language and is applied every time; choosing the current
    // numbered language again does nothing. The stored value is item->number, so 0 keeps following
    // the system at the next start.
    if (number == 0) {
        number = LanguageNumberForLangId(SystemDefaultLangId());
    } else if (g_langText.languageNumber == number) {
        return;
    }
    SetLanguageCheck(command);
    UseLanguage(number);
    // Only these six panel kinds take the new texts.
    for (int kind : {int(PanelKind::Area), int(PanelKind::FileArea), int(PanelKind::Program), int(PanelKind::Effect),
                     int(PanelKind::Clock), int(PanelKind::Mirror)})
        if (m_panels[kind])
            m_panels[kind]->ApplyTexts();
    ApplyLanguageTexts();
    m_measuredPanels = false; // the new texts may need more room
    PlacePanels();
    OnSysCommand(SC_MINIMIZE);
    OnSysCommand(SC_RESTORE);
    update();
    SetWelcomePicture();
    StoreLanguage(item->number);
}

// ---------------------------------------------------------------------------------------------
// Hardware and test dialogs

void CVexaloDlg::OnScreenParameters()
{
    // Verify gates the command: a missing Verify dialog or a cancel ends it. The access value it
    // fills is not used here.
    int fullAccess = 0, result = IDCANCEL;
    if (!RunDialog(ModalDialog::Verify, fullAccess, &result) || result == IDCANCEL)
        return;
    SendToOutput(WM_OUTPUT_BUSY, 1, 0);
    const bool wasOn = CapturePause();
    int none = 0;
    RunDialog(ModalDialog::ScreenPara, none);
    // After the screen parameters change, the output window resets all its timers and takes up
    // refreshing again, with capture resumed in between; unlike the other dialogs, playback is not
    // stopped first.
    SendToOutput(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_ALL, 0);
    CaptureResume(wasOn);
    SendToOutput(WM_ENABLE_REFRESH, 1, 0);
    UpdateLinkDisplay();
    SendToOutput(WM_OUTPUT_BUSY, 0, 0);
}

void CVexaloDlg::OnFirmwareUpdate()
{
    int fullAccess = 0, result = IDCANCEL;
    if (!RunDialog(ModalDialog::Verify, fullAccess, &result) || result == IDCANCEL)
        return;
    // The update needs either a stored network name or an adapter that the search finds.
    if (g_netName[0] == 0 && SearchAdapterName().isEmpty()) {
        Message(LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1002), MB_OK | MB_ICONINFORMATION);
        return;
    }
    SendToOutput(WM_OUTPUT_BUSY, 1, 0);
    const bool wasOn = CapturePause();
    SendMessage(m_hwnd, WM_COMMAND, cmd::kStop, 0);
    // The access level Verify filled in is passed on to the update dialog.
    RunDialog(ModalDialog::HardUpdate, fullAccess);
    CaptureResume(wasOn);
    UpdateLinkDisplay();
    SendToOutput(WM_OUTPUT_BUSY, 0, 0);
}

void CVexaloDlg::OnTestDialog(ModalDialog dialog)
{
    if (!DeviceHandle()) {
        MessageKey(1005, QStringLiteral("!"));
        return;
    }
    SendToOutput(WM_OUTPUT_BUSY, 1, 0);
    const bool wasOn = CapturePause();
    SendMessage(m_hwnd, WM_COMMAND, cmd::kStop, 0);
    int none = 0;
    RunDialog(dialog, none);
    CaptureResume(wasOn);
    // After a test pattern the output window goes back to idle before it stops being busy.
    SendToOutput(WM_SET_OUTPUT_MODE, vx::OUTPUT_IDLE, 0);
    SendToOutput(WM_OUTPUT_BUSY, 0, 0);
}

void CVexaloDlg::OnAbout()
{
    int none = 0;
    RunDialog(ModalDialog::About, none);
}
