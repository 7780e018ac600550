// Command dispatch: play, pause, stop, send, link, capture, files, language, closing.
#include "MainWindowFixture.h"

#include "app/LanguageChoice.h"
#include "platform/win/ui/CMyToolBar.h"
#include "hardware/HardwareGlobals.h"
#include "platform/sys/LocalEndpoint.h"
#include "playback/content/MediaOverBudget.h"
#include "program/ProgramFile.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

namespace {

// An area with one text item that has a play time.
vx::TreeNode* AddPlayableText(CVexaloDlg& w)
{
    vx::TreeNode* program = w.Model().ProgramAt(0);
    vx::TreeNode* area = w.Model().AddArea(program, 1);
    auto& items = *area->Area()->SingleLineItems();
    items[0].IsLeftMove = 0;
    items[0].PageCount = 1;
    return area;
}

void SetCards(int numberOfFirst)
{
    CardCell cell{};
    cell.setNumber(uint8_t(numberOfFirst));
    AssignCardLayout(g_cardLayout, 1, 1, &cell);
}

} // namespace

TEST_F(MainWindowTest, PlayGating)
{
    CVexaloDlg& w = Start();
    // Nothing to play (the program has no areas): message 1032, nothing sent.
    Command(cmd::kPlay);
    EXPECT_TRUE(Prompted(1032));
    EXPECT_FALSE(m_log->Has(WM_SET_OUTPUT_MODE, vx::OUTPUT_PLAY_ALL));

    // A mirror of an area that is in another program: warning A, result 1, no playing.
    m_prompts.clear();
    AddPlayableText(w);
    w.Model().AddProgram();
    vx::TreeNode* mirror = w.Model().AddArea(w.Model().ProgramAt(1), 5);
    mirror->Area()->Mirror()->MirrorAreaNo = w.Model().ProgramAt(0)->Children()[0]->Area()->ID;
    EXPECT_EQ(Command(cmd::kPlay), 1);
    ASSERT_EQ(m_prompts.size(), 1u);
    EXPECT_EQ(m_prompts[0].text, QString::fromUtf8("Area hasn't been selected in Mirror Area\uFF01"));
    EXPECT_FALSE(w.m_playing);

    // A window mirror without a window: warning B.
    m_prompts.clear();
    mirror->Area()->Mirror()->MirrorType = 1;
    mirror->Area()->Mirror()->WindowText = QStringLiteral("Some window");
    EXPECT_EQ(Command(cmd::kPlay), 1);
    EXPECT_EQ(m_prompts[0].text, Text(1053));

    // A desktop mirror always passes: plays, compact height, controls switch.
    m_prompts.clear();
    mirror->Area()->Mirror()->MirrorType = 2;
    EXPECT_EQ(Command(cmd::kPlay), 0);
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_TRUE(m_log->Has(WM_SET_OUTPUT_MODE, vx::OUTPUT_PLAY_ALL));
    EXPECT_TRUE(w.m_playing);
    EXPECT_EQ(w.MainHeight(), kCompactHeight);
    EXPECT_FALSE(w.MainToolBar()->ButtonOfCommand(cmd::kPlay)->isEnabled());
    EXPECT_TRUE(w.MainToolBar()->ButtonOfCommand(cmd::kPause)->isEnabled());
    EXPECT_TRUE(w.MainToolBar()->ButtonOfCommand(cmd::kStop)->isEnabled());
    EXPECT_FALSE(w.MenuItem(cmd::kMenuPlay)->isEnabled());
    EXPECT_FALSE(w.MainToolBar()->ButtonOfCommand(cmd::kHeightToggle)->isEnabled());
    EXPECT_EQ(g_curNode, &w.Model().Root());

    // Pause, then Play only resumes (twice), until Stop.
    m_log->messages.clear();
    Command(cmd::kPause);
    EXPECT_TRUE(w.m_paused);
    EXPECT_TRUE(m_log->Has(WM_PAUSE_PLAYBACK, 1));
    EXPECT_TRUE(w.MenuItem(cmd::kMenuPlay)->isEnabled());
    EXPECT_TRUE(w.MainToolBar()->ButtonOfCommand(cmd::kStop)->isEnabled());
    g_playList.clear();
    Command(cmd::kMenuPlay);
    Command(cmd::kPlay);
    EXPECT_TRUE(g_playList.empty()); // no play list was built
    EXPECT_EQ(m_log->Count(WM_PAUSE_PLAYBACK), 3);
    EXPECT_TRUE(w.m_paused);

    Command(cmd::kStop);
    EXPECT_FALSE(w.m_paused);
    EXPECT_FALSE(w.m_playing);
    EXPECT_EQ(w.MainHeight(), kFullHeight);
    EXPECT_TRUE(m_log->Has(WM_SET_OUTPUT_MODE, vx::OUTPUT_IDLE));
    EXPECT_FALSE(w.MenuItem(cmd::kMenuStop)->isEnabled());
    EXPECT_EQ(w.windowTitle(), QString::fromLatin1(kMainTitle));
}

