// Sound of playing files in a process with an application object: played on the default
// output device when there is one, silently when there is none; either way to its end.
#include "playback/content/VideoPlayer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/media/MediaClips.h"
#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::testclips;

TEST(SoundOutput, MusicPlaysToItsEndWithOrWithoutADevice)
{
    vx::test::EnsureGuiApp();
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("m.wav").toStdString();
    ASSERT_TRUE(WriteSound(path, 1500, 22050));
    FakeClock clock;
    CVideoPlayer music;
    ASSERT_TRUE(music.CreateGraph());
    ASSERT_EQ(music.BuildGraph(QString::fromStdString(path), 32, 32), 0);
    EXPECT_EQ(music.Run(), 1);
    QCoreApplication::processEvents();
    music.PauseGraph();
    QCoreApplication::processEvents();
    music.Run();
    clock.Advance(2000);
    EXPECT_TRUE(Eventually([&] {
        QCoreApplication::processEvents();
        return music.NextEvent() == EC_COMPLETE;
    }));
}
