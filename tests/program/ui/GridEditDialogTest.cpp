// The table editor on the offscreen platform: what it loads, which commands write the item's
// table file, what the formatting controls do, and files it must not overwrite.
#include "tests/support/QtApp.h"
#include "program/PanelMessages.h"
#include "platform/grid/GridCaptions.h"
#include "platform/grid/ui/CGridCtrl.h"
#include "platform/ini/LangText.h"
#include "platform/sys/FileUtil.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/CMyToolBar.h"
#include "platform/win/ui/DlgItem.h"
#include "program/TableFile.h"
#include "program/ui/CGridEditDialog.h"
#include "tests/support/XlsxBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vx {
namespace {

// Each test gets a fresh program folder, one grid item with a fixed Guid and file name, the path
// of that item's table file, and a timer that answers message boxes.
class GridEdit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Widgets need a QApplication; the language file is set once per suite, so tooltips and
        // message texts come from english.ini as language number 2.
        test::EnsureQtApp<QApplication>();
        g_langText.path = QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language/english.ini");
        g_langText.languageNumber = 2;
    }
    void SetUp() override
    {
        // The trailing slash matters because the folder's paths are built by appending names to
        // it.
        folder = ProgramFolder(dir.path() + u'/');
        ASSERT_TRUE(folder.EnsureFolders());
        item.Guid = u"11111111-2222-3333-4444-555555555555";
        item.FileName = u"Prices";
        // The item's table file: the one the dialog loads on opening and writes on closing or
        // saving.
        path = folder.ContentPath(item.Guid.q(), "qng");
        // Message boxes are answered at once; their texts are kept.
        boxCloser.setInterval(20);
        // Every 20 ms, a QMessageBox that is the active modal widget has its text recorded and is
        // closed with answer, so a box opened inside a command returns instead of blocking the
        // test.
        QObject::connect(&boxCloser, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text());
                box->done(answer);
            }
        });
        boxCloser.start();
    }
    std::unique_ptr<CGridEditDialog> Open(HWND notify = nullptr)
    {
        // The item is passed by pointer, so name and line colour edits appear in the fixture's
        // item; 200 and 100 are the area width and height that New uses to size the table.
        auto dlg = std::make_unique<CGridEditDialog>(&item, 200, 100, notify, folder);
        // Both file choosers return an empty path, which acts as a cancelled choice unless a test
        // sets its own.
        dlg->chooseOpenPath = [] { return QString(); };
        dlg->chooseSavePath = [] { return QString(); };
        return dlg;
    }
    QByteArray FileBytes(const QString& p) const
    {
        QByteArray b;
        // The result of ReadWholeFile is ignored, so an unreadable file gives an empty array.
        ReadWholeFile(p, b);
        return b;
    }
    TableFile Stored() const
    {
        TableFile t;
        // A failed read is recorded, and the test goes on with an empty TableFile.
        EXPECT_EQ(ReadTableFile(path, t), TableReadStatus::Ok);
        return t;
    }

    QTemporaryDir dir;
    ProgramFolder folder;
    GridItem item;
    QString path;
    QTimer boxCloser;
    std::vector<QString> boxes;
    // The button code passed to done() for every message box; Yes unless a test changes it.
    int answer = QMessageBox::Yes;
};

