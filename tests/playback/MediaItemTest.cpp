// Media items: the entry, stay and exit of every kind, offline by frame count and live on a
// clock the test moves; page caches page by page; Flash and broken files fail to open.
#include "hardware/HardwareGlobals.h"
#include "platform/sheet/WorkbookReader.h"
#include "playback/output/OutputPatterns.h"
#include "playback/players/MediaItem.h"
#include "playback/render/PakWriter.h"
#include "playback/render/TextFileRender.h"
#include "program/ProgramFolder.h"
#include "program/RichEditFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/media/MediaClips.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vx;
using namespace vx::testclips;

namespace {

constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kGrey = 0x404040;

class MediaItemTest : public testing::Test {
protected:
    void SetUp() override { SetFps(25); }
    static void SetFps(int fps) { g_screenParams.setU8(sp::kFps, std::uint8_t(fps)); }
    QString File(const char* name) { return QDir(dir.path()).filePath(name); }

    QString Picture()
    {
        QImage img(6, 3, QImage::Format_RGB32);
        img.fill(QColor(255, 0, 0));
        const QString path = File("red.png");
        EXPECT_TRUE(img.save(path));
        return path;
    }
    QString Pages(const std::vector<COLORREF>& colours)
    {
        const QString path = File("pages.pak");
        CPakWriter w;
        EXPECT_TRUE(w.Open(path, 8, 4, 0, 0));
        for (COLORREF c : colours) {
            Surface page(8, 4);
            page.Fill(c);
            EXPECT_TRUE(w.WritePage(page));
        }
        EXPECT_TRUE(w.Commit(int(colours.size())));
        return path;
    }
    // A clip of `frames` frames at 25 fps showing their index.
    QString Clip(int frames)
    {
        ClipSpec spec;
        spec.frames = frames;
        const QString path = File("v.avi");
        EXPECT_TRUE(WriteClip(path.toStdString(), spec));
        return path;
    }
    // Runs the item to its end; the colour of the target's centre after each frame.
    static std::vector<COLORREF> Play(CMediaItem& item, Surface& target, int limit = 2000)
    {
        std::vector<COLORREF> seen;
        while (int(seen.size()) < limit && item.NextFrame())
            seen.push_back(target.GetPixel(target.Width() / 2, target.Height() / 2));
        return seen;
    }

    QTemporaryDir dir;
    Surface target{8, 4};
};

} // namespace

TEST_F(MediaItemTest, PictureStaysItsTimeOffline)
{
    // 5 s at 25 fps: 125 frames, shown from the first one, no transitions.
    CMediaItem item;
    ASSERT_TRUE(item.Open(4, &target, Picture(), 8, 4, 0, 0, 50, 0, 0, kGrey, 0, 1));
    const auto seen = Play(item, target);
    EXPECT_EQ(seen.size(), 125u);
    EXPECT_EQ(seen.front(), kRed);
    EXPECT_EQ(seen.back(), kRed);
    EXPECT_EQ(item.NextFrame(), 0);
}

TEST_F(MediaItemTest, ScreenWithoutFrameRateCountsAtThePlayersRate)
{
    // A frame-rate byte of 0 plays at 25 fps as the sequencer does: 2 s are 50 frames, not none.
    SetFps(0);
    CMediaItem item;
    ASSERT_TRUE(item.Open(4, &target, Picture(), 8, 4, 0, 0, 20, 0, 0, kGrey, 0, 1));
    EXPECT_EQ(Play(item, target).size(), 50u);
}

TEST_F(MediaItemTest, EntryStayAndExitTransitions)
{
    // 0.4 s in (10 steps), 1 s stay (25 frames), 0.4 s out (10 steps) to the item colour.
    CMediaItem item;
    ASSERT_TRUE(item.Open(4, &target, Picture(), 8, 4, 2, 4, 10, 3, 4, kGrey, 0, 1));
    target.Fill(kBlue);
    const auto seen = Play(item, target);
    ASSERT_EQ(seen.size(), 45u);
    for (int i = 10; i < 35; ++i)
        EXPECT_EQ(seen[size_t(i)], kRed) << i;
    EXPECT_EQ(seen.back(), kGrey);
    // A transition that cannot start ends the item at once.
    CMediaItem bad;
    ASSERT_TRUE(bad.Open(4, &target, Picture(), 8, 4, 99, 4, 10, 0, 0, kGrey, 0, 1));
    EXPECT_EQ(bad.NextFrame(), 0);
}

