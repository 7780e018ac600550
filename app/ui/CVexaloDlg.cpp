/*
 * The program's main window. It builds the menu from a table, lays out the edit toolbar frame and
 * the project tree beside a host for the editor panels, and routes menu, toolbar and tray input as
 * WM_COMMAND or other messages to its own message window, whose procedure is WindowProc.
 * OnInitDialog runs start-up in a fixed order: language, timers, screen parameters, device link,
 * heartbeat, toolbars, status bar, texts, tree, output window, panels, project and splash.
 * PlacePanels stacks the panels and grows the window to fit them. Closing goes through WM_CLOSE to
 * OnClose, and OnDestroy releases timers, tree, heartbeat, card layout and link.
 */
#include "app/ui/CVexaloDlg.h"

#include "app/LanguageChoice.h"
#include "app/MainIds.h"
#include "hardware/OutputWindowMessages.h"
#include "program/SoftwareSettings.h"
#include "app/StartupSteps.h"
#include "app/ui/Artwork.h"
#include "app/ui/CToolbarFrame.h"
#include "platform/win/ui/CMyToolBar.h"
#include "app/Heartbeat.h"
#include "app/MainTimers.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/DeviceLink.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamFile.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/LocalEndpoint.h"
#include "platform/win/KeyState.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "program/EditGlobals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Language section for the window's own texts; the menu texts come from kMenuSection.
const QString kDialogSection = QStringLiteral("DIALOG_VEXALO");
const QString kMenuSection = QStringLiteral("IMR_MENU");

// The main menu: the top-level items at positions 0..7 and the items of each submenu with the
// IMR_MENU key of their text (0 = separator; negative = key in PUBLIC).
struct MenuItemDef {
    UINT command;
    int key;
};
struct SubMenuDef {
    std::vector<MenuItemDef> items;
};

// Built once, on the first call. The outer index is the top-level menu position, which BuildMenu
// stores in m_topMenus and ApplyLanguageTexts titles with keys 1001 + position. Items with key 0
// keep whatever text BuildMenu gave them.
const std::vector<SubMenuDef>& MainMenu()
{
    using namespace cmd;
    static const std::vector<SubMenuDef> menu = {
        {{{kNew, 1101}, {kOpen, 1102}, {kSave, 1103}, {kSaveAs, 1104}, {0, 0}, {kExit, 1105}}},
        {{{kScreenParameters, 1201},
          {kBrightness, 1202},
          {kTimedBrightness, 1205},
          {0, 0},
          {kCaptureMode, 1203},
          {kSoftwareSettings, 1204}}},
        {{{kMenuPlay, 1301}, {kMenuPause, 1302}, {kMenuStop, 1303}}},
        {{{kFirmwareUpdate, 1401}}},
        {{{kGrayTest, 1501}, {kGradientTest, 1502}, {kGridTest, 1503}}},
        {{{kToolHelper, -1023},
          {0, 0},
          {kToolWord, 1601},
          {kToolExcel, 1602},
          {kToolPowerPoint, 1603},
          {kToolPaint, 1604},
          {kToolNotepad, 1605},
          {kToolWordPad, 1606}}},
        {{{kLangAuto, 1701},
          {0, 0},
          {kLang1, 1702},
          {kLang2, 1703},
          {kLang3, 1704},
          {kLang4, 0},
          {kLang5, 0},
          {kLang6, 0},
          {kLang7, 0},
          {kLang8, 0},
          {kLang9, 0}}},
        {{{kHelpTopics, 1801}, {kCheckUpdates, 1803}, {0, 0}, {kAbout, 1802}}},
    };
    return menu;
}

// Panel rectangles in the main window's client area (left, top, width, height), in creation
// order; the panel host starts at kPanelOrigin.
struct PanelRect {
    int left, top, width, height;
};
// One row per PanelKind, in its order; the last three rows share a single rectangle.
constexpr PanelRect kPanelRects[kPanelCount] = {
    {280, 238, 502, 176}, {267, 90, 528, 140},  {267, 85, 528, 432},  {275, 415, 507, 100},
    {275, 238, 511, 277}, {275, 238, 511, 277}, {275, 238, 511, 277},
};
// Window coordinates of the panel host's top-left corner; PlacePanels subtracts it. The first
// row's (280, 238), for example, lands at (18, 153) in the host.
constexpr QPoint kPanelOrigin(262, 85);

