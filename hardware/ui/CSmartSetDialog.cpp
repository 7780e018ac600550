/*
 * Runs the set-up wizard. The module page is step kStepModule, and each later step up to
 * vx::kWizardSteps shows a page built by its factory, with m_enabled marking the steps that have a
 * page. Next checks the current step with LeaveForward, moves to the next enabled step and starts
 * its test; Back returns to the previous enabled step. m_setup takes its copies at construction,
 * and its Leave, Enter and Restore calls follow every page change. Finish keeps the edits and
 * Cancel restores them. The destructor restores the output frame and sends WM_RELOAD_PAGES through
 * toScreenPara when that route is set.
 */
#include "hardware/ui/CSmartSetDialog.h"

#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/SetupDialogMessages.h"
#include "hardware/WizardTests.h"
#include "hardware/ui/CModuleSetDialog.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sp = vx::sp;

namespace {

constexpr char kSection[] = "DIALOG_SMARTSET";
// Passed to waitWithMessages after each page change, while Back and Next stay disabled.
constexpr unsigned kPageChangePause = 1500;

QString Text(int key)
{
    return LoadLangText(g_langText, kSection, key);
}

} // namespace

CSmartSetDialog::CSmartSetDialog(SmartSetLinks links, const SmartSetPages& pages, QWidget* parent)
    : QDialog(parent),
      m_links(std::move(links)),
      m_setup({[this](int code, LPARAM lParam) { Push(code, lParam); },
               [this] { SendOutput(WM_OUTPUT_GEOMETRY, vx::GEOMETRY_FROM_FRAME); }})
{
    setWindowTitle(Text(1001));
    // Pages get the main and output routes unchanged, but their wizard messages go to
    // WizardMessage rather than to a window.
    SmartSetPageLinks pageLinks{m_links.toMain, m_links.toOutput,
                                [this](UINT m, WPARAM w, LPARAM l) { return WizardMessage(m, w, l); },
                                m_links.chooseWiring};

    // The copies Cancel puts back, taken before any page writes to the set-up.
    m_setup.Take();

    auto* layout = new QVBoxLayout(this);
    m_modulePage = new CModuleSetDialog(pageLinks, this);
    layout->addWidget(m_modulePage);
    m_enabled = vx::AllStepsEnabled();
    // Steps run from kStepDataPolarity to kWizardSteps inclusive, so m_pages and m_enabled are
    // indexed by step number. A step whose factory is missing or returns null is disabled and
    // never shown.
    for (int step = vx::kStepDataPolarity; step <= vx::kWizardSteps; ++step) {
        if (pages.steps[step])
            m_pages[step] = pages.steps[step](this, pageLinks);
        if (!m_pages[step]) {
            m_enabled[step] = false;
            continue;
        }
        layout->addWidget(m_pages[step]->Widget());
        // Every test page starts hidden; only the module page is visible at first.
        m_pages[step]->Widget()->hide();
    }
    layout->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_back = SetDlgCtrlId(new QPushButton(Text(1002), this), IDC_BACK);
    m_next = SetDlgCtrlId(new QPushButton(Text(1003), this), IDC_NEXT);
    m_finish = SetDlgCtrlId(new QPushButton(Text(1004), this), IDC_FINISH);
    auto* cancel = SetDlgCtrlId(new QPushButton(Text(1005), this), IDC_CANCEL);
    for (QPushButton* b : {m_back, m_next, m_finish, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &CSmartSetDialog::OnBack);
    connect(m_next, &QPushButton::clicked, this, &CSmartSetDialog::OnNext);
    connect(m_finish, &QPushButton::clicked, this, &CSmartSetDialog::OnFinish);
    connect(cancel, &QPushButton::clicked, this, &CSmartSetDialog::reject);

    // Full brightness while the set-up runs.
    m_setup.RunAtFullBrightness();

    m_finish->setEnabled(true);
    // With the SM16188 chip, Next is hidden from the start, leaving Finish as the only way
    // forward.
    if (g_screenParams.u8(sp::kDriverChip) == vx::kChipSm16188)
        m_next->hide();
}

CSmartSetDialog::~CSmartSetDialog()
{
    m_setup.RestoreOutputFrame();
    if (m_links.toScreenPara)
        m_links.toScreenPara(WM_RELOAD_PAGES, 0, 0);
    SendOutput(WM_SHOW_SETUP_PATTERN, vx::SETUP_IDLE_PATTERN);
}

QWidget* CSmartSetDialog::Page(int step) const
{
    if (step == vx::kStepModule)
        return m_modulePage;
    // A step without a page yields null, so callers must only ask for enabled steps.
    return m_pages[step] ? m_pages[step]->Widget() : nullptr;
}

void CSmartSetDialog::Push(int code, LPARAM lParam)
{
    if (m_links.toMain)
        m_links.toMain(WM_DEVICE_COMMAND, WPARAM(code), lParam);
}

void CSmartSetDialog::SendOutput(UINT message, WPARAM wParam)
{
    if (m_links.toOutput)
        m_links.toOutput(message, wParam, 0);
}

void CSmartSetDialog::Message(int key, int captionKey, int icon, const char* section)
{
    // The caption always comes from this dialog's section. The text may come from another section,
    // such as "PUBLIC" in CapacityFits.
    if (m_links.message)
        m_links.message(LoadLangText(g_langText, section, key), Text(captionKey), icon);
}

void CSmartSetDialog::EnableMoves(bool enabled)
{
    m_back->setEnabled(enabled);
    m_next->setEnabled(enabled);
}

void CSmartSetDialog::Pause()
{
    if (m_links.waitWithMessages)
        m_links.waitWithMessages(kPageChangePause);
}

LRESULT CSmartSetDialog::WizardMessage(UINT message, WPARAM wParam, LPARAM)
{
    // Pages use these two messages to switch Finish on or off and to show or hide Next. Any other
    // message is ignored and answers 0.
    if (message == WM_ENABLE_FINISH)
        m_finish->setEnabled(wParam != 0);
    else if (message == WM_SHOW_NEXT)
        m_next->setVisible(wParam != 0);
    return 0;
}

bool CSmartSetDialog::CapacityFits(unsigned width, unsigned height)
{
    // The limit depends on whether a device handle is open and on the controller type.
    if (vx::ModuleFitsController(int(width), int(height), g_deviceHandle.load() != nullptr, g_controllerType.load()))
        return true;
    Message(1007, 1006, MB_ICONINFORMATION, "PUBLIC");
    return false;
}

bool CSmartSetDialog::LeaveForward()
{
    // The module step reads m_modulePage instead of page.
    ISmartSetPage* page = m_pages[m_step].get();
    switch (m_step) {
    case vx::kStepModule: {
        const vx::ModuleKnowledge known = m_modulePage->Knowledge();
        // A regular wiring with no name set cannot leave the module step.
        if (g_screenParams.u8(sp::kRegularWiring) != 0 && g_wiringName[0] == 0) {
            Message(1007, 1006, MB_ICONINFORMATION);
            return false;
        }
        // When the group height is unknown, the capacity check is skipped here; the height step
        // runs the same check when it is reached.
        if (!known.heightUnknown && !CapacityFits(m_modulePage->ModuleWidth(), m_modulePage->GroupHeight()))
            return false;
        // A result other than kCardsFit is itself the language key of the message shown.
        if (const vx::CardCheck check = vx::CheckCardsForModule(g_cardLayout, g_screenParams, known.heightUnknown);
            check != vx::kCardsFit) {
            Message(check, 1006, MB_ICONINFORMATION);
            return false;
        }
        SendOutput(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_REFRESH_ONLY);
        m_setup.LeaveModuleStep();
        m_finish->hide();
        return true;
    }
    case vx::kStepDataPolarity:
        // An answer of 0 refuses the step with an error.
        if (page->Answer() == 0) {
            Message(1010, 1009, MB_ICONERROR);
            return false;
        }
        return true;
    case vx::kStepOePolarity:
        if (!vx::ApplyPolarityAnswer(g_screenParams, sp::kOePolarity, page->Answer())) {
            Message(1011, 1009, MB_ICONERROR);
            return false;
        }
        return true;
    case vx::kStepColourOrder:
        vx::ApplyColourOrder(g_screenParams, page->Colours());
        return true;
    case vx::kStepScan:
        if (page->Answer() == 0) {
            Message(1012, 1009, MB_ICONERROR);
            return false;
        }
        // Leaving the scan step tells the set-up whether the height step is enabled.
        m_setup.LeaveScanStep(m_enabled[vx::kStepHeight]);
        return true;
    case vx::kStepHeight:
        if (page->Answer() == 0) {
            Message(1013, 1009, MB_ICONERROR);
            return false;
        }
        return CapacityFits(m_modulePage->ModuleWidth(), m_modulePage->GroupHeight());
    default:
        return true;
    }
}

void CSmartSetDialog::OnNext()
{
    EnableMoves(false);
    vx::StepFlags enabled = m_enabled;
    if (m_step == vx::kStepModule) {
        // On leaving the module step, the enabled steps are recomputed from what the module page
        // knows, and a step without a page stays off. The result is committed to m_enabled only
        // once LeaveForward succeeds.
        const vx::StepFlags wanted = vx::StepsFor(m_modulePage->Knowledge());
        for (int step = vx::kStepDataPolarity; step <= vx::kWizardSteps; ++step)
            enabled[step] = wanted[step] && m_pages[step];
    }
    const int next = vx::NextEnabledStep(enabled, m_step);
    if (next == 0) { // nothing to test: the set-up can only be finished
        m_next->hide();
        m_finish->show();
        EnableMoves(true);
        return;
    }
    if (!LeaveForward()) {
        EnableMoves(true);
        return;
    }
    // The old page is hidden before m_step changes, since Page() looks pages up by step.
    Page(m_step)->hide();
    m_enabled = enabled;
    m_step = next;
    m_back->show();
    // On the last enabled step, Finish replaces Next.
    if (vx::NextEnabledStep(m_enabled, m_step) == 0) {
        m_next->hide();
        m_finish->show();
    }
    Page(m_step)->show();
    // The wiring step disables Finish on entry, until a WM_ENABLE_FINISH with a nonzero wParam
    // arrives.
    if (m_step == vx::kStepWiring)
        WizardMessage(WM_ENABLE_FINISH, 0, 0);
    m_setup.EnterStep(m_step);
    m_pages[m_step]->StartTest();
    // Back and Next stay disabled through the pause, so a second click cannot start another move.
    Pause();
    EnableMoves(true);
}

void CSmartSetDialog::OnBack()
{
    EnableMoves(false);
    // Leaving the wiring step backward re-enables Finish and tells its page it was left backward,
    // before the set-up leaves the step.
    if (m_step == vx::kStepWiring) {
        WizardMessage(WM_ENABLE_FINISH, 1, 0);
        m_pages[m_step]->LeftBackward();
    }
    m_setup.LeaveBackward(m_step, m_enabled);
    Page(m_step)->hide();
    // std::max clamps any PreviousEnabledStep result below kStepModule onto the module page.
    m_step = std::max(int(vx::kStepModule), vx::PreviousEnabledStep(m_enabled, m_step));
    if (m_step == vx::kStepModule)
        m_back->hide();
    m_next->show();
    m_finish->hide();
    Page(m_step)->show();
    // Back on the module step, output timers resume, the page is refilled and Finish shows again;
    // any other step restarts its test.
    if (m_step == vx::kStepModule) {
        SendOutput(WM_OUTPUT_TIMERS, vx::OUTPUT_TIMERS_ALL);
        m_modulePage->FillModulePage();
        m_setup.EnterModuleStepBackward();
        m_finish->show();
    } else {
        m_setup.EnterStep(m_step);
        m_pages[m_step]->StartTest();
    }
    Pause();
    EnableMoves(true);
}

void CSmartSetDialog::OnFinish()
{
    // The SM16188 chip is exempt from the wiring-name check.
    if (g_screenParams.u8(sp::kRegularWiring) != 0 && g_wiringName[0] == 0 &&
        g_screenParams.u8(sp::kDriverChip) != vx::kChipSm16188) {
        Message(1014, 1006, MB_ICONINFORMATION);
        return;
    }
    // The colour-order answer is normally applied in LeaveForward; finishing on that step applies
    // it here instead.
    if (m_step == vx::kStepColourOrder)
        vx::ApplyColourOrder(g_screenParams, m_pages[m_step]->Colours());
    // The export is offered only where there is one to run.
    const int answer = m_links.message && m_links.exportModule
        ? m_links.message(LoadLangText(g_langText, "D2EDE", 1023), QStringLiteral("LED Vexalo"),
                          MB_YESNO | MB_ICONINFORMATION)
        : IDNO;
    // Answering yes runs the export, and if it fails the wizard stays open. Answering no, or
    // having no callback, goes straight on to keeping the edits.
    if (answer == IDYES && !m_links.exportModule())
        return;
    m_setup.KeepEdits();
    accept();
    m_setup.RestoreCardSizes();
    // The check is told whether the wizard finished on the module step, and a nonzero result is
    // the message key to show.
    if (const int key = vx::CheckCardsAfterFinish(g_cardLayout, g_screenParams, m_step == vx::kStepModule))
        Message(key, 1006, MB_ICONINFORMATION);
}

void CSmartSetDialog::reject()
{
    // Cancel, Esc and the close box all come here and restore everything taken in the constructor
    // before closing.
    m_setup.RestoreAll();
    QDialog::reject();
}

void CSmartSetDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(86, 184, 225));
    // Between the pages and the wizard's buttons.
    const int y = m_finish->geometry().top() - 9;
    painter.drawLine(3, y, width() - 3, y);
}
