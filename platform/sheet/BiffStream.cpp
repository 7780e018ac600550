#include "platform/sheet/BiffStream.h"

#include "platform/sheet/SheetData.h"
#include "platform/wire/ByteOrder.h"

#include <algorithm>
#include <cstdint>

namespace vx {

namespace {

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kDimension = 0x0200;
// Cell records whose values the library stores in its grid.
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kLabelSst = 0x00FD;
// Cell records it passes over, which still belong to the used range.
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kMulBlank = 0x00BE;
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kRString = 0x00D6;

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kBiff5 = 0x0500;

struct Record {
    uint16_t type = 0;
    uint16_t size = 0;
    const uint8_t* body = nullptr;
    qsizetype at = 0; // of its header in the stream
};

// The records of a stream one after another from an offset. The walk ends at the end of the
// stream, at a record that runs past it, and at a record of type and size 0, which BIFF readers
// take as the end.
class Records {
public:
    Records(const QByteArray& stream, qsizetype at) : m_stream(stream), m_at(at) {}

    bool Next(Record& r)
    {
        if (m_at < 0 || m_at + 4 > m_stream.size())
            return false;
        const auto* p = reinterpret_cast<const uint8_t*>(m_stream.constData()) + m_at;
        r.type = LoadU16(p);
        r.size = LoadU16(p + 2);
        if ((r.type == 0 && r.size == 0) || m_at + 4 + r.size > m_stream.size())
            return false;
        r.body = p + 4;
        r.at = m_at;
        m_at += 4 + r.size;
        return true;
    }

