// The smart set-up as the program wires it: every hook of the module library, the wiring chooser,
// the module export and the wiring step is bound, and each is reached from the main window's
// screen-parameter command on the offscreen platform, through the real dialogs.
#include "MainWindowFixture.h"

#include "app/ui/MainWindowParts.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamDialogStore.h"
#include "hardware/ui/CControllerSetDialog.h"
#include "hardware/ui/CGuideSelectDialog.h"
#include "hardware/ui/CModuleSelectDialog.h"
#include "hardware/ui/CModuleSetDialog.h"
#include "hardware/ui/CRoverodSetDialog.h"
#include "hardware/ui/CRuleZXDialog.h"
#include "hardware/ui/CScreenParaDlg.h"
#include "hardware/ui/CSmartSetDialog.h"
#include "hardware/ui/CTipsDialog.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/state/TestModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstring>
#include <deque>
#include <functional>
#include <mutex>

namespace sp = vx::sp;

namespace {

// Acts on the modal dialogs as they come up, one step per dialog, each step waiting for the
// dialog type it names. Anything still open after the time limit is closed.
class ModalScript {
public:
    // Adds a step that acts only when the active modal widget casts to `D`. Steps run in the order
    // they are added, and the chaining return lets a script be written as one expression.
    template <typename D>
    ModalScript& On(std::function<void(D&)> act)
    {
        // Returning false without acting tells `Poll` that some other dialog is up, so the step
        // goes back to the front of the queue.
        m_steps.push_back([act](QWidget* w) {
            auto* d = qobject_cast<D*>(w);
            if (!d)
                return false;
            act(*d);
            return true;
        });
        return *this;
    }
    // Must be called before the code that opens the first dialog. The 20 ms poll only fires from
    // an event loop, normally that dialog's own modal loop.
    void Start()
    {
        m_clock.start();
        Poll();
    }
    // True once every step has acted, or once the time limit has cleared the remaining steps.
    bool Done() const { return m_steps.empty(); }

private:
    // Each poll arms one timer call 20 ms ahead. While no modal widget is up it re-arms itself, so
    // polling goes on until the queue is empty.
    void Poll()
    {
        QTimer::singleShot(20, &m_context, [this] {
            if (m_steps.empty())
                return;
            if (m_clock.elapsed() > 30000) { // give up: close what is open, one at a time
                if (QWidget* w = QApplication::activeModalWidget()) {
                    ADD_FAILURE() << "still open: " << w->metaObject()->className();
                    w->close();
                    Poll();
                }
                m_steps.clear();
                return;
            }
            // `activeModalWidget` returns the innermost open modal, so a step always sees the
            // dialog opened last.
            QWidget* w = QApplication::activeModalWidget();
            if (!w) {
                Poll();
                return;
            }
            // The next poll is due before the step acts: the step may run a nested modal loop.
            std::function<bool(QWidget*)> step = m_steps.front();
            // The step is removed before it runs. A poll firing inside a modal loop that the step
            // starts will then look at the next step, not at this one again.
            m_steps.pop_front();
            Poll();
            if (!step(w))
                m_steps.push_front(step); // another dialog is up: wait for the one asked for
        });
    }