TEST_F(MainWindowTest, SendGating)
{
    struct Case {
        bool link;
        bool playable;
        int clockArea; // adds a clock area
        int cardNumber;
        int refusal; // DIALOG_VEXALO key; 0: the send dialog runs
    };
    const Case cases[] = {
        {false, true, 0, 1, 1005}, {true, false, 0, 1, 1032}, {true, true, 1, 1, 1046},
        {true, true, 0, 0, 1047},  {true, true, 0, 3, 0},
    };
    for (const Case& c : cases) {
        if (c.link)
            Setting("CONFIG", "NetName", "veth0");
        else
            Setting("CONFIG", "NetName", "");
        CVexaloDlg& w = Start();
        if (c.playable)
            AddPlayableText(w);
        if (c.clockArea)
            w.Model().AddArea(w.Model().ProgramAt(0), 4);
        SetCards(c.cardNumber);
        Command(cmd::kSend);
        const bool ran = std::count(m_events->begin(), m_events->end(),
                                    "dialog " + std::to_string(int(ModalDialog::SendProgram)) + " 0") == 1;
        if (c.refusal) {
            EXPECT_TRUE(Prompted(c.refusal)) << c.refusal;
            EXPECT_FALSE(ran) << c.refusal;
        } else {
            EXPECT_TRUE(m_prompts.empty());
            EXPECT_TRUE(ran);
            EXPECT_EQ(m_log->Count(WM_OUTPUT_BUSY), 2);
        }
        m_window->OnDestroy();
        m_window.reset();
    }
}

// A program of eight areas of 8192 x 8192: Play and Send each name the seven past the total of
// the program's areas once, in one message after their names, and go on; the project's records
// are saved as they were before.
TEST_F(MainWindowTest, AreasPastTheProgramTotalAreNamedOnceByPlayAndSend)
{
    Setting("CONFIG", "NetName", "veth0");
    CVexaloDlg& w = Start();
    AddPlayableText(w);
    vx::TreeNode* program = w.Model().AddProgram();
    QString past;
    for (int i = 0; i < 8; ++i) {
        vx::AreaRecord& a = *w.Model().AddArea(program, 1)->Area();
        a.Left = a.Top = 0;
        a.Right = a.Bottom = 8192;
        if (i > 0)
            past += QStringLiteral("\"%1\"\n").arg(a.Name.q());
    }
    SetCards(3);
    const QString before = m_home.Path() + "/before.lpgm", after = m_home.Path() + "/after.lpgm";
    ASSERT_TRUE(vx::SaveProject(w.Model(), before));
    for (UINT command : {cmd::kPlay, cmd::kSend}) {
        SCOPED_TRACE(command);
        m_prompts.clear();
        m_events->clear();
        Command(command);
        ASSERT_EQ(m_prompts.size(), 1u);
        EXPECT_EQ(m_prompts[0].text, past + Text(1062));
    }
    EXPECT_EQ(std::count(m_events->begin(), m_events->end(),
                         "dialog " + std::to_string(int(ModalDialog::SendProgram)) + " 0"),
              1);
    ASSERT_TRUE(vx::SaveProject(w.Model(), after));
    // Besides the play times both compute, the project is saved as it was.
    auto withoutPlayTimes = [](const QString& path) {
        QFile f(path);
        static const QRegularExpression times(QStringLiteral(R"((PlayTime|RealTime|Playtime)="\d+")"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).remove(times) : QString();
    };
    const QString saved = withoutPlayTimes(after);
    EXPECT_EQ(saved, withoutPlayTimes(before));
    EXPECT_EQ(saved.count(QStringLiteral(R"(Right="8192" Bottom="8192")")), 8);
}

// Media the players leave out for want of memory are named by the main window once per Play:
// files noted from other threads while it plays come in one message after their names, a file
// noted again is not named again, and the next Play names it anew.
TEST_F(MainWindowTest, MediaLeftOutForMemoryAreNamedOncePerPlay)
{
    CVexaloDlg& w = Start();
    AddPlayableText(w);
    const QString video = m_home.Path() + "/8k.mp4", gif = m_home.Path() + "/big.gif";
    auto noteFromPlayers = [](const QStringList& paths) {
        std::thread players([&] {
            for (const QString& p : paths)
                vx::NoteMediaOverBudget(p);
        });
        players.join();
        QApplication::processEvents();
    };
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        Command(cmd::kPlay);
        m_prompts.clear();
        noteFromPlayers({video, gif, video});
        noteFromPlayers({gif});
        ASSERT_EQ(m_prompts.size(), 1u);
        EXPECT_EQ(m_prompts[0].text, QStringLiteral("\"%1\"\n\"%2\"\n").arg(video, gif) + Text(1063));
        Command(cmd::kStop);
    }
}