TEST_F(MediaItemTest, PausedPictureStaysTheRestOfItsTime)
{
    FakeClock clock;
    CMediaItem item;
    ASSERT_TRUE(item.Open(4, &target, Picture(), 8, 4, 0, 0, 50, 0, 0, kGrey, 0, 0));
    EXPECT_EQ(item.NextFrame(), 1);
    clock.Advance(2000);
    EXPECT_EQ(item.NextFrame(), 1);
    item.Pause();
    clock.Advance(60000);
    item.Resume();
    clock.Advance(2999);
    EXPECT_EQ(item.NextFrame(), 1);
    clock.Advance(1);
    EXPECT_EQ(item.NextFrame(), 0);
}

TEST_F(MediaItemTest, PageCachesPlayPageByPage)
{
    const QString pak = Pages({kRed, kGreen, kBlue});
    // Without transitions: 0.2 s per page, 5 frames each.
    CMediaItem plain;
    ASSERT_TRUE(plain.Open(0, &target, pak, 8, 4, 0, 0, 2, 0, 0, kGrey, 0, 1));
    std::vector<COLORREF> expected;
    for (COLORREF c : {kRed, kGreen, kBlue})
        expected.insert(expected.end(), 5, c);
    EXPECT_EQ(Play(plain, target), expected);
    // With an entry and an exit effect (5 steps each), all three run for every page.
    CMediaItem effects;
    ASSERT_TRUE(effects.Open(0, &target, pak, 8, 4, 2, 2, 2, 2, 2, kGrey, 0, 1));
    const auto seen = Play(effects, target);
    ASSERT_EQ(seen.size(), 45u);
    for (int page = 0; page < 3; ++page) {
        for (int i = 5; i < 10; ++i)
            EXPECT_EQ(seen[size_t(page * 15 + i)], expected[size_t(page * 5)]) << page;
        EXPECT_EQ(seen[size_t(page * 15 + 14)], kGrey) << page;
    }
    // Live: each page stays its time on the clock.
    FakeClock clock;
    CMediaItem live;
    ASSERT_TRUE(live.Open(0, &target, pak, 8, 4, 0, 0, 10, 0, 0, kGrey, 0, 0));
    EXPECT_EQ(live.NextFrame(), 1);
    EXPECT_EQ(target.GetPixel(0, 0), kRed);
    clock.Advance(1000);
    EXPECT_EQ(live.NextFrame(), 1);
    EXPECT_EQ(target.GetPixel(0, 0), kGreen);
    clock.Advance(999);
    EXPECT_EQ(live.NextFrame(), 1);
    EXPECT_EQ(target.GetPixel(0, 0), kGreen);
    clock.Advance(1);
    live.NextFrame();
    clock.Advance(1000);
    EXPECT_EQ(live.NextFrame(), 0);
}

TEST_F(MediaItemTest, VideoOfflineGivesOnePicturePerFrame)
{
    Surface area(100, 20);
    CMediaItem item;
    ASSERT_TRUE(item.Open(1, &area, Clip(60), 100, 20, 0, 0, 10, 0, 0, 0, 4, 1));
    // From 0.4 s on, 1 s long: source frames 11 to 35.
    std::vector<int> shown;
    while (item.NextFrame())
        shown.push_back(ReadIndex(area));
    ASSERT_EQ(shown.size(), 25u);
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(shown[size_t(k)], 11 + k);
}

