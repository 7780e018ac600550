// The whole system as a user meets it: the real Vexalo on an X server (xvfb-run, see
// CMakeLists.txt) with simulated cards on the other end of a veth pair. The program folder is
// a private copy whose Setting.cfg names the test's interface and the example project. The
// test drives the program only from outside, through the window system (xdotool), and looks
// at what reached the cards.
#include "hardware/ScreenParamFile.h"
#include "playback/render/PageRenderer.h"
#include "program/ModelWalks.h"
#include "program/ProgramFile.h"
#include "program/ProgramTree.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/DeviceTestGuard.h"
#include "tools/cardsim/CardSim.h"
#include "tools/cardsim/NetnsPair.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Polls `done` until it holds or `limit` has passed (only a guard against a hang).
template <class F>
bool WaitFor(F done, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Runs xdotool with these arguments (no shell) and returns its standard output.
// The names of the first program's areas, in tree order.
QStringList AreaNames(const vx::ProgramTree& tree)
{
    QStringList names;
    if (tree.ProgramCount() > 0)
        for (const auto& area : tree.ProgramAt(0)->Children())
            names << area->Text();
    return names;
}

QString Xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

class FirstRunDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_e2e";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (qEnvironmentVariableIsSet("DISPLAY"))
            m_app = new QGuiApplication(argc, argv);
    }

    void SetUp() override
    {
        if (!m_app)
            GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
        DEVICE_TEST_NEEDS_ROOT();
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_runtime.isValid());
        m_pair = std::make_unique<cardsim::NetnsPair>();
        m_cards = std::make_unique<cardsim::Cascade>(std::vector<cardsim::CardSpec>(2));
        std::string error;
        ASSERT_TRUE(m_cards->Start(m_pair->CardInterface(), m_pair->CardNetnsPath(), &error)) << error;

        // The program folder as the build delivers it, with settings of a first run whose
        // adapter is the test's end of the pair (WriteSettings).
        ASSERT_TRUE(CopyDeliveredFolder(m_home.path()));
        // The screen: 256 x 256 pixels on two cards side by side, each 128 x 256.
        ScreenParams params{};
        params.setU8(vx::sp::kTileWidth, 32);
        params.setU8(vx::sp::kTileHeight, 16);
        params.setU8(vx::sp::kFps, 30);
        // Each card's data area and modules: what a program stored in the cards may take.
        params.setU16(vx::sp::kCardDataWidth, kCardWidth);
        params.setU16(vx::sp::kCardDataHeight, kScreenHeight);
        params.setU8(vx::sp::kModuleWidth, 16);
        params.setU8(vx::sp::kModuleHeight, 16);
        CardCell cells[2]{};
        for (int i = 0; i < 2; ++i) {
            cells[i].setNumber(uint8_t(i + 1));
            cells[i].setWidth(kCardWidth);
            cells[i].setHeight(kScreenHeight);
            cells[i].setX(uint16_t(i * kCardWidth));
            cells[i].setColumn(i);
        }
        const CardLayout layout{1, 2, cells};
        const std::vector<uint8_t> pm =
            SerializeScreenParamFile(params, layout, nullptr, 0, u"", 2 * kCardWidth, kScreenHeight);
        QFile pmFile(m_home.filePath("config/screen.pm"));
        ASSERT_TRUE(QDir().mkpath(m_home.filePath("config")));
        ASSERT_TRUE(pmFile.open(QIODevice::WriteOnly));
        pmFile.write(reinterpret_cast<const char*>(pm.data()), qint64(pm.size()));
        pmFile.close();

        WriteSettings(QByteArray());
    }

    // Setting.cfg of the test's program folder: the example project, the test's screen and
    // adapter, and `more` lines.
    void WriteSettings(const QByteArray& more)
    {
        QFile settings(m_home.filePath("Setting.cfg"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[CONFIG]\r\nProgramSavePath=@project\\Example.qnprj\r\nType=1\r\nMemory=1\r\n"
                       "CurrentConfigFile=" +
                       m_home.filePath("config/screen.pm").toLocal8Bit() +
                       "\r\nNetName=" + QByteArray::fromStdString(m_pair->HostInterface()) +
                       "\r\n[LED]\r\nLeft=0\r\nTop=0\r\nWidth=256\r\nHeight=256\r\n" + more);
        settings.close();
    }

    void TearDown() override
    {
        if (m_vexalo) {
            m_vexalo->terminate();
            if (!m_vexalo->waitForFinished(10000))
                m_vexalo->kill();
            m_vexalo->waitForFinished(10000);
            const QByteArray err = m_vexalo->readAllStandardError();
            if (HasFailure() && !err.isEmpty())
                std::fprintf(stderr, "Vexalo said:\n%s\n", err.constData());
        }
        m_vexalo.reset();
        m_cards.reset();
        m_pair.reset();
    }

    // Starts the staged Vexalo inside the host end's namespace and returns its main window's id
    // once the main and the output window are shown.
    QString StartVexalo()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VEXALO_HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_vexalo = std::make_unique<QProcess>();
        m_vexalo->setProcessEnvironment(env);
        {
            // The child inherits the namespace of the thread that starts it.
            cardsim::NetnsPair::Enter inHost(m_pair->HostNetnsPath());
            m_vexalo->start(QStringLiteral(VEXALO_PROGRAM_DIR "/Vexalo"), {});
            if (!m_vexalo->waitForStarted(30000))
                return {};
        }
        QString id;
        WaitFor([&] {
            id = Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_vexalo->processId()), "--name",
                          "LED Vexalo"});
            return !id.isEmpty() || m_vexalo->state() != QProcess::Running;
        });
        id = id.section('\n', 0, 0);
        // The start-up ends with the splash, which holds the input until it has faded out and
        // closed itself.
        bool splashSeen = false;
        const bool splashClosed = WaitFor([&] {
            const bool shown = !WindowOfSize(id, kSplashWidth, kSplashHeight).isEmpty();
            splashSeen = splashSeen || shown;
            return (splashSeen && !shown) || m_vexalo->state() != QProcess::Running;
        });
        if (id.isEmpty() || !splashClosed)
            return {};
        // The start-up is over when the output window is mapped too; until then a new window
        // could be taken for a menu.
        if (!WaitFor([&] { return !OutputWindow(id).isEmpty(); }))
            return {};
        return id;
    }

    // A visible window of Vexalo other than `main` of this size, or empty.
    QString WindowOfSize(const QString& main, int width, int height)
    {
        const QStringList ids =
            Xdotool({"search", "--onlyvisible", "--pid", QString::number(m_vexalo->processId()), ""}).split('\n');
        for (const QString& id : ids) {
            if (id == main || id.isEmpty())
                continue;
            const QString geometry = Xdotool({"getwindowgeometry", "--shell", id});
            if (geometry.contains(QStringLiteral("WIDTH=%1\n").arg(width)) &&
                geometry.contains(QStringLiteral("HEIGHT=%1\n").arg(height)))
                return id;
        }
        return {};
    }

    QImage Grab(const QString& windowId)
    {
        return QGuiApplication::primaryScreen()->grabWindow(WId(windowId.toULongLong())).toImage();
    }

    // The simulated screen as the cards show it: both pictures side by side, as an image.
    QImage CardsPicture() const
    {
        QImage img(2 * kCardWidth, kScreenHeight, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        for (int card = 0; card < 2; ++card) {
            const cardsim::CardState s = m_cards->Card(std::size_t(card));
            if (s.pictureWidth != kCardWidth || s.pictureHeight != kScreenHeight)
                return {};
            for (int y = 0; y < kScreenHeight; ++y)
                for (int x = 0; x < kCardWidth; ++x) {
                    const uint8_t* p = s.shown.data() + (std::size_t(y) * kCardWidth + std::size_t(x)) * 3;
                    img.setPixel(card * kCardWidth + x, y, qRgb(p[2], p[1], p[0]));
                }
        }
        return img;
    }

    // Colours of every second pixel of every second row.
    static int ColourCount(const QImage& picture)
    {
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                colours.insert(picture.pixel(x, y) & 0xFFFFFF);
        return int(colours.size());
    }

    // Vexalo's windows that are mapped now.
    QStringList VisibleWindows()
    {
        return Xdotool({"search", "--onlyvisible", "--pid", QString::number(m_vexalo->processId()), ""})
            .split('\n', Qt::SkipEmptyParts);
    }

    // Gives the window the keyboard. Xvfb runs no window manager, so asking for activation
    // (_NET_ACTIVE_WINDOW) does nothing and keys would go wherever the focus happens to be (the
    // output window, which takes no keys, or nothing): the focus is set on the window itself.
    void Focus(const QString& window) { Xdotool({"windowfocus", "--sync", window}); }

    // A click of the left button at this place of the window.
    void Click(const QString& window, int x, int y)
    {
        Xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y)});
        QThread::msleep(300);
        Xdotool({"click", "1"});
    }

    // The user's menu command: Alt plus the menu's letter, then, once the menu is open, the
    // item's letter; it returns when the menu has closed again.
    void MenuCommand(const QString& window, const char* menu, const char* item)
    {
        Focus(window);
        const QStringList before = VisibleWindows();
        Xdotool({"key", "--clearmodifiers", QStringLiteral("alt+") + menu});
        QStringList popups;
        EXPECT_TRUE(WaitFor([&] {
            popups = VisibleWindows();
            for (const QString& id : before)
                popups.removeAll(id);
            return !popups.isEmpty();
        })) << "menu "
            << menu << " did not open";
        Xdotool({"key", item});
        EXPECT_TRUE(WaitFor([&] {
            const QStringList now = VisibleWindows();
            return std::none_of(popups.begin(), popups.end(), [&](const QString& id) { return now.contains(id); });
        })) << "menu "
            << menu << " stayed open: " << qPrintable(popups.join(' ')) << " of "
            << qPrintable(VisibleWindows().join(' ')) << " before " << qPrintable(before.join(' '));
    }

    // The window of Vexalo (other than the main one) that is mapped at the screen's place
    // and size: the output window.
    QString OutputWindow(const QString& main) { return WindowOfSize(main, 2 * kCardWidth, kScreenHeight); }

    // The play time Send computes for `project` once `edit` has changed the tree, in tenths of a
    // second: its text pages rendered in a scratch folder of our own.
    template <class Edit>
    static int SendPlayTenths(const QString& project, Edit edit)
    {
        QTemporaryDir scratch;
        vx::ProgramTree copy(vx::ProgramFolder(scratch.path() + '/'));
        copy.Folder().EnsureFolders();
        QString error;
        if (!vx::LoadProject(copy, project, &error)) {
            ADD_FAILURE() << error.toStdString();
            return 0;
        }
        edit(copy);
        vx::PlayList list;
        if (!vx::BuildPlayList(copy, list))
            return 0;
        vx::CTextPageRenderer renderer(copy.Folder());
        vx::RebuildTextPages(list, renderer, copy.Folder());
        return vx::ComputePlayTimes(list, 30);
    }

    // The toolbar's Send button, found by its purple icon in the main window's top band, opens
    // "Send program"; the dialog's Send button (right of the progress bar, above the status bar
    // of 22 pixels) starts a frame-by-frame send. It is done when both cards took a frame
    // marked as the program's last.
    void SendFromTheToolbar(const QString& main)
    {
        const QImage shot = Grab(main);
        long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < std::min(shot.height(), 160); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb c = shot.pixel(x, y);
                if (qBlue(c) > qRed(c) + 20 && qRed(c) > qGreen(c) + 30 && qBlue(c) > 150) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        ASSERT_GT(n, 200) << "no Send button on the toolbar";
        Click(main, int(sx / n), int(sy / n));
        QString dialog;
        ASSERT_TRUE(WaitFor([&] {
            dialog = Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_vexalo->processId()),
                              "--name", "^Send program$"});
            return !dialog.isEmpty();
        })) << "the Send program dialog did not open";
        dialog = dialog.section('\n', 0, 0);

        m_cards->ClearStoredFrames();
        Focus(dialog);
        const QSize dialogSize = Grab(dialog).size();
        ASSERT_FALSE(dialogSize.isEmpty());
        Click(dialog, dialogSize.width() - 60, dialogSize.height() - 22 - 8 - 13);
        ASSERT_TRUE(WaitFor([&] { return m_cards->Card(0).lastStored > 0 && m_cards->Card(1).lastStored > 0; },
                            std::chrono::seconds(400)))
            << "the cards stored " << m_cards->Card(0).storedFrames << " and " << m_cards->Card(1).storedFrames
            << " frames and no last one";
        QThread::msleep(500);
        Grab(dialog).save(QStringLiteral(VEXALO_TEST_BIN_DIR "/e2e-send-dialog.png"));
    }

    // What the cards stored of one of the examples, which render the same offline every time,
    // so the frames can be checked exactly. Frames 1..N, each stored once and whole on both
    // cards, only frame N marked last; the program ends by its content, which the play time
    // (kept in tenths of a second) estimates. The scrolling line (the top 32 rows) moves left by
    // its step of 2 pixels from each frame to the next, and the picture area (128, 32, 128 x 96)
    // holds the example's picture pixel for pixel once its entrance effect is over.
    void ExpectTheStoredExample(int playTenths)
    {
        const std::vector<cardsim::StoredFrame> left = m_cards->StoredFrames(0), right = m_cards->StoredFrames(1);
        const int frames = int(left.size());
        std::fprintf(stderr, "stored %zu and %zu frames; play time %d tenths\n", left.size(), right.size(), playTenths);
        ASSERT_EQ(right.size(), left.size());
        EXPECT_GE(frames, playTenths * 30 / 10);
        EXPECT_LT(frames, playTenths * 30 / 10 + 30);
        for (int k = 1; k <= frames; ++k) {
            for (const cardsim::StoredFrame& f : {left[std::size_t(k - 1)], right[std::size_t(k - 1)]}) {
                ASSERT_EQ(f.number, uint32_t(k));
                EXPECT_EQ(f.takes, 1) << k;
                EXPECT_EQ(f.last, k == frames) << k;
                ASSERT_EQ(f.picture.size(), std::size_t(kCardWidth) * kScreenHeight * 3);
            }
        }
        const QImage example =
            QImage(QStringLiteral(VX_EXAMPLE_DIR "/Example.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(example.size(), QSize(128, 96));
        int pictureFrames = 0, steps = 0;
        bool lastHasPicture = false;
        QImage before;
        for (int k = 0; k < frames; ++k) {
            QImage frame(2 * kCardWidth, kScreenHeight, QImage::Format_RGB32);
            for (int card = 0; card < 2; ++card) {
                const std::vector<uint8_t>& picture = (card == 0 ? left : right)[std::size_t(k)].picture;
                for (int y = 0; y < kScreenHeight; ++y)
                    for (int x = 0; x < kCardWidth; ++x) {
                        const uint8_t* p = picture.data() + (std::size_t(y) * kCardWidth + std::size_t(x)) * 3;
                        frame.setPixel(card * kCardWidth + x, y, qRgb(p[2], p[1], p[0]));
                    }
            }
            const bool picture = frame.copy(128, 32, 128, 96) == example;
            pictureFrames += picture;
            lastHasPicture = picture;
            if (!before.isNull() && frame.copy(0, 0, 254, 32) == before.copy(2, 0, 254, 32))
                ++steps;
            if (k + 1 == frames / 2)
                frame.save(QStringLiteral(VEXALO_TEST_BIN_DIR "/e2e-stored-frame.png"));
            before = frame;
        }
        EXPECT_EQ(steps, frames - 1) << "frames whose scrolling line did not follow the frame before";
        EXPECT_TRUE(lastHasPicture);
        EXPECT_GT(pictureFrames, frames / 2) << "frames with the example's picture in its area";
        EXPECT_GT(ColourCount(before), 4) << "the last frame is blank";
    }

    static constexpr int kCardWidth = 128;
    static constexpr int kScreenHeight = 256;
    static constexpr int kSplashWidth = 620;
    static constexpr int kSplashHeight = 420;
    static QGuiApplication* m_app;
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    std::unique_ptr<cardsim::NetnsPair> m_pair;
    std::unique_ptr<cardsim::Cascade> m_cards;
    std::unique_ptr<QProcess> m_vexalo;
};

QGuiApplication* FirstRunDeviceTest::m_app = nullptr;

} // namespace

