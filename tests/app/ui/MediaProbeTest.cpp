// The program's probe of a video or audio file added to a file area: it runs on the window's
// thread, so a file that could block it is refused at once.
#include "MainWindowFixture.h"

#include "program/PanelServices.h"
#include "tests/support/media/MediaClips.h"
#include "tests/support/media/ReferringMedia.h"

#include <QTemporaryDir>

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

    vx::MediaProbe playlistProbe{true, 0};
    EXPECT_TRUE(ReturnsWithoutFifoWriter([&] { playlistProbe = probe(QString::fromStdString(playlist)); }, fifo));
    EXPECT_FALSE(playlistProbe.opened);
}
