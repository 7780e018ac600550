// The .xlsx reader on the XML of its parts. The input is the text of up to four parts, each
// after the one before behind a line "--part--": the first sheet, the shared strings, the
// styles and the workbook. The harness puts them in a workbook of its own (stored, with correct
// checksums and every relationship in place), so each input reaches the part readers instead
// of failing in the zip layer; a part left out gets a plain default.
#include "platform/sheet/XlsxReader.h"
#include "tests/support/XlsxBuilder.h"

#include <cstddef>
#include <cstdint>

namespace {

const QByteArray kSeparator = "\n--part--\n";

const QByteArray kDefaultWorkbook =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"S\" sheetId=\"1\" r:id=\"rIdS1\"/></sheets></workbook>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray parts[4];
    qsizetype from = 0;
    for (int i = 0; i < 4; ++i) {
        const qsizetype at = i < 3 ? input.indexOf(kSeparator, from) : -1;
        parts[i] = input.mid(from, at < 0 ? -1 : at - from);
        if (at < 0)
            break;
        from = at + kSeparator.size();
    }
    std::map<std::string, QByteArray> zip;
    zip["[Content_Types].xml"] = "<?xml version=\"1.0\"?><Types/>";
    zip["_rels/.rels"] = "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" "
                         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                         "Target=\"xl/workbook.xml\"/></Relationships>";
    zip["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\"?><Relationships>"
        "<Relationship Id=\"rIdS1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rIdSS\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rIdST\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "</Relationships>";
    zip["xl/worksheets/sheet1.xml"] = parts[0].isEmpty() ? QByteArray("<worksheet><sheetData/></worksheet>") : parts[0];
    zip["xl/sharedStrings.xml"] = parts[1].isEmpty() ? QByteArray("<sst/>") : parts[1];
    zip["xl/styles.xml"] = parts[2].isEmpty() ? QByteArray("<styleSheet/>") : parts[2];
    zip["xl/workbook.xml"] = parts[3].isEmpty() ? kDefaultWorkbook : parts[3];
    vx::SheetData sheet;
    vx::ReadXlsxBytes(vx::test::ZipParts(zip, true), sheet);
    return 0;
}