TEST_F(FirstRunDeviceTest, OpensTheExampleAndKeepsTheLinkToTheCards)
{
    const QString main = StartVexalo();
    ASSERT_FALSE(main.isEmpty()) << "no main window appeared";

    // The adapter named in the settings was opened at start: the heartbeat reaches the cards
    // and keeps coming.
    ASSERT_TRUE(WaitFor([&] { return m_cards->Card(0).polls > 0; })) << "no heartbeat reached the cards";
    const int polls = m_cards->Card(0).polls;
    EXPECT_TRUE(WaitFor([&] { return m_cards->Card(0).polls > polls + 2; }));

    // The user brings the main window to the front; its picture is kept as the run's artefact.
    Focus(main);
    QThread::msleep(500);
    const QImage shot = Grab(main);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QStringLiteral(VEXALO_TEST_BIN_DIR "/e2e-main-window.png")));
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "the main window looks blank";

    // File > Save writes what the tree holds over the project file: the example's program
    // with its five areas, so the example is what the first run opened.
    QFile::remove(m_home.filePath("project/Example.qnprj"));
    MenuCommand(main, "f", "s");
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(m_home.filePath("project/Example.qnprj")); }))
        << "File > Save wrote no project";
    vx::ProgramTree saved(vx::ProgramFolder(m_home.path() + '/'));
    QString error;
    ASSERT_TRUE(WaitFor([&] { return vx::LoadProject(saved, m_home.filePath("project/Example.qnprj"), &error); }))
        << error.toStdString();
    ASSERT_EQ(saved.ProgramCount(), 1);
    EXPECT_EQ(saved.ProgramAt(0)->Text(), QStringLiteral("Welcome"));
    QStringList areas;
    for (const auto& area : saved.ProgramAt(0)->Children())
        areas << area->Text();
    EXPECT_EQ(areas, (QStringList{"Scrolling text", "Rich text", "Picture", "Clock", "Countdown"}));

    EXPECT_EQ(m_vexalo->state(), QProcess::Running);
}