TEST_F(GridEdit, OpensTheItemsTableAndClosingSavesIt)
{
    ASSERT_TRUE(WriteDefaultTableFile(path, 200, 100));
    auto dlg = Open();
    GridModel& g = dlg->Grid()->Model();
    EXPECT_EQ(g.GetRowCount(), 5);
    // The default file was written for a height of 100, so each of its four rows is 25.
    EXPECT_EQ(g.GetRowHeight(1), 25);
    // Control 1421 shows the item's FileName.
    EXPECT_EQ(GetDlgItem<QLineEdit>(dlg.get(), 1421)->text(), QStringLiteral("Prices"));
    EXPECT_EQ(dlg->ToolBar()->ButtonCount(), 14);
    EXPECT_EQ(dlg->ToolBar()->ButtonOfCommand(gridcmd::kMerge)->toolTip(), QStringLiteral("Merge the selected cells"));
    g.SetItemText(1, 1, QStringLiteral("a"));
    g.SetItemText(2, 2, QStringLiteral("b"));
    dlg->Grid()->SetSelectedRange(CellRange{1, 1, 2, 2});
    // Triggering the toolbar action runs the same merge command a click would.
    dlg->ToolBar()->ButtonOfCommand(gridcmd::kMerge)->trigger(); // through the toolbar's command
    EXPECT_EQ(g.GetItemText(2, 2), QString());
    GetDlgItem<QLineEdit>(dlg.get(), 1421)->setText(QStringLiteral("Menu"));
    // Editing the name changes item.FileName straight away, with no save needed.
    EXPECT_EQ(item.FileName.q(), QStringLiteral("Menu"));
    // accept does not save: the stored file still has RowSpan 0 for its first cell.
    dlg->accept(); // Enter does nothing
    EXPECT_EQ(Stored().CellAt(0, 0).RowSpan, 0);
    // reject closes the dialog and saves: the 2 x 2 merge at grid (1, 1) is stored as spans 1 and
    // 1 on file cell (0, 0), with (1, 1) hidden.
    dlg->reject();
    const TableFile t = Stored();
    EXPECT_EQ(t.CellAt(0, 0).RowSpan, 1);
    EXPECT_EQ(t.CellAt(0, 0).ColSpan, 1);
    EXPECT_EQ(t.CellAt(1, 1).IsShown, 0u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GridEdit, RowAndColumnCommandsSaveAtOnce)
{
    ASSERT_TRUE(WriteDefaultTableFile(path, 200, 100));
    auto dlg = Open();
    dlg->Grid()->SetFocusCell(2, 2);
    // Inserting a row writes the file at once: 4 data rows become 5.
    dlg->OnCommand(gridcmd::kInsertRow);
    EXPECT_EQ(Stored().Rows, 5);
    dlg->Grid()->SetFocusCell(1, 1);
    dlg->OnCommand(gridcmd::kInsertColumn);
    EXPECT_EQ(Stored().Columns, 5);
    dlg->Grid()->SetSelectedRange(CellRange{1, 1, 3, 1});
    // Data rows 1 to 3 are deleted, leaving 5 - 3 = 2, and the row captions are renumbered.
    dlg->OnCommand(gridcmd::kDeleteRows);
    EXPECT_EQ(Stored().Rows, 2);
    EXPECT_EQ(dlg->Grid()->Model().GetItemText(2, 0), QStringLiteral("2"));
    dlg->Grid()->SetSelectedRange(CellRange());
    dlg->OnCommand(gridcmd::kDeleteColumns); // nothing selected: nothing happens
    // The column count stays 5 because nothing was deleted.
    EXPECT_EQ(Stored().Columns, 5);
}

TEST_F(GridEdit, SaveTellsTheOpenerAndSaveAsLeavesTheItemsFile)
{
    ASSERT_TRUE(WriteDefaultTableFile(path, 200, 100));
    std::vector<std::pair<WPARAM, LPARAM>> got;
    QObject owner;
    // The message window records the wParam and lParam of every WM_ITEM_EDITED sent to it; its
    // handle is passed to the dialog as the notify target.
    HWND panel = CreateMessageWindow(
        [&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_ITEM_EDITED)
                got.emplace_back(w, l);
            return 0;
        },
        &owner);
    auto dlg = Open(panel);
    const QByteArray before = FileBytes(path);
    dlg->Grid()->Model().SetItemText(3, 3, QStringLiteral("saved as"));
    const QString chosen = dir.filePath(QStringLiteral("Plan"));
    dlg->chooseSavePath = [&] { return chosen; };
    // Save As writes Plan.qng at the chosen place, adding the suffix, and leaves the item's own
    // file untouched.
    dlg->OnCommand(gridcmd::kSaveAs);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Plan.qng"))));
    EXPECT_EQ(FileBytes(path), before);
    // New asks for the size and fills the area; nothing is written.
    dlg->askNewTableSize = [](int& rows, int& columns) {
        rows = 3;
        columns = 2;
        return true;
    };
    dlg->OnCommand(gridcmd::kNew);
    // New fills 200 x 100 with 3 x 2 cells: rows 33, 33, 34 and columns 200 / 2 = 100.
    EXPECT_EQ(dlg->Grid()->Model().GetRowHeight(3), 34);
    EXPECT_EQ(dlg->Grid()->Model().GetColumnWidth(2), 100);
    EXPECT_EQ(FileBytes(path), before);
    // Neither Save As nor New sends WM_ITEM_EDITED.
    EXPECT_TRUE(got.empty());
    dlg->OnCommand(gridcmd::kSave);
    // Save writes the item's file and sends a single WM_ITEM_EDITED with wParam 1 and lParam 0.
    EXPECT_EQ(got, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}}));
    EXPECT_EQ(Stored().Rows, 3);
}

