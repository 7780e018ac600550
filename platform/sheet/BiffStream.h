// Workbook streams of binary workbooks (.xls: BIFF5 and BIFF8 records): what the .xls reader
// does with the records itself, beside the cell values the BIFF library gives.
#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

namespace vx {

enum class BiffFit { Ok, NotAWorkbook, Damaged };

// The workbook stream the BIFF library reads in place of `workbook`: the globals with only the
// first sheet listed, followed by that sheet's own records (embedded substreams left out). The
// library allocates a grid as large as every dimension record of every sheet claims, so the one
// sheet gets one dimension record of our own: the claim cut to the cells the sheet's records
// hold (a claim far past them would take hundreds of megabytes from a file of kilobytes) and to
// what we import (kMaxSheetRows, kMaxSheetColumns, and rows cut to kMaxSheetCells as
// SheetData::CapUsedRange cuts them). Cell records past it are left out, so a sparse sheet reads
// as before, cut where it was cut. The library also allocates as many shared strings as the
// table's header claims: the claim is cut to what the table's records can hold (three bytes a
// string). NotAWorkbook when the stream does not start with a BIFF5 or BIFF8 workbook or lists
// no sheet, Damaged when the first sheet's records are not there.
BiffFit FitFirstSheet(const QByteArray& workbook, QByteArray& out);

// The cells (row, column, both from 0) of the first worksheet of a BIFF8 workbook stream that
// hold a boolean or an error value.
std::vector<std::pair<int, int>> FindBiffBoolErrCells(const QByteArray& workbook);

} // namespace vx
