// The program's probe of a video or audio file added to a file area: it runs on the window's
// thread, so a file that could block it is refused at once; it reads the length from the
// container whether or not the media budget has room for the pictures.
#include "MainWindowFixture.h"

#include "app/ui/EditorPanels.h"
#include "platform/media/MediaBudget.h"
#include "platform/win/ui/DlgItem.h"
#include "program/EditGlobals.h"
#include "program/PanelServices.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/media/ClaimingClips.h"
#include "tests/support/media/MediaClips.h"
#include "tests/support/media/ReferringMedia.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <sys/stat.h>

using namespace vx::testclips;

TEST_F(MainWindowTest, MediaProbeRefusesAPlaylistAtOnceAndMeasuresAClipWithOrWithoutRoom)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    const std::string clip = root + "/clip.avi", raw = root + "/camera.h264", fifo = root + "/segment.ts",
                      playlist = root + "/playlist.mp4";
    ClipSpec spec;
    spec.frames = 50; // 2 s
    ASSERT_TRUE(WriteClip(clip, spec));
    ASSERT_TRUE(WriteClaimedH264(raw, {64, 64, 0, 0, AV_PIX_FMT_YUV420P, 4, 10}));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteHlsPlaylist(playlist, fifo);
    const auto probe = ProgramPanelServices().probeMedia;
    ASSERT_TRUE(probe);

    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "while what plays holds the whole media budget" : "with room");
        vx::CMediaBytes playing;
        if (full) {
            ASSERT_EQ(playing.TakeUpTo(vx::CMediaBudget::kProgramBytes), vx::CMediaBudget::kProgramBytes);
        }
        // The container tells the clip's length, with or without room for its pictures.
        const vx::MediaProbe clipProbe = probe(QString::fromStdString(clip));
        EXPECT_TRUE(clipProbe.opened);
        EXPECT_EQ(clipProbe.duration, 20);
        // A raw stream plays but states no length.
        const vx::MediaProbe rawProbe = probe(QString::fromStdString(raw));
        EXPECT_TRUE(rawProbe.opened);
        EXPECT_FALSE(rawProbe.duration);
    }

    vx::MediaProbe playlistProbe{true, 0};
    EXPECT_TRUE(ReturnsWithoutFifoWriter([&] { playlistProbe = probe(QString::fromStdString(playlist)); }, fifo));
    EXPECT_FALSE(playlistProbe.opened);
}

// A program stream named as an MP4 whose H.264 pictures claim 16000 x 16000 (made as the file is
// read): the probe refuses it at once, without decoding such a picture.
TEST_F(MainWindowTest, MediaProbeRefusesHugePicturesOfAProgramStreamAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string huge = dir.path().toStdString() + "/huge.mp4";
    ASSERT_TRUE(WriteClaimedH264(huge, {64, 64, 16000, 16000, AV_PIX_FMT_YUV420P, 4, 10, "vob"}));
    const auto probe = ProgramPanelServices().probeMedia;
    ASSERT_TRUE(probe);
    EXPECT_TRUE(vx::test::PeakWithin(2ULL << 30, 256ULL << 20, 10,
                                     [&] { return !probe(QString::fromStdString(huge)).opened; }));
}

// A program stream of eight video streams of 4096 x 2560 at 4:4:4 of 10 bits with 16 references:
// the probe analyses the first one only, within the program's media budget (each would take
// about 1 GB).
TEST_F(MainWindowTest, MediaProbeAnalysesOneOfManyVideoStreams)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string many = dir.path().toStdString() + "/many.mpg";
    ASSERT_TRUE(WriteClaimedH264(many, {64, 64, 4096, 2560, AV_PIX_FMT_YUV444P10, 16, 24, "vob", 8}));
    const auto probe = ProgramPanelServices().probeMedia;
    ASSERT_TRUE(probe);
    EXPECT_TRUE(
        vx::test::PeakWithin(12ULL << 30, std::size_t(vx::CMediaBudget::kProgramBytes) + (256ULL << 20), 60, [&] {
            probe(QString::fromStdString(many));
            return true;
        }));
}

namespace {

// The main window with its real editor panels on the program's own services; the test chooses
// the files to add and reads the message boxes.
class MediaProbePanelsTest : public MainWindowTest {
protected:
    CVexaloDlg& StartWithPanels()
    {
        m_services.openFiles = [this](const QString&) { return m_chosen; };
        m_services.messageBox = [this](const QString& text, const QString& caption, int) {
            m_told << caption + "|" + text;
            return int(IDOK);
        };
        MainWindowParts parts = Parts();
        parts.createPanel = [this](PanelKind kind, QWidget* parent) {
            return CreateEditorPanel(kind, parent, m_services, vx::ProgramFolder());
        };
        return Start(std::move(parts));
    }

    vx::PanelServices m_services = ProgramPanelServices();
    QStringList m_chosen, m_told;
};

} // namespace

// Videos added while what plays holds the whole media budget: a clip stays for its length (less
// the default entry), and a raw stream, which states no length, is added with the default stay
// and named to the operator.
TEST_F(MediaProbePanelsTest, AVideoAddedWhileTheBudgetIsFullStaysForItsLength)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath("clip.avi"), raw = dir.filePath("camera.mpg"); // a raw H.264 stream
    ClipSpec spec;
    spec.width = spec.height = 16;
    spec.fps = 5;
    spec.frames = 60; // 12 s
    ASSERT_TRUE(WriteClip(clip.toStdString(), spec));
    ASSERT_TRUE(WriteClaimedH264(raw.toStdString(), {64, 64, 0, 0, AV_PIX_FMT_YUV420P, 4, 10}));
    m_chosen = {clip, raw};

    CVexaloDlg& w = StartWithPanels();
    w.Tree()->setCurrentItem(w.Tree()->topLevelItem(0)->child(0));
    Command(cmd::kAddFileArea);
    ASSERT_NE(g_curNode, nullptr);
    ASSERT_EQ(g_curNode->Area()->Type, vx::AREA_FILE);
    vx::CMediaBytes playing;
    ASSERT_EQ(playing.TakeUpTo(vx::CMediaBudget::kProgramBytes), vx::CMediaBudget::kProgramBytes);
    GetDlgItem<QPushButton>(w.Panel(PanelKind::FileArea)->Widget(), 1000)->click();

    const auto& items = *g_curNode->Area()->FileItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].DelayTime, 115);
    EXPECT_EQ(items[1].DelayTime, 50);
    const auto text = [](int key) { return LoadLangText(g_langText, QStringLiteral("DIALOG_FILEAREA"), key); };
    ASSERT_FALSE(text(1035).isEmpty());
    EXPECT_EQ(m_told, QStringList{text(1014) + "|\"" + raw + "\"\n" + FormatLangText(text(1035), 5)});
}
