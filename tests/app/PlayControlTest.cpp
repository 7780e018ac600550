// Play, pause and stop without the main window: the enabled controls and what is sent after
// each command, and what Play refuses.
#include "app/PlayControl.h"

#include "hardware/HardwareGlobals.h"
#include "hardware/OutputWindowMessages.h"
#include "program/EditGlobals.h"
#include "program/ModelWalks.h"
#include "program/ProgramTree.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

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
        hooks.showMessage = [this](int key) { m_messages.push_back(key); };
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

TEST_F(PlayControlTest, UnboundHooksAreNamed)
{
    EXPECT_TRUE(UnboundHooks(Hooks()).empty());
    PlayControlHooks partial = Hooks();
    partial.selectRoot = nullptr;
    EXPECT_EQ(UnboundHooks(partial), std::vector<std::string>{"selectRoot"});
}

} // namespace