TEST_F(FirstRunDeviceTest, PlaysTheExampleOntoTheSimulatedScreen)
{
    const QString main = StartVexalo();
    ASSERT_FALSE(main.isEmpty()) << "no main window appeared";
    ASSERT_TRUE(WaitFor([&] { return m_cards->Card(0).polls > 0; })) << "no heartbeat reached the cards";
    // The main window goes aside so that nothing covers the output window at the screen's place.
    Xdotool({"windowmove", "--sync", main, "400", "300"});

    // Control > Play: the programs play, and every presented frame goes to both cards.
    MenuCommand(main, "c", "p");
    ASSERT_TRUE(WaitFor([&] { return m_cards->Card(0).shows > 10 && m_cards->Card(1).shows > 10; }))
        << "the cards showed " << m_cards->Card(0).shows << " and " << m_cards->Card(1).shows << " pictures";

    // Control > Pause: the output window keeps its last frame. Once the cards' picture stops
    // changing, the simulated screen must hold exactly what the output window shows. Live
    // frames are sent without acknowledgement, so a segment lost on a loaded machine leaves a
    // mixed picture: the user may play and pause again, up to eight times in all.
    const QString output = OutputWindow(main);
    ASSERT_FALSE(output.isEmpty()) << "no output window of 256 x 256 is shown";
    QImage presented, screen;
    int wrong = -1;
    for (int attempt = 0; attempt < 8 && wrong != 0; ++attempt) {
        if (attempt > 0) {
            MenuCommand(main, "c", "p");
            QThread::msleep(1500);
        }
        MenuCommand(main, "c", "a");
        QImage previous;
        ASSERT_TRUE(WaitFor([&] {
            QThread::msleep(700);
            const QImage now = CardsPicture();
            const bool settled = !now.isNull() && now == previous;
            previous = now;
            return settled;
        })) << "the cards' picture kept changing after Pause";
        presented = Grab(output).convertToFormat(QImage::Format_RGB32);
        screen = CardsPicture();
        ASSERT_EQ(presented.size(), QSize(256, 256));
        ASSERT_FALSE(screen.isNull());
        wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                wrong += (presented.pixel(x, y) & 0xFFFFFF) != (screen.pixel(x, y) & 0xFFFFFF);
        const cardsim::CardState a = m_cards->Card(0), b = m_cards->Card(1);
        std::fprintf(stderr,
                     "pause %d: %d pixels differ, %d colours; cards took %d and %d segments, showed %d and %d "
                     "pictures\n",
                     attempt + 1, wrong, ColourCount(screen), a.segments, b.segments, a.shows, b.shows);
    }
    presented.save(QStringLiteral(VEXALO_TEST_BIN_DIR "/e2e-output-window.png"));
    screen.save(QStringLiteral(VEXALO_TEST_BIN_DIR "/e2e-simulated-screen.png"));
    EXPECT_EQ(wrong, 0) << "pixels that differ between the output window and the cards";
    // Something of the example is on the screen: many colours, not one ground.
    EXPECT_GT(ColourCount(screen), 4);

    // The artefact: the main window with the output window playing beside it.
    MenuCommand(main, "c", "p");
    QThread::msleep(1000);
    const QImage desktop = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_TRUE(desktop.save(QStringLiteral(VEXALO_TEST_BIN_DIR "/e2e-playing.png")));
}

