// Feeds arbitrary bytes to the project reader, as both kinds of file, into a private program
// folder.
#include "platform/sys/Guid.h"
#include "program/ModelWalks.h"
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

// New GUIDs (for items whose GUID a file repeats or lacks) come from a counter here instead of
// the kernel's random source, so that a run over the same inputs takes the same paths.
QString NewGuidString()
{
    static unsigned long long next = 0;
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(++next, 12, 16, QLatin1Char('0')).toUpper();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (vx::ProgramFileKind kind : {vx::ProgramFileKind::Project, vx::ProgramFileKind::Exported}) {
        vx::ProgramTree tree{vx::ProgramFolder(FuzzFolder())};
        if (vx::LoadProjectFromBytes(tree, bytes, kind)) {
            (void)vx::WriteProgramFile(tree);
            // Whatever the file held, the walks over it stay within their arithmetic.
            vx::PlayList list;
            vx::BuildPlayList(tree, list);
            (void)vx::ComputePlayTimes(list, 30);
            (void)vx::ComputePlayTimes(list, 0);
            for (const auto& program : tree.Root().Children())
                for (const auto& area : program->Children())
                    (void)area->Image();
        }
    }
    // Unpacked contents are not kept from one input to the next.
    QDir(vx::ProgramFolder(FuzzFolder()).UserDataDir()).removeRecursively();
    return 0;
}
