// Writes the data files the program folder is delivered with, all drawn or computed here:
//
//   shipped_data <output folder>
//
//   data/background/1..65        looping GIF backgrounds (tiled over an area)
//   data/src/par/0..14.png       particle sprites; .bmp the area panel's pictures of them
//   data/src/1..4.p              particle emitter parameter files
//   data/mzxx.ico, data/lpgm.ico icons of the two file types
//   Config/NewConfig.pm          the default screen parameters
//
// Every run writes the same bytes.
#include "hardware/HardwareGlobals.h"
#include "hardware/ScreenParamFile.h"
#include "tools/shipdata/Backgrounds.h"
#include "tools/shipdata/GifWriter.h"
#include "tools/shipdata/Icons.h"
#include "tools/shipdata/Particles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

using namespace vx::shipdata;

namespace {

bool Fail(const QString& what)
{
    std::fprintf(stderr, "shipped_data: %s\n", qPrintable(what));
    return false;
}

bool MakeFolder(const QString& path)
{
    return QDir().mkpath(path) || Fail("cannot make " + path);
}

bool WriteBytes(const QString& path, const char* data, qint64 size)
{
    QFile f(path);
    return (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data, size) == size) ||
        Fail("cannot write " + path);
}

bool WriteImage(const QString& path, const QImage& img, const char* format)
{
    QImageWriter w(path, format);
    return w.write(img) || Fail("cannot write " + path + ": " + w.errorString());
}

bool WriteBackgrounds(const QString& out)
{
    const QString dir = out + "/data/background";
    if (!MakeFolder(dir))
        return false;
    for (int n = 1; n <= kBackgroundCount; ++n) {
        std::string error;
        const QString path = dir + '/' + QString::number(n);
        if (!WriteLoopingGif(QFile::encodeName(path).toStdString(), MakeBackground(n), error))
            return Fail("cannot write " + path + ": " + QString::fromStdString(error));
    }
    return true;
}

bool WriteParticles(const QString& out)
{
    const QString src = out + "/data/src";
    if (!MakeFolder(src + "/par"))
        return false;
    for (int i = 0; i < kParticleSpriteCount; ++i) {
        const QImage sprite = MakeParticleSprite(i);
        if (!WriteImage(src + QStringLiteral("/par/%1.png").arg(i), sprite, "png") ||
            !WriteImage(src + QStringLiteral("/par/%1.bmp").arg(i), MakeParticlePanelPicture(sprite), "bmp"))
            return false;
    }
    for (int v = 1; v <= kParticleKindCount; ++v) {
        const auto block = MakeParticleParams(v).ToBytes();
        if (!WriteBytes(src + QStringLiteral("/%1.p").arg(v), reinterpret_cast<const char*>(block.data()),
                        qint64(block.size())))
            return false;
    }
    return true;
}

bool WriteIcons(const QString& out)
{
    return MakeFolder(out + "/data") && WriteImage(out + "/data/mzxx.ico", MakeModuleFileIcon(48), "ico") &&
        WriteImage(out + "/data/lpgm.ico", MakeProgramFileIcon(48), "ico");
}

// The parameters a program folder without a parameter file starts from, with no output-window
// size recorded (loading it leaves the screen size of Setting.cfg as it is).
bool WriteDefaultParamFile(const QString& out)
{
    if (!MakeFolder(out + "/Config"))
        return false;
    const QString path = out + "/Config/NewConfig.pm";
    QFile::remove(path);
    if (LoadScreenParamFileStatus(QFile::encodeName(path).toStdString(), nullptr, nullptr) !=
        ScreenParamFileStatus::Missing)
        return Fail("cannot make the default parameters");
    return SaveScreenParamFile(QFile::encodeName(path).toStdString(), &g_screenParams, &g_cardLayout, 0, 0) ||
        Fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shipped_data <output folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // image writers and fonts need the application object
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool ok = WriteBackgrounds(out) && WriteParticles(out) && WriteIcons(out) && WriteDefaultParamFile(out);
    return ok ? 0 : 1;
}
