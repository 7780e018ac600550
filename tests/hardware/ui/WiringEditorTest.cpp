// The wiring editor on real widgets: a known wiring traced with scripted clicks on the grid (and
// keys, which act on the focus cell before the grid moves it), the table it leaves in
// g_wiringTable, what reaches the cards, the output window and the wizard on the way, Back, Skip,
// Reset, Export and Save; and the page as the wizard's last step.
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/TestPatterns.h"
#include "hardware/OutputWindowMessages.h"
#include "hardware/SetupDialogMessages.h"
#include "hardware/WiringFile.h"
#include "hardware/ui/CModuleSetDialog.h"
#include "hardware/ui/CRoverodSetDialog.h"
#include "hardware/ui/CSmartSetDialog.h"
#include "platform/grid/ui/CGridCtrl.h"
#include "platform/ini/LangText.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

namespace sp = vx::sp;

namespace {

struct Sent {
    UINT message;
    WPARAM wParam;
    PointTestParams params;     // for the point pattern
    std::vector<uint8_t> table; // for a wiring push with a table of its own
};

class ScriptedPage : public CRoverodSetDialog {
public:
    using CRoverodSetDialog::CRoverodSetDialog;
    QString name = QStringLiteral("traced");

protected:
    bool AskWiringName(QString& n) override
    {
        n = name;
        return true;
    }
};

class WiringEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_home.IsValid());
        QDir().mkpath(m_home.File("Language"));
        QFile::copy(QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language/english.ini"),
                    m_home.File("Language/english.ini"));
        g_langText = CLangText();
        g_langText.SetLanguage(2);
        ResetProcessState();
        g_screenParams.setU8(sp::kModuleWidth, 4);
        g_screenParams.setU8(sp::kModuleDataWidth, 4);
        g_screenParams.setU8(sp::kModuleHeight, 4);
        g_screenParams.setU8(sp::kGroupHeight, 4);
        g_screenParams.setU8(sp::kScanLines, 1);
        std::memset(g_wiringTable, 0x77, kWiringTableSize);
        m_prompts.message = [this](QWidget*, const QString& text, const QString&, int) {
            m_messages << text;
            return m_answer;
        };
        m_prompts.saveFile = [this](QWidget*, const QString&) { return m_save; };
    }
    void TearDown() override { ResetProcessState(); }
    SmartSetPageLinks Links()
    {
        SmartSetPageLinks links;
        links.toMain = [this](UINT m, WPARAM w, LPARAM l) {
            Sent s{m, w, {}, {}};
            if (w == 2 && l)
                s.table.assign(reinterpret_cast<const uint8_t*>(l), reinterpret_cast<const uint8_t*>(l) + 8192);
            m_main.push_back(s);
            return LRESULT(1);
        };
        links.toOutput = [this](UINT m, WPARAM w, LPARAM l) {
            Sent s{m, w, {}, {}};
            if (m == WM_SHOW_SETUP_PATTERN && w == vx::SETUP_POINT_TEST)
                s.params = *reinterpret_cast<const PointTestParams*>(l);
            m_output.push_back(s);
            return LRESULT(0);
        };
        links.toWizard = [this](UINT m, WPARAM w, LPARAM) {
            m_wizard.push_back({m, w, {}, {}});
            return LRESULT(0);
        };
        return links;
    }
    static void ClickCell(CRoverodSetDialog& page, int row, int column)
    {
        // Fixed cells (the row numbers of the row pass) show in the grid's frozen column.
        vx::CGridCtrl* grid = page.Grid();
        QTableView* view = column < grid->Model().GetFixedColumnCount() ? grid->FrozenColumns() : grid;
        const QRect rect = view->visualRect(grid->model()->index(row, column));
        ASSERT_TRUE(rect.isValid()) << row << "," << column;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static QString Text(int key) { return LoadLangText(g_langText, "DIALOG_ROVERODSET", key); }
    static uint16_t Entry(int i) { return vx::LoadU16(g_wiringTable + 2 * i); }

    TestProgramHome m_home;
    LibraryPrompts m_prompts;
    QStringList m_messages;
    int m_answer = IDOK;
    QString m_save;
    std::vector<Sent> m_main, m_output, m_wizard;
};

} // namespace

