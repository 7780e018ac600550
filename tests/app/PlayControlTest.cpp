// Play, pause and stop without the main window: the enabled controls and what is sent after
// each command, and what Play refuses.
#include "app/PlayControl.h"

#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "program/EditGlobals.h"
#include "program/ModelWalks.h"
#include "program/PageRendererInterface.h"
#include "program/ProgramFile.h"
#include "program/ProgramTree.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

namespace {

class PlayControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureCoreApplication();
        ResetProcessState();
        ASSERT_TRUE(m_home.IsValid());
        ASSERT_TRUE(m_tree.Folder().EnsureFolders());
        g_screenParams.setU8(vx::sp::kFps, 25);
    }
    void TearDown() override { ResetProcessState(); }

    PlayControlHooks Hooks()
    {
        PlayControlHooks hooks;
        hooks.sendToOutput = [this](UINT message, WPARAM wParam, LPARAM) {
            const char* name = message == WM_SET_OUTPUT_MODE ? "mode " : message == WM_PAUSE_PLAYBACK ? "pause " : "? ";
            m_sent.push_back(name + std::to_string(wParam));
        };
        hooks.showMessage = [this](int key, const QString& subject) {
            m_messages.push_back(key);
            m_subjects.push_back(subject);
        };
        hooks.selectRoot = [this] { ++m_rootSelected; };
        hooks.setCompactHeight = [this](bool compact) { m_compact.push_back(compact); };
        return hooks;
    }

    // A program with a text area that has a play time.
    void AddPlayableProgram()
    {
        vx::TreeNode* area = m_tree.AddArea(m_tree.AddProgram(), vx::AREA_SINGLE_LINE_TEXT);
        ASSERT_NE(area, nullptr);
        auto& items = *area->Area()->SingleLineItems();
        items[0].IsLeftMove = 0;
        items[0].PageCount = 1;
    }

    TestProgramHome m_home;
    vx::ProgramTree m_tree{vx::ProgramFolder(m_home.Path() + u'/')};
    std::vector<std::string> m_sent;
    std::vector<int> m_messages;
    QStringList m_subjects;
    int m_rootSelected = 0;
    std::vector<bool> m_compact;
};

TEST_F(PlayControlTest, ControlsAndMessagesAfterEachCommand)
{
    // Commands from a fresh control: P play, Z pause, S stop. The last command's messages and
    // the state after the whole sequence.
    struct Case {
        const char* commands;
        std::vector<std::string> sent;
        bool paused;
        bool playing;
        PlayButtons toolBar;
        PlayButtons menu;
        bool heightToggle;
    };
    const Case cases[] = {
        // Fresh: the tool bar offers Play only; the Control menu has all three until a command.
        {"", {}, false, false, {true, false, false}, {true, true, true}, true},
        {"P", {"mode 4"}, false, true, {false, true, true}, {false, true, true}, false},
        {"PZ", {"pause 1"}, true, true, {true, false, true}, {true, false, true}, false},
        // Play while paused only resumes, and stays paused until Stop.
        {"PZP", {"pause 0"}, true, true, {false, true, true}, {false, true, true}, false},
        {"PZPP", {"pause 0"}, true, true, {false, true, true}, {false, true, true}, false},
        {"PZS", {"mode 3", "pause 0"}, false, false, {true, false, false}, {true, false, false}, true},
        {"PS", {"mode 3", "pause 0"}, false, false, {true, false, false}, {true, false, false}, true},
        {"S", {"mode 3", "pause 0"}, false, false, {true, false, false}, {true, false, false}, true},
        // Pause with nothing playing: Stop stays as each bar had it, and so after resuming.
        {"Z", {"pause 1"}, true, false, {true, false, false}, {true, false, true}, true},
        {"ZP", {"pause 0"}, true, true, {false, true, false}, {false, true, false}, false},
        {"PSP", {"mode 4"}, false, true, {false, true, true}, {false, true, true}, false},
    };
    AddPlayableProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        PlayControl control(Hooks());
        for (const char* k = c.commands; *k; ++k) {
            m_sent.clear();
            if (*k == 'P')
                EXPECT_EQ(control.Play(m_tree), 0);
            else if (*k == 'Z')
                control.Pause();
            else
                control.Stop();
        }
        EXPECT_EQ(m_sent, c.sent);
        EXPECT_EQ(control.Paused(), c.paused);
        EXPECT_EQ(control.Playing(), c.playing);
        EXPECT_EQ(control.ToolBar(), c.toolBar);
        EXPECT_EQ(control.Menu(), c.menu);
        EXPECT_EQ(control.HeightToggleEnabled(), c.heightToggle);
        EXPECT_TRUE(m_messages.empty());
    }
}

