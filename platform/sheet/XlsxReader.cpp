#include "platform/sheet/XlsxReader.h"

#include "platform/sys/RegularFile.h"

#include <QFile>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace vx {

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

enum class PartRead { Ok, Missing, TooLarge, Damaged };

PartRead ReadPart(zip_t* z, const QString& name, QByteArray& out)
{
    const QByteArray n = name.toUtf8();
    const zip_int64_t index = zip_name_locate(z, n.constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return PartRead::Missing;
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(index), 0);
    if (!f)
        return PartRead::Damaged;
    out.clear();
    char buf[65536];
    PartRead result = PartRead::Ok;
    for (;;) {
        const zip_int64_t got = zip_fread(f, buf, sizeof buf);
        if (got < 0) {
            result = PartRead::Damaged;
            break;
        }
        if (got == 0)
            break;
        if (out.size() + got > kMaxXlsxPartBytes) {
            result = PartRead::TooLarge;
            break;
        }
        out.append(buf, qsizetype(got));
    }
    zip_fclose(f);
    return result;
}

// Reads and parses a part: Ok, or the failure to report (`missing` for a part not there).
SheetReadResult LoadXmlPart(zip_t* z, const QString& name, pugi::xml_document& doc, SheetReadResult missing)
{
    QByteArray bytes;
    switch (ReadPart(z, name, bytes)) {
    case PartRead::Ok:
        break;
    case PartRead::Missing:
        return missing;
    case PartRead::TooLarge:
        return SheetReadResult::TooLarge;
    case PartRead::Damaged:
        return SheetReadResult::Damaged;
    }
    switch (LoadXmlWithin(doc, std::string_view(bytes.constData(), std::size_t(bytes.size())), kMaxXlsxTreeBytes)) {
    case XmlLoad::Ok:
        return SheetReadResult::Ok;
    case XmlLoad::TooLarge:
        return SheetReadResult::TooLarge;
    case XmlLoad::Malformed:
        break;
    }
    return SheetReadResult::Damaged;
}

// Element names with or without a namespace prefix.
const char* LocalName(const pugi::xml_node& n)
{
    const char* name = n.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& n, const char* local)
{
    return std::strcmp(LocalName(n), local) == 0;
}

pugi::xml_node Child(const pugi::xml_node& parent, const char* local)
{
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element && Is(c, local))
            return c;
    return {};
}

// An attribute by its local name ("r:id" matches "id" when asked with the prefix dropped).
pugi::xml_attribute Attr(const pugi::xml_node& n, const char* local)
{
    for (pugi::xml_attribute a : n.attributes()) {
        const char* name = a.name();
        const char* colon = std::strrchr(name, ':');
        if (std::strcmp(colon ? colon + 1 : name, local) == 0)
            return a;
    }
    return {};
}

// Runs do not nest in a well-formed part; deeper nesting than this refuses the workbook.
constexpr int kMaxRunDepth = 16;

// Concatenated text of the <t> elements below `n`, phonetic runs left out; false when runs nest
// deeper than kMaxRunDepth. Walks the tree without recursion.
bool RunText(const pugi::xml_node& n, QString& text)
{
    text.clear();
    int depth = 0;
    pugi::xml_node c = n.first_child();
    while (c) {
        if (c.type() == pugi::node_element && Is(c, "t")) {
            text += QString::fromUtf8(c.text().get());
        } else if (c.type() == pugi::node_element && Is(c, "r") && c.first_child()) {
            if (++depth > kMaxRunDepth)
                return false;
            c = c.first_child();
            continue;
        }
        // Next node: the sibling, or the sibling of the nearest run we are inside.
        while (!c.next_sibling() && depth > 0) {
            c = c.parent();
            --depth;
        }
        c = c.next_sibling();
    }
    return true;
}

