// The screen-parameter dialog on real widgets (offscreen): its tabs with and without plugged-in
// pages, the status bar fed through g_screenParaWnd, refilling the adapter page, the closing
// check with the store prompt, the file panel's save on close, the adapter page's controls and
// the store prompt itself.
#include "hardware/ui/CScreenParaDlg.h"

#include "hardware/MainWindowMessages.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/ScreenCalc.h"
#include "hardware/SetupDialogMessages.h"
#include "hardware/ui/CBasicSetDialog.h"
#include "hardware/ui/CControllerSetDialog.h"
#include "hardware/ui/CSaveSetDialog.h"
#include "hardware/ui/CTipsDialog.h"
#include "hardware/ui/CUplinkDialog.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/hardware/ScreenParamDialogTestSupport.h"
#include "tests/support/ui/GuiBootstrap.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QKeyEvent>

namespace {

namespace sp = vx::sp;
using namespace SettingKey;
using Tab = CScreenParaDlg::Tab;

// Types `text` into `w` as key presses.
void Type(QWidget* w, const QString& text)
{
    // Each character becomes a key press and release. Digits map to Qt::Key_0 plus their value, so
    // '2' gives Qt::Key_0 + 2. Letters map to Qt::Key_A plus their offset from 'A' after
    // upper-casing, so 'a' gives Qt::Key_A. Any other character, such as '-', is sent as its own
    // Unicode value. The event text carries the character itself, so a line edit's input filtering
    // sees what was typed.
    for (QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue()
            : c.isLetter()          ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                                    : int(c.unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // sendEvent delivers the event synchronously, so the widget's text has changed by the time
        // Type returns.
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Sends only a press with no release and no text. QDialog reacts to Escape and Return in its
// key-press handler, so a press alone is enough to exercise them.
void Press(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Stands in for a plugged-in page. Each ReloadPage, PageShown and CanLeave call appends "<name>
// reload", "<name> shown" or "<name> check" to the shared log, so tests can assert the order in
// which the dialog calls its pages.
class FakePage : public IScreenParaPage {
public:
    // The widget is created with the tab parent, so Qt's parent-child ownership deletes it; the
    // fake does not delete it itself.
    FakePage(QWidget* parent, std::vector<std::string>& log, std::string name)
        : m_widget(new QWidget(parent)), m_log(log), m_name(std::move(name))
    {}
    QWidget* Widget() override { return m_widget; }
    void ReloadPage() override { m_log.push_back(m_name + " reload"); }
    void PageShown() override { m_log.push_back(m_name + " shown"); }
    bool CanLeave() override
    {
        m_log.push_back(m_name + " check");
        return canLeave;
    }
    // CanLeave returns this value, so a test can set it to false to make the dialog refuse to
    // leave this page.
    bool canLeave = true;

private:
    QWidget* m_widget;
    // This is a reference to the fixture's log, so the fixture has to outlive every page it
    // creates.
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Replaces the modal store prompt. Each closing attempt that reaches the prompt bumps prompts and
// returns answer, so tests can see whether the prompt was reached and steer its outcome without a
// window opening.
class TestScreenParaDlg : public CScreenParaDlg {
public:
    using CScreenParaDlg::CScreenParaDlg;
    int answer = kStoreChoiceStay;
    int prompts = 0;

protected:
    int RunStorePrompt() override
    {
        ++prompts;
        return answer;
    }
};

class ScreenParaDialogTest : public ScreenParaTest {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        ScreenParaTest::SetUp();
        // Two fake adapters without descriptions; the first test expects both names to be listed
        // as they stand.
        api.adapters = {"veth-a", "veth-b"};
        links.toScreenPara = nullptr; // the dialog's own window
    }
    // Without pages, the pages struct holds no factories and only the adapter tab is built. With
    // pages, the cascade factory keeps a raw pointer to its fake so a test can flip canLeave
    // later, while the controller fake is not kept. The dialog is shown so that isVisible checks
    // mean something.
    std::unique_ptr<TestScreenParaDlg> Open(bool withPages = false)
    {
        ScreenParaPages pages;
        if (withPages) {
            pages.cascade = [this](QWidget* parent) {
                auto page = std::make_unique<FakePage>(parent, log, "cascade");
                cascade = page.get();
                return page;
            };
            pages.controller = [this](QWidget* parent) {
                return std::make_unique<FakePage>(parent, log, "controller");
            };
        }
        auto d = std::make_unique<TestScreenParaDlg>(links, pages, ParamFilePanel::FileDialogs{});
        d->show();
        return d;
    }
    template <typename W>
    static W* Item(QWidget* d, int id)
    {
        return GetDlgItem<W>(d, id);
    }

    std::vector<std::string> log;
    // A non-owning pointer, set only when Open(true) builds the cascade page; the dialog owns the
    // page itself.
    FakePage* cascade = nullptr;
};

TEST_F(ScreenParaDialogTest, WithoutPluggedPagesOnlyTheAdapterTabShows)
{
    // A stored LED width of 0 is expected to be replaced by 256, both in the page and in the saved
    // config.
    SetConfig(kLed, kWidth, 0);
    // Net index 1 selects the second adapter, so the combo box's current index is expected to be
    // 1.
    SetConfig(kConfig, kNetIndex, 1);
    auto d = Open();
    EXPECT_EQ(d->TabKinds(), std::vector<Tab>{Tab::Adapter});
    EXPECT_EQ(d->Tabs()->tabText(0), Text("DIALOG_SCREENPARAM", 1003));
    EXPECT_EQ(d->windowTitle(), Text("DIALOG_SCREENPARAM", 1001));
    EXPECT_EQ(d->StatusText(0), Text("DIALOG_SCREENPARAM", 1002));
    EXPECT_EQ(g_screenParaWnd, d->Handle());

    auto* adapters = Item<QComboBox>(d->BasicPage(), CBasicSetDialog::IDC_ADAPTER);
    EXPECT_EQ(adapters->count(), 2);
    EXPECT_EQ(adapters->itemText(0), "veth-a"); // adapters without a description show their name
    EXPECT_EQ(adapters->currentIndex(), 1);
    EXPECT_EQ(d->BasicPage()->m_width, 256u);
    EXPECT_EQ(Config(kLed, kWidth), 256);
    EXPECT_EQ(Item<QLineEdit>(d->FilePanel(), CSaveSetDialog::IDC_PATH)->text(), d->FilePanel()->Panel().Path());

    // Once the dialog is gone, results go nowhere, and the current file holds the live set-up.
    const HWND hwnd = d->Handle();
    // The handle and path are taken before the reset, because the panel and the window are gone
    // once the dialog is destroyed.
    const QString path = d->FilePanel()->Panel().Path();
    // Destroying the dialog has to clear g_screenParaWnd, destroy its window, and leave the
    // current parameter file written on disk.
    d.reset();
    EXPECT_EQ(g_screenParaWnd, nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ScreenParaDialogTest, DeviceResultsAndRefill)
{
    auto d = Open();
    const QString text = "sent";
    // wParam carries a pointer to the result text and lParam is the success flag: 0 is expected to
    // leave StatusOk false and 1 to set it. Because SendMessage is synchronous, a local string is
    // enough.
    SendMessage(g_screenParaWnd, WM_DEVICE_RESULT, reinterpret_cast<WPARAM>(&text), 0);
    EXPECT_EQ(d->StatusText(1), "sent");
    EXPECT_FALSE(d->StatusOk());
    SendMessage(g_screenParaWnd, WM_DEVICE_RESULT, reinterpret_cast<WPARAM>(&text), 1);
    EXPECT_TRUE(d->StatusOk());

    // After reload, frame-rate code 7 is expected to show as "30fps", and no-signal value 64 is
    // expected to check the last-frame radio and be rewritten to 32.
    g_screenParams.setU8(sp::kFps, 7);
    g_screenParams.setU8(sp::kNoSignal, 64);
    SetConfig(kLed, kWidth, 640);
    SendMessage(g_screenParaWnd, WM_RELOAD_PAGES, 0, 0);
    EXPECT_EQ(Item<QComboBox>(d->BasicPage(), CBasicSetDialog::IDC_FRAME_RATE)->currentText(), "30fps");
    EXPECT_TRUE(Item<QRadioButton>(d->BasicPage(), CBasicSetDialog::IDC_NO_SIGNAL_LAST)->isChecked());
    EXPECT_EQ(g_screenParams.u8(sp::kNoSignal), 32);
    EXPECT_EQ(Item<QLineEdit>(d->BasicPage(), CBasicSetDialog::IDC_WIDTH)->text(), "640");
}

TEST_F(ScreenParaDialogTest, PluggedPagesTheirTabsAndTheCascadeCheck)
{
    auto d = Open(true);
    EXPECT_EQ(d->TabKinds(), (std::vector<Tab>{Tab::Adapter, Tab::Cascade, Tab::Controller}));
    EXPECT_EQ(d->Tabs()->tabText(1), Text("DIALOG_SCREENPARAM", 1005));
    EXPECT_EQ(d->Tabs()->tabText(2), Text("DIALOG_SCREENPARAM", 1004));

    // Bringing the cascade tab forward sends WM_OUTPUT_TIMERS with wParam 2 to the output window
    // and calls that page's PageShown.
    d->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(toOutput.back(), (SentMessage{WM_OUTPUT_TIMERS, 2, 0, {}}));
    EXPECT_EQ(log, std::vector<std::string>{"cascade shown"});

    // A repeated card number keeps the cascade page in front and the dialog open.
    cascade->canLeave = false;
    // With the cascade page refusing, the tab change is undone and index 1 stays current. Closing
    // is refused the same way, before the store prompt is ever reached.
    d->Tabs()->setCurrentIndex(2);
    EXPECT_EQ(d->Tabs()->currentIndex(), 1);
    d->reject();
    EXPECT_EQ(d->prompts, 0);
    EXPECT_TRUE(d->isVisible());

    cascade->canLeave = true;
    log.clear();
    // The old page's check runs before the new page is shown, and the controller tab sends
    // WM_OUTPUT_TIMERS with wParam 1.
    d->Tabs()->setCurrentIndex(2);
    EXPECT_EQ(log, (std::vector<std::string>{"cascade check", "controller shown"}));
    EXPECT_EQ(toOutput.back(), (SentMessage{WM_OUTPUT_TIMERS, 1, 0, {}}));

    log.clear();
    // Reload visits the controller page before the cascade page.
    SendMessage(g_screenParaWnd, WM_RELOAD_PAGES, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"controller reload", "cascade reload"}));
}

TEST_F(ScreenParaDialogTest, TheProgramsPagesPlugIn)
{
    // The cascade and controller pages through the factories the program gives the dialog: each
    // has its tab, comes to the front, and refills from the live set-up.
    AssignCardLayout(g_cardLayout, 1, 2, nullptr);
    ScreenParaPages pages;
    pages.cascade = UplinkPageFactory(nullptr, nullptr);
    pages.controller = ControllerPageFactory(ControllerPageLinks{});
    TestScreenParaDlg d(links, pages, ParamFilePanel::FileDialogs{});
    d.show();
    ASSERT_EQ(d.TabKinds(), (std::vector<Tab>{Tab::Adapter, Tab::Cascade, Tab::Controller}));
    // qobject_cast confirms that the real page classes, not fakes, sit behind tabs 1 and 2.
    EXPECT_NE(qobject_cast<CUplinkDialog*>(d.Tabs()->widget(1)), nullptr);
    EXPECT_NE(qobject_cast<CControllerSetDialog*>(d.Tabs()->widget(2)), nullptr);
    d.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(d.Tabs()->currentIndex(), 1);
    d.Tabs()->setCurrentIndex(2);
    EXPECT_EQ(d.Tabs()->currentIndex(), 2) << "two fresh cards with their own numbers may be left";
    SendMessage(g_screenParaWnd, WM_RELOAD_PAGES, 0, 0);
    d.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(d.Tabs()->currentIndex(), 0);
}

TEST_F(ScreenParaDialogTest, TheControllerTabShowsTheFiguresOfTheCascadeAsItNowStands)
{
    // Two cards 128 wide, while the block still holds the data width of an older cascade: the
    // cascade tab recomputes it, and the controller tab shows the figures that follow from it.
    CardCell cells[2] = {};
    // Two cards, each 128 by 64, placed side by side at x 0 and x 128.
    for (int i : {0, 1}) {
        cells[i].setNumber(uint8_t(i + 1));
        cells[i].setWidth(128);
        cells[i].setHeight(64);
        cells[i].setX(uint16_t(128 * i));
    }
    AssignCardLayout(g_cardLayout, 1, 2, cells);
    g_screenParams.setU8(sp::kDriverChip, 0);
    g_screenParams.setU8(sp::kModuleWidth, 16);
    g_screenParams.setU8(sp::kModuleHeight, 8);
    g_screenParams.setU8(sp::kExtractionPoints, 0);
    g_screenParams.setU8(sp::kGreyBits, 12);
    // A stale data width of 32, which the cascade tab is expected to recompute to 128.
    g_screenParams.setU16(sp::kCardDataWidth, 32);
    ScreenParaPages pages;
    pages.cascade = UplinkPageFactory(nullptr, nullptr);
    pages.controller = ControllerPageFactory(ControllerPageLinks{});
    TestScreenParaDlg d(links, pages, ParamFilePanel::FileDialogs{});
    d.show();
    auto* rate = Item<QLineEdit>(d.Tabs()->widget(2), CControllerSetDialog::IDC_REFRESH_RATE);
    auto* efficiency = Item<QLineEdit>(d.Tabs()->widget(2), CControllerSetDialog::IDC_EFFICIENCY);
    // The rate is captured before any tab is visited, so the last check shows that the controller
    // tab refilled from the recomputed data width.
    const QString staleRate = rate->text();

    d.Tabs()->setCurrentIndex(1);
    ASSERT_EQ(g_screenParams.u16(sp::kCardDataWidth), 128);
    d.Tabs()->setCurrentIndex(2);
    // The expected figures come from the same calculation functions applied to the live
    // parameters, with the rate truncated to int and the efficiency printed to one decimal.
    EXPECT_EQ(rate->text(), QString::number(int(CalcRefreshRate(g_screenParams, g_controllerType))));
    EXPECT_EQ(efficiency->text(),
              QString::asprintf("%.1f", double(CalcBrightnessEfficiency(g_screenParams, g_controllerType))));
    EXPECT_NE(rate->text(), staleRate);
}

TEST_F(ScreenParaDialogTest, ClosingChecksTheCardsThenAsks)
{
    AssignCardLayout(g_cardLayout, 1, 1, nullptr);
    // With 32 by 16 modules, the test expects a card height of 33 to fail the card check and 32 to
    // pass it. The failing check shows an information box and never reaches the prompt.
    g_cardLayout.cells[0].setWidth(64);
    g_cardLayout.cells[0].setHeight(33);
    g_screenParams.setU8(sp::kModuleWidth, 32);
    g_screenParams.setU8(sp::kModuleHeight, 16);
    auto d = Open();
    d->answer = kStoreChoiceNone;
    d->reject();
    EXPECT_EQ(d->prompts, 0);
    EXPECT_EQ(messages.last(), Box("DIALOG_SMARTSET", 1017, Text("DIALOG_SMARTSET", 1006), MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(d->isVisible());

    g_cardLayout.cells[0].setHeight(32);
    // Stay means the prompt ran once and the dialog remains open.
    d->answer = kStoreChoiceStay;
    d->reject();
    EXPECT_EQ(d->prompts, 1);
    EXPECT_TRUE(d->isVisible());

    // No store means the dialog closes with Rejected.
    d->answer = kStoreChoiceNone;
    d->reject();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // The only API call in the whole test is the one made when the dialog opens, so closing issued
    // no device calls.
    EXPECT_TRUE(api.calls.size() == 1 && api.calls[0].name == "GetEchernet");
}

TEST_F(ScreenParaDialogTest, AdapterPageControls)
{
    auto d = Open();
    CBasicSetDialog* page = d->BasicPage();
    auto* rates = Item<QComboBox>(page, CBasicSetDialog::IDC_FRAME_RATE);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the page's
    // handler. Index 14 is expected to store 60 fps and a frame period of 416666, and to send
    // device command 0 to the main window.
    rates->setCurrentIndex(14);
    emit rates->activated(14);
    EXPECT_EQ(g_screenParams.u8(sp::kFps), 60);
    EXPECT_EQ(g_screenParams.u32(sp::kFramePeriod), 416666u);
    EXPECT_EQ(toMain.back(), (SentMessage{WM_DEVICE_COMMAND, 0, 0, {}}));

    // Choosing the stored-picture option is expected to store 48, and the black option is expected
    // to be hidden.
    Item<QRadioButton>(page, CBasicSetDialog::IDC_NO_SIGNAL_STORED)->click();
    EXPECT_EQ(g_screenParams.u8(sp::kNoSignal), 48);
    EXPECT_FALSE(Item<QRadioButton>(page, CBasicSetDialog::IDC_NO_SIGNAL_BLACK)->isVisible());

    // Only digits reach the rectangle edits; a width of 0 becomes 1.
    auto* width = Item<QLineEdit>(page, CBasicSetDialog::IDC_WIDTH);
    auto* left = Item<QLineEdit>(page, CBasicSetDialog::IDC_LEFT);
    // Focus and select-all make the typed text replace the field's content. Only the digits of
    // "1a2-" are kept, giving "12".
    left->setFocus();
    left->selectAll();
    Type(left, "1a2-");
    EXPECT_EQ(left->text(), "12");
    width->selectAll();
    // A typed 0 is turned into 1 by the width field.
    Type(width, "0");
    EXPECT_EQ(width->text(), "1");
    width->selectAll();
    Type(width, "320");
    // Cleared so that the check below sees only the messages sent by Apply.
    toMain.clear();
    Item<QPushButton>(page, CBasicSetDialog::IDC_APPLY_RECT)->click();
    EXPECT_EQ(Config(kLed, kLeft), 12);
    EXPECT_EQ(Config(kLed, kWidth), 320);
    EXPECT_EQ(toOutput.back(), (SentMessage{WM_OUTPUT_GEOMETRY, 0, 0, {}}));
    // Apply writes left and width to the config, sends WM_OUTPUT_GEOMETRY to the output window,
    // and sends WM_SCREEN_SIZE to the main window with wParam 320 and lParam 256.
    EXPECT_EQ(toMain, (std::vector<SentMessage>{{WM_SCREEN_SIZE, 320, 256, {}}}));
}

TEST_F(ScreenParaDialogTest, AdapterPageSearchFillsTheList)
{
    // Cards 1 and 2 answer the search and card 3 does not, which is why g_foundCardCount ends at
    // 2.
    api.searchReply = [](uint8_t card, uint16_t out[2]) {
        out[0] = 0x0100;
        out[1] = 0;
        return card <= 2;
    };
    // Closing while the search waits is refused: the search owns the link until it ends.
    TestScreenParaDlg* dialog = nullptr;
    // The wait hook runs while the search is waiting. It tries to close the dialog with a no-store
    // answer. dialog is captured by reference, so it is already set by the time the click triggers
    // the hook.
    links.waitWithMessages = [&dialog](unsigned) {
        dialog->answer = kStoreChoiceNone;
        dialog->reject();
    };
    auto d = Open();
    dialog = d.get();
    Item<QPushButton>(d->BasicPage(), CBasicSetDialog::IDC_SEARCH_CURRENT)->click();
    EXPECT_EQ(d->prompts, 0);
    EXPECT_TRUE(d->isVisible());
    auto* list = Item<QListWidget>(d->BasicPage(), CBasicSetDialog::IDC_SEARCH_LIST);
    // The search fills at least four lines and selects the last one.
    ASSERT_GE(list->count(), 4);
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    EXPECT_EQ(d->StatusText(1), Text("DIALOG_BASICSET", 1030));
    EXPECT_TRUE(Item<QPushButton>(d->BasicPage(), CBasicSetDialog::IDC_SEARCH_ALL)->isEnabled());
    EXPECT_EQ(g_foundCardCount, 2);
    // The default layout was shown at once.
    EXPECT_EQ(g_cardLayout.columns, 1);
}

TEST(TipsDialogTest, ButtonsChooseEnterAndEscDoNot)
{
    EnsureGuiApplication();
    UseSourceTexts();
    const std::pair<int, int> buttons[] = {{CTipsDialog::IDC_STORE_ALL, kStoreChoiceAll},
                                           {CTipsDialog::IDC_STORE_CASCADE, kStoreChoiceCascade},
                                           {CTipsDialog::IDC_NO_STORE, kStoreChoiceNone},
                                           {CTipsDialog::IDC_STAY, kStoreChoiceStay}};
    // A fresh dialog is used for each button. Each button has to store its own choice and hide the
    // dialog.
    for (const auto& [id, choice] : buttons) {
        CTipsDialog tips;
        tips.m_choice = -1;
        tips.show();
        GetDlgItem<QPushButton>(&tips, id)->click();
        EXPECT_EQ(tips.m_choice, choice);
        EXPECT_FALSE(tips.isVisible());
    }
    CTipsDialog tips;
    tips.show();
    // Neither Escape nor Return closes the prompt.
    Press(&tips, Qt::Key_Escape);
    Press(&tips, Qt::Key_Return);
    EXPECT_TRUE(tips.isVisible());
    // m_choice is reset to -1 so that the check below shows that close() itself stores the Stay
    // choice.
    tips.m_choice = -1;
    tips.close();
    EXPECT_EQ(tips.m_choice, kStoreChoiceStay);
    EXPECT_FALSE(tips.isVisible());
}

} // namespace