TEST_F(MainWindowTest, LinkToggle)
{
    CVexaloDlg& w = Start();
    // No adapter name: PUBLIC 1002, the button stays pressed.
    Command(cmd::kDeviceLink);
    ASSERT_EQ(m_prompts.size(), 1u);
    EXPECT_EQ(m_prompts[0].text, LoadLangText(g_langText, QStringLiteral("PUBLIC"), 1002));
    EXPECT_TRUE(w.MainToolBar()->ButtonOfCommand(cmd::kDeviceLink)->isChecked());

    std::strcpy(g_netName, "veth1");
    Command(cmd::kDeviceLink);
    EXPECT_EQ(*m_events, (std::vector<std::string>{"open veth1 200"})); // nothing sent to the cards
    EXPECT_FALSE(w.MainToolBar()->ButtonOfCommand(cmd::kDeviceLink)->isChecked());
    EXPECT_EQ(w.MainToolBar()->Button(9)->text(), Text(1015));
    EXPECT_EQ(w.StatusPart(3)->text(), Text(1033));

    Command(cmd::kDeviceLink);
    EXPECT_EQ(m_events->back(), "close");
    EXPECT_TRUE(w.MainToolBar()->ButtonOfCommand(cmd::kDeviceLink)->isChecked());
    EXPECT_EQ(w.StatusPart(3)->text(), Text(1034));

    m_device.openResult = nullptr; // a failed open shows the link closed
    Command(cmd::kDeviceLink);
    EXPECT_EQ(w.StatusPart(3)->text(), Text(1034));
}

TEST_F(MainWindowTest, CaptureToggle)
{
    CVexaloDlg& w = Start();
    AddPlayableText(w);
    Command(cmd::kPlay);
    ASSERT_TRUE(w.m_playing);
    Command(cmd::kCaptureMode);
    EXPECT_EQ(g_captureMode, 1);
    EXPECT_FALSE(w.m_playing); // stopped
    EXPECT_FALSE(w.MainToolBar()->ButtonOfCommand(cmd::kSend)->isEnabled());
    EXPECT_EQ(ReadIniInt("SOFTSET", "IsPrintSrceenMode", "Setting.cfg"), 1);
    EXPECT_EQ(w.StatusPart(0)->text(), Text(1036));
    EXPECT_TRUE(w.MenuItem(cmd::kCaptureMode)->isChecked());
    EXPECT_TRUE(m_log->Has(WM_SET_CAPTURE, 1));

    Command(cmd::kCaptureMode);
    EXPECT_EQ(g_captureMode, 0);
    EXPECT_FALSE(w.m_playing); // not restarted
    EXPECT_TRUE(w.MainToolBar()->ButtonOfCommand(cmd::kSend)->isEnabled());
    EXPECT_EQ(ReadIniInt("SOFTSET", "IsPrintSrceenMode", "Setting.cfg"), 0);
    EXPECT_EQ(w.StatusPart(0)->text(), Text(1035));
    EXPECT_FALSE(w.MenuItem(cmd::kCaptureMode)->isChecked());
    EXPECT_TRUE(m_log->Has(WM_SET_CAPTURE, 0));
}