TEST_F(PlayControlTest, PlayStartsCompactFromTheRootAndStopReturnsToFullHeight)
{
    AddPlayableProgram();
    PlayControl control(Hooks());
    control.Play(m_tree);
    EXPECT_EQ(m_rootSelected, 1);
    EXPECT_EQ(m_compact, std::vector<bool>{true});
    ASSERT_EQ(g_playList.size(), 1u);
    EXPECT_EQ(g_playList[0].Program, m_tree.ProgramAt(0)->Program());

    // Resuming builds no play list and leaves the height alone.
    control.Pause();
    g_playList.clear();
    control.Play(m_tree);
    EXPECT_TRUE(g_playList.empty());
    EXPECT_EQ(m_rootSelected, 1);

    control.Stop();
    EXPECT_EQ(m_rootSelected, 2);
    EXPECT_EQ(m_compact, (std::vector<bool>{true, false}));
}

TEST_F(PlayControlTest, PlayRefusesWhatCannotPlay)
{
    struct Case {
        const char* name;
        void (*build)(vx::ProgramTree&);
        LRESULT result;
        bool messaged;
        int rootSelected;
    };
    const Case cases[] = {
        // No program: no play list, no message.
        {"empty tree", [](vx::ProgramTree&) {}, 0, false, 0},
        // A program without areas has no play time: 1032, after the root was selected.
        {"no play time", [](vx::ProgramTree& t) { t.AddProgram(); }, 0, true, 1},
        // A mirror of an area that is not in its program: the mirror warning, result 1.
        {"mirror without source",
         [](vx::ProgramTree& t) {
             vx::TreeNode* mirror = t.AddArea(t.AddProgram(), vx::AREA_MIRROR);
             mirror->Area()->Mirror()->MirrorType = 0;
             mirror->Area()->Mirror()->MirrorAreaNo = 99;
         },
         1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_tree.ClearProgramTree();
        m_messages.clear();
        m_rootSelected = 0;
        c.build(m_tree);
        PlayControl control(Hooks());
        m_sent.clear();
        EXPECT_EQ(control.Play(m_tree), c.result);
        EXPECT_TRUE(m_sent.empty());
        EXPECT_TRUE(m_compact.empty());
        EXPECT_EQ(m_messages.size(), c.messaged ? 1u : 0u);
        EXPECT_EQ(m_rootSelected, c.rootSelected);
        EXPECT_FALSE(control.Playing());
        EXPECT_EQ(control.ToolBar(), PlayButtons{});
    }
    // The warning for the refused mirror is the one the model's check names.
    EXPECT_EQ(m_messages, std::vector<int>{vx::CheckMirrorAreas(g_playList)});
}

// A page renderer that records the widths it renders text lines at.
class RecordingRenderer final : public vx::IPageRenderer {
public:
    bool IsPakStale(const QString&, int, int, uint32_t, int32_t) override { return true; }
    int RenderTextLineToPak(int, const vx::TextLineStyle&, const QString&, int width, int, int, int) override
    {
        widths.push_back(width);
        return 1;
    }
    int RenderTextFileToPak(const QString&, const vx::FileItem&, int, int, const vx::TextFileStyle&) override
    {
        return 1;
    }
    bool ConvertWordToRtf(const QString&, const QString&) override { return false; }
    int RenderRtfToPages(const QString&, const QString&, int, int, int, vx::Colour, int, vx::Colour, int, int) override
    {
        return 1;
    }
    int RenderTableToPages(const vx::GridItem&, int, int) override { return 1; }
    std::vector<int> widths;
};

// A small project file whose one area is 20000 x 20000 pixels (the pictures of such an area
// would take gigabytes): Play tells once that it is not shown, renders no pages for it, plays
// the rest, and the area's record is saved as it was stored.
TEST_F(PlayControlTest, AnAreaTooLargeIsToldOfOnceAndKeptAsStored)
{
    AddPlayableProgram();
    vx::TreeNode* huge = m_tree.AddArea(m_tree.ProgramAt(0), vx::AREA_SINGLE_LINE_TEXT);
    ASSERT_NE(huge, nullptr);
    vx::AreaRecord& a = *huge->Area();
    a.Left = a.Top = 0;
    a.Right = a.Bottom = 20000;
    const QString path = m_home.Path() + QStringLiteral("/huge.lpgm");
    ASSERT_TRUE(vx::SaveProject(m_tree, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();

    vx::ProgramTree loaded(m_tree.Folder());
    ASSERT_TRUE(vx::LoadProject(loaded, path));
    auto savedBytes = [&](const char* name) {
        const QString to = m_home.Path() + u'/' + QLatin1String(name);
        QFile saved(to);
        return vx::SaveProject(loaded, to) && saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    };
    EXPECT_EQ(savedBytes("loaded.lpgm"), stored);

    RecordingRenderer renderer;
    PlayControl control(Hooks(), &renderer);
    m_sent.clear();
    EXPECT_EQ(control.Play(loaded), 0);
    EXPECT_EQ(m_messages, std::vector<int>{1061});
    EXPECT_EQ(m_subjects, QStringList{QStringLiteral("\"%1\"\n").arg(a.Name.q())});
    EXPECT_EQ(m_sent, std::vector<std::string>{"mode 4"});
    EXPECT_TRUE(control.Playing());
    EXPECT_EQ(renderer.widths, std::vector<int>{m_tree.ProgramAt(0)->Children()[0]->Area()->Width()});
    // Playing computes the play times; the area's rectangle is saved as it was stored.
    const vx::AreaRecord& played = *loaded.ProgramAt(0)->Children()[1]->Area();
    EXPECT_EQ((std::vector<int>{played.Left, played.Top, played.Right, played.Bottom}),
              (std::vector<int>{0, 0, 20000, 20000}));
    EXPECT_TRUE(savedBytes("played.lpgm").contains(R"(Right="20000" Bottom="20000")"));
}

// A second program of eight text areas of 8192 x 8192, each within the size of one area but
// together past what the areas of one program may take: Play names the seven after the first
// once, in one message, renders pages for the first only, plays, and saves every area as stored.
TEST_F(PlayControlTest, AreasPastTheProgramTotalAreToldOfOnceAndKeptAsStored)
{
    AddPlayableProgram();
    vx::TreeNode* program = m_tree.AddProgram();
    QString past;
    for (int i = 0; i < 8; ++i) {
        vx::TreeNode* node = m_tree.AddArea(program, vx::AREA_SINGLE_LINE_TEXT);
        ASSERT_NE(node, nullptr);
        vx::AreaRecord& a = *node->Area();
        a.Left = a.Top = 0;
        a.Right = a.Bottom = 8192;
        if (i > 0)
            past += QStringLiteral("\"%1\"\n").arg(a.Name.q());
    }
    const QString path = m_home.Path() + QStringLiteral("/eight.lpgm");
    ASSERT_TRUE(vx::SaveProject(m_tree, path));
    vx::ProgramTree loaded(m_tree.Folder());
    ASSERT_TRUE(vx::LoadProject(loaded, path));

    RecordingRenderer renderer;
    PlayControl control(Hooks(), &renderer);
    EXPECT_EQ(control.Play(loaded), 0);
    EXPECT_EQ(m_messages, std::vector<int>{1062});
    EXPECT_EQ(m_subjects, QStringList{past});
    EXPECT_TRUE(control.Playing());
    EXPECT_EQ(renderer.widths, (std::vector<int>{m_tree.ProgramAt(0)->Children()[0]->Area()->Width(), 8192}));
    for (const auto& node : loaded.ProgramAt(1)->Children()) {
        const vx::AreaRecord& played = *node->Area();
        EXPECT_EQ((std::vector<int>{played.Left, played.Top, played.Right, played.Bottom}),
                  (std::vector<int>{0, 0, 8192, 8192}));
    }
    const QString saved = m_home.Path() + QStringLiteral("/played.lpgm");
    ASSERT_TRUE(vx::SaveProject(loaded, saved));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count(R"(Right="8192" Bottom="8192")"), 8);
}

TEST_F(PlayControlTest, UnboundHooksAreNamed)
{
    EXPECT_TRUE(UnboundHooks(Hooks()).empty());
    PlayControlHooks partial = Hooks();
    partial.selectRoot = nullptr;
    EXPECT_EQ(UnboundHooks(partial), std::vector<std::string>{"selectRoot"});
}

} // namespace
