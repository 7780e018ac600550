// Builds small .xlsx workbooks in tests: a zip of the parts given, with the package and
// workbook relationships written for one or more sheets.
#pragma once

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <map>
#include <string>
#include <vector>

namespace vx::test {

// The zip of the parts, name -> content; `stored` leaves them uncompressed.
inline QByteArray ZipParts(const std::map<std::string, QByteArray>& parts, bool stored = false)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    std::vector<QByteArray> keep;
    for (const auto& [name, content] : parts) {
        keep.push_back(content);
        zip_source_t* s = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t index = zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
        if (stored && index >= 0)
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_source_keep(src);
    zip_close(z);
    QByteArray out;
    if (zip_source_open(src) == 0) {
        char buf[65536];
        zip_int64_t n;
        while ((n = zip_source_read(src, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_source_close(src);
    }
    zip_source_free(src);
    zip_error_fini(&error);
    return out;
}

// A workbook whose sheets (in workbook order) have the given sheetData contents; optional
// shared strings (<si> elements) and styles part, and elements of the workbook part after its
// list of sheets.
inline QByteArray MakeXlsx(const std::vector<QByteArray>& sheetData, const QByteArray& sharedStrings = {},
                           const QByteArray& styles = {}, const QByteArray& workbookTail = {})
{
    std::map<std::string, QByteArray> parts;
    parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    QByteArray sheets, rels;
    // Sheet parts are numbered backwards, so the first sheet is not simply sheet1.xml.
    for (std::size_t i = 0; i < sheetData.size(); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        const QByteArray file = QByteArray::number(qulonglong(sheetData.size() - i));
        sheets += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rIdS" + n + "\"/>";
        rels += "<Relationship Id=\"rIdS" + n +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet" +
            file + ".xml\"/>";
        parts["xl/worksheets/sheet" + file.toStdString() + ".xml"] =
            "<?xml version=\"1.0\"?><worksheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
            sheetData[i] + "</sheetData></worksheet>";
    }
    if (!sharedStrings.isEmpty()) {
        rels += "<Relationship Id=\"rIdSS\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                "Target=\"sharedStrings.xml\"/>";
        parts["xl/sharedStrings.xml"] =
            "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
            sharedStrings + "</sst>";
    }
    if (!styles.isEmpty()) {
        rels += "<Relationship Id=\"rIdST\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"/xl/styles.xml\"/>";
        parts["xl/styles.xml"] =
            "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
            styles + "</styleSheet>";
    }
    parts["xl/workbook.xml"] =
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
        sheets + "</sheets>" + workbookTail + "</workbook>";
    parts["xl/_rels/workbook.xml.rels"] = "<?xml version=\"1.0\"?><Relationships "
                                          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
        rels + "</Relationships>";
    return ZipParts(parts);
}

// The C2:D3 sheet of the import tests: C2 2.5, D2 a shared string, C3 a date, D3 TRUE, and a
// styled empty cell; a second sheet that must not be read.
inline QByteArray UsedRangeC2D3Xlsx()
{
    return MakeXlsx({"<row r=\"2\"><c r=\"C2\"><v>2.5</v></c><c r=\"D2\" t=\"s\"><v>1</v></c></row>"
                     "<row r=\"3\"><c r=\"C3\" s=\"1\"><v>45352</v></c><c r=\"D3\" t=\"b\"><v>1</v></c></row>",
                     "<row r=\"9\"><c r=\"J9\" t=\"inlineStr\"><is><t>not read</t></is></c></row>"},
                    "<si><t>zero</t></si><si><r><t>Te</t></r><r><t>xt</t></r></si>",
                    "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>");
}

} // namespace vx::test
