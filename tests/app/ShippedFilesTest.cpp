// Every file the program opens by a fixed name must be in the staged program folder, and be read
// by the program's own reader. The paths come from the code that opens them, so a renamed or
// moved file shows here.
//
// To add a file: append a row in ShippedFiles() with the path as the code makes it and a check
// that reads it the way the program does (an empty result means the file is fine).
#include "app/ExternalTools.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/ModulePage.h"
#include "hardware/ParamFilePanel.h"
#include "hardware/ScreenParamDialogState.h"
#include "hardware/ScreenParamFile.h"
#include "platform/gdi/FontAliases.h"
#include "platform/gdi/Surface.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/media/GifFrames.h"
#include "platform/sys/AppDir.h"
#include "platform/sys/FileTypes.h"
#include "platform/wire/ScreenParams.h"
#include "playback/decor/BackgroundAnimation.h"
#include "playback/decor/ParticleBorder.h"
#include "program/AreaSetPanel.h"
#include "program/ProgramFolder.h"
#include "tests/support/QtApp.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace vx;

namespace {

// Empty when the file reads as the program needs it, else what is wrong.
// The sanitizer build makes no windowed programs, so it stages no selection tool.
#ifdef VX_HAS_SELECTION_GUIDE
constexpr bool kSelectionGuideBuilt = true;
#else
constexpr bool kSelectionGuideBuilt = false;
#endif

using Check = std::function<std::string(const QString& path)>;

struct ShippedFile {
    QString path; // as the code resolves it inside the program folder
    Check check;
};

std::string BackgroundPlays(int backMode)
{
    // The area player's own path: the file named by the mode, loaded as a tiled GIF.
    CBackgroundAnimation bg;
    if (!bg.Init(backMode, 0x000000, 25, 1, 0xFFFFFF, 48, 200))
        return "the background does not start";
    Surface target(200, 48);
    return bg.DrawFrame(48, target, 0, 0, 200) == 1 ? std::string() : "the background draws nothing";
}

std::string GifCheck(const QString& path)
{
    CGifFrames gif;
    if (!gif.Load(path))
        return "not a GIF";
    return gif.FrameCount() > 1 ? std::string() : "not animated";
}

std::string SpriteCheck(const QString& path)
{
    const QImage img(path);
    if (img.isNull() || img.width() < 16 || img.height() < 16 || !img.hasAlphaChannel())
        return "not a 16 x 16 picture with alpha";
    int clear = 0, solid = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            clear += qAlpha(img.pixel(x, y)) == 0;
            solid += qAlpha(img.pixel(x, y)) >= 160;
        }
    return clear > 0 && solid > 0 ? std::string() : "no shape on a clear ground";
}

std::string PanelPictureCheck(const QString& path)
{
    const QImage img(path);
    if (img.isNull() || img.size() != QSize(16, 16))
        return "not a 16 x 16 picture";
    const QRgb mask = qRgb(int(kParticlePictureMask & 0xFF), int((kParticlePictureMask >> 8) & 0xFF),
                           int((kParticlePictureMask >> 16) & 0xFF));
    int masked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            masked += (img.pixel(x, y) & 0xFFFFFF) == (mask & 0xFFFFFF);
    return masked > 0 && masked < 256 ? std::string() : "no picture on the mask colour";
}

std::string ParticleParamsCheck(const QString& path)
{
    ParticleEmitter e;
    e.Load(path, nullptr);
    const ParticleParams& p = e.Info;
    if (QFileInfo(path).size() < qint64(kParticleParamsSize))
        return "shorter than the parameter block";
    if (!(p.SystemLife == -1 || p.SystemLife > 0) || !(p.LifeMin > 0 && p.LifeMax >= p.LifeMin) || p.SizeStart <= 0 ||
        p.ColorStart.a <= 0)
        return "parameters that show nothing";
    return {};
}

std::string ParamFileCheck(const QString& path)
{
    std::lock_guard lock(g_deviceMutex);
    const auto status = LoadScreenParamFileStatus(QFile::encodeName(path).toStdString(), nullptr, nullptr);
    return status == ScreenParamFileStatus::Ok ? std::string() : "not a readable parameter file";
}

