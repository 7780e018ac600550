// The whole system as a user meets it: the real Vexalo on an X server (xvfb-run, see
// CMakeLists.txt) with simulated cards on the other end of a veth pair. The program folder is
// a private copy whose Setting.cfg names the test's interface and the example project. The
// test drives the program only from outside, through the window system (xdotool), and looks
// at what reached the cards.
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
QString Xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool CopyTree(const QString& from, const QString& to)
{
    QDir src(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& fi : src.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + fi.fileName();
        if (fi.isDir() ? !CopyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

class FirstRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_e2e";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (qEnvironmentVariableIsSet("DISPLAY"))
            app_ = new QGuiApplication(argc, argv);
    }

    void SetUp() override
    {
        if (!app_)
            GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(runtime_.isValid());
        pair_ = std::make_unique<cardsim::NetnsPair>();
        cards_ = std::make_unique<cardsim::Cascade>(std::vector<cardsim::CardSpec>(2));
        std::string error;
        ASSERT_TRUE(cards_->Start(pair_->CardInterface(), pair_->CardNetnsPath(), &error)) << error;

        // The program folder as the build staged it, with the example project and settings of
        // a first run whose adapter is the test's end of the pair.
        const QString bin = QStringLiteral(VEXALO_PROGRAM_DIR);
        for (const char* dir : {"Language", "module", "RovErod", "data", "Config"})
            ASSERT_TRUE(CopyTree(bin + '/' + dir, home_.filePath(dir))) << dir;
        ASSERT_TRUE(QDir().mkpath(home_.filePath("project")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_EXAMPLE_DIR "/Example.qnprj"), home_.filePath("project/Example.qnprj")));
        QFile settings(home_.filePath("Setting.cfg"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[CONFIG]\r\nProgramSavePath=@project\\Example.qnprj\r\nNetName=" +
                       QByteArray::fromStdString(pair_->HostInterface()) + "\r\n");
        settings.close();
    }

    void TearDown() override
    {
        if (vexalo_) {
            vexalo_->terminate();
            if (!vexalo_->waitForFinished(10000))
                vexalo_->kill();
            vexalo_->waitForFinished(10000);
            const QByteArray err = vexalo_->readAllStandardError();
            if (HasFailure() && !err.isEmpty())
                std::fprintf(stderr, "Vexalo said:\n%s\n", err.constData());
        }
        vexalo_.reset();
        cards_.reset();
        pair_.reset();
    }

    // Starts the staged Vexalo inside the host end's namespace and returns its main window's id.
    QString StartVexalo()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VEXALO_HOME"), home_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        vexalo_ = std::make_unique<QProcess>();
        vexalo_->setProcessEnvironment(env);
        {
            // The child inherits the namespace of the thread that starts it.
            cardsim::NetnsPair::Enter inHost(pair_->HostNetnsPath());
            vexalo_->start(QStringLiteral(VEXALO_PROGRAM_DIR "/Vexalo"), {});
            if (!vexalo_->waitForStarted(30000))
                return {};
        }
        QString id;
        WaitFor([&] {
            id = Xdotool({"search", "--onlyvisible", "--pid", QString::number(vexalo_->processId()), "--name",
                          "LED Vexalo"});
            return !id.isEmpty() || vexalo_->state() != QProcess::Running;
        });
        return id.section('\n', 0, 0);
    }

    QImage Grab(const QString& windowId)
    {
        return QGuiApplication::primaryScreen()->grabWindow(WId(windowId.toULongLong())).toImage();
    }

    static QGuiApplication* app_;
    QTemporaryDir home_;
    QTemporaryDir runtime_;
    std::unique_ptr<cardsim::NetnsPair> pair_;
    std::unique_ptr<cardsim::Cascade> cards_;
    std::unique_ptr<QProcess> vexalo_;
};

QGuiApplication* FirstRunTest::app_ = nullptr;

} // namespace

TEST_F(FirstRunTest, OpensTheExampleAndKeepsTheLinkToTheCards)
{
    const QString main = StartVexalo();
    ASSERT_FALSE(main.isEmpty()) << "no main window appeared";

    // The adapter named in the settings was opened at start: the heartbeat reaches the cards
    // and keeps coming.
    ASSERT_TRUE(WaitFor([&] { return cards_->Card(0).polls > 0; })) << "no heartbeat reached the cards";
    const int polls = cards_->Card(0).polls;
    EXPECT_TRUE(WaitFor([&] { return cards_->Card(0).polls > polls + 2; }));

    // The user brings the main window to the front; its picture is kept as the run's artefact.
    Xdotool({"windowactivate", "--sync", main});
    QThread::msleep(500);
    const QImage shot = Grab(main);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QStringLiteral(VEXALO_TEST_BIN_DIR "/e2e-main-window.png")));
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "the main window looks blank";

    EXPECT_EQ(vexalo_->state(), QProcess::Running);
}
