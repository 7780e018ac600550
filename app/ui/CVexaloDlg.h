// The main window: menus, the main and edit toolbars, the program tree with the editor panels
// beside it, the status bar and the tray icon. Commands arrive as WM_COMMAND at the window's
// handle, from the menus and toolbars as from other windows, and are carried out by
// WindowProc.
#pragma once

#include "app/PlayControl.h"
#include "app/TreeCommands.h"
#include "app/ui/MainWindowParts.h"
#include "platform/win/WinTypes.h"

#include <QMainWindow>

#include <array>
#include <memory>

class CMyToolBar;
class CToolbarFrame;
class HeartbeatThread;
class ScheduleTimer;
class LocalEndpoint;
class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTreeWidget;
class QTreeWidgetItem;
namespace vx {
class ProgramTree;
class TreeNode;
} // namespace vx

class CVexaloDlg : public QMainWindow {
    // Declared first: the play control is made with the parts, and m_paused and m_playing
    // below refer to its state.
    MainWindowParts m_parts;
    PlayControl m_play;

public:
    // The core parts must be bound (RequireCoreParts).
    explicit CVexaloDlg(MainWindowParts parts, QWidget* parent = nullptr);
    ~CVexaloDlg() override;

    // The start-up sequence; true when the window is ready.
    bool OnInitDialog();
    // The teardown of a window that is going away: output window, tree, heartbeat, device link.
    void OnDestroy();

