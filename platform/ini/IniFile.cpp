#include "platform/ini/IniFile.h"

#include "platform/sys/AppDir.h"
#include "platform/sys/FileUtil.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>

namespace {

// One lock for every INI file of the process: a write reads, changes and replaces the file,
// and two of them must not interleave.
std::mutex& IniMutex()
{
    static std::mutex m;
    return m;
}

struct IniText {
    QStringList lines;    // without line ends
    QString eol = "\r\n"; // the file's own line end, CR LF for new files
    bool finalEol = true; // whether the last line was terminated
    bool utf8Bom = false;
};

QString Decode(const QByteArray& raw, bool& utf8Bom)
{
    utf8Bom = false;
    if (raw.size() >= 2 && uchar(raw[0]) == 0xFF && uchar(raw[1]) == 0xFE)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
    if (raw.startsWith("\xEF\xBB\xBF")) {
        utf8Bom = true;
        return QString::fromUtf8(raw.constData() + 3, raw.size() - 3);
    }
    return QString::fromUtf8(raw);
}

// Reads the file into lines; false when it does not exist or cannot be read.
bool Load(const QString& path, IniText& ini)
{
    QByteArray raw;
    if (!ReadWholeFile(path, raw))
        return false;
    const QString text = Decode(raw, ini.utf8Bom);
    if (text.isEmpty())
        return true;
    ini.eol = text.contains(QLatin1String("\r\n")) || !text.contains('\n') ? "\r\n" : "\n";
    ini.lines = text.split('\n');
    ini.finalEol = text.endsWith('\n');
    if (ini.finalEol)
        ini.lines.removeLast();
    for (QString& l : ini.lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return true;
}

bool Save(const QString& path, const IniText& ini)
{
    QString text = ini.lines.join(ini.eol);
    if (ini.finalEol && !ini.lines.isEmpty())
        text += ini.eol;
    QByteArray raw = ini.utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    raw += text.toUtf8();
    return WriteFileAtomic(path, raw);
}

// The section name of a "[name]" line, or nothing for other lines.
std::optional<QString> SectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith('['))
        return std::nullopt;
    const qsizetype end = t.indexOf(']');
    return (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed();
}

// The key of a "key=value" line (no comment, not a section), or nothing.
std::optional<QString> KeyName(const QString& line, QString* value = nullptr)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('['))
        return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return t.left(eq).trimmed();
}

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The line range [first, end) of the first section named `section` (first is the header line),
// or first = -1.
void FindSection(const IniText& ini, const QString& section, qsizetype& first, qsizetype& end)
{
    first = -1;
    end = ini.lines.size();
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const auto name = SectionName(ini.lines[i]);
        if (!name)
            continue;
        if (first >= 0) {
            end = i;
            return;
        }
        if (Same(*name, section.trimmed()))
            first = i;
    }
}

std::optional<QString> Lookup(const QString& section, const QString& key, const QString& file)
{
    IniText ini;
    {
        std::lock_guard lock(IniMutex());
        if (!Load(ResolveProgramPath(file), ini))
            return std::nullopt;
    }
    qsizetype first, end;
    FindSection(ini, section, first, end);
    if (first < 0)
        return std::nullopt;
    for (qsizetype i = first + 1; i < end; ++i) {
        QString value;
        const auto name = KeyName(ini.lines[i], &value);
        if (name && Same(*name, key.trimmed()))
            return value;
    }
    return std::nullopt;
}

int ParseInt(const QString& v)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        negative = v[i++] == '-';
    long long n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i].unicode() - '0');
        if (n > (long long)INT_MAX + 1)
            n = (long long)INT_MAX + 1;
    }
    n = negative ? -n : n;
    return int(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// Whether the text survives the trip through the UTF-8 file and the line reader: no NUL (the
// end of a text for every private-profile caller) and no half of a surrogate pair (which has no
// UTF-8 form).
bool StoresAsItIs(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull())
            return false;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

// Whether a section and key can be written so that the reader finds them again: a line break
// would split the line, ']' would end the section name early, and a key holding '=' or
// starting like a comment or a section header would read as something else.
bool NamesReadBack(const QString& section, const QString& key)
{
    const QString k = key.trimmed();
    return StoresAsItIs(section) && StoresAsItIs(key) && !section.contains('\r') && !section.contains('\n') &&
        !section.contains(']') && !key.contains('\r') && !key.contains('\n') && !k.isEmpty() && !k.contains('=') &&
        !k.startsWith(';') && !k.startsWith('[');
}

bool Change(const QString& section, const QString& key, const std::optional<QString>& value, const QString& file)
{
    if (!NamesReadBack(section, key) || (value && !StoresAsItIs(*value)))
        return false;
    std::lock_guard lock(IniMutex());
    const QString path = ResolveProgramPath(file);
    IniText ini;
    const bool existed = Load(path, ini);
    if (!existed && FileExists(path))
        return false; // there but unreadable: never replace what we could not read
    qsizetype first, end;
    FindSection(ini, section, first, end);
    const QString line = key.trimmed() + '=' + (value ? *value : QString());

    if (!value) {
        if (first < 0)
            return true;
        bool removed = false;
        for (qsizetype i = end - 1; i > first; --i) {
            const auto name = KeyName(ini.lines[i]);
            if (name && Same(*name, key.trimmed())) {
                ini.lines.removeAt(i);
                removed = true;
            }
        }
        return !removed || Save(path, ini);
    }

    if (first < 0) {
        ini.lines.append('[' + section.trimmed() + ']');
        ini.lines.append(line);
        ini.finalEol = true;
        return Save(path, ini);
    }
    for (qsizetype i = first + 1; i < end; ++i) {
        const auto name = KeyName(ini.lines[i]);
        if (name && Same(*name, key.trimmed())) {
            ini.lines[i] = line;
            return Save(path, ini);
        }
    }
    // A new key goes after the last non-blank line of the section.
    qsizetype at = end;
    while (at > first + 1 && ini.lines[at - 1].trimmed().isEmpty())
        --at;
    ini.lines.insert(at, line);
    if (at == ini.lines.size() - 1)
        ini.finalEol = true;
    return Save(path, ini);
}

} // namespace

QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue, const QString& file)
{
    return Lookup(section, key, file).value_or(defaultValue);
}

QString ReadIniString(const QString& section, const QString& key, const QString& file)
{
    QString v = ReadIniValue(section, key, QString(), file);
    if (v.size() > kIniMaxText) {
        v.truncate(kIniMaxText);
        if (v.back().isHighSurrogate())
            v.chop(1);
    }
    return v;
}

int ReadIniInt(const QString& section, const QString& key, const QString& file)
{
    return ReadIniIntDefault(section, key, 0, file);
}

int ReadIniIntDefault(const QString& section, const QString& key, int defaultValue, const QString& file)
{
    const auto v = Lookup(section, key, file);
    return v ? ParseInt(*v) : defaultValue;
}

bool WriteIniString(const QString& section, const QString& key, const QString& value, const QString& file)
{
    // A line break in a value would turn the rest into lines of their own.
    QString v = value;
    v.replace('\r', ' ').replace('\n', ' ');
    return Change(section, key, v, file);
}

bool WriteIniInt(const QString& section, const QString& key, int value, const QString& file)
{
    return WriteIniString(section, key, QString::number(value), file);
}

bool DeleteIniKey(const QString& section, const QString& key, const QString& file)
{
    return Change(section, key, std::nullopt, file);
}
