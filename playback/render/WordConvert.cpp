#include "playback/render/WordConvert.h"

#include "platform/sys/FileUtil.h"
#include "platform/sys/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace vx {

WordConvertResult ConvertWordDocument(const QString& documentPath, const QString& rtfPath,
                                      const WordConverter& converter)
{
    // An old conversion must not pass for the new one.
    if (QFileInfo::exists(rtfPath) && !QFile::remove(rtfPath))
        return WordConvertResult::Failed;

    QTemporaryDir work;
    if (!work.isValid())
        return WordConvertResult::Failed;
    const QDir dir(work.path());
    if (!dir.mkpath(QStringLiteral("profile")) || !dir.mkpath(QStringLiteral("out")))
        return WordConvertResult::Failed;
    // The converter sees a copy with a plain name: nothing in the user's file name can read as
    // one of its options, and the output's name is known.
    const QString suffix = QFileInfo(documentPath).suffix().toLower();
    const QString input =
        dir.filePath(QStringLiteral("document.") + (suffix.isEmpty() ? QStringLiteral("doc") : suffix));
    // Only a regular local file is copied (a device or a FIFO would never end).
    QByteArray document;
    if (!ReadRegularFile(documentPath, document, kMaxWholeMediaFileBytes) || !WriteFileAtomic(input, document))
        return WordConvertResult::Failed;

    QStringList args = converter.extraArguments;
    args << QStringLiteral("-env:UserInstallation=") +
            QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded)
         << QStringLiteral("--headless") << QStringLiteral("--norestore") << QStringLiteral("--nologo")
         << QStringLiteral("--convert-to") << QStringLiteral("rtf") << QStringLiteral("--outdir")
         << dir.filePath(QStringLiteral("out")) << input;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // The converter starts helpers of its own: it runs in a process group of its own, so that
    // at the time limit the whole group goes, not just the first process.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(converter.program, args);
    if (!process.waitForStarted(10000))
        return WordConvertResult::NotStarted;
    if (!process.waitForFinished(converter.timeoutMs)) {
        const qint64 pid = process.processId();
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        process.waitForFinished(5000);
        return WordConvertResult::TimedOut;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return WordConvertResult::Failed;

    QByteArray rtf;
    if (!ReadRegularFile(dir.filePath(QStringLiteral("out/document.rtf")), rtf, kMaxWholeMediaFileBytes))
        return WordConvertResult::BadOutput;
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return WordConvertResult::BadOutput;
    if (!WriteFileAtomic(rtfPath, rtf))
        return WordConvertResult::Failed;
    return WordConvertResult::Ok;
}

} // namespace vx