// A part of the status bar: its given width where there is room, never narrower than its
// contents; `keep` parts do not give up their given width either.
class StatusField : public QWidget {
public:
    // sizeHint never falls below the given width. The minimum is that full hint for `keep` parts,
    // and only the contents' own hint for the others, so part 2 can shrink to its text.
    StatusField(int width, bool keep, QWidget* parent) : QWidget(parent), m_width(width), m_keep(keep) {}
    QSize sizeHint() const override
    {
        const QSize s = QWidget::sizeHint();
        return {std::max(s.width(), m_width), s.height()};
    }
    QSize minimumSizeHint() const override { return m_keep ? sizeHint() : QWidget::sizeHint(); }

private:
    int m_width;
    bool m_keep;
};
constexpr int kWindowWidth = 800;

} // namespace

// Members initialise in declaration order: m_play reads m_parts.pageRenderer, and m_paused and
// m_playing read m_play, so the header must declare them in that order.
CVexaloDlg::CVexaloDlg(MainWindowParts parts, QWidget* parent)
    : QMainWindow(parent),
      m_parts(RequireCoreParts(std::move(parts))),
      m_play(PlayHooks(), m_parts.pageRenderer),
      m_paused(m_play.Paused()),
      m_playing(m_play.Playing())
{
    setObjectName(QStringLiteral("CVexaloDlg"));
    // Every message sent to m_hwnd, including the WM_COMMAND from menus, toolbars and the tray,
    // reaches WindowProc.
    m_hwnd = CreateMessageWindow(
        [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }, this);
    // The controller type and memory come from the setting file before any other part is built.
    g_controllerType = ReadIniInt(SettingKey::kConfig, SettingKey::kType, kSettingFile);
    g_controllerMemory = ReadIniInt(SettingKey::kConfig, SettingKey::kMemory, kSettingFile);
    setWindowIcon(AppIcon());
    BuildMenu();
    BuildCentralArea();
    StartKeyStateTracking();
    // An application-wide filter lets eventFilter see key presses and layout requests of every
    // widget; the destructor removes it.
    qApp->installEventFilter(this);
}

CVexaloDlg::~CVexaloDlg()
{
    StopHeartbeat();
    qApp->removeEventFilter(this);
    RemoveTrayIcon();
    // Clears the global only while it still names this window.
    if (g_mainWnd == m_hwnd)
        g_mainWnd = nullptr;
    DestroyMessageWindow(m_hwnd);
}

void CVexaloDlg::BuildMenu()
{
    const auto& menu = MainMenu();
    for (std::size_t pos = 0; pos < menu.size(); ++pos) {
        QMenu* sub = menuBar()->addMenu(QString());
        m_topMenus[pos] = sub;
        for (const MenuItemDef& item : menu[pos].items) {
            if (item.command == 0) {
                sub->addSeparator();
                continue;
            }
            QAction* a = sub->addAction(QString());
            // MenuItem finds actions by this data value; separators carry none.
            a->setData(item.command);
            a->setObjectName(QString::number(item.command));
            const UINT command = item.command;
            // Menu commands are sent synchronously to the message window, so they take the same
            // path as toolbar commands.
            connect(a, &QAction::triggered, this, [this, command] { SendMessage(m_hwnd, WM_COMMAND, command, 0); });
            // Language items are checkable; those with a fixed text keep it, because
            // ApplyLanguageTexts skips key 0.
            if (const LanguageMenuItem* lang = FindLanguageItem(command)) {
                a->setCheckable(true);
                if (lang->fixed)
                    a->setText(QString::fromUtf8(lang->fixed));
            }
            if (command == cmd::kCaptureMode)
                a->setCheckable(true);
        }
    }
}

void CVexaloDlg::BuildCentralArea()
{
    auto* central = new QWidget(this);
    central->setMinimumSize(0, 0);
    // Ignored size policies let the window shrink below its contents' hints, down to the compact
    // height.
    central->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    m_toolbarFrame = new CToolbarFrame(m_hwnd, central);
    m_toolbarFrame->setFrameShape(QFrame::StyledPanel);
    left->addWidget(m_toolbarFrame);
    m_tree = new QTreeWidget(central);
    m_tree->setObjectName(QString::number(ctl::kTree));
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(24, 24));
    // 262 − 12 = 250 pixels, until FitTreeToEditToolBar widens it.
    m_tree->setFixedWidth(kPanelOrigin.x() - 12);
    m_tree->setMinimumHeight(0);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(m_tree, 1);
    row->addLayout(left);

    m_panelHost = new QWidget(central);
    m_panelHost->setObjectName(QStringLiteral("PanelHost"));
    m_panelHost->setMinimumSize(0, 0);
    m_panelHost->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    row->addWidget(m_panelHost, 1);
    m_welcome = new QLabel(m_panelHost);
    m_welcome->setObjectName(QString::number(ctl::kWelcomePicture));
    m_welcome->setGeometry(4, 4, 528, 420);
    m_welcome->setScaledContents(true);
    m_areaFrame = new QGroupBox(m_panelHost);
    m_areaFrame->setObjectName(QString::number(ctl::kAreaFrame));
    m_areaFrame->setGeometry(0, 0, 538, 436);
    // The area frame starts hidden behind the welcome picture.
    m_areaFrame->hide();
    setCentralWidget(central);
    // The compact height shows the toolbar and little else: the window's layout does not hold
    // it at a larger minimum.
    setMinimumSize(1, 1);
    resize(kWindowWidth, kFullHeight);
    // m_mainHeight equal to m_fullHeight marks the full-height state that PlacePanels checks.
    m_mainHeight = kFullHeight;
    m_fullHeight = kFullHeight;
}

