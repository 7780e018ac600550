#include "playback/ui/CPreviewDialog.h"

#include "hardware/HardwareGlobals.h"
#include "hardware/MainWindowMessages.h"
#include "hardware/OutputWindowMessages.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "playback/output/DesktopCapture.h"
#include "playback/output/OutputFrame.h"
#include "program/EditGlobals.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <span>

namespace vx {

namespace {

constexpr char kMenuSection[] = "IDR_MENU_PREVIEW";

int KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

Qt::CursorShape ShapeOf(int cursorId)
{
    switch (cursorId) {
    case IDC_SIZENWSE:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
        return Qt::SizeBDiagCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The items of the Position and Size sub-menus: command, text key and alignment code; a zero
// command is a separator.
struct AlignItem {
    UINT command;
    int key;
    int code;
};
constexpr AlignItem kPositionItems[] = {
    {preview_cmd::kAlignTop, 1401, ALIGN_TOP},
    {preview_cmd::kAlignBottom, 1402, ALIGN_BOTTOM},
    {preview_cmd::kAlignLeft, 1403, ALIGN_LEFT},
    {preview_cmd::kAlignRight, 1404, ALIGN_RIGHT},
    {0, 0, 0},
    {preview_cmd::kAlignCentreH, 1405, ALIGN_CENTRE_H},
    {preview_cmd::kAlignCentreV, 1406, ALIGN_CENTRE_V},
    {preview_cmd::kAlignCentre, 1407, ALIGN_CENTRE},
};
constexpr AlignItem kSizeItems[] = {
    {preview_cmd::kFullWidth, 1501, ALIGN_FULL_WIDTH},         {preview_cmd::kHalfWidth, 1502, ALIGN_HALF_WIDTH},
    {preview_cmd::kQuarterWidth, 1503, ALIGN_QUARTER_WIDTH},   {0, 0, 0},
    {preview_cmd::kFullHeight, 1504, ALIGN_FULL_HEIGHT},       {preview_cmd::kHalfHeight, 1505, ALIGN_HALF_HEIGHT},
    {preview_cmd::kQuarterHeight, 1506, ALIGN_QUARTER_HEIGHT}, {0, 0, 0},
    {preview_cmd::kFullScreen, 1507, ALIGN_FULL_SCREEN},
};

// The alignment code of a menu command, or -1.
int AlignCodeOf(UINT command)
{
    for (const auto& items : {std::span<const AlignItem>(kPositionItems), std::span<const AlignItem>(kSizeItems)})
        for (const AlignItem& item : items)
            if (item.command && item.command == command)
                return item.code;
    return -1;
}

} // namespace

int OutputFps()
{
    return std::clamp(int(g_screenParams.u8(sp::kFps)), 1, 250);
}

int PlaybackPeriodMs()
{
    return std::max(1, 1000 / OutputFps() - 3);
}

CPreviewDialog::CPreviewDialog(OutputSettings settings, OutputPlayers players, IFrameLink& link, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_settings(RequireBound(std::move(settings))),
      m_players(RequireBound(std::move(players))),
      m_liveThread(g_outputFrame, link),
      m_modes(*this, m_settings, m_players, g_outputFrame),
      m_drag(*this, m_modes)
{
    setObjectName(QStringLiteral("CPreviewDialog"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    isActive = [this] { return isActiveWindow(); };
    m_hwnd = CreateMessageWindow([this](HWND, UINT m, WPARAM w, LPARAM l) { return WindowProc(m, w, l); }, this);
    OnInitDialog();
}

CPreviewDialog::~CPreviewDialog()
{
    OnDestroy();
    DestroyMessageWindow(m_hwnd);
}

void CPreviewDialog::OnInitDialog()
{
    // The buffers exist only after the first WM_OUTPUT_GEOMETRY.
    ReleaseFrameBuffers(g_outputFrame);
    g_outputFrame.PendingFrames = 0;
    g_outputFrame.StopFlag = 0;
    m_liveThread.Start();
}

void CPreviewDialog::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    for (UINT_PTR id : {kTimerPointTest, kTimerRefresh, kTimerPlayback, kTimerCapture})
        KillTimer(m_hwnd, id);
    m_modes.ShutDown();
    // The sender leaves its loop at the flag; a device call in progress ends first.
    m_liveThread.Stop();
    // A frame callback that dispatched this keeps its players and picture until it returns.
    if (m_modes.CallbackIdle())
        FreeOutput();
}

void CPreviewDialog::FreeOutput()
{
    m_modes.TearDownPlayers();
    ReleaseFrameBuffers(g_outputFrame);
}

LRESULT CPreviewDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // After WM_DESTROY the window stays, but without buffers or sender it draws nothing more.
    if (m_destroyed)
        return 0;
    switch (message) {
    case WM_SET_OUTPUT_MODE:
        return OnSetOutputMode(int(wParam), lParam);
    case WM_SHOW_SETUP_PATTERN:
        return OnShowSetupPattern(int(wParam), lParam);
    case WM_SHOW_CARD_LAYOUT:
        return OnShowCardLayout();
    case WM_OUTPUT_GEOMETRY:
        return OnOutputGeometry(wParam);
    case WM_ENABLE_REFRESH:
        return OnEnableRefresh(wParam);
    case WM_SET_CAPTURE:
        return OnSetCapture(wParam);
    case WM_PAUSE_PLAYBACK:
        return OnPausePlayback(wParam);
    case WM_OUTPUT_BUSY:
        m_modes.SetBusy(wParam != 0);
        return 0;
    case WM_OUTPUT_TIMERS:
        return OnOutputTimers(wParam);
    case WM_ALIGN_AREA:
        return OnAlignArea(int(wParam));
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_COMMAND:
        OnCommand(UINT(wParam & 0xFFFF));
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        return 0; // WM_CLOSE among them: the output cannot be closed by the user
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry, refresh, capture, pause, busy and timers

void CPreviewDialog::LoadOutputGeometry()
{
    const QRect r = ReadOutputGeometry();
    setGeometry(r);
    g_outputFrame.Width = r.width();
    g_outputFrame.Height = r.height();
    RebuildFrameBuffers(g_outputFrame);
    ApplyCaptureMask();
    repaint();
}

LRESULT CPreviewDialog::OnOutputGeometry(WPARAM code)
{
    if (code == GEOMETRY_FROM_SETTINGS) {
        LoadOutputGeometry();
    } else if (code == GEOMETRY_FROM_FRAME) {
        const int w = ClampOutputSide(g_outputFrame.Width), h = ClampOutputSide(g_outputFrame.Height);
        resize(w, h);
        g_outputFrame.Width = w;
        g_outputFrame.Height = h;
        RebuildFrameBuffers(g_outputFrame);
        ApplyCaptureMask();
        repaint();
    }
    return 0;
}

LRESULT CPreviewDialog::OnEnableRefresh(WPARAM on)
{
    m_modes.EnableRefresh(on == 1);
    return 0;
}

void CPreviewDialog::ApplyCaptureMask()
{
    // The desktop is read as the X server shows it, this window included: while capturing, only
    // the window's outline stays, so the region under it is what the capture reads.
    if (m_modes.Capturing()) {
        const QRect all = rect();
        setMask(QRegion(all).subtracted(QRegion(all.adjusted(1, 1, -1, -1))));
    } else {
        clearMask();
    }
}

LRESULT CPreviewDialog::OnSetCapture(WPARAM on)
{
    m_modes.SetCapture(on == 1);
    return 0;
}

LRESULT CPreviewDialog::OnPausePlayback(WPARAM pause)
{
    m_modes.PausePlayback(pause != 0);
    return 0;
}

LRESULT CPreviewDialog::OnOutputTimers(WPARAM code)
{
    m_modes.OutputTimers(code);
    return 0;
}

LRESULT CPreviewDialog::OnSetOutputMode(int code, LPARAM arg)
{
    m_modes.SetOutputMode(code, arg);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// What the controllers act on

void CPreviewDialog::SetPlaybackTimer(bool on)
{
    if (on)
        SetTimer(m_hwnd, kTimerPlayback, UINT(PlaybackPeriodMs()));
    else
        KillTimer(m_hwnd, kTimerPlayback);
}

void CPreviewDialog::SetRefreshTimer(bool on)
{
    if (on)
        SetTimer(m_hwnd, kTimerRefresh, 33);
    else
        KillTimer(m_hwnd, kTimerRefresh);
}

void CPreviewDialog::SetCaptureTimer(bool on)
{
    ApplyCaptureMask();
    if (on)
        SetTimer(m_hwnd, kTimerCapture, UINT(1000 / OutputFps()));
    else
        KillTimer(m_hwnd, kTimerCapture);
}

void CPreviewDialog::PresentPicture()
{
    PresentOptions o;
    o.captureMode = m_modes.CaptureMode();
    o.recording = m_modes.RecordingFrames();
    o.showMouse = m_settings.showMouse && m_settings.showMouse();
    o.windowRect = geometry();
    o.cursorPos = QCursor::pos();
    PresentFrame(g_outputFrame, o);
    repaint();
}

void CPreviewDialog::QueueFrame()
{
    QueueFrameForSend(g_outputFrame);
}

void CPreviewDialog::DispatchFor(unsigned ms)
{
    WaitWithMessages(ms);
}

void CPreviewDialog::Raise()
{
    raise();
}

bool CPreviewDialog::IsActive()
{
    return isActive();
}

QPoint CPreviewDialog::CursorPos()
{
    return QCursor::pos();
}

QRect CPreviewDialog::WindowRect()
{
    return geometry();
}

void CPreviewDialog::MoveWindow(QPoint topLeft)
{
    move(topLeft);
}

void CPreviewDialog::ShowCursor(int cursorId)
{
    setCursor(ShapeOf(cursorId));
}

void CPreviewDialog::ShowCaptureFrame(bool keyed)
{
    // Only what is not black shows while the window is dragged.
    if (keyed)
        setMask(QBitmap::fromImage(g_outputFrame.MemDC.Image().createMaskFromColor(0xFF000000u, Qt::MaskOutColor)));
    repaint();
}

void CPreviewDialog::EndKeyedDrag()
{
    ApplyCaptureMask();
}

void CPreviewDialog::SendOutputMode(int code, LPARAM arg)
{
    SendMessage(m_hwnd, WM_SET_OUTPUT_MODE, WPARAM(code), arg);
}

void CPreviewDialog::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerPointTest:
        PointTestTick();
        break;
    case kTimerRefresh:
        m_modes.RefreshTick();
        break;
    case kTimerPlayback:
        // True when the window went while the callback ran: its picture goes now.
        if (m_modes.PlaybackTick(m_drag.SelectedArea()))
            ReleaseFrameBuffers(g_outputFrame);
        break;
    case kTimerCapture:
        CaptureDesktopFrame(g_outputFrame, geometry(), QCursor::pos());
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Set-up patterns and the card layout

LRESULT CPreviewDialog::OnShowSetupPattern(int code, LPARAM arg)
{
    {
        std::lock_guard lock(g_frameMutex);
        if (code >= SETUP_IDLE_PATTERN && code <= SETUP_ROWS) {
            KillTimer(m_hwnd, kTimerPointTest);
            m_pointTest = nullptr;
            DrawSetupPattern(g_outputFrame.MemDC, code, arg, g_cardLayout);
        } else if (code == SETUP_POINT_TEST) {
            m_pointTest = reinterpret_cast<PointTestParams*>(arg);
            m_pointTestLit = true;
            SetTimer(m_hwnd, kTimerPointTest, 300);
        }
    }
    m_modes.Present(true);
    return 0;
}

void CPreviewDialog::PointTestTick()
{
    if (!m_pointTest)
        return;
    {
        std::lock_guard lock(g_frameMutex);
        DrawPointTest(g_outputFrame.MemDC, *m_pointTest, g_cardLayout, g_screenParams.u8(sp::kScanLines),
                      m_pointTestLit);
    }
    m_modes.Present(true);
    m_pointTestLit = !m_pointTestLit;
}

LRESULT CPreviewDialog::OnShowCardLayout()
{
    {
        std::lock_guard lock(g_frameMutex);
        DrawCardLayout(g_outputFrame.MemDC, g_cardLayout);
    }
    m_modes.Present(true);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Painting, keys and closing

void CPreviewDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    std::lock_guard lock(g_frameMutex);
    if (g_outputFrame.MemDC.IsNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, g_outputFrame.MemDC.Image());
}

void CPreviewDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape never end the window.
    event->accept();
}

void CPreviewDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

// ---------------------------------------------------------------------------------------------
// Mouse: area editing and dragging the window

void CPreviewDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(KeyFlags(event->buttons(), event->modifiers()), event->position().toPoint().x(),
                      event->position().toPoint().y());
}

void CPreviewDialog::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(KeyFlags(event->buttons(), event->modifiers()), event->position().toPoint().x(),
                event->position().toPoint().y());
}

void CPreviewDialog::mouseReleaseEvent(QMouseEvent* event)
{
    const int flags = KeyFlags(event->buttons(), event->modifiers());
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(flags, p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        OnRButtonUp();
}

void CPreviewDialog::HitTestAreaHandles(int x, int y)
{
    m_drag.HitTestAreaHandles(x, y);
}

void CPreviewDialog::OnLButtonDown(int flags, int x, int y)
{
    m_drag.OnLButtonDown(flags, x, y);
}

void CPreviewDialog::OnMouseMove(int flags, int x, int y)
{
    m_drag.OnMouseMove(flags, x, y);
}

void CPreviewDialog::OnLButtonUp(int flags, int x, int y)
{
    m_drag.OnLButtonUp(flags, x, y);
}

void CPreviewDialog::RequestAreaRender()
{
    OutputDragController::RequestAreaRender();
}

LRESULT CPreviewDialog::OnAlignArea(int code)
{
    m_drag.OnAlignArea(code, width(), height());
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Context menu and commands

QMenu* CPreviewDialog::BuildContextMenu()
{
    using namespace preview_cmd;
    auto* menu = new QMenu(this);
    const auto text = [](int key) { return LoadLangText(g_langText, kMenuSection, key); };
    const auto add = [&](QMenu* m, UINT command, int key) {
        QAction* a = m->addAction(text(key));
        a->setData(command);
        a->setObjectName(QString::number(command));
        return a;
    };
    QAction* play = add(menu, kPlay, 1001);
    QAction* pause = add(menu, kPause, 1002);
    QAction* stop = add(menu, kStop, 1003);
    menu->addSeparator();
    if (m_drag.HitKind() > HIT_NONE) {
        const auto addSubMenu = [&](int key, const char* name, std::span<const AlignItem> items) {
            QMenu* sub = menu->addMenu(text(key));
            sub->setObjectName(QLatin1String(name));
            for (const AlignItem& item : items) {
                if (item.command)
                    add(sub, item.command, item.key);
                else
                    sub->addSeparator();
            }
        };
        addSubMenu(1004, "Position", kPositionItems);
        addSubMenu(1005, "Size", kSizeItems);
        menu->addSeparator();
    }
    add(menu, kHide, 1006);
    QAction* lock = add(menu, kLockPosition, 1007);
    lock->setCheckable(true);
    lock->setChecked(g_outputPositionLocked != 0);
    // Play, Pause and Stop by the state of the output.
    const TransportChoices choices = m_modes.Transport();
    play->setEnabled(choices.play);
    pause->setEnabled(choices.pause);
    stop->setEnabled(choices.stop);
    m_drag.ForgetHit();
    return menu;
}

void CPreviewDialog::OnRButtonUp()
{
    const QPoint at = QCursor::pos();
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    if (QAction* chosen = menu->exec(at))
        SendMessage(m_hwnd, WM_COMMAND, chosen->data().toUInt(), 0);
}

void CPreviewDialog::OnCommand(UINT command)
{
    using namespace preview_cmd;
    const int align = AlignCodeOf(command);
    if (align >= 0) {
        SendMessage(m_hwnd, WM_ALIGN_AREA, WPARAM(align), 0);
        return;
    }
    switch (command) {
    case kHide:
        SendMessage(g_mainWnd, WM_COMMAND, cmd::kOutputWindow, 0);
        break;
    case kPlay:
        PostMessage(g_mainWnd, WM_COMMAND, cmd::kPlay, 0);
        break;
    case kPause:
        SendMessage(g_mainWnd, WM_COMMAND, cmd::kPause, 0);
        break;
    case kStop:
        SendMessage(g_mainWnd, WM_COMMAND, cmd::kStop, 0);
        break;
    case kLockPosition:
        OutputDragController::TogglePositionLock();
        break;
    default:
        break;
    }
}

} // namespace vx
