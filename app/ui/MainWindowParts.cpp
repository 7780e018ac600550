/*
 * Assembles the default MainWindowParts: the output-window factory, the device API, a runner for
 * each modal dialog, the prompts, process exit, the page renderer, the panel factory and the
 * updater start. Most of the wiring reaches other windows by SendMessage to g_mainWnd,
 * g_previewWnd or g_screenParaWnd, and those lambdas read the handle each time they run, not when
 * they are bound. The page renderer and the panel services are function-local statics that are
 * made on first use and then shared. UnboundParts reports every part left unset, while
 * RequireCoreParts throws only for the six core parts.
 */
#include "app/ui/MainWindowParts.h"

#include "app/ExternalTools.h"
#include "app/MainIds.h"
#include "app/ui/Artwork.h"
#include "app/ui/CAboutDialog.h"
#include "app/ui/CSoftSetDialog.h"
#include "app/ui/CStartDialog.h"
#include "app/ui/EditorPanels.h"
#include "hardware/DeviceApi.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamDialogState.h"
#include "hardware/ScreenParamFile.h"
#include "hardware/ui/CBrightnessSetDialog.h"
#include "hardware/ui/CControllerSetDialog.h"
#include "hardware/ui/CGrayTestDialog.h"
#include "hardware/ui/CGridTestDialog.h"
#include "hardware/ui/CGuideSelectDialog.h"
#include "hardware/ui/CHardUpdateDialog.h"
#include "hardware/ui/CModuleSelectDialog.h"
#include "hardware/ui/CRuleZXDialog.h"
#include "hardware/ui/CScreenParaDlg.h"
#include "hardware/ui/CSmartSetDialog.h"
#include "hardware/ui/CStepTestDialog.h"
#include "hardware/ui/CTimerBrightnessSetDialog.h"
#include "hardware/ui/CUplinkDialog.h"
#include "hardware/ui/CVerifyDialog.h"
#include "hardware/ui/LibraryPrompts.h"
#include "hardware/ui/ModuleExportPrompt.h"
#include "hardware/ui/WizardTestHosting.h"
#include "platform/media/MediaDecoder.h"
#include "platform/sys/ProgramLauncher.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/FileDialogs.h"
#include "platform/win/ui/MessageBox.h"
#include "playback/content/VideoPlayer.h"
#include "playback/players/LivePlayers.h"
#include "playback/render/PageRenderer.h"
#include "playback/send/OfflinePlayer.h"
#include "playback/send/ProgramSendRuntime.h"
#include "playback/ui/CPreviewDialog.h"
#include "playback/ui/CSendProgramDialog.h"
#include "program/EditGlobals.h"
#include "program/ModelWalks.h"
#include "program/SoftwareSettings.h"
#include "program/ui/PanelDialogs.h"