// Folder part of a part name, with the trailing slash ("xl/workbook.xml" -> "xl/").
QString FolderOf(const QString& part)
{
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target resolved against the folder of its source part.
QString ResolveTarget(const QString& folder, const QString& target)
{
    QStringList parts = (target.startsWith(u'/') ? target.mid(1) : folder + target).split(u'/');
    QStringList out;
    for (const QString& p : parts) {
        if (p == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
        } else if (!p.isEmpty() && p != QLatin1String("."))
            out.append(p);
    }
    return out.join(u'/');
}

struct Relationship {
    QString id, type, target;
};

std::vector<Relationship> ReadRelationships(zip_t* z, const QString& relsPart)
{
    std::vector<Relationship> rels;
    pugi::xml_document doc;
    if (LoadXmlPart(z, relsPart, doc, SheetReadResult::Damaged) != SheetReadResult::Ok)
        return rels;
    for (pugi::xml_node r : doc.document_element().children())
        if (r.type() == pugi::node_element && Is(r, "Relationship"))
            rels.push_back({QString::fromUtf8(r.attribute("Id").value()),
                            QString::fromUtf8(r.attribute("Type").value()),
                            QString::fromUtf8(r.attribute("Target").value())});
    return rels;
}

QString RelsPartOf(const QString& part)
{
    return FolderOf(part) + QStringLiteral("_rels/") + part.mid(FolderOf(part).size()) + QStringLiteral(".rels");
}

QString TargetOfType(const std::vector<Relationship>& rels, const QString& folder, const char* typeSuffix)
{
    for (const Relationship& r : rels)
        if (r.type.endsWith(QLatin1String(typeSuffix)))
            return ResolveTarget(folder, r.target);
    return QString();
}

// True for a number format code that shows dates or times: one of the letters d, m, y, h, s
// outside quoted text, escapes and bracketed colours or conditions. One pass over the code:
// the position of the next ']' is found once and kept until the scan passes it.
bool IsDateFormatCode(const QString& code)
{
    bool quoted = false;
    int bracket = 0;
    qsizetype close = -1; // next ']' at or after the scan position; code.size() for none
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            continue;
        }
        if (c == u'"') {
            quoted = true;
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            if (close < i) {
                close = code.indexOf(u']', i);
                if (close < 0)
                    close = code.size();
            }
            // [h], [mm], [ss]: elapsed times. The check stops at the first other letter.
            if (close < code.size() && close > i + 1) {
                const QChar first = code[i + 1].toLower();
                if (first == u'h' || first == u'm' || first == u's') {
                    qsizetype j = i + 2;
                    while (j < close && code[j].toLower() == first)
                        ++j;
                    if (j == close)
                        return true;
                }
            }
            ++bracket;
            continue;
        }
        if (c == u']') {
            if (bracket)
                --bracket;
            continue;
        }
        if (bracket)
            continue;
        switch (c.toLower().unicode()) {
        case u'd':
        case u'm':
        case u'y':
        case u'h':
        case u's':
            return true;
        default:
            break;
        }
    }
    return false;
}

bool IsBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// For every cell style (xf) index, whether it shows numbers as dates.
std::vector<bool> ReadDateStyles(zip_t* z, const QString& stylesPart)
{
    std::vector<bool> dates;
    pugi::xml_document doc;
    if (stylesPart.isEmpty() || LoadXmlPart(z, stylesPart, doc, SheetReadResult::Damaged) != SheetReadResult::Ok)
        return dates;
    const pugi::xml_node root = doc.document_element();
    // Custom formats by id; a later format of the same id wins.
    std::unordered_map<int, bool> custom;
    for (pugi::xml_node f : Child(root, "numFmts").children())
        if (f.type() == pugi::node_element && Is(f, "numFmt"))
            custom[f.attribute("numFmtId").as_int(-1)] =
                IsDateFormatCode(QString::fromUtf8(f.attribute("formatCode").value()));
    for (pugi::xml_node xf : Child(root, "cellXfs").children()) {
        if (xf.type() != pugi::node_element || !Is(xf, "xf"))
            continue;
        const int id = xf.attribute("numFmtId").as_int(0);
        const auto found = custom.find(id);
        dates.push_back(found != custom.end() ? found->second : IsBuiltInDateFormat(id));
    }
    return dates;
}

// "AB12" -> column 28, row 12; false for anything else.
bool ParseCellRef(const char* ref, int& row, int& col)
{
    long long c = 0, r = 0;
    const char* p = ref;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        c = c * 26 + ((*p | 0x20) - 'a' + 1);
        if (c > (1 << 20))
            return false;
        ++p;
    }
    if (p == ref || *p < '0' || *p > '9')
        return false;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > (1 << 24))
            return false;
        ++p;
    }
    if (*p || r < 1)
        return false;
    row = int(r);
    col = int(c);
    return true;
}

// The value of a cell that is not an inline string.
SheetValue CellNumberValue(const pugi::xml_node& c, std::string_view type, const std::vector<QString>& shared,
                           const std::vector<bool>& dateStyles)
{
    const pugi::xml_node v = Child(c, "v");
    if (!v)
        return SheetValue();
    const char* text = v.text().get();
    if (type == "s") {
        const long long i = v.text().as_llong(-1);
        return i >= 0 && i < (long long)shared.size() ? SheetValue::Str(shared[std::size_t(i)])
                                                      : SheetValue::Of(SheetValueKind::Error);
    }
    if (type == "str")
        return SheetValue::Str(QString::fromUtf8(text));
    if (type == "b") {
        SheetValue b = SheetValue::Of(SheetValueKind::Boolean);
        b.number = std::strcmp(text, "1") == 0 ? 1 : 0;
        return b;
    }
    if (type == "e")
        return SheetValue::Of(SheetValueKind::Error);
    if (type == "d")
        return SheetValue::Of(SheetValueKind::Date);
    bool ok = false;
    const double number = QByteArray(text).trimmed().toDouble(&ok);
    if (!ok)
        return SheetValue::Of(SheetValueKind::Error);
    const long long style = c.attribute("s").as_llong(0);
    if (style >= 0 && style < (long long)dateStyles.size() && dateStyles[std::size_t(style)]) {
        SheetValue d = SheetValue::Of(SheetValueKind::Date);
        d.number = number;
        return d;
    }
    return SheetValue::Num(number);
}