TEST_F(WiringEditorTest, ScriptedClicksTraceAKnownWiring)
{
    ScriptedPage page(Links(), m_prompts);
    page.resize(700, 500);
    page.show();
    page.InitWiringPage(4, 4, 0, 1); // 4 x 4 at 1/2 scan: 8 positions per scan line
    // The block, then the identity table, with the point pattern up.
    ASSERT_EQ(m_main.size(), 2u);
    EXPECT_EQ(m_main[0].wParam, 0u);
    ASSERT_EQ(m_main[1].table.size(), 8192u);
    EXPECT_EQ(vx::LoadU16(m_main[1].table.data() + 2 * 15), 15);
    EXPECT_EQ(vx::LoadU16(m_main[1].table.data() + 2 * 16), 0xFFFF);
    EXPECT_EQ(m_output.back().params.width, 4);
    EXPECT_EQ(m_output.back().params.height, 4);
    EXPECT_EQ(page.Grid()->Model().GetRowCount(), 5);
    EXPECT_EQ(page.Grid()->Model().GetItemText(0, 0), Text(1017));
    EXPECT_FALSE(GetDlgItem(&page, CRoverodSetDialog::IDC_SAVE)->isEnabled());

    // The point pass, as a serpentine over the two scan bands; the last cell by an arrow key.
    const int clicks[6][2] = {{1, 4}, {2, 3}, {1, 2}, {2, 1}, {3, 1}, {4, 2}};
    for (const auto& c : clicks)
        ClickCell(page, c[0], c[1]);
    ClickCell(page, 3, 1); // already numbered: ignored
    ClickCell(page, 3, 3);
    EXPECT_EQ(GetDlgItem<QLineEdit>(&page, CRoverodSetDialog::IDC_NEXT_NUMBER)->text(), "8");
    EXPECT_EQ(page.Grid()->Model().GetItemText(2, 4), "1");
    EXPECT_EQ(page.Grid()->Model().GetItemBkColour(2, 4), 0xC8C8FFu);
    EXPECT_EQ(m_output.back().params.count, 7);
    page.Grid()->setFocus();
    QTest::keyClick(page.Grid(), Qt::Key_Right); // from (3, 3) to (3, 4)
    EXPECT_EQ(page.Trace().Phase(), vx::WiringTrace::kRowPhase);

    // The switch: the traced table in the natural row order pushed, the row pass begun.
    const std::vector<uint8_t>& natural = m_main.back().table;
    ASSERT_EQ(natural.size(), 8192u);
    EXPECT_EQ(vx::LoadU16(natural.data() + 2 * 4), 3 + 8); // module row 1: second scan line
    EXPECT_EQ(page.Grid()->Model().GetColumnCount(), 6);
    EXPECT_EQ(page.Grid()->Model().GetItemText(0, 0), Text(1013));
    EXPECT_EQ(m_output.back().params.phase, 1);
    EXPECT_EQ(m_output.back().params.count, 0);
    EXPECT_EQ(GetDlgItem<QLineEdit>(&page, CRoverodSetDialog::IDC_NEXT_NUMBER)->text(), "1");

    // The row pass: bottom, second, third, top.
    ClickCell(page, 4, 1);
    ClickCell(page, 4, 3); // the row has its number
    ClickCell(page, 2, 5);
    ClickCell(page, 3, 2);
    EXPECT_EQ(page.Grid()->Model().GetItemBkColour(3, 3), 0xFFC8C8u);
    EXPECT_EQ(page.Grid()->Model().GetItemFgColour(4, 1), 0xFF0000u);
    EXPECT_EQ(Entry(0), 0x7777); // untouched until the trace is finished
    ClickCell(page, 1, 1);

    const uint16_t expected[16] = {11, 10, 9, 8, 11, 10, 9, 8, 4, 5, 6, 7, 4, 5, 6, 7};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Entry(i), expected[i]) << i;
    EXPECT_EQ(Entry(16), 0xFFFF);
    EXPECT_EQ(m_messages, QStringList{Text(1014)});
    EXPECT_EQ(m_wizard.back().message, UINT(WM_ENABLE_FINISH));
    EXPECT_EQ(m_wizard.back().wParam, 1u);
    EXPECT_EQ(m_output.back().wParam, WPARAM(vx::SETUP_IDLE_PATTERN));
    EXPECT_TRUE(GetDlgItem(&page, CRoverodSetDialog::IDC_EXPORT)->isEnabled());

    // Save as a user wiring, and export (".zx" added, a copy among the user's).
    GetDlgItem<QPushButton>(&page, CRoverodSetDialog::IDC_SAVE)->click();
    vx::WiringFileData saved;
    ASSERT_EQ(vx::ReadWiringFile(m_home.File("RovErod/UserDefined/traced.zx"), saved), vx::WiringFileStatus::Ok);
    EXPECT_EQ(std::memcmp(saved.table.data(), g_wiringTable, 8192), 0);
    EXPECT_EQ(saved.width, 4);
    page.name = QStringLiteral("../escape");
    GetDlgItem<QPushButton>(&page, CRoverodSetDialog::IDC_SAVE)->click();
    EXPECT_EQ(m_messages.last(), Text(1020));
    EXPECT_FALSE(QFileInfo::exists(m_home.File("RovErod/escape.zx")));
    m_save = m_home.File("out");
    GetDlgItem<QPushButton>(&page, CRoverodSetDialog::IDC_EXPORT)->click();
    EXPECT_TRUE(QFileInfo::exists(m_home.File("out.zx")));
    EXPECT_TRUE(QFileInfo::exists(m_home.File("RovErod/UserDefined/out.zx")));

    // Back after finishing: Finish disabled again, the number undone.
    GetDlgItem<QPushButton>(&page, CRoverodSetDialog::IDC_BACK)->click();
    EXPECT_EQ(m_wizard.back().wParam, 0u);
    EXPECT_FALSE(GetDlgItem(&page, CRoverodSetDialog::IDC_EXPORT)->isEnabled());
    EXPECT_TRUE(page.Grid()->Model().GetItemText(1, 1).isEmpty());

    // Reset asks first; Cancel keeps the trace.
    m_answer = IDCANCEL;
    GetDlgItem<QPushButton>(&page, CRoverodSetDialog::IDC_RESET)->click();
    EXPECT_EQ(m_messages.last(), Text(1016));
    EXPECT_EQ(page.Trace().Phase(), vx::WiringTrace::kRowPhase);
    m_answer = IDOK;
    GetDlgItem<QPushButton>(&page, CRoverodSetDialog::IDC_RESET)->click();
    EXPECT_EQ(page.Trace().Phase(), vx::WiringTrace::kPointPhase);
    EXPECT_EQ(page.Grid()->Model().GetColumnCount(), 5);
    EXPECT_TRUE(page.Grid()->Model().GetItemText(2, 4).isEmpty());
}