TEST_F(MediaItemTest, VideoLivePlaysToItsEnd)
{
    FakeClock clock;
    Surface area(100, 20);
    CMediaItem item;
    ASSERT_TRUE(item.Open(1, &area, Clip(25), 100, 20, 0, 0, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(item.NextFrame(), 1);
    EXPECT_EQ(ReadIndex(area), 0);
    clock.Advance(500);
    EXPECT_TRUE(Eventually([&] { return item.NextFrame() == 1 && ReadIndex(area) == 12; }));
    // Paused the clock stops; the item goes on after the resume and ends with the file.
    item.Pause();
    clock.Advance(5000);
    item.Resume();
    EXPECT_EQ(item.NextFrame(), 1);
    clock.Advance(600);
    EXPECT_TRUE(Eventually([&] { return item.NextFrame() == 0; }));
}

TEST_F(MediaItemTest, GifItemEndsAfterItsStay)
{
    SetFps(30);
    const std::string path = QDir(dir.path()).filePath("g.gif").toStdString();
    ASSERT_TRUE(
        WriteGif(path, 4, 4, {0xFF0000, 0x00FF00}, {SolidGifFrame(0, 0, 4, 4, 0), SolidGifFrame(0, 0, 4, 4, 1)}));
    CMediaItem item;
    ASSERT_TRUE(item.Open(3, &target, QString::fromStdString(path), 8, 4, 0, 0, 10, 0, 0, kGrey, 0, 1));
    const auto seen = Play(item, target);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_EQ(seen[0], kRed);
    EXPECT_EQ(seen[2], kGreen);
}

TEST_F(MediaItemTest, FlashAndBrokenFilesDoNotOpen)
{
    const QString junk = File("junk.bin");
    WriteFile(junk.toStdString(), std::vector<char>(3000, 'z'));
    const std::vector<char> pak = ReadFile(Pages({kRed, kGreen}).toStdString());
    const QString cut = File("cut.pak");
    WriteFile(cut.toStdString(), std::vector<char>(pak.begin(), pak.end() - 10));
    struct Case {
        int kind;
        QString path;
    } cases[] = {
        {2, File("movie.swf")}, {0, junk}, {0, cut}, {1, junk}, {3, junk}, {4, junk}, {4, File("none.png")},
        {1, File("none.avi")},  {7, junk},
    };
    for (int offline : {0, 1})
        for (const Case& c : cases) {
            CMediaItem item;
            EXPECT_FALSE(item.Open(c.kind, &target, c.path, 8, 4, 0, 0, 10, 0, 0, kGrey, 0, offline))
                << c.kind << " " << c.path.toStdString();
        }
}

// Paths from a project that name no regular local file: a device that never ends, a FIFO no one
// writes, a folder and a web address whose server accepts and never answers. Every media kind
// and every reader of documents and tables refuses each at once, so the item is skipped.
TEST_F(MediaItemTest, PathsThatAreNoRegularLocalFileAreRefusedAtOnce)
{
    const QString fifo = File("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = File("folder.gif");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A server that takes connections (the kernel completes them) and never says a word.
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), len), 0);
    ASSERT_EQ(listen(server, 8), 0);
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/clip.mp4").arg(ntohs(addr.sin_port));

    ProgramFolder programFolder(dir.path() + u'/');
    programFolder.EnsureFolders();
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo, folder, url}) {
        QElapsedTimer timer;
        timer.start();
        for (int kind : {1, 3, 4}) {
            CMediaItem item;
            EXPECT_FALSE(item.Open(kind, &target, path, 8, 4, 0, 0, 10, 0, 0, kGrey, 0, 0))
                << kind << " " << path.toStdString();
        }
        FileItem text;
        text.FileName = path.toStdU16String();
        EXPECT_EQ(RenderTextFileToPak(programFolder, QStringLiteral("11111111-1111-1111-1111-111111111111"), text, 8, 4,
                                      TextFileStyle{}),
                  0);
        QTextDocument doc;
        EXPECT_EQ(LoadRichEditFromFile(doc, path), 0);
        EXPECT_TRUE(LoadPictureScaled(path, 8, 4).isNull());
        SheetData sheet;
        EXPECT_EQ(ReadWorkbookFirstSheet(path, sheet), SheetReadResult::CannotOpen);
        EXPECT_LT(timer.elapsed(), test::kAtOnceMs) << path.toStdString();
    }
    close(server);
}