TEST_F(GridEdit, OpenImportsWorkbooksAndTables)
{
    auto dlg = Open();
    const QString xlsx = dir.filePath(QStringLiteral("c2d3.xlsx"));
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::UsedRangeC2D3Xlsx());
    f.close();
    dlg->chooseOpenPath = [&] { return xlsx; };
    dlg->OnCommand(gridcmd::kOpen);
    GridModel& g = dlg->Grid()->Model();
    EXPECT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(g.GetItemText(2, 3), QStringLiteral("2.5"));
    EXPECT_EQ(g.GetItemText(3, 3), QString());
    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    // Only a zip signature and a few bytes: the workbook cannot be read.
    ASSERT_TRUE(WriteFileAtomic(broken, "PK\x03\x04 no"));
    dlg->chooseOpenPath = [&] { return broken; };
    dlg->OnCommand(gridcmd::kOpen);
    ASSERT_EQ(boxes.size(), 1u);
    // One box reports the failure, its text taken from the language file, and the grid keeps the
    // earlier import.
    EXPECT_EQ(boxes[0], QStringLiteral("Error!Creat Excel Application Server Faile!"));
    EXPECT_EQ(g.GetItemText(2, 3), QStringLiteral("2.5"));
    const QString table = dir.filePath(QStringLiteral("other.QNG"));
    ASSERT_TRUE(WriteDefaultTableFile(table, 10, 10));
    dlg->chooseOpenPath = [&] { return table; };
    dlg->OnCommand(gridcmd::kOpen);
    // An upper-case ".QNG" is still opened as a table file, giving the 5-row default table.
    EXPECT_EQ(g.GetRowCount(), 5);
}

TEST_F(GridEdit, UnreadableTableIsNotOverwrittenUnlessChanged)
{
    // A damaged table file (its cells cut short) and a file that is no table at all: both are
    // shown as the new table the message announces, and neither is written over on close.
    const QByteArray oneCell = TableFileBytes(TableFile{1, 1, {10}, {20}, {TableFileCell{}}});
    for (const QByteArray& bytes : {oneCell.left(oneCell.size() - 1), QByteArray("not a table at all")}) {
        ASSERT_TRUE(WriteFileAtomic(path, bytes));
        boxes.clear();
        {
            auto dlg = Open();
            // Neither file loads, so the dialog shows the 5 x 5 default grid.
            EXPECT_EQ(dlg->Grid()->Model().GetRowCount(), 5); // shown as the default table
            EXPECT_EQ(dlg->Grid()->Model().GetColumnCount(), 5);
            // The unreadable file is reported in one message box, answered by the timer.
            ASSERT_EQ(boxes.size(), 1u);
            dlg->reject();
        }
        // Closing without changes leaves the unreadable bytes on disk.
        EXPECT_EQ(FileBytes(path), bytes);
    }
    {
        auto dlg = Open();
        dlg->Grid()->Model().SetItemText(1, 1, QStringLiteral("new"));
        dlg->reject();
    }
    // Once the table has been edited, closing writes it over the unreadable file.
    EXPECT_EQ(Stored().CellAt(0, 0).Text, u"new");
}