QAction* CVexaloDlg::MenuItem(UINT command) const
{
    // Returns the first matching action over all menus, or nullptr, which is also the result for
    // command 0.
    for (QMenu* m : m_topMenus)
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->data().toUInt() == command)
                return a;
    return nullptr;
}

QMenu* CVexaloDlg::TopMenu(int position) const
{
    return position >= 0 && position < int(m_topMenus.size()) ? m_topMenus[position] : nullptr;
}

QLabel* CVexaloDlg::StatusPart(int index) const
{
    return index >= 0 && index < 4 ? m_statusText[index] : nullptr;
}

QString CVexaloDlg::Text(int key) const
{
    return LoadLangText(g_langText, kDialogSection, key);
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool CVexaloDlg::OnInitDialog()
{
    // Runs before anything else in start-up.
    if (m_parts.startUpdater)
        m_parts.startUpdater(false);
    setWindowTitle(QString::fromLatin1(kMainTitle));
    SelectStartLanguage();
    SetWelcomePicture();
    CreateWorkingFolders();
    // The global handle is set before the timers and the device start.
    g_mainWnd = m_hwnd;
    SetTimer(m_hwnd, kTimerStatus, kFrameRateTimerMs);
    SetTimer(m_hwnd, kTimerHeartbeat, kHeartbeatTimerMs);
    // The old card layout is freed and the wiring reset to identity before the screen parameter
    // file is loaded.
    FreeCardLayout(g_cardLayout);
    SetIdentityWiringTable(g_wiringTable);
    LoadStartScreenParams();
    OpenStartDeviceLink();
    if (m_parts.deviceApi) {
        // The heartbeat starts only after OpenStartDeviceLink, so it is the first thread besides
        // this one to use the link.
        m_heartbeat = std::make_unique<HeartbeatThread>(*m_parts.deviceApi);
        m_heartbeat->Start();
    }
    // The toolbars and status bar must exist before ApplyLanguageTexts, which skips any part that
    // is still null.
    CreateMainToolBar();
    CreateEditToolBar();
    CreateStatusBar();
    ApplyLanguageTexts();
    CreateRootItem();
    // The output window is optional; every later use checks m_previewDlg.
    if (m_parts.createOutputWindow)
        m_previewDlg = m_parts.createOutputWindow();
    SetOutputWindowOfRoot();
    AddTrayIcon();
    CreatePanels();
    LoadStartProject();
    UpdateLinkDisplay();
    int none = 0;
    // The splash takes no value; `none` only fills the reference parameter.
    RunDialog(ModalDialog::Splash, none);
    if (g_softwareSettings.StartHidePreview) {
        // Key 1022 is the text ApplyLanguageTexts uses when the preview is hidden, so both agree
        // once m_previewShown is false.
        m_mainToolBar->SetButtonText(0, Text(1022));
        if (m_previewDlg)
            m_previewDlg->SetShown(false);
        m_previewShown = false;
    } else if (m_previewDlg) {
        m_previewDlg->SetShown(true);
    }
    SendToOutput(WM_OUTPUT_GEOMETRY, vx::GEOMETRY_FROM_SETTINGS, 0);
    SendToOutput(WM_ENABLE_REFRESH, 1, 0);
    ApplyStartCaptureMode();
    activateWindow();
    StartSchedule();
    if (g_softwareSettings.StartPlay)
        SendMessage(m_hwnd, WM_COMMAND, cmd::kPlay, 0);
    if (g_softwareSettings.StartMin)
        SendMessage(m_hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return true;
}

void CVexaloDlg::SelectStartLanguage()
{
    const StartLanguage lang = ReadStartLanguage(SystemDefaultLangId());
    // A stored 0 means automatic: the Auto item is checked, while the language actually used is
    // still `effective`.
    if (lang.stored == 0)
        SetLanguageCheck(cmd::kLangAuto);
    else
        SetLanguageCheck(LanguageCommand(lang.effective)); // 0 outside 1..9: nothing checked
    UseLanguage(lang.effective);
}

void CVexaloDlg::UseLanguage(int number)
{
    g_langText.SetLanguage(number);
    QApplication::setLayoutDirection(LanguageLayoutDirection(number));
}

void CVexaloDlg::LoadStartScreenParams()
{
    const QString stored = ReadIniString(SettingKey::kConfig, SettingKey::kCurrentConfigFile, kSettingFile);
    // An empty stored name is passed on as an empty path.
    const QString path = stored.isEmpty() ? QString() : ResolveProgramPath(stored);
    int loaded = 0;
    {
        std::lock_guard lock(g_deviceMutex); // the layout cells are replaced
        loaded = LoadScreenParamFile(path.toStdString(), nullptr, nullptr);
    }
    // A result of 0 means the file did not load; the user gets text 1004 and start-up continues.
    if (!loaded)
        Message(Text(1004), MB_OK);
}

void CVexaloDlg::OpenStartDeviceLink()
{
    // Cleared first, so an empty setting leaves the name empty.
    std::memset(g_netName, 0, sizeof g_netName);
    const QByteArray name = ReadIniString(SettingKey::kConfig, SettingKey::kNetName, kSettingFile).toLocal8Bit();
    if (name.isEmpty())
        return;
    // Copying at most size − 1 bytes keeps the zero left by memset, so a long name is cut but
    // stays terminated.
    std::strncpy(g_netName, name.constData(), sizeof g_netName - 1);
    if (!m_parts.deviceApi)
        return;
    // No other thread uses the link yet (the heartbeat starts after this); the lock is taken
    // all the same, as for every call with the handle.
    {
        // The returned lock is held for the whole block, across InitUplink.
        auto lock = ReopenConnection(*m_parts.deviceApi, 200);
        if (CWinpcap* h = g_deviceHandle.load())
            m_parts.deviceApi->InitUplink(h, false);
    }
    WaitWithMessages(10);
}

void CVexaloDlg::ApplyStartCaptureMode()
{
    // The stored mode sets the global, the output window and the menu check together; otherwise
    // only the global is cleared.
    if (ReadCaptureMode()) {
        g_captureMode = 1;
        SendToOutput(WM_SET_CAPTURE, 1, 0);
        if (QAction* a = MenuItem(cmd::kCaptureMode))
            a->setChecked(true);
    } else {
        g_captureMode = 0;
    }
    UpdateSendButton();
    SetCaptureStatus();
}

void CVexaloDlg::CreateMainToolBar()
{
    // The resources must be registered before CreateToolBar reads resource 129.
    RegisterMainToolBarResources();
    m_mainToolBar = new CMyToolBar(this);
    m_mainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_mainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // One icon for each non-zero command of the resource, in the same order.
    for (Art art : {Art::OutputWindow, Art::WindowHeight, Art::Play, Art::Pause, Art::Stop, Art::Send, Art::DeviceLink})
        m_mainToolBar->AddIcon(DrawArt(art, 56));
    m_mainToolBar->CreateToolBar(m_hwnd, kMainToolBarResource, 82, 58);
    // Buttons grow with their text from 82 pixels wide, up to 100 or as wide as a longer text
    // needs (ApplyLanguageTexts).
    addToolBar(Qt::TopToolBarArea, m_mainToolBar);
    m_mainToolBar->EnableButton(cmd::kPause, false);
    m_mainToolBar->EnableButton(cmd::kStop, false);
    // The device link button is a check button, which UpdateLinkDisplay presses while no device is
    // connected.
    m_mainToolBar->SetCheckButton(cmd::kDeviceLink);
}

void CVexaloDlg::CreateEditToolBar()
{
    // The edit toolbar lives in the frame, so its commands reach the frame's message window and
    // are forwarded to m_hwnd.
    m_editToolBar = new CMyToolBar(m_toolbarFrame);
    m_editToolBar->setObjectName(QStringLiteral("EditToolBar"));
    for (Art art : {Art::AddProgram, Art::AddArea, Art::Copy, Art::Paste, Art::Delete, Art::MoveUp, Art::MoveDown})
        m_editToolBar->AddIcon(DrawArt(art, 24));
    m_editToolBar->CreateToolBar(m_toolbarFrame->Handle(), kEditToolBarResource, 32, 26);
    m_toolbarFrame->layout()->addWidget(m_editToolBar);
    FitTreeToEditToolBar();
}

void CVexaloDlg::FitTreeToEditToolBar()
{
    // The tree's column is as wide as the toolbar above it, so that every button shows.
    const int need = m_toolbarFrame->sizeHint().width();
    // The tree only widens: a hint at or below its current 250-pixel minimum changes nothing.
    if (need <= m_tree->minimumWidth())
        return;
    m_tree->setFixedWidth(need);
    // A wider tree changes the window width that PlacePanels computes.
    PlacePanels();
}

void CVexaloDlg::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QString::number(ctl::kStatusBar));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(30);
    // The parts' right edges lie 130, 250 and 620 pixels from the bar's left edge, the last
    // one at its right end: the parts are placed over the whole bar, which eventFilter keeps
    // them covering.
    auto* parts = new QWidget(bar);
    parts->setObjectName(QStringLiteral("StatusParts"));
    auto* partRow = new QHBoxLayout(parts);
    partRow->setContentsMargins(0, 0, 0, 0);
    partRow->setSpacing(0);
    // Each part is at least as wide as its text needs: a longer text in part 0 or 1 widens
    // it, and part 2 gives up the room.
    const int widths[4] = {130, 120, 370, 0};
    for (int i = 0; i < 4; ++i) {
        // Only parts 0 and 1 keep their given width.
        auto* part = new StatusField(widths[i], i < 2, parts);
        auto* row = new QHBoxLayout(part);
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(2);
        m_statusIcon[i] = new QLabel(part);
        m_statusIcon[i]->setFixedSize(16, 16);
        m_statusText[i] = new QLabel(part);
        row->addWidget(m_statusIcon[i]);
        row->addWidget(m_statusText[i], 1);
        partRow->addWidget(part, widths[i] ? 0 : 1);
    }
    parts->setGeometry(bar->rect());
    // The frame rate comes from the screen parameters loaded earlier in start-up.
    m_statusText[1]->setText(FormatLangText(Text(1017), g_screenParams.u8(vx::sp::kFps)));
}