#include <QApplication>
#include <QPointer>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// Runs a dialog that needs nothing but its parent: IDOK when it was accepted.
template <class Dialog>
int RunModal(QWidget* parent, int&)
{
    // The int argument is ignored. Any result other than Accepted, including closing the dialog,
    // maps to IDCANCEL.
    Dialog dialog(parent);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// One renderer of page caches for the program's life: the caches go under the program folder.
vx::CTextPageRenderer& ProgramPageRenderer()
{
    static vx::CTextPageRenderer renderer;
    // Initialising a static installs the message handler once, on the first call, and every later
    // call returns the same renderer with it already installed.
    static const bool handled = [] {
        renderer.SetMessageHandler([](const QString& text) {
            ShowMessageBox(QApplication::activeWindow(), text, QString(), MB_OK | MB_ICONERROR);
        });
        return true;
    }();
    (void)handled;
    return renderer;
}

// The output window's players; the program sending binds its own hooks.
vx::OutputPlayers LivePlayers()
{
    // Each call builds a fresh OutputPlayers, but all of them are bound to the one shared
    // renderer.
    vx::OutputPlayers players;
    vx::BindLivePlayers(players, ProgramPageRenderer());
    return players;
}

// The output window as the main window holds it.
class PreviewOutputWindow : public IOutputWindow {
public:
    // Members are built in declaration order, so m_send and m_shown exist before m_dialog's
    // initializer calls SendPlayers. m_shown is set only in the body, so a repaint requested
    // before then finds a null target and does nothing.
    PreviewOutputWindow() : m_dialog(MainWindowOutputSettings(), SendPlayers())
    {
        m_dialog.setWindowIcon(AppIcon());
        m_shown = &m_dialog;
    }
    // The senders end before the window they draw into goes.
    ~PreviewOutputWindow() override { m_send.reset(); }
    HWND Handle() const override { return m_dialog.Handle(); }
    void SetShown(bool shown) override { m_dialog.setVisible(shown); }
    bool IsShown() const override { return m_dialog.isVisible(); }

private:
    // The live players, and the producers of a program send: the frame-by-frame sender of
    // mode 10 (the play list rendered offline) and the real-time recording of mode 4.
    vx::OutputPlayers SendPlayers()
    {
        auto repaint = [this] {
            // The update is posted to qApp's thread instead of being called directly. The QPointer
            // turns it into a no-op if the widget is destroyed before the queued call runs.
            QPointer<QWidget> target = m_shown;
            QMetaObject::invokeMethod(
                qApp,
                [target] {
                    if (target)
                        target->update();
                },
                Qt::QueuedConnection);
        };
        m_send = std::make_unique<vx::ProgramSendRuntime>(
            vx::DefaultSenderEnv(), vx::DefaultOutputFrameAccess(repaint, vx::OfflineSequencerFactory()));
        vx::OutputPlayers players = LivePlayers();
        vx::ProgramSendRuntime* send = m_send.get();
        // The five hooks hold the raw runtime pointer. That pointer stays valid while m_send owns
        // the runtime, and the destructor ends that ownership first.
        players.startRecordAndSend = [send] { send->StartRecordAndSend(); };
        players.startRecording = [send] { send->StartRecording(); };
        players.appendRecordedFrame = [send] { send->AppendRecordedFrame(); };
        players.endRecording = [send] { send->EndRecording(); };
        players.endRecordedFileSend = [send] { send->EndRecordedFileSend(); };
        return players;
    }

    std::unique_ptr<vx::ProgramSendRuntime> m_send;
    QWidget* m_shown = nullptr;
    vx::CPreviewDialog m_dialog;
};

// A test-pattern dialog drawing into the output window; the caller asks for the idle picture
// when it closes.
template <typename Dialog>
DialogRunner TestPatternRunner()
{
    return [](QWidget* parent, int&) {
        // The dialog draws into g_previewWnd as it stands when the runner is called, not when the
        // runner was made.
        Dialog dialog(g_previewWnd, parent);
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
}

} // namespace

vx::OutputSettings MainWindowOutputSettings()
{
    vx::OutputSettings s;
    // Each setting is a lambda that reads its global on every call, so a changed setting takes
    // effect without building a new OutputSettings.
    s.captureMode = [] { return g_captureMode != 0; };
    s.showMouse = [] { return g_softwareSettings.IsShowMouse != 0; };
    s.showAreaChangeBorder = [] { return g_softwareSettings.IsShowAreaChangeBorder != 0; };
    s.sendProgramBackIndex = [] { return g_softwareSettings.SendProgramBackIndex; };
    s.sendProgramBackPicture = [] { return g_softwareSettings.SendProgramBackPicture; };
    return s;
}

SmartSetWiring DefaultSmartSetWiring()
{
    SmartSetWiring w;
    // Each of the three senders reads its window handle at call time, so a window created later is
    // still reached.
    auto toMain = [](UINT m, WPARAM wp, LPARAM lp) { return SendMessage(g_mainWnd, m, wp, lp); };
    auto toOutput = [](UINT m, WPARAM wp, LPARAM lp) { return SendMessage(g_previewWnd, m, wp, lp); };
    auto toScreenPara = [](UINT m, WPARAM wp, LPARAM lp) { return SendMessage(g_screenParaWnd, m, wp, lp); };
    auto activeWindow = [] { return QApplication::activeWindow(); };
    w.wizard.toMain = toMain;
    w.wizard.toOutput = toOutput;
    w.wizard.toScreenPara = toScreenPara;
    w.wizard.message = [activeWindow](const QString& text, const QString& caption, int flags) {
        return ShowMessageBox(activeWindow(), text, caption, flags);
    };
    w.wizard.waitWithMessages = [](unsigned ms) { WaitWithMessages(ms); };
    // True only when the rule dialog was accepted.
    w.wizard.chooseWiring = [activeWindow] {
        CRuleZXDialog chooser(DefaultLibraryPrompts(), activeWindow());
        return chooser.exec() == QDialog::Accepted;
    };
    w.wizard.exportModule = [activeWindow] { return ExportModuleFile(activeWindow(), DefaultLibraryPrompts()); };
    w.wizardPages = WizardTestPages();
    // Aggregate initialisation is positional, so these seven values must follow the member order
    // of ControllerPageLinks.
    w.controller = ControllerPageLinks{toMain,
                                       toOutput,
                                       toScreenPara,
                                       [] { return g_sendLive != 0; },
                                       [activeWindow] {
                                           CGuideSelectDialog guide(activeWindow());
                                           // Returns -1 when the guide is cancelled, 0 for the
                                           // wizard choice and 1 for any other choice.
                                           if (guide.exec() != QDialog::Accepted)
                                               return -1;
                                           return guide.Choice() == CGuideSelectDialog::kWizard ? 0 : 1;
                                       },
                                       [activeWindow, wizard = w.wizard, pages = w.wizardPages] {
                                           CSmartSetDialog dialog(wizard, pages, activeWindow());
                                           dialog.exec();
                                       },
                                       [activeWindow] {
                                           CModuleSelectDialog library(DefaultLibraryPrompts(), activeWindow());
                                           return library.exec() == QDialog::Accepted;
                                       }};
    return w;
}

MainWindowParts DefaultMainWindowParts()
{
    MainWindowParts parts;
    // A file that is no parameter file is announced by the reader itself, at start-up as in the
    // screen-parameter dialog.
    SetScreenParamFileNotice([](const char16_t* text) {
        ShowMessageBox(QApplication::activeWindow(), QString::fromUtf16(text), QString(), MB_OK);
    });
    parts.createOutputWindow = [] { return std::make_unique<PreviewOutputWindow>(); };
    parts.deviceApi = &QuendoDeviceApi();
    parts.dialogs[ModalDialog::Splash] = RunModal<CStartDialog>;
    parts.dialogs[ModalDialog::About] = RunModal<CAboutDialog>;
    parts.dialogs[ModalDialog::SoftSet] = [](QWidget* parent, int& value) {
        const int result = RunModal<CSoftSetDialog>(parent, value);
        // The video players scale with the setting as it now stands.
        vx::CVideoPlayer::SetVideoEffect(g_softwareSettings.VideoEffect);
        return result;
    };
    parts.dialogs[ModalDialog::Verify] = [](QWidget* parent, int& fullAccess) {
        CVerifyDialog dialog(parent);
        const int result = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
        // fullAccess is written back from the dialog even when the dialog was cancelled.
        fullAccess = dialog.m_fullAccess;
        return result;
    };
    parts.dialogs[ModalDialog::Brightness] = [](QWidget* parent, int&) {
        CBrightnessSetDialog dialog([](int code) { return SendMessage(g_mainWnd, WM_DEVICE_COMMAND, WPARAM(code), 0); },
                                    parent);
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    parts.dialogs[ModalDialog::ScreenPara] = [](QWidget* parent, int&) {
        ScreenParaLinks links;
        links.api = &QuendoDeviceApi();
        links.toMain = [](UINT m, WPARAM w, LPARAM l) { return SendMessage(g_mainWnd, m, w, l); };
        links.toOutput = [](UINT m, WPARAM w, LPARAM l) { return SendMessage(g_previewWnd, m, w, l); };
        links.message = [parent](const QString& text, const QString& caption, int flags) {
            // A message box is parented on the active window, and falls back to the dialog's
            // parent when no window is active.
            return ShowMessageBox(QApplication::activeWindow() ? QApplication::activeWindow() : parent, text, caption,
                                  flags);
        };
        links.waitWithMessages = [](unsigned ms) { WaitWithMessages(ms); };
        links.sleep = [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        ParamFilePanel::FileDialogs files;
        files.openFile = [](const QString& filter) {
            return vx::ChooseFileToOpen(QApplication::activeWindow(), filter);
        };
        files.saveFile = [](const QString& filter, const QString& proposed) {
            return vx::ChooseFileToSave(QApplication::activeWindow(), filter, proposed);
        };
        ScreenParaPages pages;
        // The page factories are made on each run of the dialog, with the window handles current
        // at that moment.
        pages.cascade = UplinkPageFactory(g_mainWnd, g_previewWnd);
        pages.controller = ControllerPageFactory(DefaultSmartSetWiring().controller);
        CScreenParaDlg dialog(links, pages, std::move(files), parent);
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    parts.dialogs[ModalDialog::TimerBrightness] = RunModal<CTimerBrightnessSetDialog>;
    parts.dialogs[ModalDialog::HardUpdate] = [](QWidget* parent, int& fastUpdateAllowed) {
        CHardUpdateDialog dialog(QuendoDeviceApi(), g_previewWnd, parent);
        // The caller's value is only read here and handed to the dialog.
        dialog.SetFastUpdateAllowed(fastUpdateAllowed);
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    parts.dialogs[ModalDialog::GrayTest] = TestPatternRunner<CGrayTestDialog>();
    parts.dialogs[ModalDialog::StepTest] = TestPatternRunner<CStepTestDialog>();
    parts.dialogs[ModalDialog::GridTest] = TestPatternRunner<CGridTestDialog>();
    parts.dialogs[ModalDialog::SendProgram] = [](QWidget* parent, int&) {
        CSendProgramDialog dialog(QuendoDeviceApi(), ProgramSendContent(), parent);
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    parts.prompts.messageBox = ShowMessageBox;
    parts.prompts.openFile = vx::ChooseFileToOpen;
    parts.prompts.saveFile = vx::ChooseFileToSave;
    // QCoreApplication::exit ends the event loop, and exec returns this code.
    parts.endProcess = [](int code) { QCoreApplication::exit(code); };
    parts.pageRenderer = &ProgramPageRenderer();
    parts.createPanel = [](PanelKind kind, QWidget* parent) {
        // Every panel gets the shared services and a default-constructed ProgramFolder.
        return CreateEditorPanel(kind, parent, ProgramPanelServices(), vx::ProgramFolder());
    };
    parts.startUpdater = [](bool) {
        const QString name = QString::fromLatin1(kUpdaterProgram);
        // The bool argument is ignored. Because && short-circuits, StartProgramFromAppDir is
        // called only when ProgramFolderExecutable finds the updater.
        return !ProgramFolderExecutable(name).isEmpty() && StartProgramFromAppDir(name);
    };
    return parts;
}

vx::PanelServices& ProgramPanelServices()
{
    // The panels' dialogs and renderer, for the program's life.
    static vx::PanelServices services = [] {
        // The lambda runs once, on the first call, and its result is kept for the process's life.
        vx::PanelServices s = vx::MakePanelServices(&ProgramPageRenderer(), vx::ProgramFolder());
        // Video and audio files are probed by the video player for their length.
        s.probeMedia = [](const QString& path) {
            vx::MediaProbe probe;
            vx::CVideoPlayer player;
            // The video player's graph is tried first, and a BuildGraph result of 0 counts as
            // opened. A negative duration is not stored, so probe.duration keeps its default.
            if (player.CreateGraph() && player.BuildGraph(path, 0, 0) == 0) {
                probe.opened = true;
                if (const int d = player.GetDuration(); d >= 0)
                    probe.duration = d;
            } else if (player.OverBudget()) {
                // What plays now leaves no room for its pictures: a file that opens is added,
                // and plays when there is room. Its container tells its length, and opening it
                // takes no picture from the budget.
                vx::CMediaDecoder container;
                if (container.Open(path, true, true) == vx::CMediaDecoder::OpenResult::Ok) {
                    probe.opened = true;
                    if (const int d = container.DurationTenths(); d >= 0)
                        probe.duration = d;
                }
            }
            // The graph is released on every path, whether the probe opened the file, fell back to
            // the container or failed.
            player.ReleaseGraph();
            return probe;
        };
        return s;
    }();
    return services;
}

namespace {

// UnboundParts checks only the dialogs in this list, so a ModalDialog left out of it is never
// reported as missing.
constexpr ModalDialog kAllDialogs[] = {
    ModalDialog::Splash,   ModalDialog::Verify,     ModalDialog::ScreenPara,      ModalDialog::HardUpdate,
    ModalDialog::GrayTest, ModalDialog::StepTest,   ModalDialog::GridTest,        ModalDialog::About,
    ModalDialog::SoftSet,  ModalDialog::Brightness, ModalDialog::TimerBrightness, ModalDialog::SendProgram,
};

// These six are the only parts that RequireCoreParts insists on.
void AddCoreUnbound(const MainWindowParts& p, std::vector<std::string>& missing)
{
    auto check = [&](bool bound, const char* name) {
        if (!bound)
            missing.emplace_back(name);
    };
    check(bool(p.createOutputWindow), "createOutputWindow");
    check(bool(p.createPanel), "createPanel");
    check(bool(p.prompts.messageBox), "prompts.messageBox");
    check(bool(p.prompts.openFile), "prompts.openFile");
    check(bool(p.prompts.saveFile), "prompts.saveFile");
    check(bool(p.endProcess), "endProcess");
}

} // namespace

std::vector<std::string> UnboundParts(const MainWindowParts& p)
{
    std::vector<std::string> missing;
    AddCoreUnbound(p, missing);
    for (ModalDialog d : kAllDialogs) {
        const auto it = p.dialogs.find(d);
        // A dialog counts as missing when its key is absent from the map or is mapped to an empty
        // function. It is reported by its enum number, for example "dialog 3".
        if (it == p.dialogs.end() || !it->second)
            missing.push_back("dialog " + std::to_string(int(d)));
    }
    if (!p.deviceApi)
        missing.emplace_back("deviceApi");
    if (!p.pageRenderer)
        missing.emplace_back("pageRenderer");
    if (!p.startUpdater)
        missing.emplace_back("startUpdater");
    return missing;
}

MainWindowParts RequireCoreParts(MainWindowParts parts)
{
    std::vector<std::string> missing;
    AddCoreUnbound(parts, missing);
    // Only the six core parts are checked here, so the dialogs, deviceApi, pageRenderer and
    // startUpdater may stay unbound.
    if (missing.empty())
        return parts;
    std::string names;
    for (const std::string& n : missing)
        names += (names.empty() ? "" : ", ") + n;
    throw std::invalid_argument("main window parts left unbound: " + names);
}

vx::SendContent ProgramSendContent()
{
    vx::SendContent content;
    // The play time is computed at each call from the current g_playList and the frame rate in the
    // screen parameters.
    content.playTimeTenths = [] { return vx::ComputePlayTimes(g_playList, g_screenParams.u8(vx::sp::kFps)); };
    content.hasFlash = [] { return vx::HasFlashContent(g_playList) != 0; };
    // The controller memory is read fresh at every call.
    content.controllerMemory = [] { return g_controllerMemory.load(); };
    return content;
}
