// Registers the program's file types (.mzxx, .lpgm) for the current user, as the program does
// at its first start, pointing them at this program folder (a moved build is followed): MIME types, their icons, and a
// desktop entry that opens such files with the program. Writes only into the user's own XDG folders; needs no root.
//
//   vexalo_filetypes <program folder>
#include "platform/sys/FileTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexalo_filetypes <program folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + '/';
    const QString program = folder + QStringLiteral("Vexalo");
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "vexalo_filetypes: no program at %s\n", qPrintable(program));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the icon files are read through the image plugins
    return RegisterProgramFileTypes(program, folder, false) ? 0 : 1;
}