TEST_F(MainWindowTest, TestDialogsPauseCaptureAndNeedALink)
{
    CVexaloDlg& w = Start();
    Command(cmd::kCaptureMode);
    m_log->messages.clear();
    Command(cmd::kGrayTest); // no link: message only
    EXPECT_TRUE(Prompted(1005));
    EXPECT_TRUE(m_log->messages.empty());

    std::strcpy(g_netName, "veth1");
    Command(cmd::kDeviceLink);
    m_log->messages.clear();
    m_events->clear();
    Command(cmd::kGridTest);
    EXPECT_EQ(m_events->front(), "output " + std::to_string(WM_OUTPUT_BUSY - WM_USER) + " 1");
    ASSERT_GE(m_log->messages.size(), 5u);
    // The capture mode is back on before the idle picture is asked for.
    std::vector<UINT> order;
    for (const MSG& m : m_log->messages)
        if (m.message == WM_SET_CAPTURE || (m.message == WM_SET_OUTPUT_MODE && m.wParam == vx::OUTPUT_IDLE))
            order.push_back(m.message);
    EXPECT_EQ(order.back(), WM_SET_OUTPUT_MODE);
    EXPECT_TRUE(m_log->Has(WM_SET_CAPTURE, 1));
    EXPECT_EQ(g_captureMode, 1);

    // The access lock cancelled: nothing reaches the output window.
    m_verifyResult = IDCANCEL;
    m_log->messages.clear();
    Command(cmd::kScreenParameters);
    EXPECT_TRUE(m_log->messages.empty());
    (void)w;
}

TEST_F(MainWindowTest, MissingDialogsGrayTheirCommands)
{
    MainWindowParts parts = Parts();
    parts.dialogs.erase(ModalDialog::About);
    parts.dialogs.erase(ModalDialog::SendProgram);
    CVexaloDlg& w = Start(std::move(parts));
    EXPECT_FALSE(w.MenuItem(cmd::kAbout)->isEnabled());
    EXPECT_FALSE(w.MainToolBar()->ButtonOfCommand(cmd::kSend)->isEnabled());
    EXPECT_TRUE(w.MenuItem(cmd::kGrayTest)->isEnabled());
    EXPECT_FALSE(w.MenuItem(cmd::kHelpTopics)->isEnabled());
    Command(cmd::kAbout);
    EXPECT_TRUE(m_events->empty());
}

TEST_F(MainWindowTest, SaveAsAppendsTheExtension)
{
    Start();
    const QString dir = m_home.Path() + "/out/";
    QDir().mkpath(dir);
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"show", "show.lpgm"}, {"show.LpGm", "show.LpGm"}, {"show.txt", "show.txt.lpgm"}};
    for (const auto& c : cases) {
        m_savePath = dir + c.chosen;
        Command(cmd::kSaveAs);
        EXPECT_TRUE(QFileInfo::exists(dir + c.written)) << c.written;
    }
    EXPECT_EQ(g_projectSaved, 1);
}

TEST_F(MainWindowTest, SaveFailureIsReported)
{
    CVexaloDlg& w = Start();
    m_savePath = m_home.Path() + "/no/such/folder/show";
    Command(cmd::kSaveAs);
    ASSERT_EQ(m_prompts.size(), 1u);
    EXPECT_TRUE(m_prompts[0].text.startsWith(Text(1054)));
    (void)w;
}