Check IniKeyCheck(const char* section, const char* key)
{
    return [section, key](const QString& path) {
        if (!QFileInfo::exists(path))
            return std::string("missing");
        return ReadIniString(QString::fromLatin1(section), QString::fromLatin1(key), path).isEmpty()
            ? std::string("no ") + section + " " + key
            : std::string();
    };
}

std::string ImageCheck(const QString& path)
{
    return QImage(path).isNull() ? "not a picture" : "";
}

std::string RtfCheck(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(6) == "{\\rtf1" ? std::string() : "not RTF";
}

std::string FontAliasCheck(const QString& path)
{
    if (!LoadFontAliases(path))
        return "not a fontconfig file";
    return FontAliasFamilies().contains(QStringLiteral("Arial")) ? std::string() : "no alias for Arial";
}

std::string ProgramCheck(const QString& path)
{
    return QFileInfo(path).isExecutable() ? std::string() : "not an executable program";
}

std::string ModulePresetCheck(const QString& path)
{
    ScreenParams params;
    std::vector<uint8_t> table(kWiringTableSize, 0);
    return LoadModulePreset(path, params, table.data()) == PresetLoad::Loaded ? std::string()
                                                                              : "the module preset does not load";
}

std::vector<ShippedFile> ShippedFiles()
{
    std::vector<ShippedFile> files;
    // Animated backgrounds: BackMode 10..74 name Data/background/1..65.
    for (int mode = 10; mode <= 74; ++mode)
        files.push_back({CBackgroundAnimation::BackgroundFilePath(mode), GifCheck});
    // Particle borders: a sprite for every picture the area panel offers, with the panel's own
    // picture of it, and a parameter file for every particle kind 1..4.
    for (int i = 0; i < kParticlePictureCount; ++i) {
        files.push_back({CParticleBorder::SpritePath(i), SpriteCheck});
        files.push_back({ParticlePicturePath(i), PanelPictureCheck});
    }
    for (int kind = 1; kind <= 4; ++kind)
        files.push_back({CParticleBorder::ParamsPath(kind), ParticleParamsCheck});
    // The parameter file the parameter-file panel starts with.
    files.push_back({ResolveProgramPath(DefaultParamFilePath()), ParamFileCheck});
    // The icons of the registered file types.
    for (const ProgramFileType& t : kProgramFileTypes)
        files.push_back({ResolveProgramPath(QString::fromLatin1(t.icon)), ImageCheck});
    // The font aliases the program loads at start.
    files.push_back({ResolveProgramPath(QString::fromLatin1(kFontAliasFile)), FontAliasCheck});
    // The template of new rich-text items.
    files.push_back({ProgramFolder().RichTextTemplatePath(), RtfCheck});
    // Settings and the language files there are.
    files.push_back({ResolveProgramPath(QString::fromLatin1(kSettingFile)), IniKeyCheck("CONFIG", "ProgramSavePath")});
    for (int language = 1; language <= 9; ++language)
        files.push_back({ResolveProgramPath(LanguageFileName(language)), IniKeyCheck("DIALOG_AREASET", "1001")});
    // The module preset the wizard's module page loads for SM16188 chips.
    files.push_back({Sm16188PresetPath(), ModulePresetCheck});
    // The selection tool the tools menu starts.
    if (kSelectionGuideBuilt)
        files.push_back({ResolveProgramPath(QString::fromLatin1(kHelperProgram)), ProgramCheck});
    return files;
}

class ShippedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureGuiApp();
        const char* old = std::getenv("VEXALO_HOME");
        m_saved = old ? QByteArray(old) : QByteArray();
        m_hadHome = old != nullptr;
        qputenv("VEXALO_HOME", VEXALO_PROGRAM_DIR);
    }
    void TearDown() override
    {
        ResetProcessState(); // the parameter-file check replaces the live set-up
        if (m_hadHome)
            qputenv("VEXALO_HOME", m_saved);
        else
            qunsetenv("VEXALO_HOME");
    }

private:
    QByteArray m_saved;
    bool m_hadHome = false;
};