void CVexaloDlg::AddTrayIcon()
{
    // Without a system tray, m_trayIcon stays null, which RemoveTrayIcon accepts.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayIcon = new QSystemTrayIcon(AppIcon(), this);
    m_trayIcon->setToolTip(QStringLiteral("LED Vexalo"));
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            SendMessage(m_hwnd, WM_TRAY_NOTIFY, 0, WM_LBUTTONDBLCLK);
    });
    m_trayIcon->show();
}

void CVexaloDlg::RemoveTrayIcon()
{
    if (m_trayIcon) {
        m_trayIcon->hide();
        delete m_trayIcon;
        m_trayIcon = nullptr;
    }
}

void CVexaloDlg::CreatePanels()
{
    // Without a factory no panel exists, and the panel window globals are not set.
    if (!m_parts.createPanel)
        return;
    for (int i = 0; i < kPanelCount; ++i) {
        // A null panel is skipped; StackPanels then uses its slot's rectangle as it is given.
        m_panels[i] = m_parts.createPanel(PanelKind(i), m_panelHost);
        if (!m_panels[i])
            continue;
        m_panels[i]->Widget()->setParent(m_panelHost);
        m_panels[i]->Widget()->hide();
    }
    // Resetting the flag makes the next PlacePanels measure the tallest height again.
    m_measuredPanels = false;
    PlacePanels();
    auto handle = [this](PanelKind k) { return m_panels[int(k)] ? m_panels[int(k)]->Handle() : nullptr; };
    g_programPageWnd = handle(PanelKind::Program);
    g_areaSetWnd = handle(PanelKind::Area);
    g_fileAreaWnd = handle(PanelKind::FileArea);
    g_effectWnd = handle(PanelKind::Effect);
}