TEST_F(MainWindowTest, NewBranches)
{
    CVexaloDlg& w = Start();
    const QString firstPath = GetProjectPath();

    // Saved: no question; a fresh project path and one empty program.
    Command(cmd::kNew);
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_NE(ReadIniString("CONFIG", "ProgramSavePath", "Setting.cfg"), QString());
    EXPECT_EQ(w.Model().ProgramCount(), 1);
    EXPECT_EQ(g_projectSaved, 1);

    // Unsaved, Cancel: nothing changes.
    AddPlayableText(w);
    g_projectSaved = 0;
    m_answers = {IDCANCEL};
    Command(cmd::kNew);
    EXPECT_EQ(w.Model().ProgramAt(0)->Children().size(), 1u);

    // Unsaved, Yes then OK: the project is saved first, then a new one starts elsewhere.
    SetProjectSavePath(QStringLiteral("@project\\kept.qnprj"));
    m_answers = {IDYES, IDOK};
    Command(cmd::kNew);
    EXPECT_TRUE(QFileInfo::exists(m_home.Path() + "/project/kept.qnprj"));
    EXPECT_NE(GetProjectPath(), m_home.Path() + "/project/kept.qnprj");
    EXPECT_EQ(w.Model().ProgramAt(0)->Children().size(), 0u);

    // Unsaved, No: nothing is saved, the tree is new.
    AddPlayableText(w);
    g_projectSaved = 0;
    m_answers = {IDNO};
    Command(cmd::kNew);
    EXPECT_EQ(w.Model().ProgramCount(), 1);
    EXPECT_TRUE(w.Model().ProgramAt(0)->Children().empty());
    EXPECT_FALSE(QFileInfo::exists(GetProjectPath()));
    EXPECT_EQ(g_projectSaved, 1);
    (void)firstPath;
}

TEST_F(MainWindowTest, OpenBranches)
{
    CVexaloDlg& w = Start();
    AddPlayableText(w);
    w.Model().AddProgram();
    const QString file = m_home.Path() + "/two.lpgm";
    ASSERT_TRUE(vx::SaveProject(w.Model(), file));
    Command(cmd::kNew);
    ASSERT_EQ(w.Model().ProgramCount(), 1);

    // Cancelled file dialog: nothing happens.
    m_openPath.clear();
    Command(cmd::kOpen);
    EXPECT_EQ(w.Model().ProgramCount(), 1);

    // A file that is not a program file: reported, the open project stays.
    const QString bad = m_home.Path() + "/bad.lpgm";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not xml at all");
    f.close();
    m_openPath = bad;
    Command(cmd::kOpen);
    EXPECT_TRUE(Prompted(1055));
    EXPECT_EQ(w.Model().ProgramCount(), 1);

    // Unsaved, Yes, and the save fails: reported, and the unsaved project stays open.
    g_projectSaved = 0;
    const QString projectKey = ReadIniString("CONFIG", "ProgramSavePath", "Setting.cfg");
    SetProjectSavePath(QStringLiteral("@no/such/folder/p.qnprj"));
    m_prompts.clear();
    m_answers = {IDYES};
    m_openPath = file;
    Command(cmd::kOpen);
    EXPECT_TRUE(Prompted(1054));
    EXPECT_EQ(w.Model().ProgramCount(), 1);
    EXPECT_EQ(g_projectSaved, 0);
    SetProjectSavePath(projectKey);

    // Unsaved and Yes: saved first; then the file replaces the tree; playback stopped.
    g_projectSaved = 0;
    m_prompts.clear();
    m_answers = {IDYES};
    m_openPath = file;
    Command(cmd::kOpen);
    EXPECT_TRUE(QFileInfo::exists(GetProjectPath()));
    EXPECT_EQ(w.Model().ProgramCount(), 2);
    EXPECT_EQ(w.Tree()->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(g_projectSaved, 1);
    EXPECT_TRUE(m_log->Has(WM_SET_OUTPUT_MODE, vx::OUTPUT_IDLE));
}

// File > Open with the program's own file dialog (Qt's, not the desktop's): it starts in the
// project folder and lists the program files there, and only those.
TEST_F(MainWindowTest, OpenDialogListsTheProgramFilesOfTheProjectFolder)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    MainWindowParts parts = Parts();
    parts.prompts.openFile = DefaultMainWindowParts().prompts.openFile;
    Start(std::move(parts));
    const QString folder = m_home.Path() + "/project";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"SendExample.lpgm", "Old.dat", "notes.txt"}) {
        QFile f(folder + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
    }

    // The list as the dialog shows it, read once it holds both program files or after 5 s;
    // then the dialog is cancelled.
    QString shownFolder;
    QStringList listed;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
        if (!view)
            return;
        listed.clear();
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        listed.sort();
        if (listed.size() < 2 && waited.elapsed() < 5000)
            return;
        shownFolder = dialog->directory().absolutePath();
        dialog->reject();
    });
    poll.start(20);
    Command(cmd::kOpen);
    poll.stop();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);

    EXPECT_EQ(QFileInfo(shownFolder).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(), "Old.dat SendExample.lpgm");
}

