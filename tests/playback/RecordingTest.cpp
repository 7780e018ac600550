// Temp.pgm and the real-time recorder: the file layout, checked writes and reads, pacing at
// exactly the frame rate, and a full disk ending the recording as failed.
#include "SendFakes.h"

#include "playback/send/RealTimeRecorder.h"
#include "playback/send/RecordFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

#include <sys/stat.h>

namespace vx {
namespace {

std::vector<uint8_t> FrameOf(std::size_t bytes, uint8_t seed)
{
    std::vector<uint8_t> f(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        f[i] = uint8_t(seed + i * 7);
    return f;
}

TEST(RecordFile, FramesLieBackToBackWithoutHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Temp.pgm");
    const std::size_t bytes = 644 * 2 * 3; // width 641, height 2
    RecordFileWriter writer;
    ASSERT_TRUE(writer.Create(path));
    for (uint8_t n = 1; n <= 3; ++n)
        ASSERT_TRUE(writer.Append(FrameOf(bytes, n).data(), bytes));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(QFile(path).size(), 11592);
    EXPECT_EQ(RecordFrameOffset(2, bytes), 3864u);

    RecordFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    std::vector<uint8_t> got(bytes);
    ASSERT_TRUE(reader.ReadFrame(2, got.data(), bytes));
    EXPECT_EQ(got, FrameOf(bytes, 2));
    // A frame beyond the end, or only partly written, is a failed read.
    EXPECT_FALSE(reader.ReadFrame(4, got.data(), bytes));
    EXPECT_FALSE(reader.ReadFrame(3, got.data(), bytes + 1));
    EXPECT_FALSE(reader.ReadFrame(0, got.data(), bytes));

    // A new recording truncates the old one.
    ASSERT_TRUE(writer.Create(path));
    writer.Close();
    EXPECT_EQ(QFile(path).size(), 0);

    // Only a regular file is read back: a FIFO nobody writes to in its place is refused at once.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_FALSE(reader.Open(path));
    EXPECT_FALSE(reader.Open(QStringLiteral("/dev/zero")));
}

TEST(RecordFile, WriteErrorsAreReported)
{
    RecordFileWriter writer;
    EXPECT_FALSE(writer.Create("/nonexistent-folder/Temp.pgm"));
    ASSERT_TRUE(writer.Create("/dev/full"));
    const auto frame = FrameOf(300, 1);
    EXPECT_FALSE(writer.Append(frame.data(), frame.size()));
    EXPECT_FALSE(writer.ErrorText().isEmpty());
    EXPECT_FALSE(writer.Append(frame.data(), frame.size())); // stays failed
    EXPECT_FALSE(writer.Close());
}

class RecorderTest : public test::SendTest {
protected:
    RealTimeRecorder MakeRecorder()
    {
        return RealTimeRecorder({[this] { return clock.now.load(); }, [this] { ++sendersStarted; },
                                 [this](int code, int value) { posts.Add(code, value); }});
    }
    QTemporaryDir dir;
    int sendersStarted = 0;
};

TEST_F(RecorderTest, PacesAtExactlyTheFrameRate)
{
    RealTimeRecorder rec = MakeRecorder();
    const QString path = dir.filePath("Temp.pgm");
    ASSERT_TRUE(rec.Start(path, 30));
    EXPECT_EQ(sendersStarted, 1);
    const auto frame = FrameOf(48, 3);
    // The playback timer runs 3 ms short of the frame period: 27 ms at 30 fps. Two seconds of
    // play make 60 frames, not 74.
    for (unsigned t = 0; t < 2000; t += 27) {
        clock.now = 100000 + t;
        rec.Append(frame.data(), frame.size());
    }
    EXPECT_EQ(g_sendCounters.RecordedFrames.load(), 60);
    // A stall of a third of a second: the frame that comes late fills the deadlines it missed.
    clock.now = 100000 + 2000 + 333;
    rec.Append(frame.data(), frame.size());
    EXPECT_EQ(g_sendCounters.RecordedFrames.load(), 70);
    rec.End();
    EXPECT_EQ(g_sendCounters.RecordingDone.load(), 1);
    EXPECT_EQ(g_sendCounters.RecordingFailed.load(), 0);
    EXPECT_EQ(QFile(path).size(), 70 * 48);
    EXPECT_EQ(posts.Codes(), std::vector<int>{kSendRecordingFinished});
}

TEST_F(RecorderTest, FullDiskEndsTheRecordingAsFailed)
{
    RealTimeRecorder rec = MakeRecorder();
    ASSERT_TRUE(rec.Start("/dev/full", 30));
    const auto frame = FrameOf(4096, 1);
    rec.Append(frame.data(), frame.size());
    EXPECT_EQ(g_sendCounters.RecordedFrames.load(), 0);
    EXPECT_EQ(g_sendCounters.RecordingFailed.load(), 1);
    EXPECT_EQ(g_sendCounters.RecordingDone.load(), 1);
    rec.End(); // nothing more: no "finished" for a failed recording
    EXPECT_TRUE(posts.Codes().empty());

    // A file that cannot be created fails at the start, and the sender still starts (it
    // reports the failure).
    RealTimeRecorder rec2 = MakeRecorder();
    EXPECT_FALSE(rec2.Start("/nonexistent-folder/Temp.pgm", 30));
    EXPECT_EQ(g_sendCounters.RecordingFailed.load(), 1);
    EXPECT_EQ(sendersStarted, 2);
}

} // namespace
} // namespace vx