    std::deque<std::function<bool(QWidget*)>> m_steps;
    QElapsedTimer m_clock;
    // It is the receiver of every `singleShot`. Those lambdas use `this`, so a destroyed script
    // must not leave them pending.
    QObject m_context; // polls still due end with the script
};

// Queues two steps: reject the screen-parameter dialog, then answer the tips dialog that follows
// with its no-store button.
void CloseScreenPara(ModalScript& script)
{
    script.On<CScreenParaDlg>([](CScreenParaDlg& d) { d.reject(); }).On<CTipsDialog>([](CTipsDialog& t) {
        GetDlgItem<QPushButton>(&t, CTipsDialog::IDC_NO_STORE)->click();
    });
}

// `ASSERT_NE` only returns from this helper. If the page is missing, the dialog stays open until
// the time limit closes it.
void SmartSet(CScreenParaDlg& d)
{
    auto* page = d.findChild<CControllerSetDialog*>();
    ASSERT_NE(page, nullptr);
    GetDlgItem<QPushButton>(page, CControllerSetDialog::IDC_SMART_SET)->click();
}

// Checks the given radio button and confirms the guide dialog.
void Guide(CGuideSelectDialog& g, int radio)
{
    GetDlgItem<QRadioButton>(&g, radio)->setChecked(true);
    GetDlgItem<QPushButton>(&g, CGuideSelectDialog::IDC_OK)->click();
}

class SmartSetPathTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The module file and the two wiring files are copied from the delivered data into the
        // test home, where the dialogs look for them.
        for (const char* f : {"module/100000/1032/SM16188.mzxx", "RovErod/1201.zx", "RovErod/1301.zx"}) {
            const QString to = m_home.File(QString::fromUtf8(f));
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(DeliveredPath(QString::fromUtf8(f)), to)) << f;
        }
        InitLiveSetUp();
        MainWindowParts parts = Parts();
        // Only the screen-parameter entry is swapped for the program's real dialog. The other
        // modal dialogs stay as the fixture sets them.
        parts.dialogs[ModalDialog::ScreenPara] = DefaultMainWindowParts().dialogs.at(ModalDialog::ScreenPara);
        Start(std::move(parts));
        g_controllerType = 3; // the module fits
        std::strcpy(g_netName, "veth1");
        Command(cmd::kDeviceLink);
        ASSERT_NE(g_deviceHandle.load(), nullptr);
        // Recorded device calls are cleared, so each test sees only the calls made during its own
        // script.
        m_device.calls.clear();
    }
    // On the start values of ResetProcessState.
    static void InitLiveSetUp()
    {
        // Writes the module values and a single 128×64 card at row 1, column 1 into the globals.
        // The card layout is written while holding `g_deviceMutex`.
        ScreenParams& p = g_screenParams;
        SetTestModule(p);
        p.setU8(sp::kGreyBits, 12);
        p.setU8(sp::kFps, 30);
        p.setU16(sp::kBrightnessGain, 1000);
        p.setU16(sp::kWidestCard, 128);
        p.setU16(sp::kTallestCard, 64);
        CardCell cell{};
        cell.setNumber(1);
        cell.setWidth(128);
        cell.setHeight(64);
        cell.setRow(1);
        cell.setColumn(1);
        const std::lock_guard lock(g_deviceMutex);
        AssignCardLayout(g_cardLayout, 1, 1, &cell);
    }
    // These fields are filled by steps that run inside modal loops and are checked after `Run`.
    // Their start values (-1, false, true) make the checks fail if a step never ran.
    QString m_wiringShown;
    int m_scanShown = -1;
    int m_step = 0;
    bool m_editorShown = false;
    bool m_finishEnabled = true;

    // The command blocks in the dialog's modal loop until the script closes it, so the script must
    // be started first.
    void Run(ModalScript& script)
    {
        script.Start();
        Command(cmd::kScreenParameters);
        EXPECT_TRUE(script.Done());
    }
};

} // namespace

// Every wizard page from `kStepDataPolarity` up to and including `kWizardSteps` must have a bound
// step.
TEST(SmartSetWiringTest, TheProgramBindsEveryHook)
{
    const SmartSetWiring w = DefaultSmartSetWiring();
    EXPECT_TRUE(w.controller.chooseGuide);
    EXPECT_TRUE(w.controller.runWizard);
    EXPECT_TRUE(w.controller.runModuleLibrary);
    EXPECT_TRUE(w.controller.toMain && w.controller.toOutput && w.controller.toScreenPara);
    EXPECT_TRUE(w.wizard.chooseWiring);
    EXPECT_TRUE(w.wizard.exportModule);
    EXPECT_TRUE(w.wizard.message && w.wizard.waitWithMessages);
    for (int step = vx::kStepDataPolarity; step <= vx::kWizardSteps; ++step)
        EXPECT_TRUE(w.wizardPages.steps[std::size_t(step)]) << step;
}