TEST_F(MainWindowTest, LanguageSwitch)
{
    CVexaloDlg& w = Start();
    ASSERT_EQ(g_langText.languageNumber, 2);
    const QString englishPlay = w.MenuItem(cmd::kMenuPlay)->text();

    // The same language again: nothing at all.
    Command(cmd::kLang2);
    EXPECT_TRUE(m_events->empty());

    Command(cmd::kMenuPause); // the Control items keep the state they have
    m_events->clear();
    const bool playEnabled = w.MenuItem(cmd::kMenuPlay)->isEnabled();
    const bool stopEnabled = w.MenuItem(cmd::kMenuStop)->isEnabled();
    Command(cmd::kLang1);
    EXPECT_EQ(g_langText.languageNumber, 1);
    EXPECT_EQ(ReadIniInt("CONFIG", "Language", "Setting.cfg"), 1);
    EXPECT_NE(w.MenuItem(cmd::kMenuPlay)->text(), englishPlay);
    EXPECT_EQ(w.TopMenu(0)->title(), QString::fromUtf8("文件(&F)"));
    EXPECT_EQ(w.MenuItem(cmd::kMenuPlay)->isEnabled(), playEnabled);
    EXPECT_EQ(w.MenuItem(cmd::kMenuStop)->isEnabled(), stopEnabled);
    int checks = 0;
    for (int i = 0; i < kLanguageItemCount; ++i)
        checks += w.MenuItem(LanguageMenuItems()[i].command)->isChecked();
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(w.MenuItem(cmd::kLang1)->isChecked());
    // The six panels in their order, each once.
    const std::vector<std::string> texts(m_events->begin(), m_events->begin() + 6);
    EXPECT_EQ(texts, (std::vector<std::string>{"texts 1", "texts 0", "texts 2", "texts 3", "texts 4", "texts 5"}));
    EXPECT_EQ(w.MainToolBar()->Button(3)->text(), QString::fromUtf8("播放"));

    // Automatic always switches and stores 0.
    Command(cmd::kLangAuto);
    EXPECT_EQ(g_langText.languageNumber, 2); // LC_ALL is English
    EXPECT_EQ(ReadIniInt("CONFIG", "Language", "Setting.cfg"), 0);
    EXPECT_TRUE(w.MenuItem(cmd::kLangAuto)->isChecked());
    EXPECT_FALSE(w.MenuItem(cmd::kLang1)->isChecked());
}

// Every text the main window shows, by where it shows (menus, tool bars, status bar).
static std::map<QString, QString> WindowTexts(CVexaloDlg& w)
{
    std::map<QString, QString> texts;
    for (int pos = 0; pos < 8; ++pos) {
        texts["menu " + QString::number(pos)] = w.TopMenu(pos)->title();
        for (QAction* a : w.TopMenu(pos)->actions())
            if (!a->isSeparator())
                texts["item " + a->objectName()] = a->text();
    }
    for (CMyToolBar* bar : {w.MainToolBar(), w.EditToolBar()})
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (QAction* a = bar->Button(i); a && !a->isSeparator())
                texts[bar->objectName() + " " + QString::number(i)] = bar == w.MainToolBar() ? a->text() : a->toolTip();
    SendMessage(w.Handle(), WM_TIMER, kTimerStatus, 0); // the frame rate is rewritten once a second
    for (int part : {0, 1, 3})
        texts["status " + QString::number(part)] = w.StatusPart(part)->text();
    return texts;
}

