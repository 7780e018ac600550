// Renders the table of a grid item into the item's page cache: the table centred across the
// page and cut to the columns that fit, its rows paged from the top, each page black under
// the grid lines and the cells.
#pragma once

#include "platform/gdi/Surface.h"
#include "program/ProgramFolder.h"
#include "program/Records.h"
#include "program/TableFile.h"

namespace vx {

// Renders UserData/<Guid>.qng into pages of width x height written to Temp/<Guid>.pak and
// returns the pages written: 1 (one black page) for a missing, foreign or damaged table file
// or an empty table, 0 with a page-less cache when the item shows captions or fixed columns,
// and 0 when the cache cannot be written or the item's Guid names no file of ours.
int RenderTableToPages(const GridItem& item, int width, int height, const ProgramFolder& folder = ProgramFolder());

// The same for a table in memory, into `pakPath`.
int RenderTableFileToPak(const TableFile& table, const GridItem& item, int width, int height, const QString& pakPath);

// Draws one page: rows first..first+count-1 of the table (count 1 and `single` for a row
// taller than the page), the first `columns` columns centred in `tableWidth`.
void DrawTablePage(Surface& page, const TableFile& table, const GridItem& item, int first, int count, bool single,
                   int columns, int tableWidth);

} // namespace vx