// Sending stores the program in the cards' memory. A controller cannot keep a clock or a
// countdown running on its own, so Send refuses a list with them: the user takes the example's
// clock and countdown out of the tree first (the last two areas: End and Delete, twice), saves,
// and sends.
TEST_F(FirstRunDeviceTest, SendsTheProgramIntoTheCards)
{
    const QString project = m_home.filePath("project/Example.qnprj");
    // The play time the send will compute, from a copy of the project without the two areas.
    const int playTenths = SendPlayTenths(project, [](vx::ProgramTree& copy) {
        ASSERT_EQ(copy.ProgramCount(), 1);
        ASSERT_EQ(AreaNames(copy), (QStringList{"Scrolling text", "Rich text", "Picture", "Clock", "Countdown"}));
        const auto& areas = copy.ProgramAt(0)->Children();
        ASSERT_TRUE(copy.DeleteTreeNode(areas.back().get()));
        ASSERT_TRUE(copy.DeleteTreeNode(areas.back().get()));
    });
    ASSERT_GT(playTenths, 0);

    const QString main = StartVexalo();
    ASSERT_FALSE(main.isEmpty()) << "no main window appeared";
    ASSERT_TRUE(WaitFor([&] { return m_cards->Card(0).polls > 0; })) << "no heartbeat reached the cards";
    Xdotool({"windowmove", "--sync", main, "400", "300"});
    Focus(main);

    // Into the tree (a click on its empty part below the items), everything unfolded from the
    // root, then the last area deleted, and the new last one after it; File > Save.
    Click(main, 120, 520);
    QThread::msleep(300);
    for (const char* key : {"Home", "asterisk", "End", "Delete", "End", "Delete"}) {
        Xdotool({"key", key});
        QThread::msleep(300);
    }
    MenuCommand(main, "f", "s");
    QStringList saved;
    WaitFor([&] {
        QTemporaryDir scratch;
        vx::ProgramTree tree(vx::ProgramFolder(scratch.path() + '/'));
        tree.Folder().EnsureFolders();
        saved = vx::LoadProject(tree, project) ? AreaNames(tree) : QStringList();
        return saved.size() == 3;
    });
    ASSERT_EQ(saved, (QStringList{"Scrolling text", "Rich text", "Picture"})) << "the areas of the saved project";

    ASSERT_NO_FATAL_FAILURE(SendFromTheToolbar(main));
    ExpectTheStoredExample(playTenths);
}

