// Start-up of the main window and of the program.
#include "MainWindowFixture.h"

#include "app/LanguageChoice.h"
#include "platform/win/ui/CMyToolBar.h"
#include "app/ui/CVexaloApp.h"
#include "platform/sys/SingleInstance.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

TEST_F(MainWindowTest, SecondInstanceIsRefusedAndArgumentsEndAtOnce)
{
    CVexaloApp app;
    QStringList notices;
    app.notice = [&](const QString& text, const QString&) { notices << text; };
    bool made = false;
    app.makeParts = [&] {
        made = true;
        return Parts();
    };

    // Any argument: nothing happens at all, not even the file-type registration.
    EXPECT_EQ(app.InitInstance({QStringLiteral("/tmp/show.lpgm")}), 0);
    EXPECT_FALSE(QFileInfo::exists(m_home.Path() + "/xdgdata"));
    EXPECT_TRUE(notices.isEmpty());

    SingleInstance first(QString::fromLatin1(kInstanceName));
    ASSERT_TRUE(first.IsFirst());
    EXPECT_EQ(app.InitInstance({}), 0);
    EXPECT_EQ(notices, QStringList{QStringLiteral("该程序已经运行了!")});
    EXPECT_FALSE(made);
}

TEST_F(MainWindowTest, ARuntimeFolderOthersCanEnterEndsTheStartWithTheReason)
{
    // No private runtime folder: XDG_RUNTIME_DIR open to others, and the temporary folder's own
    // one open too (as another user could have left it).
    const QString open = m_home.Path() + "/open";
    const QString mine = open + "/vexalo-" + QString::number(getuid());
    ASSERT_TRUE(QDir().mkpath(mine));
    QFile::setPermissions(open, QFileDevice::Permissions(0x7777));
    QFile::setPermissions(mine, QFileDevice::Permissions(0x7777));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
    qputenv("TMPDIR", QFile::encodeName(open));

    CVexaloApp app;
    QStringList notices;
    app.notice = [&](const QString& text, const QString&) { notices << text; };
    bool made = false;
    app.makeParts = [&] {
        made = true;
        return Parts();
    };
    EXPECT_EQ(app.InitInstance({}), 0);
    qunsetenv("TMPDIR");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(mine)) << notices[0].toStdString();
    EXPECT_FALSE(made);
    EXPECT_FALSE(QFileInfo::exists(mine + "/led-vexalo.lock"));
}