TEST_F(MainWindowTest, EveryShownTextChangesWithTheLanguage)
{
    CVexaloDlg& w = Start();
    const std::map<QString, QString> english = WindowTexts(w);
    Command(cmd::kLang1);
    const std::map<QString, QString> chinese = WindowTexts(w);
    ASSERT_EQ(english.size(), chinese.size());
    // The language items keep their own names in every language.
    std::set<QString> sameInBoth;
    for (int i = 0; i < kLanguageItemCount; ++i)
        sameInBoth.insert("item " + QString::number(LanguageMenuItems()[i].command));
    sameInBoth.erase("item " + QString::number(cmd::kLangAuto));
    for (const auto& [where, text] : english) {
        EXPECT_FALSE(text.isEmpty()) << where.toStdString();
        EXPECT_FALSE(chinese.at(where).isEmpty()) << where.toStdString();
        if (!sameInBoth.count(where)) {
            EXPECT_NE(chinese.at(where), text) << where.toStdString();
        }
    }
    Command(cmd::kLang2);
    EXPECT_EQ(WindowTexts(w), english);
}

TEST_F(MainWindowTest, ToolbarStatusBarAndWindowSizes)
{
    CVexaloDlg& w = Start();
    w.show();
    QApplication::processEvents();
    // Main buttons 82 x 82 with 58 x 58 pictures, 82 to 100 wide or as wide as a longer text
    // needs; edit buttons 32 x 32 with 26.
    EXPECT_EQ(w.MainToolBar()->iconSize(), QSize(58, 58));
    for (int i = 0; i < w.MainToolBar()->ButtonCount(); ++i) {
        QAction* a = w.MainToolBar()->Button(i);
        if (a->isSeparator())
            continue;
        const QWidget* b = w.MainToolBar()->widgetForAction(a);
        EXPECT_EQ(b->minimumSize(), QSize(82, 82)) << i;
        EXPECT_GE(b->width(), 82) << i;
        EXPECT_LE(b->width(), std::max(100, b->sizeHint().width())) << i;
        EXPECT_GE(b->width(), b->sizeHint().width()) << i;
        EXPECT_GE(b->height(), 82) << i;
    }
    EXPECT_EQ(w.EditToolBar()->iconSize(), QSize(26, 26));
    for (int i = 0; i < w.EditToolBar()->ButtonCount(); ++i)
        if (QAction* a = w.EditToolBar()->Button(i); !a->isSeparator()) {
            EXPECT_EQ(w.EditToolBar()->widgetForAction(a)->minimumSize(), QSize(32, 32)) << i;
        }
    // Status parts end at 130, 250, 620 and the bar's right end; a part whose text needs more
    // room takes it (part 2 from its own).
    QStatusBar* bar = w.statusBar();
    EXPECT_EQ(bar->height(), 30);
    const int edges[3] = {130, 250, 620};
    for (int i = 0; i < 4; ++i) {
        const QWidget* part = w.StatusPart(i)->parentWidget();
        const int right = part->mapTo(bar, QPoint(part->width(), 0)).x();
        if (i < 2)
            EXPECT_GE(right, edges[i]) << i;
        else if (i == 2)
            EXPECT_GE(right, std::min(edges[2], w.StatusPart(1)->parentWidget()->geometry().right() + 1 + 20)) << i;
        else
            EXPECT_EQ(right, bar->width());
        EXPECT_GE(w.StatusPart(i)->width(), w.StatusPart(i)->sizeHint().width()) << i;
    }
    w.resize(900, w.height());
    QApplication::processEvents();
    const QWidget* last = w.StatusPart(3)->parentWidget();
    EXPECT_EQ(last->mapTo(bar, QPoint(last->width(), 0)).x(), bar->width());
    // Both heights, frame included.
    // Folded: at least the compact height, with the toolbar whole above the status bar and
    // the tree and panels out of the way.
    Command(cmd::kHeightToggle);
    QApplication::processEvents();
    EXPECT_GE(w.frameGeometry().height(), kCompactHeight);
    EXPECT_LT(w.MainToolBar()->geometry().bottom(), bar->geometry().top());
    EXPECT_FALSE(w.centralWidget()->isVisible());
    Command(cmd::kHeightToggle);
    QApplication::processEvents();
    EXPECT_EQ(w.frameGeometry().height(), kFullHeight);
}