TEST_F(GridEdit, FormattingControlsActOnTheSelection)
{
    ASSERT_TRUE(WriteDefaultTableFile(path, 200, 100));
    auto dlg = Open();
    GridModel& g = dlg->Grid()->Model();
    dlg->Grid()->SetSelectedRange(CellRange{1, 1, 2, 3});
    // Control 1355 makes the selection bold: rows 1 to 2 get weight 700, while row 3 outside the
    // range keeps 400.
    GetDlgItem<QToolButton>(dlg.get(), 1355)->click(); // bold
    EXPECT_EQ(g.GetItemFont(2, 3).weight, 700);
    EXPECT_EQ(g.GetItemFont(3, 3).weight, 400);
    auto* centre = GetDlgItem<QToolButton>(dlg.get(), 1359);
    auto* left = GetDlgItem<QToolButton>(dlg.get(), 1358);
    auto* top = GetDlgItem<QToolButton>(dlg.get(), 1361);
    EXPECT_TRUE(left->isChecked());
    // Clicking the alignment that is already set keeps it checked and leaves format 5.
    left->click(); // already set: no change
    EXPECT_TRUE(left->isChecked());
    EXPECT_EQ(g.GetItemFormat(1, 1), 5u);
    GetDlgItem<QToolButton>(dlg.get(), 1360)->click(); // right
    EXPECT_FALSE(left->isChecked());
    // Right alignment turns left off and gives format 6; top alignment, clicked next, gives 2.
    EXPECT_EQ(g.GetItemFormat(1, 1), 6u);
    top->click();
    EXPECT_EQ(g.GetItemFormat(1, 1), 2u);
    auto* height = GetDlgItem<QLineEdit>(dlg.get(), 1006);
    // textEdited is emitted as if the user typed, and only rows 1 and 2 of the selection get
    // height 40.
    emit height->textEdited(QStringLiteral("40"));
    EXPECT_EQ(g.GetRowHeight(2), 40);
    EXPECT_EQ(g.GetRowHeight(3), 25);
    auto* line = GetDlgItem<CColorPicker>(dlg.get(), 1179);
    // Picking the line colour sets both item.LineColor and the grid's line colour.
    line->Pick(0x00FF00);
    EXPECT_EQ(item.LineColor, 0x00FF00u);
    EXPECT_EQ(g.GetGridLineColor(), 0x00FF00u);

    // Showing the focus cell's format changes nothing in the table.
    dlg->Grid()->SetFocusCell(2, 3);
    // cellReleased makes the controls show the focus cell's format: bold, right-aligned, not
    // centred.
    emit dlg->Grid()->cellReleased();
    EXPECT_TRUE(GetDlgItem<QToolButton>(dlg.get(), 1355)->isChecked());
    EXPECT_TRUE(GetDlgItem<QToolButton>(dlg.get(), 1360)->isChecked());
    EXPECT_FALSE(centre->isChecked());
    EXPECT_EQ(height->text(), QStringLiteral("40"));
    // Control 1007 shows the column width of 200 / 4 = 50.
    EXPECT_EQ(GetDlgItem<QLineEdit>(dlg.get(), 1007)->text(), QStringLiteral("50"));
    // Heights are unchanged, so refreshing the controls wrote nothing back to the table.
    EXPECT_EQ(g.GetRowHeight(1), 40);
    EXPECT_EQ(g.GetRowHeight(3), 25);
}

// In a right-to-left language the table still runs left to right, as the screen shows it.
TEST_F(GridEdit, TheTableRunsLeftToRightInARightToLeftLanguage)
{
    // The layout direction applies to the whole application, so it is set back to left-to-right at
    // the end.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto dlg = Open();
    dlg->show();
    QApplication::processEvents();
    CGridCtrl* grid = dlg->Grid();
    // The x of the left edge of a column's cell in row 1, as shown on screen.
    const auto left = [grid](int column) { return grid->visualRect(grid->Model().index(1, column)).left(); };
    EXPECT_TRUE(dlg->isRightToLeft());
    // Column 1 is drawn left of column 2 even though the dialog itself runs right to left.
    EXPECT_LT(left(1), left(2));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
} // namespace vx