TEST_F(WiringEditorTest, KeysNumberTheFocusCellAsItWasBeforeTheGridMovedIt)
{
    ScriptedPage page(Links(), m_prompts);
    page.resize(700, 500);
    page.show();
    page.InitWiringPage(4, 4, 0, 1); // bands of 2 rows
    const vx::GridModel& m = page.Grid()->Model();
    ClickCell(page, 1, 1);
    ASSERT_EQ(m.GetItemText(1, 1), "1");
    GetDlgItem<QPushButton>(&page, CRoverodSetDialog::IDC_BACK)->click();
    ASSERT_TRUE(m.GetItemText(1, 1).isEmpty());

    // Any key numbers the focused cell when it is pressed: Space after Back.
    page.Grid()->setFocus();
    QTest::keyPress(page.Grid(), Qt::Key_Space);
    EXPECT_EQ(m.GetItemText(1, 1), "1");
    QTest::keyRelease(page.Grid(), Qt::Key_Space); // the cell has its number now
    EXPECT_EQ(page.Trace().StepCount(), 1);

    // An arrow key: its press numbers the cell it leaves, its release the cell it reached.
    ClickCell(page, 1, 2);
    GetDlgItem<QPushButton>(&page, CRoverodSetDialog::IDC_BACK)->click();
    ASSERT_TRUE(m.GetItemText(1, 2).isEmpty());
    page.Grid()->setFocus();
    QTest::keyPress(page.Grid(), Qt::Key_Right);
    EXPECT_EQ(m.GetItemText(1, 2), "2");
    QTest::keyRelease(page.Grid(), Qt::Key_Right);
    EXPECT_EQ(m.GetItemText(1, 3), "3");
    EXPECT_EQ(m.GetItemText(2, 3), "3");
    EXPECT_EQ(GetDlgItem<QLineEdit>(&page, CRoverodSetDialog::IDC_NEXT_NUMBER)->text(), "4");
}

