/*
 * Maps tools-menu commands to desktop programs. Each command has an ordered list of candidates,
 * and Resolve takes the first one that findExecutable locates. Fixed arguments are split off after
 * '|'. The helper command has no kTools entry, so IsToolAvailable and StartTool handle it
 * separately through the program folder, and FindToolProgram returns empty for it.
 */
#include "app/ExternalTools.h"

#include "app/MainIds.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/ProgramLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <initializer_list>

namespace {

// One tools command and its candidates in order of preference.
struct ToolEntry {
    UINT command;
    std::initializer_list<const char*> candidates; // first installed wins; arguments after '|'
};

// The desktop programs that take the place of the office programs, the paint program and the
// plain and rich text editors.
const ToolEntry kTools[] = {
    {cmd::kToolWord, {"lowriter", "libreoffice|--writer", "abiword"}},
    {cmd::kToolExcel, {"localc", "libreoffice|--calc", "gnumeric"}},
    {cmd::kToolPowerPoint, {"loimpress", "libreoffice|--impress"}},
    {cmd::kToolPaint, {"kolourpaint", "pinta", "mtpaint", "gimp"}},
    {cmd::kToolNotepad, {"gnome-text-editor", "gedit", "mousepad", "kwrite", "xed", "pluma", "leafpad"}},
    {cmd::kToolWordPad, {"lowriter", "libreoffice|--writer", "abiword", "ted"}},
};

// Linear search of kTools; null for any command not listed, the helper included.
const ToolEntry* FindEntry(UINT command)
{
    for (const auto& e : kTools)
        if (e.command == command)
            return &e;
    return nullptr;
}

// The program and its fixed arguments of the first installed candidate.
bool Resolve(UINT command, QString& program, QStringList& args)
{
    const ToolEntry* e = FindEntry(command);
    if (!e)
        return false;
    // "libreoffice|--writer" splits into program "libreoffice" and arguments ["--writer"]; a plain
    // name gives no arguments.
    for (const char* c : e->candidates) {
        const QStringList parts = QString::fromLatin1(c).split('|');
        // findExecutable searches the executable path; an empty result means this candidate is
        // absent, and the next one is tried.
        const QString path = QStandardPaths::findExecutable(parts.first());
        if (!path.isEmpty()) {
            program = path;
            args = parts.mid(1);
            return true;
        }
    }
    return false;
}

} // namespace

bool IsToolCommand(UINT command)
{
    // The helper has no kTools entry, so it is matched on its own.
    return command == cmd::kToolHelper || FindEntry(command) != nullptr;
}

QString FindToolProgram(UINT command)
{
    QString program;
    QStringList args;
    return Resolve(command, program, args) ? program : QString();
}

QString ProgramFolderExecutable(const QString& name)
{
    const QString path = ResolveProgramPath(name);
    const QFileInfo info(path);
    // Both checks must pass: a directory or a non-executable file gives an empty string.
    return info.isFile() && info.isExecutable() ? path : QString();
}

bool IsToolAvailable(UINT command)
{
    if (command == cmd::kToolHelper)
        return !ProgramFolderExecutable(QString::fromLatin1(kHelperProgram)).isEmpty();
    return !FindToolProgram(command).isEmpty();
}

bool StartTool(UINT command)
{
    if (command == cmd::kToolHelper)
        return StartProgramFromAppDir(QString::fromLatin1(kHelperProgram));
    QString program;
    QStringList args;
    if (!Resolve(command, program, args))
        return false;
    // The program is started without waiting for it; false when it cannot be started.
    return QProcess::startDetached(program, args);
}
