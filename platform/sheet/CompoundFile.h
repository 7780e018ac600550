// The few things the .xls reader needs beyond the cell values that the BIFF library gives:
// a stream of a compound file (the container of binary Office files) and the BOOLERR cells of
// a workbook's first worksheet, which the library reports as plain integers.
#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

namespace vx {

// The bytes of the stream named `name` (compared without regard to ASCII case) in the root
// storage of a compound file; false for a damaged container or a missing stream. Every chain
// is followed at most as many steps as the file has sectors.
bool ReadCompoundStream(const QByteArray& file, const QString& name, QByteArray& out);

// The cells (row, column, both from 0) of the first worksheet of a BIFF8 workbook stream that
// hold a boolean or an error value.
std::vector<std::pair<int, int>> FindBiffBoolErrCells(const QByteArray& workbook);

} // namespace vx
