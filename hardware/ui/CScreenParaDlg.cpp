/*
 * Builds the screen-parameter dialog in a fixed order: status bar, message window registered as
 * g_screenParaWnd, tabs, file panel, then layout. The adapter page is the first tab; cascade and
 * controller follow only when their factories produce a page. m_pages records each tab's kind and
 * hosted page in tab order, so a tab index is also an index into m_pages, and m_current tracks the
 * shown tab. Device results and reload requests arrive as window messages. Both tab changes and
 * closing first ask the current hosted page whether it can be left.
 */
#include "hardware/ui/CScreenParaDlg.h"

#include "hardware/BasicSetValues.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/ScreenParamDialogStore.h"
#include "hardware/SetupDialogMessages.h"
#include "hardware/ui/CBasicSetDialog.h"
#include "hardware/ui/CSaveSetDialog.h"
#include "hardware/ui/CTipsDialog.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWait.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr char kSection[] = "DIALOG_SCREENPARAM";

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

} // namespace

CScreenParaDlg::CScreenParaDlg(const ScreenParaLinks& links, const ScreenParaPages& pages,
                               ParamFilePanel::FileDialogs dialogs, QWidget* parent)
    : QDialog(parent), m_links(links)
{
    // Without a caller-given route, messages go through SendMessage to whatever window
    // g_screenParaWnd holds at call time. A few lines below, that global becomes this dialog's own
    // message window.
    if (!m_links.toScreenPara)
        m_links.toScreenPara = [](UINT m, WPARAM w, LPARAM l) { return SendMessage(g_screenParaWnd, m, w, l); };
    setWindowTitle(Text(1001));

    // The status bar: part 0 is 50 pixels wide (or as its text needs), part 1 takes the rest.
    auto* bar = SetDlgCtrlId(new QFrame(this), IDC_STATUS_BAR);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    m_statusIcon = new QLabel(bar);
    for (int i = 0; i < 2; ++i) {
        m_status[i] = new QLabel(bar);
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
    }
    m_status[0]->setMinimumWidth(50); // wider where its text needs it
    m_status[0]->setText(Text(1002));
    row->addWidget(m_status[0]);
    row->addWidget(m_statusIcon);
    row->addWidget(m_status[1], 1);

    m_hwnd = CreateMessageWindow(
        [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // wParam is read as a pointer to the result QString and lParam as the success flag. A
            // result with a zero wParam is dropped.
            if (message == WM_DEVICE_RESULT && wParam)
                OnDeviceResult(*reinterpret_cast<const QString*>(wParam), lParam != 0);
            else if (message == WM_RELOAD_PAGES)
                OnReloadPages();
            return 0;
        },
        this);
    g_screenParaWnd = m_hwnd;

    m_tabs = SetDlgCtrlId(new QTabWidget(this), IDC_TAB);
    m_basic = new CBasicSetDialog(m_links, m_tabs);
    // The adapter page is not an IScreenParaPage, so its entry has no hosted page, and it is
    // always tab 0.
    m_pages.push_back({Tab::Adapter, m_basic, nullptr});
    m_tabs->addTab(m_basic, style()->standardIcon(QStyle::SP_DriveNetIcon), Text(1003));
    // Cascade is added before controller. A factory that is empty or returns null leaves its tab
    // out, and the later tab's index moves down by one.
    AddPage(Tab::Cascade, pages.cascade, 1005);
    AddPage(Tab::Controller, pages.controller, 1004);
    m_panel = new CSaveSetDialog(m_links, std::move(dialogs), this);
    m_panel->setFixedHeight(60);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_panel);
    layout->addWidget(bar);
    resize(720, 640);

    connect(m_tabs, &QTabWidget::currentChanged, this, &CScreenParaDlg::OnTabChange);
}

CScreenParaDlg::~CScreenParaDlg()
{
    // Messages sent from here on go nowhere.
    if (g_screenParaWnd == m_hwnd)
        g_screenParaWnd = nullptr;
    DestroyMessageWindow(m_hwnd);
    // The panel saves into the current file while the pages still exist.
    delete m_panel;
    m_panel = nullptr;
}

void CScreenParaDlg::AddPage(Tab kind, const ScreenParaPageFactory& factory, int textKey)
{
    if (!factory)
        return;
    // The page is parented to the tab widget. Ownership of the page object stays in m_owned, while
    // m_pages keeps a raw pointer to it.
    std::unique_ptr<IScreenParaPage> page = factory(m_tabs);
    if (!page)
        return;
    const QStyle::StandardPixmap icon = kind == Tab::Cascade ? QStyle::SP_FileDialogListView : QStyle::SP_ComputerIcon;
    m_pages.push_back({kind, page->Widget(), page.get()});
    m_tabs->addTab(page->Widget(), style()->standardIcon(icon), Text(textKey));
    m_owned.push_back(std::move(page));
}

