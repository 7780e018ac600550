// The program's probe of a video or audio file added to a file area: it runs on the window's
// thread, so a file that could block it is refused at once.
#include "MainWindowFixture.h"

#include "program/PanelServices.h"
#include "platform/media/MediaBudget.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/media/ClaimingClips.h"
#include "tests/support/media/MediaClips.h"
#include "tests/support/media/ReferringMedia.h"

#include <QTemporaryDir>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <sys/stat.h>

using namespace vx::testclips;

TEST_F(MainWindowTest, MediaProbeRefusesAPlaylistAtOnceAndMeasuresAClip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    const std::string clip = root + "/clip.avi", fifo = root + "/segment.ts", playlist = root + "/playlist.mp4";
    ClipSpec spec;
    spec.frames = 50; // 2 s
    ASSERT_TRUE(WriteClip(clip, spec));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteHlsPlaylist(playlist, fifo);
    const auto probe = ProgramPanelServices().probeMedia;
    ASSERT_TRUE(probe);

    const vx::MediaProbe clipProbe = probe(QString::fromStdString(clip));
    EXPECT_TRUE(clipProbe.opened);
    EXPECT_EQ(clipProbe.duration, 20);
    {
        // While what plays holds the whole media budget, the clip is still taken, its length
        // unknown.
        vx::CMediaBytes playing;
        ASSERT_EQ(playing.TakeUpTo(vx::CMediaBudget::kProgramBytes), vx::CMediaBudget::kProgramBytes);
        const vx::MediaProbe full = probe(QString::fromStdString(clip));
        EXPECT_TRUE(full.opened);
        EXPECT_FALSE(full.duration);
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