namespace {

// Whether `layout` or one of the layouts inside it places `w`.
bool Places(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && Places(item->layout(), w)))
            return true;
    }
    return false;
}

// The height `panel` needs with every row of its layouts shown: the most any record asks of it.
int TallestHeight(QWidget* panel)
{
    std::vector<QWidget*> hidden;
    for (QWidget* c : panel->findChildren<QWidget*>()) {
        const QLayout* l = c->parentWidget() ? c->parentWidget()->layout() : nullptr;
        // Only hidden children that a layout places are collected, so windows and unmanaged
        // children keep their state.
        if (c->isHidden() && !c->isWindow() && l && Places(l, c))
            hidden.push_back(c);
    }
    // A layout inside another keeps its measure until told: every one measures afresh.
    const auto remeasure = [panel] {
        for (QLayout* l : panel->findChildren<QLayout*>())
            l->invalidate();
    };
    for (QWidget* c : hidden)
        c->setVisible(true);
    remeasure();
    // Measured with every such row visible; the rows are hidden again before returning.
    const int height = std::max(panel->sizeHint().height(), panel->minimumSizeHint().height());
    for (QWidget* c : hidden)
        c->setVisible(false);
    remeasure();
    return height;
}

// The panels' rectangles: each at its place with at least its own rectangle, as high as
// `height` says, and pushed down by the panels above it that grew.
template <typename Height>
std::array<QRect, kPanelCount> StackPanels(const std::array<std::unique_ptr<IEditorPanel>, kPanelCount>& panels,
                                           Height height)
{
    std::array<QRect, kPanelCount> placed{};
    int order[kPanelCount];
    std::iota(order, order + kPanelCount, 0);
    // The stable sort keeps panels with equal tops in index order.
    std::stable_sort(order, order + kPanelCount, [](int a, int b) { return kPanelRects[a].top < kPanelRects[b].top; });
    for (int i : order) {
        const PanelRect& r = kPanelRects[i];
        int top = r.top;
        for (int j = 0; j < kPanelCount; ++j) {
            const PanelRect& above = kPanelRects[j];
            // Only panels that end at or above this one's top and are already placed can push it;
            // the gap given between them is kept. For example, if panel 1 (90..230) is placed with
            // its bottom at 260, panel 3 (top 415) moves to 260 + 185 = 445.
            if (j != i && above.top + above.height <= r.top && placed[j].isValid())
                top = std::max(top, placed[j].bottom() + 1 + r.top - (above.top + above.height));
        }
        QSize size(r.width, r.height);
        if (panels[i])
            size = size.expandedTo(QSize(panels[i]->Widget()->minimumSizeHint().width(), height(panels[i]->Widget())));
        placed[i] = QRect(r.left, top, size.width(), size.height());
    }
    return placed;
}

} // namespace

