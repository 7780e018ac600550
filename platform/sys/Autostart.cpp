/*
 * Builds the login entry's path from the user config folder and a desktop id made from the name.
 * Writing stores a fixed desktop-entry text, with the name escaped and the program quoted for
 * Exec. Removing deletes that file.
 */
#include "platform/sys/Autostart.h"

#include "platform/sys/DesktopEntry.h"
#include "platform/sys/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString AutostartEntryPath(const QString& name)
{
    return XdgConfigHome() + "/autostart/" + DesktopId(name) + ".desktop";
}

bool WriteAutostartEntry(const QString& name, const QString& program)
{
    const QString path = AutostartEntryPath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString text = "[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=" +
        EscapeDesktopValue(name) +
        "\n"
        "Exec=" +
        QuoteExecArg(program) +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    return WriteFileAtomic(path, text.toUtf8());
}

bool RemoveAutostartEntry(const QString& name)
{
    const QString path = AutostartEntryPath(name);
    QFile::remove(path);
    // Success is judged by the file being absent afterwards, whatever remove returned.
    return !QFileInfo::exists(path);
}
