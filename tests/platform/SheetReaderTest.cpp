// Spreadsheet reading: .xlsx parts made here, .xls fixtures made by a Debian tool
// (data/make_xls_fixtures.py) and .xls files patched from them or built here, the value texts
// and the filled grid.
#include "platform/grid/GridCaptions.h"
#include "platform/sheet/CompoundFile.h"
#include "platform/sheet/SheetToGrid.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/XlsReader.h"
#include "platform/sys/RegularFile.h"
#include "platform/wire/ByteOrder.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/XlsxBuilder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace vx;

namespace {

const QString kData = QStringLiteral(VEXALO_SOURCE_DIR "/tests/platform/data/");

QString WriteTemp(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// Room beyond what the test process holds for a read of a hostile file in a bounded child: a
// few times what the refusal or the fitted read takes, a fraction of what the input claims.
constexpr rlim_t kReadRoom = 256ULL << 20;

QByteArray U16(uint16_t v)
{
    QByteArray b(2, '\0');
    StoreU16(reinterpret_cast<uint8_t*>(b.data()), v);
    return b;
}

QByteArray U32(uint32_t v)
{
    QByteArray b(4, '\0');
    StoreU32(reinterpret_cast<uint8_t*>(b.data()), v);
    return b;
}

QByteArray Record(uint16_t type, const QByteArray& body)
{
    return U16(type) + U16(uint16_t(body.size())) + body;
}

// A BIFF8 workbook of `sheets` worksheets, each holding 1.0 in A1 and the given dimension
// records (row and column counts).
QByteArray BuildXls(int sheets, const std::vector<std::pair<uint32_t, uint16_t>>& dimensions)
{
    auto bof = [](uint16_t kind) { return Record(0x0809, U16(0x0600) + U16(kind) + QByteArray(12, '\0')); };
    const QByteArray eof = Record(0x000A, {});
    QByteArray sheet = bof(0x0010);
    for (const auto& [rows, cols] : dimensions)
        sheet += Record(0x0200, U32(0) + U32(rows) + U16(0) + U16(cols) + U16(0));
    double one = 1.0;
    sheet += Record(0x0203, U16(0) + U16(0) + U16(0) + QByteArray(reinterpret_cast<const char*>(&one), 8)) + eof;
    auto boundSheet = [](uint32_t at, int n) {
        return Record(0x0085, U32(at) + QByteArray(2, '\0') + char(1) + char(0) + char('A' + n % 26));
    };
    const qsizetype globalsSize = bof(0x0005).size() + sheets * boundSheet(0, 0).size() + eof.size();
    QByteArray stream = bof(0x0005);
    for (int i = 0; i < sheets; ++i)
        stream += boundSheet(uint32_t(globalsSize + i * sheet.size()), i);
    stream += eof;
    for (int i = 0; i < sheets; ++i)
        stream += sheet;
    return WriteCompoundFile(QStringLiteral("Workbook"), stream);
}

// The fixture's bytes with those after the first occurrence of `record` replaced.
QByteArray PatchedFixture(const QByteArray& record, const QByteArray& replacement)
{
    QFile f(kData + "sheet-c2d3.xls");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(record);
    EXPECT_GE(at, 0);
    bytes.replace(at + record.size(), replacement.size(), replacement);
    return bytes;
}

// Both formats give the same C2:D3 sheet: used range to row 3, column 4; types kept.
TEST(SheetReader, UsedRangeC2D3InBothFormats)
{
    QTemporaryDir dir;
    const QString paths[] = {WriteTemp(dir, "c2d3.xlsx", test::UsedRangeC2D3Xlsx()), kData + "sheet-c2d3.xls"};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        SheetData s;
        ASSERT_EQ(ReadWorkbookFirstSheet(path, s), SheetReadResult::Ok);
        EXPECT_EQ(s.LastRow(), 3);
        EXPECT_EQ(s.LastColumn(), 4);
        EXPECT_EQ(s.Value(2, 3).kind, SheetValueKind::Number);
        EXPECT_EQ(s.Value(2, 3).number, 2.5);
        EXPECT_EQ(s.Value(2, 4).text, QStringLiteral("Text"));
        EXPECT_EQ(s.Value(3, 3).kind, SheetValueKind::Date);
        EXPECT_EQ(SheetValueText(s.Value(3, 4), NumberText::Decimal), QString()); // the boolean
        EXPECT_EQ(s.Value(1, 1).kind, SheetValueKind::Empty);

        GridModel g;
        ASSERT_TRUE(FillGridFromSheet(g, s, NumberText::Truncated));
        EXPECT_EQ(g.GetRowCount(), 4);
        EXPECT_EQ(g.GetColumnCount(), 5);
        EXPECT_EQ(g.GetItemText(2, 3), QStringLiteral("2"));
        EXPECT_EQ(g.GetItemText(2, 4), QStringLiteral("Text"));
        EXPECT_EQ(g.GetItemText(3, 3), QString());
        EXPECT_EQ(g.GetItemText(0, 4), QStringLiteral("4"));
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(g.GetItemText(1, c), QString());
        EXPECT_EQ(g.GetItemFgColour(1, 1), kTableTextColor);
        EXPECT_EQ(g.GetItemBkColour(1, 1), 0u);
        EXPECT_EQ(g.GetItemFormat(3, 4), 5u);
        EXPECT_EQ(g.GetRowHeight(2), kGridDefaultRowHeight);
        ASSERT_TRUE(FillGridFromSheet(g, s, NumberText::Decimal));
        EXPECT_EQ(g.GetItemText(2, 3), QStringLiteral("2.5"));
    }
}

// The workbook read is the file that was checked: a name that leads to a FIFO by the time the
// library opens the file (nobody writes to it, so an open by name would wait for ever) is never
// opened again.
TEST(SheetReader, XlsIsReadFromTheCheckedFileWhateverItsNameLeadsToLater)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("swapped.xls"));
    ASSERT_TRUE(QFile::copy(kData + "sheet-c2d3.xls", path));
    const int fd = OpenRegularFileDescriptor(path);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    SheetData s;
    EXPECT_EQ(ReadXlsDescriptor(fd, s), SheetReadResult::Ok);
    close(fd);
    EXPECT_EQ(s.LastRow(), 3);
    EXPECT_EQ(s.Value(2, 3).number, 2.5);
    EXPECT_EQ(s.Value(2, 4).text, QStringLiteral("Text"));
    EXPECT_EQ(s.Value(3, 4).kind, SheetValueKind::Boolean); // from the records read on the descriptor
}

