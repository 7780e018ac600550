// Feeds arbitrary bytes to the project reader, as both kinds of file, into a private program
// folder.
#include "program/ProgramFile.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const QString& FuzzFolder()
{
    static const QString root = [] {
        std::string pattern = (QDir::tempPath() + QStringLiteral("/vx-fuzz-project-XXXXXX")).toStdString();
        const char* made = mkdtemp(pattern.data());
        return made ? QString::fromLocal8Bit(made) : QDir::tempPath();
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (vx::ProgramFileKind kind : {vx::ProgramFileKind::Project, vx::ProgramFileKind::Exported}) {
        vx::ProgramTree tree{vx::ProgramFolder(FuzzFolder())};
        if (vx::LoadProjectFromBytes(tree, bytes, kind))
            (void)vx::WriteProgramFile(tree);
    }
    return 0;
}
