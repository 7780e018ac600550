// The spreadsheet import library (liboffice.so): one export, XlsToGridCtrl, found by name.
//
// The caller passes a grid of its own, which must be a vx::CGridCtrl of the same grid layer
// this library is built against (platform/grid/ui/CGridCtrl.h) and live in a process that runs
// a QApplication. The call runs on the caller's (GUI) thread.
#pragma once

namespace vx {
class CGridCtrl;
}

extern "C" {

// Fills `grid` from the first worksheet of the workbook at `path` (zero-terminated UTF-16;
// .xlsx or .xls): a caption row and column numbered from 1, one data row and column per sheet
// row and column from the first to the end of the used range (at least one each), each data
// cell black with the text colour 0x8241E2, centred, holding the cell's value as text: numbers
// cut toward zero to whole numbers, strings as they are, anything else empty.
// Returns 1 after filling the grid. When the workbook cannot be read, or its first sheet has
// more cells than a grid holds, it shows an error message saying which and returns 0. No failure leaves the library as
// an exception.
__attribute__((visibility("default"))) int XlsToGridCtrl(const char16_t* path, vx::CGridCtrl* grid);

typedef int (*XlsToGridCtrlFn)(const char16_t* path, vx::CGridCtrl* grid);
}