void CVexaloDlg::PlacePanels()
{
    // Each panel keeps its place and its rectangle, and takes more room where its controls
    // need it: taller panels push the panels below them down, wider ones reach further right.
    // The window grows by what the panels need beyond the room it had, for the record that
    // needs the most, so that it keeps its height from one record to the next.
    const std::array<QRect, kPanelCount> placed = StackPanels(
        m_panels, [](QWidget* w) { return std::max(w->sizeHint().height(), w->minimumSizeHint().height()); });

    // The tallest layout over every record is measured once, so the window's height stays the same
    // from one record to the next.
    if (!m_measuredPanels) {
        m_measuredPanels = true;
        for (const QRect& r : StackPanels(m_panels, TallestHeight))
            m_panelsBottom = std::max(m_panelsBottom, r.bottom() + 1);
    }
    int bottom = m_panelsBottom;
    int right = 0;
    for (int i = 0; i < kPanelCount; ++i) {
        bottom = std::max(bottom, placed[i].bottom() + 1);
        right = std::max(right, placed[i].right() + 1);
        if (m_panels[i])
            m_panels[i]->Widget()->setGeometry(placed[i].translated(-kPanelOrigin));
    }
    // The frame around an area's panels spans them all.
    QRect areaPanels;
    for (int i = 0; i < kPanelCount; ++i)
        if (PanelKind(i) != PanelKind::Program)
            areaPanels |= placed[i];
    // The frame keeps at least 538×436 and reaches 6 pixels past the lowest and rightmost area
    // panel.
    m_areaFrame->setGeometry(QRect(0, 0, std::max(538, areaPanels.right() + 6 - kPanelOrigin.x()),
                                   std::max(436, areaPanels.bottom() + 6 - kPanelOrigin.y())));
    int specBottom = 0;
    int specRight = 0;
    // From the table, specBottom is 517 and specRight is 795.
    for (const PanelRect& r : kPanelRects) {
        specBottom = std::max(specBottom, r.top + r.height);
        specRight = std::max(specRight, r.left + r.width);
    }
    // The room the panel host has at the full height, beside the window's other parts (the
    // menu bar, the main toolbar, the status bar and the margins around the host).
    const int frame = frameGeometry().height() - geometry().height();
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    const int chrome = menuBar()->sizeHint().height() + (m_mainToolBar ? m_mainToolBar->sizeHint().height() : 0) +
        statusBar()->height() + margins.top() + margins.bottom();
    const int room = kFullHeight - frame - chrome;
    // Panels reaching below the table's bottom get 4 extra pixels. For example, a bottom of 560
    // needs 479; with a room of 450, the full height grows by 29.
    const int needed = bottom - kPanelOrigin.y() + (specBottom < bottom ? 4 : 0);
    const int fullHeight = kFullHeight + std::max(0, needed - room);
    // How far FitTreeToEditToolBar widened the tree beyond 250.
    const int treeGrowth = m_tree->width() - (kPanelOrigin.x() - 12);
    // Never narrower than the tree, the area frame and the panels beside it with the margins.
    const auto* row = static_cast<const QBoxLayout*>(centralWidget()->layout());
    const int hostContent = std::max(m_areaFrame->width(), right - kPanelOrigin.x());
    const int width = std::max(kWindowWidth + treeGrowth + std::max(0, right - specRight),
                               margins.left() + m_tree->width() + row->spacing() + hostContent + margins.right());
    // The window only grows: a panel that shows more rows for one record keeps its room.
    const bool full = m_mainHeight == m_fullHeight;
    m_fullHeight = std::max(m_fullHeight, fullHeight);
    // The width only grows.
    if (width > this->width())
        resize(width, height());
    if (full && m_mainHeight != m_fullHeight)
        SetMainHeight(m_fullHeight);
}