// The value of a cell; false for an inline string whose runs nest too deep.
bool CellValue(const pugi::xml_node& c, const std::vector<QString>& shared, const std::vector<bool>& dateStyles,
               SheetValue& out)
{
    const std::string_view type = c.attribute("t").value();
    if (type == "inlineStr") {
        QString text;
        if (!RunText(Child(c, "is"), text))
            return false;
        out = SheetValue::Str(std::move(text));
        return true;
    }
    out = CellNumberValue(c, type, shared, dateStyles);
    return true;
}

SheetReadResult ReadWorkbook(zip_t* z, SheetData& out)
{
    // The workbook part, named by the package's relationships.
    QString workbook = TargetOfType(ReadRelationships(z, QStringLiteral("_rels/.rels")), QString(), "/officeDocument");
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");
    // The relationship id of the first sheet in the workbook's order; the workbook's tree goes
    // before the other parts are parsed.
    QString id;
    {
        pugi::xml_document wb;
        if (const SheetReadResult r = LoadXmlPart(z, workbook, wb, SheetReadResult::NotAWorkbook);
            r != SheetReadResult::Ok)
            return r;
        const pugi::xml_node firstSheet = Child(Child(wb.document_element(), "sheets"), "sheet");
        if (!firstSheet)
            return SheetReadResult::NotAWorkbook;
        id = QString::fromUtf8(Attr(firstSheet, "id").value());
    }
    const QString folder = FolderOf(workbook);
    const std::vector<Relationship> rels = ReadRelationships(z, RelsPartOf(workbook));
    QString sheetPart;
    for (const Relationship& r : rels)
        if (r.id == id)
            sheetPart = ResolveTarget(folder, r.target);
    if (sheetPart.isEmpty())
        return SheetReadResult::Damaged;

    std::vector<QString> shared;
    QString sharedPart = TargetOfType(rels, folder, "/sharedStrings");
    if (!sharedPart.isEmpty()) {
        // A shared-string part that is missing or damaged leaves the strings out, not the sheet.
        pugi::xml_document sdoc;
        const SheetReadResult r = LoadXmlPart(z, sharedPart, sdoc, SheetReadResult::Damaged);
        if (r == SheetReadResult::TooLarge)
            return r;
        if (r == SheetReadResult::Ok)
            for (pugi::xml_node si : sdoc.document_element().children())
                if (si.type() == pugi::node_element && Is(si, "si")) {
                    QString text;
                    if (!RunText(si, text))
                        return SheetReadResult::Damaged;
                    shared.push_back(std::move(text));
                }
    }
    const std::vector<bool> dateStyles = ReadDateStyles(z, TargetOfType(rels, folder, "/styles"));

    pugi::xml_document sheet;
    if (const SheetReadResult r = LoadXmlPart(z, sheetPart, sheet, SheetReadResult::Damaged); r != SheetReadResult::Ok)
        return r;
    SheetData data;
    // Row numbers from the file are counted in 64 bits and kept at most one past the last row we
    // import, so counting on from any number cannot overflow; rows outside the sheet are left out.
    long long rowNumber = 0;
    for (pugi::xml_node row : Child(sheet.document_element(), "sheetData").children()) {
        if (row.type() != pugi::node_element || !Is(row, "row"))
            continue;
        rowNumber = row.attribute("r") ? row.attribute("r").as_llong(rowNumber + 1) : rowNumber + 1;
        if (rowNumber < 1 || rowNumber > kMaxSheetRows) {
            rowNumber = std::clamp<long long>(rowNumber, 0, kMaxSheetRows + 1LL);
            continue;
        }
        int colNumber = 0;
        for (pugi::xml_node c : row.children()) {
            if (c.type() != pugi::node_element || !Is(c, "c"))
                continue;
            int r = int(rowNumber), col = colNumber + 1;
            if (c.attribute("r") && !ParseCellRef(c.attribute("r").value(), r, col))
                continue;
            colNumber = col;
            SheetValue value;
            if (!CellValue(c, shared, dateStyles, value))
                return SheetReadResult::Damaged;
            data.Set(r, col, std::move(value));
        }
    }
    data.CapUsedRange();
    out = std::move(data);
    return SheetReadResult::Ok;
}

} // namespace

SheetReadResult ReadXlsxFile(const QString& path, SheetData& out)
{
    // Only a regular file is read; the zip reader takes over the descriptor checked here.
    const int fd = OpenRegularFileDescriptor(path);
    if (fd < 0)
        return SheetReadResult::CannotOpen;
    int error = 0;
    ZipPtr z(zip_fdopen(fd, ZIP_RDONLY, &error));
    if (!z) {
        ::close(fd);
        return error == ZIP_ER_OPEN || error == ZIP_ER_READ ? SheetReadResult::CannotOpen
                                                            : SheetReadResult::NotAWorkbook;
    }
    return ReadWorkbook(z.get(), out);
}

SheetReadResult ReadXlsxBytes(const QByteArray& bytes, SheetData& out)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!src)
        return SheetReadResult::Damaged;
    zip_error_init(&error);
    ZipPtr z(zip_open_from_source(src, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!z) {
        zip_source_free(src);
        return SheetReadResult::NotAWorkbook;
    }
    return ReadWorkbook(z.get(), out);
}

} // namespace vx
