#include "ruzuvi/Office.h"

#include "platform/grid/ui/CGridCtrl.h"
#include "platform/sheet/SheetToGrid.h"
#include "platform/sheet/WorkbookReader.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void ShowCannotOpen(vx::CGridCtrl* grid)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(grid ? grid->window() : nullptr, QString(),
                              QStringLiteral("Error!Creat Excel Application Server Faile!"));
}

} // namespace

extern "C" int XlsToGridCtrl(const char16_t* path, vx::CGridCtrl* grid)
{
    if (!path || !grid)
        return 0;
    try {
        vx::SheetData sheet;
        if (vx::ReadWorkbookFirstSheet(QString::fromUtf16(path), sheet) != vx::SheetReadResult::Ok) {
            ShowCannotOpen(grid);
            return 0;
        }
        if (!vx::FillGridFromSheet(grid->Model(), sheet, vx::NumberText::Truncated))
            return 0;
        return 1;
    } catch (...) {
        return 0;
    }
}