TEST_F(MainWindowTest, StartUpDerivesAccessCodesWrittenInClear)
{
    Setting("ACCESS", "Plain", "4411");
    CVexaloApp app;
    app.makeParts = [&] { return Parts(); };
    bool started = false;
    // The start-up may run event loops of its own: quit until the program's loop has ended.
    QTimer quit;
    QObject::connect(&quit, &QTimer::timeout, qApp, [] { QCoreApplication::exit(0); });
    app.started = [&](CVexaloDlg&) {
        started = true;
        quit.start(50);
    };
    EXPECT_EQ(app.InitInstance({}), 0);
    quit.stop();
    EXPECT_TRUE(started);
    QFile settings(m_home.File("Setting.cfg"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    EXPECT_FALSE(text.contains("4411"));
    EXPECT_TRUE(text.contains("Plain=pbkdf2-sha256$600000$")) << text.constData();
}

TEST_F(MainWindowTest, StartUpMakesFoldersRootAndOneProgram)
{
    Setting("LED", "Width", "640");
    CVexaloDlg& w = Start();
    for (const char* folder : {"config", "UserData", "Temp", "project"})
        EXPECT_TRUE(QFileInfo(m_home.Path() + '/' + folder).isDir()) << folder;
    EXPECT_EQ(w.Model().Screen().Width, 640);
    EXPECT_EQ(w.Model().Screen().Height, 256); // missing
    ASSERT_EQ(w.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(w.Tree()->topLevelItem(0)->text(0), QStringLiteral("LED"));
    EXPECT_EQ(w.Tree()->topLevelItem(0)->childCount(), 1); // no project file: one empty program
    EXPECT_EQ(g_projectSaved, 1);
    EXPECT_EQ(g_previewWnd, w.OutputWindow()->Handle());
    EXPECT_EQ(w.Model().Screen().OutputWnd, reinterpret_cast<void*>(g_previewWnd));
    EXPECT_TRUE(w.OutputWindow()->IsShown());
    // Without an adapter: the link button pressed with text 1005, the fourth status-bar field "not connected".
    QAction* link = w.MainToolBar()->ButtonOfCommand(cmd::kDeviceLink);
    EXPECT_TRUE(link->isChecked());
    EXPECT_EQ(link->text(), Text(1005));
    EXPECT_EQ(w.StatusPart(3)->text(), Text(1034));
    EXPECT_EQ(w.StatusPart(0)->text(), Text(1035));
    EXPECT_FALSE(w.MainToolBar()->ButtonOfCommand(cmd::kPause)->isEnabled());
    EXPECT_FALSE(w.MainToolBar()->ButtonOfCommand(cmd::kStop)->isEnabled());
}

TEST_F(MainWindowTest, StartUpOpensTheConfiguredAdapterAndTheCaptureMode)
{
    Setting("CONFIG", "NetName", "veth-test");
    Setting("SOFTSET", "IsPrintSrceenMode", "1");
    auto parts = Parts();
    m_window = std::make_unique<CVexaloDlg>(std::move(parts));
    m_window->OnInitDialog();
    CVexaloDlg& w = *m_window;
    EXPECT_EQ((*m_events)[0], "open veth-test 200");
    EXPECT_EQ((*m_events)[1], "uplink");
    EXPECT_FALSE(w.MainToolBar()->ButtonOfCommand(cmd::kDeviceLink)->isChecked());
    EXPECT_EQ(w.StatusPart(3)->text(), Text(1033));
    EXPECT_EQ(g_captureMode, 1);
    EXPECT_FALSE(w.MainToolBar()->ButtonOfCommand(cmd::kSend)->isEnabled());
    EXPECT_TRUE(w.MenuItem(cmd::kCaptureMode)->isChecked());
    EXPECT_TRUE(m_log->Has(WM_SET_CAPTURE, 1));
    EXPECT_TRUE(m_log->Has(WM_OUTPUT_GEOMETRY, 0));
    EXPECT_TRUE(m_log->Has(WM_ENABLE_REFRESH, 1));
}

TEST_F(MainWindowTest, AbsentAdapterStartsWithoutLinkOrMessage)
{
    Setting("CONFIG", "NetName", "no-such-adapter");
    m_device.openResult = nullptr;
    m_window = std::make_unique<CVexaloDlg>(Parts());
    m_window->OnInitDialog();
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_EQ(m_window->StatusPart(3)->text(), Text(1034));
    EXPECT_STREQ(g_netName, "no-such-adapter");
}

TEST_F(MainWindowTest, StartOptionsHideTheOutputWindowAndPlay)
{
    g_softwareSettings.StartHidePreview = 1;
    g_softwareSettings.StartPlay = 1;
    m_window = std::make_unique<CVexaloDlg>(Parts());
    m_window->OnInitDialog();
    EXPECT_FALSE(m_window->OutputWindow()->IsShown());
    EXPECT_FALSE(m_window->m_previewShown);
    EXPECT_EQ(m_window->MainToolBar()->Button(0)->text(), Text(1022));
    // The one empty program has no play time: Play ends with message 1032.
    EXPECT_TRUE(Prompted(1032));
}

TEST_F(MainWindowTest, LanguageFromSettingAndLocale)
{
    struct Case {
        const char* stored;
        const char* locale;
        int number;
        UINT checked; // 0: none
    };
    const Case cases[] = {
        {"0", "ru_RU.UTF-8", 4, cmd::kLangAuto}, {"0", "zh_CN.UTF-8", 1, cmd::kLangAuto},
        {"0", "zh_TW.UTF-8", 3, cmd::kLangAuto}, {"0", "en_GB.UTF-8", 2, cmd::kLangAuto},
        {"3", "en_US.UTF-8", 3, cmd::kLang3},    {"12", "en_US.UTF-8", 12, 0},
    };
    for (const Case& c : cases) {
        Setting("CONFIG", "Language", QString::fromLatin1(c.stored));
        setenv("LC_ALL", c.locale, 1);
        m_window = std::make_unique<CVexaloDlg>(Parts());
        m_window->OnInitDialog();
        EXPECT_EQ(g_langText.languageNumber, c.number) << c.stored << ' ' << c.locale;
        int checks = 0;
        for (int i = 0; i < kLanguageItemCount; ++i) {
            QAction* a = m_window->MenuItem(LanguageMenuItems()[i].command);
            checks += a->isChecked();
            if (a->isChecked()) {
                EXPECT_EQ(LanguageMenuItems()[i].command, c.checked);
            }
        }
        EXPECT_EQ(checks, c.checked ? 1 : 0);
        m_window->OnDestroy();
        m_window.reset();
    }
    EXPECT_EQ(LanguageNumberForLangId(LangIdForLocale(QStringLiteral("zh_SG"))), 1);
    EXPECT_EQ(LanguageNumberForLangId(LangIdForLocale(QStringLiteral("zh-HK"))), 3);
}

TEST_F(MainWindowTest, StartUpLoadsTheProjectFile)
{
    Start();
    Command(cmd::kAddProgramButton);
    // Save the two programs, then start a new window on the same project path.
    Command(cmd::kSave);
    m_window->OnDestroy();
    m_window.reset();
    CVexaloDlg& w = Start();
    EXPECT_EQ(w.Model().ProgramCount(), 2);
    EXPECT_EQ(g_projectSaved, 1);
}

// A start project whose contents cannot be written into UserData is not loaded: the user is
// told, and closing leaves the file as it was; a changed project is saved to a new file.
TEST_F(MainWindowTest, StartProjectThatCannotWriteItsContentsIsNeverSavedOver)
{
    Start();
    // A project with a text item whose content lives only in the project file.
    Command(cmd::kSave);
    const QString path = GetProjectPath();
    m_window->OnDestroy();
    m_window.reset();
    QFile golden(QStringLiteral(VEXALO_SOURCE_DIR "/tests/program/data/golden.qnprj"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray project = golden.readAll();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(project);
    }
    const QString userData = m_home.Path() + QStringLiteral("/UserData");
    ASSERT_TRUE(QDir(userData).removeRecursively());
    {
        QFile f(userData); // a plain file: not even root can write into it
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto readProject = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const bool changed : {false, true}) {
        m_window = std::make_unique<CVexaloDlg>(Parts());
        m_window->OnInitDialog();
        EXPECT_TRUE(Prompted(1057));
        EXPECT_EQ(m_window->Model().ProgramCount(), 1); // the empty project in its place
        EXPECT_EQ(GetProjectPath(), path);
        if (changed)
            Command(cmd::kAddProgramButton);
        SendMessage(m_window->Handle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(readProject(), project);
        // Unchanged, nothing is saved and the next start tries the same file again; changed, the
        // work goes to a new project file.
        EXPECT_EQ(GetProjectPath() != path, changed);
        if (changed) {
            EXPECT_TRUE(QFileInfo::exists(GetProjectPath()));
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".refused")));
        }
        m_window->OnDestroy();
        m_window.reset();
        m_prompts.clear();
    }
}

// A start project that cannot be loaded (not a project, or no regular file: a FIFO nobody
// writes to must not hold the start) leaves an empty project open, and the user is told.
TEST_F(MainWindowTest, StartProjectThatCannotBeLoadedIsReported)
{
    Start();
    Command(cmd::kSave);
    const QString path = GetProjectPath();
    m_window->OnDestroy();
    m_window.reset();
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "not a project");
        QFile::remove(path);
        if (fifo) {
            ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a project");
        }
        m_window = std::make_unique<CVexaloDlg>(Parts());
        m_window->OnInitDialog();
        ASSERT_EQ(m_prompts.size(), 1u);
        EXPECT_TRUE(Prompted(1058));
        EXPECT_TRUE(m_prompts[0].text.contains(path));
        EXPECT_EQ(m_window->Model().ProgramCount(), 1);
        m_window->OnDestroy();
        m_window.reset();
        m_prompts.clear();
    }
}
