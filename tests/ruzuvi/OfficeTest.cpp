// liboffice.so as its callers use it: loaded with dlopen, XlsToGridCtrl found by name and
// called with a grid of the caller's.
#include "tests/support/QtApp.h"
#include "platform/grid/ui/CGridCtrl.h"
#include "platform/sheet/XlsxReader.h"
#include "ruzuvi/Office.h"
#include "tests/support/XlsxBuilder.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace vx {
namespace {

// These tests load liboffice.so once per suite with dlopen, look up XlsToGridCtrl by name, and
// call it with a UTF-16 path and a grid owned by the test. One test fills grids from an xlsx
// written into a temporary directory and from an xls in the source tree, and checks the grid's
// size, cell texts, colours, format and frozen caption column. The other checks that a failed
// import returns 0, shows a modal message and leaves the grid's earlier contents. Call uses the
// static handle and fill, so SetUpTestSuite must have run first.
class Office : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::EnsureQtApp<QApplication>();
        // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here with
        // dlerror's text rather than at the first call.
        handle = dlopen(OFFICE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        fill = reinterpret_cast<XlsToGridCtrlFn>(dlsym(handle, "XlsToGridCtrl"));
        ASSERT_NE(fill, nullptr);
    }
    static int Call(const QString& path, CGridCtrl& grid)
    {
        // utf16() returns a zero-terminated buffer owned by path, which outlives the call; the
        // cast only changes the element type to the one the entry point takes.
        return fill(reinterpret_cast<const char16_t*>(path.utf16()), &grid);
    }
    // The file lives in the fixture's temporary directory and goes away with it. A failed open is
    // only recorded, and the path is still returned.
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Static so every test of the suite shares the one loaded library and looked-up entry point.
    static inline void* handle = nullptr;
    static inline XlsToGridCtrlFn fill = nullptr;
    QTemporaryDir dir;
};

TEST_F(Office, FillsTheGridFromTheFirstSheet)
{
    const QString paths[] = {Write("c2d3.xlsx", test::UsedRangeC2D3Xlsx()),
                             QStringLiteral(VEXALO_SOURCE_DIR "/tests/platform/data/sheet-c2d3.xls")};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        CGridCtrl grid;
        ASSERT_EQ(Call(path, grid), 1);
        const GridModel& g = grid.Model();
        // Row and column 0 hold captions, so 3 data rows and 4 data columns give a 4 by 5 grid.
        EXPECT_EQ(g.GetRowCount(), 4);                       // 3 data rows
        EXPECT_EQ(g.GetColumnCount(), 5);                    // 4 data columns
        EXPECT_EQ(g.GetItemText(2, 3), QStringLiteral("2")); // 2.5
        EXPECT_EQ(g.GetItemText(2, 4), QStringLiteral("Text"));
        EXPECT_EQ(g.GetItemText(3, 3), QString()); // a date
        EXPECT_EQ(g.GetItemText(3, 4), QString()); // a boolean
        EXPECT_EQ(g.GetItemText(1, 1), QString());
        EXPECT_EQ(g.GetItemText(3, 0), QStringLiteral("3"));
        EXPECT_EQ(g.GetItemBkColour(0, 1), 0xF4DCB4u);
        EXPECT_EQ(g.GetItemFgColour(2, 3), 0x8241E2u);
        EXPECT_EQ(g.GetItemFormat(2, 3), 5u);
        // The caption column stays in view beside the scrolling cells.
        ASSERT_NE(grid.FrozenColumns(), nullptr);
        EXPECT_EQ(grid.FrozenColumns()->columnWidth(0), 24);
    }
    CGridCtrl grid;
    // An empty sheet still yields one caption row and column plus one cell.
    ASSERT_EQ(Call(QStringLiteral(VEXALO_SOURCE_DIR "/tests/platform/data/sheet-empty.xls"), grid), 1);
    EXPECT_EQ(grid.Model().GetRowCount(), 2);
    EXPECT_EQ(grid.Model().GetColumnCount(), 2);
}

TEST_F(Office, AWorkbookItCannotImportLeavesTheGridAndSaysWhy)
{
    // A sheet part bigger than the reader takes (blank space between two rows compresses to
    // almost nothing in the file) has a message of its own.
    const QByteArray rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" +
        QByteArray(int(kMaxXlsxPartBytes) + 1024, ' ') + "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>";
    const struct {
        const char* name;
        QString path;
        QString message;
    } cases[] = {
        {"unreadable", Write("bad.xlsx", "PK\x03\x04 not really"),
         QStringLiteral("Error!Creat Excel Application Server Faile!")},
        {"too large", Write("huge.xlsx", test::MakeXlsx({rows})),
         QStringLiteral("Error!The worksheet is too large for the table!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl grid;
        // The grid is filled beforehand so the checks below can show that a failed import leaves
        // it untouched.
        grid.Model().SetRowCount(3);
        grid.Model().SetColumnCount(2);
        grid.Model().SetItemText(2, 1, QStringLiteral("kept"));
        QString shown;
        // The message box is modal, so Call blocks inside its event loop. This zero-delay timer
        // fires from that loop, records the text and closes the box so the call can return.
        // Without it the test would hang.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->close();
            }
        });
        EXPECT_EQ(Call(c.path, grid), 0);
        EXPECT_EQ(shown, c.message);
        EXPECT_EQ(grid.Model().GetRowCount(), 3);
        EXPECT_EQ(grid.Model().GetItemText(2, 1), QStringLiteral("kept"));
    }
    // No path at all: refused without a message.
    CGridCtrl grid;
    // No timer is queued here, so a message box would block the test.
    EXPECT_EQ(fill(nullptr, &grid), 0);
}

} // namespace
} // namespace vx
