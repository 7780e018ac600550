/*
 * Reads the first worksheet of a workbook into a caller's grid and turns every failure into a
 * return of 0.
 */
#include "ruzuvi/Office.h"

#include "platform/grid/ui/CGridCtrl.h"
#include "platform/sheet/SheetToGrid.h"
#include "platform/sheet/WorkbookReader.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void ShowError(vx::CGridCtrl* grid, const QString& text)
{
    // A message box appears only when the process runs a QApplication; otherwise the error passes
    // silently.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(grid ? grid->window() : nullptr, QString(), text);
}

void ShowCannotOpen(vx::CGridCtrl* grid)
{
    ShowError(grid, QStringLiteral("Error!Creat Excel Application Server Faile!"));
}

// A workbook bigger than the reader takes, or a sheet with more cells than a grid holds.
void ShowTooLarge(vx::CGridCtrl* grid)
{
    ShowError(grid, QStringLiteral("Error!The worksheet is too large for the table!"));
}

} // namespace

extern "C" int XlsToGridCtrl(const char16_t* path, vx::CGridCtrl* grid)
{
    // Null arguments return 0 without a message.
    if (!path || !grid)
        return 0;
    try {
        vx::SheetData sheet;
        const vx::SheetReadResult read = vx::ReadWorkbookFirstSheet(QString::fromUtf16(path), sheet);
        // TooLarge is checked before the general failure so that it gets its own message.
        if (read == vx::SheetReadResult::TooLarge) {
            ShowTooLarge(grid);
            return 0;
        }
        if (read != vx::SheetReadResult::Ok) {
            ShowCannotOpen(grid);
            return 0;
        }
        // Filling fails when the sheet has more cells than the grid holds, and that is reported as
        // too large too.
        if (!vx::FillGridFromSheet(grid->Model(), sheet, vx::NumberText::Truncated)) {
            ShowTooLarge(grid);
            return 0;
        }
        return 1;
    } catch (...) {
        return 0;
    }
}