// The README's first steps as a newcomer takes them on a first run: the example plays at once
// with the main window folded to its toolbar; Stop unfolds it for editing; File > Open, whose
// dialog starts in the project folder, opens the example the cards can store by its bare name;
// Send stores it in the cards whole.
TEST_F(FirstRunDeviceTest, TheReadmesFirstStepsEndWithTheProgramInTheCards)
{
    WriteSettings("[SOFTWARESETTING]\r\nStartPlay=1\r\n");
    const int playTenths =
        SendPlayTenths(m_home.filePath("project/SendExample.lpgm"), [](vx::ProgramTree&) { /* sent as it is */ });
    ASSERT_GT(playTenths, 0);

    // 1. The first start plays the example: live frames reach the cards.
    const QString main = StartVexalo();
    ASSERT_FALSE(main.isEmpty()) << "no main window appeared";
    ASSERT_TRUE(WaitFor([&] { return m_cards->Card(0).shows > 10 && m_cards->Card(1).shows > 10; }))
        << "the example did not play at the start: the cards showed " << m_cards->Card(0).shows << " and "
        << m_cards->Card(1).shows << " pictures";
    Xdotool({"windowmove", "--sync", main, "400", "300"});
    const auto height = [&] {
        const QString geometry = Xdotool({"getwindowgeometry", "--shell", main});
        const qsizetype at = geometry.indexOf(QStringLiteral("HEIGHT="));
        return at < 0 ? 0 : geometry.mid(at + 7).section('\n', 0, 0).toInt();
    };
    const int folded = height();

    // 2. Control > Stop: the main window unfolds, tree and panels below the toolbar.
    MenuCommand(main, "c", "s");
    int unfolded = 0;
    EXPECT_TRUE(WaitFor([&] { return (unfolded = height()) > folded + 200; }))
        << "the main window stayed " << unfolded << " pixels high after Stop (" << folded << " while playing)";

    // 5. File > Open: the file dialog starts in the project folder, so the bare name opens the
    // example to send. (A completion list, when one opens, takes the first Return.)
    MenuCommand(main, "f", "o");
    QString dialog;
    ASSERT_TRUE(WaitFor([&] {
        dialog = Xdotool(
            {"search", "--all", "--onlyvisible", "--pid", QString::number(m_vexalo->processId()), "--name", "^Open$"});
        return !dialog.isEmpty();
    })) << "File > Open showed no file dialog";
    dialog = dialog.section('\n', 0, 0);
    Focus(dialog);
    Xdotool({"type", "--delay", "50", "SendExample.lpgm"});
    for (int i = 0; i < 3 && VisibleWindows().contains(dialog); ++i) {
        Focus(dialog);
        Xdotool({"key", "Return"});
        WaitFor([&] { return !VisibleWindows().contains(dialog); }, std::chrono::seconds(3));
    }
    ASSERT_TRUE(WaitFor([&] { return !VisibleWindows().contains(dialog); }))
        << "the file dialog did not take SendExample.lpgm";

    // The toolbar's Send: the example passes the checks before sending, and the cards store it.
    Focus(main);
    ASSERT_NO_FATAL_FAILURE(SendFromTheToolbar(main));
    ExpectTheStoredExample(playTenths);
}