TEST(SheetReader, EmptyFirstSheetGivesOneCell)
{
    QTemporaryDir dir;
    const QString paths[] = {
        WriteTemp(dir, "e.xlsx", test::MakeXlsx({"", "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"})),
        kData + "sheet-empty.xls"};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        SheetData s;
        ASSERT_EQ(ReadWorkbookFirstSheet(path, s), SheetReadResult::Ok);
        EXPECT_EQ(s.LastRow(), 0);
        GridModel g;
        ASSERT_TRUE(FillGridFromSheet(g, s, NumberText::Decimal));
        EXPECT_EQ(g.GetRowCount(), 2);
        EXPECT_EQ(g.GetColumnCount(), 2);
        EXPECT_EQ(g.GetItemText(1, 1), QString());
    }
}

TEST(SheetReader, XlsxCellKinds)
{
    const QByteArray sheet =
        "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>A2</f><v>formula</v></c><c r=\"B1\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"C1\" t=\"s\"><v>99</v></c><c r=\"D1\" s=\"1\"><v>0.5</v></c><c r=\"E1\" s=\"2\"><v>3</v></c></row>"
        "<row><c><v>-3.9</v></c><c t=\"inlineStr\"><is><t>in</t><rPh><t>x</t></rPh></is></c></row>"
        "<row r=\"4\"><c r=\"IW4\"><v>1</v></c><c r=\"B4\" s=\"0\"/></row>";
    const QByteArray styles = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"[Red]&quot;d&quot;0.00\"/><numFmt "
                              "numFmtId=\"165\" formatCode=\"[h]:mm\"/></numFmts>"
                              "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"165\"/><xf numFmtId=\"164\"/></cellXfs>";
    SheetData s;
    ASSERT_EQ(ReadXlsxBytes(test::MakeXlsx({sheet}, "<si><t>a</t></si>", styles), s), SheetReadResult::Ok);
    EXPECT_EQ(s.Value(1, 1).text, QStringLiteral("formula"));
    EXPECT_EQ(s.Value(1, 2).kind, SheetValueKind::Error);
    EXPECT_EQ(s.Value(1, 3).kind, SheetValueKind::Error);  // shared string out of range
    EXPECT_EQ(s.Value(1, 4).kind, SheetValueKind::Date);   // elapsed hours
    EXPECT_EQ(s.Value(1, 5).kind, SheetValueKind::Number); // "d" only in quotes
    EXPECT_EQ(s.Value(2, 1).number, -3.9);                 // rows and cells without r
    EXPECT_EQ(s.Value(2, 2).text, QStringLiteral("in"));
    EXPECT_EQ(s.LastRow(), 4);
    EXPECT_EQ(s.LastColumn(), 5); // IW is past column 256
}

