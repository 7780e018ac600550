// What the main window is given from outside: the output window, the editor panels and the
// modal dialogs of the other subsystems, the device link, and the prompts it shows the user.
// The program fills it with the real parts (DefaultMainWindowParts); tests pass recording
// fakes. The output window, the panels, the prompts and the end of the process are required
// (the main window refuses to be built without them); a modal dialog that is missing leaves
// its command unavailable. The program binds every part (UnboundParts lists any it misses).
#pragma once

#include "hardware/ui/CControllerSetDialog.h"
#include "hardware/ui/CSmartSetDialog.h"
#include "platform/win/WinTypes.h"
#include "playback/output/OutputWindowParts.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;
struct DeviceApi;
namespace vx {
class IPageRenderer;
struct PanelServices;
struct SendContent;
} // namespace vx

// The output window: a top-level window that takes its requests as window messages.
class IOutputWindow {
public:
    virtual ~IOutputWindow() = default;
    virtual HWND Handle() const = 0;
    virtual void SetShown(bool shown) = 0;
    virtual bool IsShown() const = 0;
};

// An editor panel: a child widget of the main window that takes WM_REFRESH_PANEL.
class IEditorPanel {
public:
    virtual ~IEditorPanel() = default;
    virtual HWND Handle() const = 0;
    virtual QWidget* Widget() = 0;
    // Re-reads every text of the panel from the current language file.
    virtual void ApplyTexts() = 0;
};

// The seven panels, in the order the start-up creates them.
enum class PanelKind { FileArea, Area, Program, Effect, Clock, Mirror, Time };
inline constexpr int kPanelCount = 7;

// The modal dialogs the main window runs (each named in UnboundParts).
enum class ModalDialog {
    Splash,     // start window, closes itself
    Verify,     // access lock: IDOK or IDCANCEL; value out: 1 when full access was granted
    ScreenPara, // screen parameters
    HardUpdate, // firmware update; value in: 1 when the fast update is allowed
    GrayTest,
    StepTest,
    GridTest,
    About,
    SoftSet, // software settings
    Brightness,
    TimerBrightness, // brightness schedule
    SendProgram,     // sending the programs into the controllers
};

// Runs a dialog modally over `parent` and returns its result; `value` carries the dialog's
// extra input or output (see ModalDialog).
using DialogRunner = std::function<int(QWidget* parent, int& value)>;

// Prompts shown to the user; the answers are IDOK, IDCANCEL, IDYES or IDNO.
struct UserPrompts {
    std::function<int(QWidget* parent, const QString& text, const QString& caption, int flags)> messageBox;
    // An existing file to open, the dialog starting in `folder`; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter, const QString& folder)> openFile;
    // A file to save to, the dialog starting at `proposedPath` (a folder and a file name), the
    // overwrite already confirmed; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter, const QString& proposedPath)> saveFile;
};

struct MainWindowParts {
    std::function<std::unique_ptr<IOutputWindow>()> createOutputWindow;
    std::function<std::unique_ptr<IEditorPanel>(PanelKind kind, QWidget* parent)> createPanel;
    std::map<ModalDialog, DialogRunner> dialogs;
    // The device library: the link, the device commands and the heartbeat; none: the link
    // cannot be opened, device commands report failure and no heartbeat runs.
    DeviceApi* deviceApi = nullptr;
    UserPrompts prompts;
    // Ends the program after a confirmed close or an exit request (exit code).
    std::function<void(int code)> endProcess;
    // Renders the page caches of text items before Play and Send; none: the caches are left
    // as they are.
    vx::IPageRenderer* pageRenderer = nullptr;
    // Starts the updater program; false when there is none.
    std::function<bool(bool hidden)> startUpdater;
};

// The parts of the running program: message boxes and file dialogs of Qt, the device library,
// and the windows and dialogs that exist so far.
MainWindowParts DefaultMainWindowParts();

// The smart set-up as the controller page of the screen-parameter dialog reaches it: the guide,
// the module library, the wizard with its pages, the wiring chooser and the module export.
struct SmartSetWiring {
    ControllerPageLinks controller;
    SmartSetLinks wizard;
    SmartSetPages wizardPages;
};
// The program's own: the messages go to the main, output and screen-parameter windows, the
// dialogs are the real ones.
SmartSetWiring DefaultSmartSetWiring();

// The names of the parts left unbound (a modal dialog as "dialog <n>"); empty when all are.
std::vector<std::string> UnboundParts(const MainWindowParts& parts);
// The parts the main window cannot work without: the output window, the panels, the prompts
// and the end of the process. Returns parts; throws std::invalid_argument when one is unbound.
MainWindowParts RequireCoreParts(MainWindowParts parts);

// The services the program's editor panels are made with.
vx::PanelServices& ProgramPanelServices();
// What the send dialog reads of the play list and the cards.
vx::SendContent ProgramSendContent();

// What the output window reads of the main window's state: the capture mode and the software
// settings.
vx::OutputSettings MainWindowOutputSettings();