TEST_F(WiringEditorTest, SkipCountsExtractionPositionsOnly)
{
    ScriptedPage page(Links(), m_prompts);
    page.show();
    page.InitWiringPage(16, 32, 8, 7);
    EXPECT_EQ(GetDlgItem<QLineEdit>(&page, CRoverodSetDialog::IDC_ROW_EXTRACTION)->text(), "0");
    EXPECT_EQ(page.TestParams().width, 40);
    for (int i = 0; i < 17; ++i)
        GetDlgItem<QPushButton>(&page, CRoverodSetDialog::IDC_SKIP)->click();
    EXPECT_EQ(page.Trace().StepCount(), 16);
    EXPECT_EQ(GetDlgItem<QLineEdit>(&page, CRoverodSetDialog::IDC_NEXT_NUMBER)->text(), "17");
}

TEST_F(WiringEditorTest, TheWizardEntersThePageAndLeavesItBackwards)
{
    // Everything known but the wiring: the wizard goes from the module straight to the editor.
    CardCell cell{};
    cell.setNumber(1);
    cell.setWidth(128);
    cell.setHeight(64);
    {
        const std::lock_guard lock(g_deviceMutex);
        AssignCardLayout(g_cardLayout, 1, 1, &cell);
    }
    g_screenParams.setU8(sp::kDriverChip, 1);
    g_screenParams.setU8(sp::kModuleWidth, 32);
    g_screenParams.setU8(sp::kModuleDataWidth, 32);
    g_screenParams.setU8(sp::kModuleHeight, 16);
    g_screenParams.setU8(sp::kGroupHeight, 16);
    g_screenParams.setU8(sp::kScanLines, 7);
    g_screenParams.setU16(sp::kBrightnessGain, 1000);
    g_deviceHandle = nullptr;
    SmartSetLinks links;
    const SmartSetPageLinks page = Links();
    links.toMain = page.toMain;
    links.toOutput = page.toOutput;
    links.message = [this](const QString& text, const QString&, int) {
        m_messages << text;
        return int(IDNO);
    };
    SmartSetPages pages;
    pages.steps[7] = WiringPageFactory(m_prompts);
    CSmartSetDialog wizard(links, pages);
    wizard.show();
    for (int id : {CModuleSetDialog::IDC_OE, CModuleSetDialog::IDC_DA, CModuleSetDialog::IDC_SCAN}) {
        auto* c = GetDlgItem<QComboBox>(wizard.ModulePage(), id);
        c->setCurrentIndex(id == CModuleSetDialog::IDC_SCAN ? 8 : 1);
        emit c->activated(c->currentIndex());
    }
    m_main.clear();
    wizard.OnNext();
    ASSERT_EQ(wizard.CurrentStep(), 7) << m_messages.join(" | ").toStdString();
    auto* editor = wizard.findChild<CRoverodSetDialog*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Trace().Figures().positions, 64);
    EXPECT_FALSE(GetDlgItem(&wizard, CSmartSetDialog::IDC_FINISH)->isEnabled());
    ASSERT_FALSE(m_main.empty());
    EXPECT_EQ(vx::LoadU16(m_main.back().table.data() + 2 * 511), 511); // the identity in the cards

    // Enter and Esc on the page close nothing.
    QTest::keyClick(editor->Grid(), Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(wizard.isVisible());

    wizard.OnBack();
    EXPECT_EQ(wizard.CurrentStep(), 1);
    EXPECT_EQ(g_cardLayout.cells[0].width(), 128);
    wizard.reject();
}

// The wizard's window grows on entering the page until the whole grid of the module shows, the
// captions included.
TEST_F(WiringEditorTest, EnteringThePageGrowsTheWindowToTheWholeGrid)
{
    QWidget wizard;
    auto* layout = new QVBoxLayout(&wizard);
    auto* page = new ScriptedPage(Links(), m_prompts, &wizard);
    layout->addWidget(page);
    wizard.resize(520, 400);
    wizard.show();
    QApplication::processEvents();
    page->InitWiringPage(12, 24, 0, 3); // a 25 x 13 grid
    QApplication::processEvents();
    const vx::CGridCtrl* grid = page->Grid();
    EXPECT_GE(grid->width(), grid->WholeSize().width());
    EXPECT_GE(grid->height(), grid->WholeSize().height());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
}
