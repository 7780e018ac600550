#include "platform/gdi/FontAliases.h"

#include <fontconfig/fontconfig.h>

#include "platform/sys/FileUtil.h"

#include <QXmlStreamReader>

#include <mutex>

namespace vx {

namespace {

std::mutex g_aliasLock;
QStringList g_aliases;

// The first <family> of every <alias>: the face the alias stands for.
QStringList AliasNames(const QByteArray& xml)
{
    QStringList names;
    QXmlStreamReader r(xml);
    bool inAlias = false, named = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("alias")) {
            inAlias = true;
            named = false;
        } else if (r.isEndElement() && r.name() == QLatin1String("alias")) {
            inAlias = false;
        } else if (r.isStartElement() && r.name() == QLatin1String("family") && inAlias && !named) {
            const QString name = r.readElementText().trimmed();
            named = true;
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        } else if (r.isStartElement() && inAlias && r.name() != QLatin1String("family")) {
            named = true; // <prefer>, <accept>, <default>: the alias's own name came first
        }
    }
    return names;
}

} // namespace

bool LoadFontAliases(const QString& file)
{
    QByteArray xml;
    if (!ReadWholeFile(file, xml))
        return false;
    FcConfig* config = FcConfigGetCurrent(); // loads the system set-up first
    // The text read here is the one parsed: the file is not opened a second time by name.
    if (!config || !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.constData()), FcTrue))
        return false;
    const std::lock_guard lock(g_aliasLock);
    for (const QString& name : AliasNames(xml))
        if (!g_aliases.contains(name))
            g_aliases << name;
    return true;
}

QStringList FontAliasFamilies()
{
    const std::lock_guard lock(g_aliasLock);
    return g_aliases;
}

} // namespace vx