// The path goes smart set, then the library choice, then module selection. Opening entry 0 and
// then entry 1 reaches the module list, row 1 is picked, and OK is pressed.
TEST_F(SmartSetPathTest, ModuleLibraryChoiceLoadsAModuleAndPushesIt)
{
    ModalScript script;
    script.On<CScreenParaDlg>(SmartSet)
        .On<CGuideSelectDialog>([](CGuideSelectDialog& g) { Guide(g, CGuideSelectDialog::IDC_LIBRARY); })
        .On<CModuleSelectDialog>([](CModuleSelectDialog& m) {
            m.OnDoubleClick(0); // 100000
            m.OnDoubleClick(1); // 1032
            GetDlgItem<QListWidget>(&m, CModuleSelectDialog::IDC_LIST)->setCurrentRow(1);
            GetDlgItem<QPushButton>(&m, CModuleSelectDialog::IDC_OK)->click();
        });
    CloseScreenPara(script);
    Run(script);

    EXPECT_EQ(g_screenParams.u8(sp::kDriverChip), 10);
    // The block, then the loaded wiring table, reach the cards after OK.
    std::vector<std::string> after;
    bool sawBlock = false;
    // A `SetCoute` call counts only after the first `SetScreenPara` that carries driver chip 10.
    // The first entry of `after` therefore checks that the table follows the block.
    for (const FakeCall& c : m_device.Snapshot()) {
        if (c.name == "SetScreenPara" && c.block.u8(sp::kDriverChip) == 10)
            sawBlock = true;
        if (sawBlock && c.name == "SetCoute")
            after.push_back(c.table == g_wiringTable ? "live table" : "other table");
    }
    EXPECT_TRUE(sawBlock);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "live table");
    EXPECT_NE(g_wiringTable[2], 2); // no more the identity: the module's own wiring
}

// In the wizard, the regular-wiring box is ticked and the chooser is opened. In the chooser, the
// 1/4-scan radio button and the first preset are picked.
TEST_F(SmartSetPathTest, TheWizardsChooserLoadsAPresetWiring)
{
    ModalScript script;
    script.On<CScreenParaDlg>(SmartSet)
        .On<CGuideSelectDialog>([](CGuideSelectDialog& g) { Guide(g, CGuideSelectDialog::IDC_WIZARD); })
        .On<CSmartSetDialog>([](CSmartSetDialog& w) {
            GetDlgItem<QCheckBox>(w.ModulePage(), CModuleSetDialog::IDC_REGULAR_WIRING)->click();
            GetDlgItem<QPushButton>(w.ModulePage(), CModuleSetDialog::IDC_CHOOSE_WIRING)->click();
        })
        .On<CRuleZXDialog>([](CRuleZXDialog& r) {
            GetDlgItem<QRadioButton>(&r, CRuleZXDialog::RadioId(vx::kWiringScan4))->click();
            GetDlgItem<QListWidget>(&r, CRuleZXDialog::IDC_LIST)->setCurrentRow(0);
            GetDlgItem<QPushButton>(&r, CRuleZXDialog::IDC_OK)->click();
        })
        .On<CSmartSetDialog>([this](CSmartSetDialog& w) {
            m_wiringShown = GetDlgItem<QLabel>(w.ModulePage(), CModuleSetDialog::IDC_WIRING_NAME)->text();
            m_scanShown = GetDlgItem<QComboBox>(w.ModulePage(), CModuleSetDialog::IDC_SCAN)->currentIndex();
            w.reject();
        });
    CloseScreenPara(script);
    Run(script);
    EXPECT_EQ(m_wiringShown, LoadLangText(g_langText, "ROVEROD", "1201"));
    EXPECT_EQ(m_scanShown, 4); // 1/4 scan from the wiring file
}

TEST_F(SmartSetPathTest, TheWizardOffersTheWiringStep)
{
    ModalScript script;
    script.On<CScreenParaDlg>(SmartSet)
        .On<CGuideSelectDialog>([](CGuideSelectDialog& g) { Guide(g, CGuideSelectDialog::IDC_WIZARD); })
        .On<CSmartSetDialog>([this](CSmartSetDialog& w) {
            // Setting the index from code does not emit `activated`, so the signal is sent by hand
            // for the page to take the choice. The scan box gets index 8, the others index 1.
            for (int id : {CModuleSetDialog::IDC_OE, CModuleSetDialog::IDC_DA, CModuleSetDialog::IDC_SCAN}) {
                auto* c = GetDlgItem<QComboBox>(w.ModulePage(), id);
                c->setCurrentIndex(id == CModuleSetDialog::IDC_SCAN ? 8 : 1);
                emit c->activated(c->currentIndex());
            }
            w.OnNext(); // the colour order
            w.OnNext(); // the wiring editor
            m_step = w.CurrentStep();
            auto* editor = w.findChild<CRoverodSetDialog*>();
            m_editorShown = editor && editor->isVisible();
            m_finishEnabled = GetDlgItem(&w, CSmartSetDialog::IDC_FINISH)->isEnabled();
            w.reject();
        });
    CloseScreenPara(script);
    Run(script);
    EXPECT_EQ(m_step, vx::kStepWiring);
    EXPECT_TRUE(m_editorShown);
    EXPECT_FALSE(m_finishEnabled);
}