TEST(SheetReader, RefusedFiles)
{
    QTemporaryDir dir;
    // A sheet part that unpacks past the limit, from a file of a few hundred kilobytes.
    QByteArray big(int(kMaxXlsxPartBytes) + 1, ' ');
    const QByteArray bomb = test::MakeXlsx({big});
    EXPECT_LT(bomb.size(), 1 << 20);
    SheetData s;
    EXPECT_EQ(ReadXlsxBytes(bomb, s), SheetReadResult::TooLarge);
    EXPECT_EQ(ReadWorkbookFirstSheet(dir.filePath("missing.xlsx"), s), SheetReadResult::CannotOpen);
    EXPECT_EQ(ReadWorkbookFirstSheet(WriteTemp(dir, "t.xls", "plain text"), s), SheetReadResult::NotAWorkbook);
    EXPECT_EQ(ReadWorkbookFirstSheet(WriteTemp(dir, "z.xlsx", test::ZipParts({{"a.txt", "x"}})), s),
              SheetReadResult::NotAWorkbook);
    EXPECT_NE(
        ReadWorkbookFirstSheet(
            WriteTemp(dir, "cut.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')), s),
        SheetReadResult::Ok);
}

// Small workbooks that once hung the reader, overflowed its stack or its row count: each is read
// quickly or refused.
TEST(SheetReader, HostileXlsxReadQuicklyOrRefused)
{
    // 50,000 runs, each inside the one before.
    const QByteArray nested = QByteArray("<r>").repeated(50000) + "<t>x</t>" + QByteArray("</r>").repeated(50000);
    QByteArray numFmts, xfs;
    for (int i = 0; i < 100000; ++i) {
        numFmts += "<numFmt numFmtId=\"" + QByteArray::number(164 + i) + "\" formatCode=\"0.0\"/>";
        xfs += "<xf numFmtId=\"" + QByteArray::number(164 + i) + "\"/>";
    }
    const QByteArray cell = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>2</v></c></row>";
    const struct {
        const char* name;
        QByteArray xlsx;
        SheetReadResult result;
    } cases[] = {
        {"nested shared-string runs", test::MakeXlsx({cell}, "<si>" + nested + "</si>"), SheetReadResult::Damaged},
        {"nested inline runs", test::MakeXlsx({"<row><c t=\"inlineStr\"><is>" + nested + "</is></c></row>"}),
         SheetReadResult::Damaged},
        {"unclosed brackets in a format code",
         test::MakeXlsx({cell}, {},
                        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"" + QByteArray(1600000, '[') +
                            "\"/></numFmts><cellXfs><xf/><xf numFmtId=\"164\"/></cellXfs>"),
         SheetReadResult::Ok},
        {"many formats and styles",
         test::MakeXlsx({cell}, {}, "<numFmts>" + numFmts + "</numFmts><cellXfs>" + xfs + "</cellXfs>"),
         SheetReadResult::Ok},
        {"row numbers at the int limit and past it",
         test::MakeXlsx({"<row r=\"2147483647\"><c><v>1</v></c></row><row><c><v>2</v></c></row>"
                         "<row r=\"9223372036854775807\"/><row><c><v>3</v></c></row>"
                         "<row r=\"-5\"><c><v>4</v></c></row><row r=\"1\"><c><v>5</v></c></row>"}),
         SheetReadResult::Ok},
    };
    for (const auto& c : cases) {
        SheetData s;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(ReadXlsxBytes(c.xlsx, s), c.result) << c.name;
        EXPECT_LT(timer.elapsed(), test::kAtOnceMs) << c.name;
        if (c.result == SheetReadResult::Ok) {
            // Only the row inside the sheet's limits is read; the styled cell is a plain number.
            EXPECT_EQ(s.LastRow(), 1) << c.name;
            EXPECT_EQ(s.Value(1, 1).kind, SheetValueKind::Number) << c.name;
        }
    }
}

// Parts of a few kilobytes that unpack to millions of empty elements, whose trees would take
// 400 MB (a gigabyte at the part size limit), are refused as too large before they are parsed,
// within a bounded address space. A workbook with a table reads in the same.
TEST(SheetReader, PartsOfMillionsOfElementsAreRefusedWithinBoundedMemory)
{
    const QByteArray elements = QByteArray("<a/>").repeated(6 << 20);
    const QByteArray cell = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    const struct {
        const char* name;
        QByteArray xlsx;
        SheetReadResult result;
    } cases[] = {
        {"sheet", test::MakeXlsx({cell + elements}), SheetReadResult::TooLarge},
        {"shared strings", test::MakeXlsx({cell}, "<si><t>a</t></si>" + elements), SheetReadResult::TooLarge},
        {"workbook", test::MakeXlsx({cell}, {}, {}, elements), SheetReadResult::TooLarge},
        {"table", test::UsedRangeC2D3Xlsx(), SheetReadResult::Ok},
    };
    for (const auto& c : cases) {
        EXPECT_LT(c.xlsx.size(), 1 << 20) << c.name;
        EXPECT_TRUE(test::HoldsWithin(test::AddressSpaceInUse() + kReadRoom, [&] {
            SheetData s;
            return ReadXlsxBytes(c.xlsx, s) == c.result;
        })) << c.name;
    }
}

// The bound on a part's tree refuses nothing we import: a sheet of as many cells as we import,
// in the form spreadsheet programs write (each cell with its reference, style and type, each row
// with four attributes), is counted within it; a sheet of 20,000 such cells reads within the
// bounded address space of the refusals above.
TEST(SheetReader, SheetOfAsManyCellsAsWeImportIsWithinTheBound)
{
    QByteArray columns[kMaxSheetColumns];
    for (int c = 0; c < kMaxSheetColumns; ++c)
        columns[c] = c < 26 ? QByteArray(1, char('A' + c)) : QByteArray(1, char('A' + c / 26 - 1)) + char('A' + c % 26);
    auto sheetOf = [&](int rows) {
        QByteArray sheet;
        sheet.reserve(qsizetype(rows) * kMaxSheetColumns * 40);
        for (int r = 1; r <= rows; ++r) {
            const QByteArray n = QByteArray::number(r);
            sheet += "<row r=\"" + n + "\" spans=\"1:256\" ht=\"15\" customHeight=\"1\">";
            for (int c = 0; c < kMaxSheetColumns; ++c)
                sheet.append("<c r=\"")
                    .append(columns[c])
                    .append(n)
                    .append("\" s=\"1\" t=\"s\"><v>")
                    .append(c % 2 ? '1' : '0')
                    .append("</v></c>");
            sheet += "</row>";
        }
        return sheet;
    };
    const QByteArray largest = sheetOf(int(kMaxSheetCells / kMaxSheetColumns));
    EXPECT_LE(CountXmlTree(std::string_view(largest.constData(), std::size_t(largest.size()))).Bytes(),
              kMaxXlsxTreeBytes);

    const QByteArray xlsx = test::MakeXlsx({sheetOf(80)}, "<si><t>even</t></si><si><t>odd</t></si>");
    EXPECT_TRUE(test::HoldsWithin(test::AddressSpaceInUse() + kReadRoom, [&] {
        SheetData s;
        return ReadXlsxBytes(xlsx, s) == SheetReadResult::Ok && s.LastRow() == 80 &&
            s.LastColumn() == kMaxSheetColumns && s.Value(80, kMaxSheetColumns).text == QStringLiteral("odd");
    }));
}

// A dimension record claims the grid the BIFF library allocates. Claims far past the cells the
// file holds are cut to those cells, and to what we import, before the library reads the file,
// within a bounded address space: the workbook of the fixture claiming 65,536 x 256 cells (a
// grid of 268 MB in the library), a sparse sheet whose last cell is IV65536 (cut where it always
// was), the table of shared strings claiming 268 million strings, and grids claimed by sheets we
// do not read and by repeated dimension records.
TEST(SheetReader, XlsClaimsAreCheckedAgainstTheFileWithinBoundedMemory)
{
    const QByteArray dimension = QByteArray("\x00\x02\x0e\x00\x01\x00\x00\x00", 8);
    const QByteArray claim = U32(65536) + U16(2) + U16(256);
    const struct {
        const char* name;
        QByteArray xls;
        int rows, cols;
    } cases[] = {
        {"claimed grid", PatchedFixture(dimension, claim), 3, 4},
        {"sparse sheet",
         PatchedFixture(dimension, claim)
             .replace(QByteArray("\xfd\x00\x0a\x00\x01\x00\x03\x00", 8),
                      QByteArray("\xfd\x00\x0a\x00\xff\xff\xff\x00", 8)),
         int(kMaxSheetCells / 256), 256},
        {"claimed strings", PatchedFixture(QByteArray("\xfc\x00\x1a\x00\x02\x00\x00\x00", 8), U32(1u << 28)), 3, 4},
        {"other sheets", BuildXls(40, {{4096, 256}}), 1, 1},
        {"repeated dimensions", BuildXls(1, std::vector<std::pair<uint32_t, uint16_t>>(40, {4096, 256})), 1, 1},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = WriteTemp(dir, c.name, c.xls);
        EXPECT_TRUE(test::HoldsWithin(test::AddressSpaceInUse() + kReadRoom / 2, [&] {
            SheetData s;
            return ReadWorkbookFirstSheet(path, s) == SheetReadResult::Ok && s.LastRow() == c.rows &&
                s.LastColumn() == c.cols && (c.rows == 1 ? s.Value(1, 1).number == 1 : s.Value(2, 3).number == 2.5) &&
                (c.cols != 4 || s.Value(2, 4).text == QStringLiteral("Text"));
        })) << c.name;
    }
}

// Runs inside runs a few levels deep still give their text; [mm] in a long code is found.
TEST(SheetReader, ShallowRunsAndLateElapsedFormat)
{
    const QByteArray styles = "<numFmts><numFmt numFmtId=\"170\" formatCode=\"[Red][[[0.0 [mm]\"/></numFmts>"
                              "<cellXfs><xf/><xf numFmtId=\"170\"/></cellXfs>";
    SheetData s;
    ASSERT_EQ(ReadXlsxBytes(test::MakeXlsx({"<row><c t=\"s\"><v>0</v></c><c s=\"1\"><v>3</v></c></row>"},
                                           "<si><r><t>a</t><r><t>b</t></r><t>c</t></r><t>d</t></si>", styles),
                            s),
              SheetReadResult::Ok);
    EXPECT_EQ(s.Value(1, 1).text, QStringLiteral("abcd"));
    EXPECT_EQ(s.Value(1, 2).kind, SheetValueKind::Date);
}

TEST(SheetReader, ValueTexts)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        SheetValue value;
        const char* decimal;
        const char* truncated;
    } cases[] = {
        {SheetValue::Num(2.5), "2.5", "2"},
        {SheetValue::Num(12.5), "12.5", "12"},
        {SheetValue::Num(7.0), "7", "7"},
        {SheetValue::Num(-3.9), "-3.9", "-3"},
        {SheetValue::Num(-0.2), "-0.2", "0"},
        {SheetValue::Num(1e-9), "0", "0"},
        {SheetValue::Num(5e9), "5000000000", "5000000000"},
        {SheetValue::Num(-1e20), "-100000000000000000000", "-100000000000000000000"},
        {SheetValue::Num(inf), "", ""},
        {SheetValue::Num(std::nan("")), "", ""},
        {SheetValue::Int(-42), "-42", "-42"},
        {SheetValue::Str(QStringLiteral("2.50")), "2.50", "2.50"},
        {SheetValue::Of(SheetValueKind::Date), "", ""},
        {SheetValue::Of(SheetValueKind::Boolean), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetValueText(c.value, NumberText::Decimal), QString::fromLatin1(c.decimal)) << c.decimal;
        EXPECT_EQ(SheetValueText(c.value, NumberText::Truncated), QString::fromLatin1(c.truncated)) << c.truncated;
    }
}

} // namespace