TEST_F(ShippedFilesTest, EveryFixedNameFileIsStagedAndReads)
{
    for (const ShippedFile& f : ShippedFiles()) {
        const QString rel = f.path.startsWith(GetAppDir()) ? f.path.mid(GetAppDir().size()) : f.path;
        ASSERT_TRUE(QFileInfo::exists(f.path)) << "missing from the program folder: " << rel.toStdString();
        EXPECT_EQ(f.check(f.path), "") << rel.toStdString();
    }
}

TEST_F(ShippedFilesTest, EveryAnimatedBackgroundStartsOnTheAreaPlayersPath)
{
    for (int mode = 10; mode <= 74; ++mode)
        EXPECT_EQ(BackgroundPlays(mode), "") << "BackMode " << mode;
}

// Mean absolute difference of the colour components of two rows or columns of pixels.
double LineDifference(const std::uint32_t* px, int w, int h, bool columns, int a, int b)
{
    const int n = columns ? h : w;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = columns ? px[i * w + a] : px[a * w + i];
        const std::uint32_t q = columns ? px[i * w + b] : px[b * w + i];
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
    }
    return sum / (3.0 * n);
}

double FrameDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
    return sum / (3.0 * double(a.size()));
}

// The backgrounds are tiled over the area and loop for ever: across the tile's edges and from
// the last frame back to the first they change no more than between neighbours inside.
TEST_F(ShippedFilesTest, BackgroundsJoinAtTheTileEdgesAndLoopWithoutAJump)
{
    for (int n = 1; n <= 65; ++n) {
        CGifFrames gif;
        ASSERT_TRUE(gif.Load(CBackgroundAnimation::BackgroundFilePath(n + 9))) << n;
        const int w = gif.Width(), h = gif.Height();
        std::vector<std::vector<std::uint32_t>> frames;
        for (int f = 0; f < gif.FrameCount(); ++f) {
            const std::uint32_t* px = gif.Compose(f);
            frames.emplace_back(px, px + std::size_t(w) * std::size_t(h));
        }
        double inside = 0, seam = 0;
        for (const auto& px : frames) {
            for (int columns = 0; columns < 2; ++columns) {
                const int size = columns ? w : h;
                for (int i = 0; i + 1 < size; ++i)
                    inside = std::max(inside, LineDifference(px.data(), w, h, columns, i, i + 1));
                seam = std::max(seam, LineDifference(px.data(), w, h, columns, size - 1, 0));
            }
        }
        EXPECT_LE(seam, inside * 1.25 + 1.0) << "background " << n << " shows a seam between tiles";
        double step = 0;
        for (std::size_t f = 0; f + 1 < frames.size(); ++f)
            step = std::max(step, FrameDifference(frames[f], frames[f + 1]));
        EXPECT_LE(FrameDifference(frames.back(), frames.front()), step * 1.25 + 1.0)
            << "background " << n << " jumps where it loops";
    }
}

// Each particle kind with the delivered sprites draws a visible trail round an LED-sized area.
TEST_F(ShippedFilesTest, EveryParticleKindDrawsATrailWithTheDeliveredSprites)
{
    const int fps = g_screenParams.u8(sp::kFps);
    g_screenParams.setU8(sp::kFps, 30);
    AreaRecord area;
    area.Left = 0, area.Top = 0, area.Right = 128, area.Bottom = 32;
    for (int kind = 1; kind <= 4; ++kind)
        for (int picture = 0; picture < kParticlePictureCount; picture += 7) {
            SetParticleSeed(0);
            CParticleBorder border;
            ASSERT_TRUE(border.Init(area, kind, picture, 0x00C0FF));
            Surface target(128, 32);
            for (int i = 0; i < 30; ++i)
                border.Step(target);
            int lit = 0;
            for (int y = 0; y < target.Height(); ++y)
                for (int x = 0; x < target.Width(); ++x)
                    lit += target.GetPixel(x, y) != 0;
            EXPECT_GT(lit, 40) << "kind " << kind << ", picture " << picture;
        }
    g_screenParams.setU8(sp::kFps, std::uint8_t(fps));
}

} // namespace