// ---------------------------------------------------------------------------------------------
// Texts

void CVexaloDlg::ApplyLanguageTexts()
{
    if (m_mainToolBar) {
        // The button indexes count the separator positions; 0 is the output window button, 9 the
        // device link button.
        m_mainToolBar->SetButtonText(0, Text(m_previewShown ? 1009 : 1022));
        m_mainToolBar->SetButtonText(1, Text(1010));
        m_mainToolBar->SetButtonText(3, Text(1011));
        m_mainToolBar->SetButtonText(4, Text(1012));
        m_mainToolBar->SetButtonText(5, Text(1013));
        m_mainToolBar->SetButtonText(7, Text(1014));
        m_mainToolBar->SetButtonText(9, Text(DeviceHandle() ? 1015 : 1005));
    }
    if (m_editToolBar)
        for (int i = 0; i < m_editToolBar->ButtonCount(); ++i)
            if (QAction* a = m_editToolBar->Button(i); a && !a->isSeparator())
                a->setToolTip(CToolbarFrame::ToolTipText(a->data().toUInt()));
    // The status texts exist only after CreateStatusBar.
    if (m_statusText[0]) {
        SetCaptureStatus();
        m_statusText[3]->setText(Text(DeviceHandle() ? 1033 : 1034));
    }

    // ReadSectionKey reads from the section set here, and the setting stays after this method
    // returns.
    g_langText.section = kMenuSection;
    for (int pos = 0; pos < 8; ++pos)
        m_topMenus[pos]->setTitle(g_langText.ReadSectionKey(1001 + pos));
    for (const SubMenuDef& sub : MainMenu())
        for (const MenuItemDef& item : sub.items) {
            QAction* a = item.command ? MenuItem(item.command) : nullptr;
            // Separators and key-0 items keep their text.
            if (!a || item.key == 0)
                continue;
            // A negative key is read from PUBLIC; −1023, for example, reads key 1023.
            a->setText(item.key < 0 ? LoadLangText(g_langText, QStringLiteral("PUBLIC"), -item.key)
                                    : g_langText.ReadSectionKey(item.key));
            const UINT c = item.command;
            // Play, pause, stop and language items keep their enabled and checked state; every
            // other item is enabled and unchecked, except capture mode, which shows g_captureMode.
            if (c == cmd::kMenuPlay || c == cmd::kMenuPause || c == cmd::kMenuStop || FindLanguageItem(c))
                continue;
            a->setEnabled(true);
            if (c == cmd::kCaptureMode)
                a->setChecked(g_captureMode == 1);
            else
                a->setChecked(false);
        }
    // Runs after the blanket enabling above.
    ApplyAvailability();
}

void CVexaloDlg::SetLanguageCheck(UINT command)
{
    for (int i = 0; i < kLanguageItemCount; ++i)
        if (QAction* a = MenuItem(LanguageMenuItems()[i].command))
            a->setChecked(LanguageMenuItems()[i].command == command);
}

void CVexaloDlg::SetWelcomePicture()
{
    m_welcome->setPixmap(WelcomePicture(UsesChineseWelcome(g_langText.languageNumber), m_welcome->size()));
}

void CVexaloDlg::SetCaptureStatus()
{
    const bool on = g_captureMode == 1;
    m_statusIcon[0]->setPixmap(DrawArt(on ? Art::CaptureOn : Art::CaptureOff, 16));
    m_statusText[0]->setText(Text(on ? 1036 : 1035));
}