std::vector<CScreenParaDlg::Tab> CScreenParaDlg::TabKinds() const
{
    std::vector<Tab> kinds;
    for (const Page& p : m_pages)
        kinds.push_back(p.kind);
    return kinds;
}

IScreenParaPage* CScreenParaDlg::Hosted(Tab kind) const
{
    for (const Page& p : m_pages)
        if (p.kind == kind)
            return p.hosted;
    return nullptr;
}

QString CScreenParaDlg::StatusText(int part) const
{
    // A part outside 0..1 gives an empty string rather than indexing m_status.
    return part >= 0 && part < 2 ? m_status[part]->text() : QString();
}

void CScreenParaDlg::SetStatus(bool ok, const QString& text)
{
    m_statusOk = ok;
    const QStyle::StandardPixmap icon = ok ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical;
    m_statusIcon->setPixmap(style()->standardIcon(icon).pixmap(16, 16));
    m_status[1]->setText(text);
}

void CScreenParaDlg::OnDeviceResult(const QString& text, bool ok)
{
    SetStatus(ok, text);
}

void CScreenParaDlg::OnTabChange(int index)
{
    // Indices outside m_pages, such as -1, are ignored.
    if (index < 0 || std::size_t(index) >= m_pages.size())
        return;
    // A page that may not be left keeps the front (it shows why).
    const Page& left = m_pages[std::size_t(m_current)];
    // Reverting with signals blocked keeps this handler from being re-entered for the forced
    // index.
    if (index != m_current && left.hosted && !left.hosted->CanLeave()) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_current);
        return;
    }
    m_current = index;
    const Page& page = m_pages[std::size_t(index)];
    switch (page.kind) {
    case Tab::Adapter:
        m_links.Output(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_ALL, 0);
        break;
    case Tab::Cascade:
        // The cascade picture stays on the output window while the page shows.
        m_links.Output(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_NONE, 0);
        page.hosted->PageShown();
        break;
    case Tab::Controller:
        // Here PageShown runs before the output timers resume, the reverse of the cascade order.
        page.hosted->PageShown();
        m_links.Output(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_ALL, 0);
        break;
    }
}

void CScreenParaDlg::OnReloadPages()
{
    using namespace SettingKey;
    if (IScreenParaPage* controller = Hosted(Tab::Controller))
        controller->ReloadPage();
    if (IScreenParaPage* cascade = Hosted(Tab::Cascade))
        cascade->ReloadPage();
    // Hosted pages reload first. Width and height then come from the settings file, while the
    // frame rate and no-signal indices come from the live screen parameters, before
    // UpdateData(false) is called on the adapter page.
    m_basic->m_width = unsigned(ReadIniInt(kLed, kWidth, kSettingFile));
    m_basic->m_height = unsigned(ReadIniInt(kLed, kHeight, kSettingFile));
    m_basic->m_frameRateIndex = FrameRateIndexOf(g_screenParams.u8(vx::sp::kFps));
    m_basic->m_noSignalIndex = ReloadNoSignalIndex(g_screenParams);
    m_basic->UpdateData(false);
}

int CScreenParaDlg::RunStorePrompt()
{
    CTipsDialog prompt(this);
    prompt.exec();
    // Store receives whatever m_choice holds when the prompt closes, unchanged.
    return prompt.m_choice;
}

void CScreenParaDlg::OnCancel()
{
    // A search owns the link until it ends; closing (and storing) waits for it.
    if (m_basic->IsSearching())
        return;
    const Page& page = m_pages[std::size_t(m_current)];
    if (page.hosted && !page.hosted->CanLeave())
        return;
    // ScreenParaStore reaches back into the dialog only through these callbacks: reading and
    // setting the title, setting the status line, and pumping messages while it waits.
    ScreenParaStore store(m_links,
                          {[this] { return windowTitle(); },
                           [this](const QString& caption) { setWindowTitle(caption); },
                           [this](bool ok, const QString& text) { SetStatus(ok, text); }, [] { PumpMessages(); }});
    if (!store.CheckSizes())
        return;
    // Only a Store that returns true closes the dialog. Because reject() is overridden to come
    // here, QDialog::reject is called directly so the call does not loop back.
    if (store.Store(RunStorePrompt()))
        QDialog::reject();
}