TEST_F(MainWindowTest, WindowToggles)
{
    CVexaloDlg& w = Start();
    Command(cmd::kOutputWindow);
    EXPECT_FALSE(w.OutputWindow()->IsShown());
    EXPECT_EQ(w.MainToolBar()->Button(0)->text(), Text(1022));
    Command(cmd::kOutputWindow);
    EXPECT_TRUE(w.OutputWindow()->IsShown());
    EXPECT_EQ(w.MainToolBar()->Button(0)->text(), Text(1009));
    Command(cmd::kHeightToggle);
    EXPECT_EQ(w.MainHeight(), kCompactHeight);
    EXPECT_EQ(w.height(), kCompactHeight);
    Command(cmd::kHeightToggle);
    EXPECT_EQ(w.MainHeight(), kFullHeight);

    SendMessage(w.Handle(), WM_SCREEN_SIZE, 320, 160);
    EXPECT_EQ(w.Model().Screen().Width, 320);
    EXPECT_EQ(w.Model().Screen().Height, 160);

    // Enter and Esc are swallowed anywhere in the window: no close question, nothing ends.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_TRUE(w.eventFilter(w.Tree(), &e));
    }
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_TRUE(m_endCodes.empty());
}

TEST_F(MainWindowTest, CloseSequence)
{
    CVexaloDlg& w = Start();
    QFile temp(m_home.Path() + "/Temp.pgm");
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.close();

    // No: everything stays.
    m_answers = {IDNO};
    SendMessage(w.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(m_endCodes.empty());
    EXPECT_TRUE(QFileInfo::exists(m_home.Path() + "/Temp.pgm"));
    EXPECT_TRUE(m_prompts[0].text == Text(1030));

    // Yes with an unwritable project path: reported, the program keeps running.
    SetProjectSavePath(m_home.Path() + "/missing/dir/p.qnprj");
    WriteIniString("CONFIG", "ProgramSavePath", "@missing/dir/p.qnprj", "Setting.cfg");
    m_prompts.clear();
    m_answers = {IDYES};
    SendMessage(w.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(m_endCodes.empty());
    EXPECT_TRUE(Prompted(1054));

    // Yes: saved to the project path, the updater told, Temp.pgm gone, the program ends.
    SetProjectSavePath(QStringLiteral("@project\\closing.qnprj"));
    std::vector<UINT> updater;
    LocalEndpoint endpoint(QString::fromLatin1(kUpdaterEndpointName), {WM_UPDATER_APP_EXIT},
                           [&](UINT m, WPARAM, LPARAM) { updater.push_back(m); });
    m_answers = {IDYES};
    Command(cmd::kExit);
    EXPECT_EQ(m_endCodes, std::vector<int>{0});
    EXPECT_TRUE(QFileInfo::exists(m_home.Path() + "/project/closing.qnprj"));
    EXPECT_FALSE(QFileInfo::exists(m_home.Path() + "/Temp.pgm"));
    for (int i = 0; i < 50 && updater.empty(); ++i)
        WaitWithMessages(10);
    EXPECT_EQ(updater, std::vector<UINT>{WM_UPDATER_APP_EXIT});
}

TEST_F(MainWindowTest, ExitRequestComesOnlyOverTheUsersEndpoint)
{
    CVexaloDlg& w = Start();
    LocalEndpoint endpoint(QString::fromLatin1(kMainEndpointName), {WM_EXIT_FOR_UPDATE},
                           [&](UINT m, WPARAM wp, LPARAM lp) { PostMessage(w.Handle(), m, wp, lp); });
    ASSERT_TRUE(endpoint.IsListening());
    EXPECT_EQ(QFileInfo(LocalEndpointPath(QString::fromLatin1(kMainEndpointName))).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    // Another message over the endpoint is dropped.
    ASSERT_TRUE(PostToLocalEndpoint(QString::fromLatin1(kMainEndpointName), WM_CLOSE));
    ASSERT_TRUE(PostToLocalEndpoint(QString::fromLatin1(kMainEndpointName), WM_EXIT_FOR_UPDATE));
    for (int i = 0; i < 50 && m_endCodes.empty(); ++i)
        WaitWithMessages(10);
    EXPECT_EQ(m_endCodes, std::vector<int>{0});
    EXPECT_TRUE(m_prompts.empty()); // no close question: WM_CLOSE never arrived
}