void CVexaloDlg::UpdateLinkDisplay()
{
    const bool open = DeviceHandle() != nullptr;
    if (QAction* a = m_mainToolBar ? m_mainToolBar->Button(9) : nullptr) {
        a->setText(Text(open ? 1015 : 1005));
        a->setEnabled(true);
        a->setChecked(!open); // pressed means not connected
    }
    if (m_statusText[3]) {
        m_statusIcon[3]->setPixmap(DrawArt(open ? Art::LinkOn : Art::LinkOff, 16));
        m_statusText[3]->setText(Text(open ? 1033 : 1034));
    }
}

// ---------------------------------------------------------------------------------------------
// Window events

void CVexaloDlg::closeEvent(QCloseEvent* event)
{
    // Qt never closes the window itself; WM_CLOSE goes through WindowProc, and the program ends
    // through endProcess.
    event->ignore();
    SendMessage(m_hwnd, WM_CLOSE, 0, 0);
}

void CVexaloDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        auto* e = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMin = e->oldState() & Qt::WindowMinimized;
        const bool isMin = windowState() & Qt::WindowMinimized;
        // Only real transitions into or out of minimised reach OnSysCommand.
        if (isMin && !wasMin)
            OnSysCommand(SC_MINIMIZE);
        else if (!isMin && wasMin)
            OnSysCommand(SC_RESTORE);
    }
    QMainWindow::changeEvent(event);
}

void CVexaloDlg::OnSysCommand(WPARAM command)
{
    // A preview the user hid stays hidden on restore.
    if (m_previewShown && m_previewDlg) {
        if (command == SC_MINIMIZE)
            m_previewDlg->SetShown(false);
        else if (command == SC_RESTORE)
            m_previewDlg->SetShown(true);
    }
}

bool CVexaloDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only the main window's own status bar is handled; its parts keep covering the bar after
    // every resize.
    if (event->type() == QEvent::Resize && watched->parent() == this && qobject_cast<QStatusBar*>(watched))
        if (auto* parts = watched->findChild<QWidget*>(QStringLiteral("StatusParts"), Qt::FindDirectChildrenOnly))
            parts->setGeometry(static_cast<QWidget*>(watched)->rect());
    // A panel that shows or hides rows is placed anew (once for a run of changes).
    if (event->type() == QEvent::LayoutRequest && watched->parent() == m_panelHost && !m_placingPanels) {
        m_placingPanels = true;
        // A zero-delay call places the panels once, after the pending layout changes have run.
        QTimer::singleShot(0, this, [this] {
            m_placingPanels = false;
            PlacePanels();
        });
    }
    // The edit toolbar's buttons show after the toolbar was made: its width is known then.
    if (event->type() == QEvent::LayoutRequest && watched == m_editToolBar)
        FitTreeToEditToolBar();
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    // Key presses in other top-level windows are left alone.
    if (w != this && !isAncestorOf(w))
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter and Esc never close or change anything in the main window.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)
        return true;
    // Only the tree's own delivery: a key it leaves travels on to its parents.
    if (w == m_tree)
        OnTreeKey(key);
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Closing

void CVexaloDlg::OnClose()
{
    // Anything but Yes leaves the program running.
    if (Message(Text(1030), MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    if (!OnSave())
        return; // reported; the program keeps running so nothing is lost
    // The updater is told before the temporary program file is removed and the process ends.
    PostToLocalEndpoint(QString::fromLatin1(kUpdaterEndpointName), WM_UPDATER_APP_EXIT, 0, 0);
    RemoveTrayIcon();
    QFile::remove(ResolveProgramPath(QStringLiteral("Temp.pgm")));
    m_closing = true;
    // Without endProcess, the method returns with only m_closing set.
    if (m_parts.endProcess)
        m_parts.endProcess(0);
}

// Ends the process without the confirmation or the save that OnClose asks for.
void CVexaloDlg::OnExitForUpdate()
{
    RemoveTrayIcon();
    m_closing = true;
    if (m_parts.endProcess)
        m_parts.endProcess(0);
}

void CVexaloDlg::OnDestroy()
{
    KillTimer(m_hwnd, kTimerHeartbeat);
    KillTimer(m_hwnd, kTimerSchedule);
    if (m_previewDlg)
        SendMessage(m_previewDlg->Handle(), WM_DESTROY, 0, 0);
    DestroyTree();
    // The heartbeat, made with the device API, stops before the card layout is freed and the link
    // is closed.
    StopHeartbeat();
    {
        std::lock_guard lock(g_deviceMutex);
        FreeCardLayout(g_cardLayout);
    }
    CloseDeviceLink();
}