    HWND Handle() const { return m_hwnd; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // State the commands keep; pausing and playing are the play control's.
    const bool& m_paused;
    bool m_previewShown = true;
    const bool& m_playing;

    // The play, pause and stop state and the tree's commands, without the widgets; the
    // tree's exist once the start-up has made the tree.
    const PlayControl& Playback() const { return m_play; }
    TreeCommands* TreeEditing() const { return m_treeCommands.get(); }

    // The widgets, for the program's own use and for tests.
    QTreeWidget* Tree() const { return m_tree; }
    CMyToolBar* MainToolBar() const { return m_mainToolBar; }
    CMyToolBar* EditToolBar() const { return m_editToolBar; }
    QAction* MenuItem(UINT command) const;
    QMenu* TopMenu(int position) const;
    QLabel* StatusPart(int index) const;
    QLabel* WelcomePictureControl() const { return m_welcome; }
    QGroupBox* AreaFrame() const { return m_areaFrame; }
    QSystemTrayIcon* TrayIcon() const { return m_trayIcon; }
    IOutputWindow* OutputWindow() const { return m_previewDlg.get(); }
    IEditorPanel* Panel(PanelKind kind) const { return m_panels[int(kind)].get(); }
    vx::ProgramTree& Model() const { return *m_model; }
    // The tree item that shows `node`; null when none does.
    QTreeWidgetItem* ItemOf(const vx::TreeNode* node) const;
    vx::TreeNode* NodeOf(const QTreeWidgetItem* item) const;
    vx::TreeNode* SelectedNode() const;

    // The height the commands last set (full or compact).
    int MainHeight() const { return m_mainHeight; }
    // The full height: the fixed one, or more where the editor panels need more room.
    int FullHeight() const { return m_fullHeight; }

    // Texts of the main window from the current language file.
    void ApplyLanguageTexts();
    // The link button and the fourth status-bar field from the state of the device link.
    void UpdateLinkDisplay();

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenu();
    void BuildCentralArea();
    void CreateMainToolBar();
    void CreateEditToolBar();
    void CreateStatusBar();
    void AddTrayIcon();
    void RemoveTrayIcon();
    void CreatePanels();
    // Places the editor panels at their places, each as large as its controls need, and
    // grows the window by what they need beyond its room.
    void PlacePanels();

    // Start-up steps.
    void SelectStartLanguage();
    // Makes the language number current: its texts for the next lookups, and the application's
    // layout direction (right to left for Arabic and Persian), which every window follows.
    void UseLanguage(int number);
    void LoadStartScreenParams();
    void OpenStartDeviceLink();
    void ApplyStartCaptureMode();

    // Command handlers.
    bool OnCommand(UINT command);
    void OnClose();
    void OnSysCommand(WPARAM command);
    void OnNew();
    void OnOpen();
    bool OnSave();
    void OnSaveAs();
    LRESULT OnPlay();
    void OnPause();
    void OnStop();
    void OnSend();
    void OnDeviceLink();
    void OnCaptureMode();
    void OnSoftwareSettings();
    void OnBrightness();
    void OnCheckUpdates();
    void OnOutputWindowToggle();
    void OnHeightToggle();
    void OnLanguage(UINT command);
    void OnScreenParameters();
    void OnFirmwareUpdate();
    void OnTestDialog(ModalDialog dialog);
    void OnAbout();
    void OnExitForUpdate();

    // Pieces the commands share.
    int Message(const QString& text, int flags = 0x40);
    int MessageKey(int key, const QString& suffix = QString());
    QString Text(int key) const;
    void SendToOutput(UINT message, WPARAM wParam, LPARAM lParam);
    bool RunDialog(ModalDialog dialog, int& value, int* result = nullptr);
    bool HasDialog(ModalDialog dialog) const;
    bool CapturePause();
    void CaptureResume(bool wasOn);
    void SetMainHeight(int height);
    // The folded height: kCompactHeight, or what the window's frame and bars need beyond it.
    int CompactHeight() const;
    // The tree's column as wide as the edit toolbar above it needs, the window grown with it.
    void FitTreeToEditToolBar();
    PlayControlHooks PlayHooks();
    // The enabled states of the play control on the tool bar and the Control menu.
    void ApplyPlayControls();
    void SetCaptureStatus();
    void SetWelcomePicture();
    void ApplyAvailability();
    bool IsCommandAvailable(UINT command) const;
    void SetLanguageCheck(UINT command);
    void UpdateSendButton();
    void* DeviceHandle() const;
    void OpenDeviceLink();
    void CloseDeviceLink();
    QString SearchAdapterName() const;
    void StartSchedule();
    void StopHeartbeat();
    void OnTimer(UINT_PTR id);
    void OnTimedBrightness();
    LRESULT OnOtherMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The program tree (CVexaloDlgTree.cpp): the view; its commands forward to TreeCommands.
    void CreateRootItem();
    void SetOutputWindowOfRoot();
    void LoadStartProject();
    void DestroyTree();
    // A key for the tree; it goes on to the tree afterwards.
    void OnTreeKey(QKeyEvent* key);
    bool OnTreeCommand(UINT command);
    void RefreshTreeView(vx::TreeNode* select);
    void SelectNode(vx::TreeNode* node);
    void OnTreeSelChanged();
    void ShowPanelsForNode(const vx::TreeNode* node);
    void OnTreeRightClick(const QPoint& pos);
    void AddProgram();
    void ShowAddAreaMenu();
    void AddArea(int type);
    void CopyTreeNode();
    void PasteTreeNode();
    void DeleteTreeNode(vx::TreeNode* node, bool ask);
    void MoveTreeNode(bool up);
    void ClearProgramTree();
    void RenameSelectedNode();
    void SetRootScreenSize(int width, int height);
    void SelectRoot();
    bool BuildPlayList();
    bool CheckUnsendableAreas();

    std::unique_ptr<vx::ProgramTree> m_model;
    std::unique_ptr<TreeCommands> m_treeCommands;
    bool m_selecting = false;
    HWND m_hwnd = nullptr;

    std::array<std::unique_ptr<IEditorPanel>, kPanelCount> m_panels;
    std::unique_ptr<IOutputWindow> m_previewDlg;
    CMyToolBar* m_mainToolBar = nullptr;
    CMyToolBar* m_editToolBar = nullptr;
    CToolbarFrame* m_toolbarFrame = nullptr;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_welcome = nullptr;
    QGroupBox* m_areaFrame = nullptr;
    QWidget* m_panelHost = nullptr;
    std::array<QLabel*, 4> m_statusText{};
    std::array<QLabel*, 4> m_statusIcon{};
    QSystemTrayIcon* m_trayIcon = nullptr;
    std::array<QMenu*, 8> m_topMenus{};
    std::unique_ptr<HeartbeatThread> m_heartbeat;
    std::unique_ptr<ScheduleTimer> m_schedule;
    int m_mainHeight = 0;
    int m_fullHeight = 0;
    bool m_placingPanels = false;
    // Whether the panels were measured with all their rows, and the bottom edge that gave.
    bool m_measuredPanels = false;
    int m_panelsBottom = 0;
    bool m_mainWindowExpanded = true;
    bool m_closing = false;
};
