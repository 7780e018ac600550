/*
 * Builds the pieces of freedesktop desktop entries: XDG base folders read from the environment,
 * file ids made from display names, and escaped Exec= arguments and values. QuoteExecArg passes
 * its quoted result through EscapeDesktopValue, so every backslash it adds is doubled once more.
 */
#include "platform/sys/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString XdgDir(const char* var, const char* fallback)
{
    const QString v = qEnvironmentVariable(var);
    // An empty or relative value is ignored, and the fallback is taken under the home folder.
    if (!v.isEmpty() && QFileInfo(v).isAbsolute())
        return QDir::cleanPath(v);
    return QDir::homePath() + '/' + fallback;
}
} // namespace

QString XdgConfigHome()
{
    return XdgDir("XDG_CONFIG_HOME", ".config");
}
QString XdgDataHome()
{
    return XdgDir("XDG_DATA_HOME", ".local/share");
}

QString DesktopId(const QString& name)
{
    QString id;
    for (QChar c : name.toLower()) {
        // Each run of other characters collapses into one '-'. "My App!" becomes "my-app-" here
        // and "my-app" after trimming.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_')
            id += c;
        else if (!id.endsWith('-'))
            id += '-';
    }
    // Leading dots are removed as well, so the resulting file name never starts with '.'. A name
    // with no usable character becomes "entry".
    while (id.startsWith('-') || id.startsWith('.'))
        id.remove(0, 1);
    while (id.endsWith('-'))
        id.chop(1);
    return id.isEmpty() ? QStringLiteral("entry") : id;
}

QString QuoteExecArg(const QString& arg)
{
    // Inside double quotes '"', '`', '$' and '\' take a backslash; '%' is doubled. The whole
    // value is then escaped once more as a desktop string (backslash doubled).
    QString q = "\"";
    for (QChar c : arg) {
        // A path a$b becomes "a\$b" inside the quotes, and then a\\$b after EscapeDesktopValue
        // doubles the backslash.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            q += '\\';
        if (c == '%')
            q += '%';
        q += c;
    }
    q += '"';
    return EscapeDesktopValue(q);
}

QString EscapeDesktopValue(const QString& value)
{
    QString v;
    for (QChar c : value) {
        if (c == '\\')
            v += "\\\\";
        else if (c == '\n')
            v += "\\n";
        else if (c == '\r')
            v += "\\r";
        else if (c == '\t')
            v += "\\t";
        else
            v += c;
    }
    return v;
}