    qsizetype At() const { return m_at; }

private:
    const QByteArray& m_stream;
    qsizetype m_at;
};

void Append(QByteArray& out, uint16_t type, const uint8_t* body, uint16_t size)
{
    uint8_t head[4];
    StoreU16(head, type);
    StoreU16(head + 2, size);
    out.append(reinterpret_cast<const char*>(head), 4);
    out.append(reinterpret_cast<const char*>(body), size);
}

void Append(QByteArray& out, const Record& r)
{
    Append(out, r.type, r.body, r.size);
}

// The cells of one row a cell record covers, columns first to last.
struct CellSpan {
    int row = 0;
    int first = 0;
    int last = 0;
};

// Values of a MULRK record as the library counts them: six bytes each after the row and first
// column, as long as they end before the record's last two bytes.
int MulRkValues(const Record& r)
{
    return r.size > 10 ? (r.size - 10 + 5) / 6 : 0;
}

// The cells of a cell record; false for another record, or one that holds no cell.
bool CellsOf(const Record& r, CellSpan& span)
{
    if (r.size < 4)
        return false;
    span.row = LoadU16(r.body);
    span.first = span.last = LoadU16(r.body + 2);
    switch (r.type) {
    case kNumber:
    case kLabel:
    case kBoolErr:
    case kRk:
    case kLabelSst:
    case kBlank:
    case kFormula:
    case kRString:
        return true;
    case kMulRk:
        span.last = span.first + MulRkValues(r) - 1;
        return span.last >= span.first;
    case kMulBlank:
        span.last = span.first + (r.size - 6) / 2 - 1;
        return r.size >= 6 && span.last >= span.first;
    default:
        return false;
    }
}

// The shared-string table's header claims as many strings as the library allocates pointers for;
// each string takes at least three bytes (length and flags) of the table and its continuations.
void CopySharedStrings(const Record& sst, const QByteArray& stream, QByteArray& out)
{
    qint64 room = sst.size - 8;
    Records after(stream, sst.at + 4 + sst.size);
    for (Record r; after.Next(r) && r.type == kContinue;)
        room += r.size;
    const qsizetype at = out.size();
    Append(out, sst);
    auto* unique = reinterpret_cast<uint8_t*>(out.data()) + at + 4 + 4;
    if (LoadU32(unique) > room / 3)
        StoreU32(unique, uint32_t(room / 3));
}

} // namespace

BiffFit FitFirstSheet(const QByteArray& workbook, QByteArray& out)
{
    out.clear();
    Records globals(workbook, 0);
    Record r;
    if (!globals.Next(r) || r.type != kBof || r.size < 4)
        return BiffFit::NotAWorkbook;
    const uint16_t version = LoadU16(r.body);
    if (version != kBiff8 && version != kBiff5)
        return BiffFit::NotAWorkbook;
    const bool biff8 = version == kBiff8;

    // The globals, up to their end, with the first sheet's entry the only one.
    Append(out, r);
    qsizetype entry = -1;
    qint64 sheetAt = -1;
    bool ended = false;
    while (!ended && globals.Next(r)) {
        if (r.type == kBoundSheet) {
            if (entry >= 0 || r.size < 6)
                continue;
            entry = out.size();
            sheetAt = LoadU32(r.body);
            Append(out, r);
        } else if (r.type == kSst && r.size >= 8) {
            CopySharedStrings(r, workbook, out);
        } else {
            Append(out, r);
            ended = r.type == kEof;
        }
    }
    if (entry < 0)
        return BiffFit::NotAWorkbook;
    if (!ended || sheetAt < globals.At())
        return BiffFit::Damaged;

    // The sheet's own records, and the cells they hold.
    Records walk(workbook, qsizetype(sheetAt));
    if (!walk.Next(r) || r.type != kBof)
        return BiffFit::Damaged;
    const Record bof = r;
    std::vector<Record> records;
    qint64 claimedRows = -1, claimedCols = -1;
    int lastRow = -1, lastCol = -1;
    for (int depth = 1; walk.Next(r);) {
        if (r.type == kBof)
            ++depth;
        else if (r.type == kEof && --depth == 0)
            break;
        if (depth > 1 || r.type == kEof)
            continue;
        if (r.type == kDimension) {
            if (claimedRows < 0 && r.size >= (biff8 ? 12 : 8)) {
                claimedRows = biff8 ? LoadU32(r.body + 4) : LoadU16(r.body + 2);
                claimedCols = LoadU16(r.body + (biff8 ? 10 : 6));
            }
            continue;
        }
        // Records of the globals act wherever the library meets them: they stay there.
        if (r.type == kBoundSheet || r.type == kSst)
            continue;
        CellSpan cells;
        if (CellsOf(r, cells)) {
            lastRow = std::max(lastRow, cells.row);
            lastCol = std::max(lastCol, cells.last);
        }
        records.push_back(r);
    }

    // The grid: the claim, no further than the cells and what we import.
    qint64 rows = lastRow + 1, cols = lastCol + 1;
    if (claimedRows >= 0) {
        rows = std::min(rows, claimedRows);
        cols = std::min(cols, claimedCols);
    }
    cols = std::min<qint64>(cols, kMaxSheetColumns);
    rows = std::min<qint64>(rows, biff8 ? kMaxSheetRows : 0xFFFF);
    if (rows * cols > kMaxSheetCells)
        rows = kMaxSheetCells / cols;

    StoreU32(reinterpret_cast<uint8_t*>(out.data()) + entry + 4, uint32_t(out.size()));
    Append(out, bof);
    uint8_t dimension[14] = {};
    if (biff8) {
        StoreU32(dimension + 4, uint32_t(rows));
        StoreU16(dimension + 10, uint16_t(cols));
    } else {
        StoreU16(dimension + 2, uint16_t(rows));
        StoreU16(dimension + 6, uint16_t(cols));
    }
    Append(out, kDimension, dimension, biff8 ? 14 : 10);
    for (const Record& record : records) {
        CellSpan cells;
        if (!CellsOf(record, cells)) {
            Append(out, record);
        } else if (cells.row < rows && cells.first < cols) {
            if (record.type == kMulRk && cells.last >= cols) {
                // The values inside the grid, then the last column.
                const int values = int(cols) - cells.first;
                QByteArray body(reinterpret_cast<const char*>(record.body), 4 + 6 * values + 2);
                StoreU16(reinterpret_cast<uint8_t*>(body.data()) + 4 + 6 * values, uint16_t(cols - 1));
                Append(out, kMulRk, reinterpret_cast<const uint8_t*>(body.constData()), uint16_t(body.size()));
            } else {
                Append(out, record);
            }
        }
    }
    Append(out, kEof, nullptr, 0);
    return BiffFit::Ok;
}

std::vector<std::pair<int, int>> FindBiffBoolErrCells(const QByteArray& workbook)
{
    std::vector<std::pair<int, int>> cells;
    // The globals: the first BOUNDSHEET record of a worksheet gives the offset of its BOF.
    qint64 sheetAt = -1;
    Records globals(workbook, 0);
    for (Record r; globals.Next(r) && r.type != kEof;) {
        if (r.type == kBoundSheet && r.size >= 6 && r.body[5] == 0) {
            sheetAt = LoadU32(r.body);
            break;
        }
    }
    Records sheet(workbook, qsizetype(sheetAt));
    Record r;
    if (sheetAt < 0 || !sheet.Next(r) || r.type != kBof)
        return cells;
    while (sheet.Next(r) && r.type != kEof)
        if (r.type == kBoolErr && r.size >= 8)
            cells.emplace_back(LoadU16(r.body), LoadU16(r.body + 2));
    return cells;
}

} // namespace vx
