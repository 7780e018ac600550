// The output modes without a window: what every change of mode ends and starts (players, the
// frame callback, timer 3, the still pictures and the hooks), modes asked for inside a frame
// callback, pause and the timer messages, the end of a capture, and the context menu's choices.
#include "OutputFakes.h"

#include "hardware/OutputWindowMessages.h"
#include "hardware/TestPatterns.h"
#include "playback/output/OutputFrame.h"
#include "playback/output/OutputModeController.h"
#include "program/EditGlobals.h"
#include "program/ProgramTree.h"

#include "tests/support/QtApp.h"
#include "tests/support/state/ProcessState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace vx;

namespace {

// A controller over a 32 x 16 output of its own, with the tree's selection an area (so mode 1
// builds an area player).
class OutputModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureGuiApp();
        ResetProcessState();
        m_frame.Width = 32;
        m_frame.Height = 16;
        ASSERT_TRUE(RebuildFrameBuffers(m_frame));
        TreeNode* program = m_tree.AddProgram();
        m_area = m_tree.AddArea(program, AREA_FILE);
        g_curNode = m_area;
        g_currentAreas = {m_area->Area()};
        Renew();
    }
    void TearDown() override
    {
        m_modes.reset();
        ResetProcessState();
        ReleaseFrameBuffers(m_frame);
    }
    // A fresh controller (at mode 0, nothing running) with a fresh record of the window.
    void Renew()
    {
        m_modes.reset();
        m_window = RecordingModeWindow{};
        m_modes = std::make_unique<OutputModeController>(m_window, m_settings, m_players, m_frame);
    }

    OutputFrame m_frame;
    QTemporaryDir m_folder; // the tree's program folder
    ProgramTree m_tree{ProgramFolder(m_folder.path() + "/")};
    TreeNode* m_area = nullptr;
    PlayerLog m_log;
    TestSettings m_settingsSource;
    OutputSettings m_settings = m_settingsSource.Bind();
    OutputPlayers m_players = FakePlayers(m_log);
    RecordingModeWindow m_window;
    std::unique_ptr<OutputModeController> m_modes;
};

} // namespace

TEST_F(OutputModeTest, EveryChangeOfModeEndsTheOldAndStartsTheNew)
{
    ColourTestParams colour{2, 99};
    GridTestParams grid{0xFFFFFF, 0, 4, 0, 15};
    using K = FrameCallbackKind;
    // What a mode starts. `keeps`: the mode leaves the frame callback as it was.
    const struct Row {
        int code;
        LPARAM arg;
        K callback;
        bool keeps, timer3;
        int presents, queues, recordAndSends, fileSendEnds;
    } rows[] = {
        {OUTPUT_STOP, 0, K::None, false, false, 0, 0, 0, 0},
        {OUTPUT_PLAY_AREA, -1, K::PlaySelected, false, true, 0, 0, 0, 0},
        {OUTPUT_PROGRAM_BACKGROUND, 0, K::ShowProgramBackground, false, true, 0, 0, 0, 0},
        {OUTPUT_IDLE, 0, K::None, false, false, 1, 0, 0, 1}, // queued by timer 2, not here
        {OUTPUT_PLAY_ALL, 1, K::PlayPrograms, false, true, 0, 0, 0, 0},
        {OUTPUT_TEST_COLOUR, reinterpret_cast<LPARAM>(&colour), K::None, false, false, 1, 1, 0, 0},
        {OUTPUT_GREY_RAMP, 4, K::None, false, false, 1, 1, 0, 0},
        {OUTPUT_TEST_GRID, reinterpret_cast<LPARAM>(&grid), K::None, false, false, 1, 1, 0, 0},
        {OUTPUT_SEND_BACKGROUND, 0, K::None, false, false, 1, 1, 0, 0},
        {OUTPUT_NOTICE, 1, K::None, false, false, 1, 1, 0, 0},
        {OUTPUT_RECORD_AND_SEND, 0, K::None, true, false, 0, 0, 1, 0},
        {12, 0, K::None, true, false, 0, 0, 0, 0}, // no such mode: only Mode changes
    };
    for (const Row& from : rows)
        for (const Row& to : rows) {
            SCOPED_TRACE(testing::Message() << from.code << " -> " << to.code);
            Renew();
            m_log = PlayerLog{};
            m_modes->SetOutputMode(from.code, from.arg);
            m_modes->PlaybackTick(0); // the playing modes build their players
            const int presents = m_window.presents, queues = m_window.queues;
            m_frame.PendingFrames = 5;
            m_modes->SetOutputMode(to.code, to.arg);
            EXPECT_EQ(m_modes->Mode(), to.code);
            EXPECT_EQ(m_frame.PendingFrames, 0);
            // The old mode's players and recording end, also when the same mode comes again.
            EXPECT_FALSE(m_modes->HasAreaPlayer());
            EXPECT_FALSE(m_modes->HasSequencer());
            EXPECT_EQ(m_log.areaPlayersFreed, from.code == OUTPUT_PLAY_AREA ? 1 : 0);
            EXPECT_EQ(m_log.sequencersFreed, from.code == OUTPUT_PLAY_ALL ? 1 : 0);
            EXPECT_EQ(m_log.recordingsEnded, m_log.recordingsStarted);
            // The new mode.
            EXPECT_EQ(m_modes->FrameCallback(), to.keeps ? (from.keeps ? K::None : from.callback) : to.callback);
            EXPECT_EQ(m_window.playbackTimer, to.timer3);
            EXPECT_EQ(m_window.presents - presents, to.presents);
            EXPECT_EQ(m_window.queues - queues, to.queues);
            EXPECT_EQ(m_log.recordAndSendStarts, to.recordAndSends + from.recordAndSends);
            EXPECT_EQ(m_log.recordedFileSendEnds, to.fileSendEnds + from.fileSendEnds);
            // Its first tick (timer 3 runs only in the playing modes) builds its players.
            if (m_window.playbackTimer)
                m_modes->PlaybackTick(0);
            EXPECT_EQ(m_modes->HasAreaPlayer(), to.code == OUTPUT_PLAY_AREA);
            EXPECT_EQ(m_modes->HasSequencer(), to.code == OUTPUT_PLAY_ALL);
        }
}

TEST_F(OutputModeTest, StillPicturesAreNotQueuedInCaptureMode)
{
    m_settingsSource.capture = true;
    ColourTestParams red{1, 255};
    m_modes->SetOutputMode(OUTPUT_TEST_COLOUR, reinterpret_cast<LPARAM>(&red));
    EXPECT_EQ(m_window.presents, 1);
    EXPECT_EQ(m_window.queues, 0);
    EXPECT_EQ(m_frame.MemDC.GetPixel(3, 3), 0x0000FFu);
    // The refresh presents in the still modes only, and queues unless capturing.
    m_modes->RefreshTick();
    EXPECT_EQ(m_window.presents, 2);
    m_settingsSource.capture = false;
    m_modes->RefreshTick();
    EXPECT_EQ(m_window.queues, 1);
    m_modes->SetOutputMode(OUTPUT_PROGRAM_BACKGROUND, 0);
    const int presents = m_window.presents;
    m_modes->RefreshTick();
    EXPECT_EQ(m_window.presents, presents);
}

TEST_F(OutputModeTest, ModeAskedForInsideACallbackWaitsForIt)
{
    m_log.onNextFrame = [&] {
        m_log.onNextFrame = nullptr;
        m_modes->SetOutputMode(OUTPUT_IDLE, 0);
        EXPECT_TRUE(m_modes->HasSequencer());
        EXPECT_EQ(m_modes->Mode(), OUTPUT_PLAY_ALL);
    };
    m_modes->SetOutputMode(OUTPUT_PLAY_ALL, 0);
    EXPECT_FALSE(m_modes->PlaybackTick(0));
    EXPECT_FALSE(m_log.freedDuringNextFrame);
    EXPECT_EQ(m_modes->Mode(), OUTPUT_IDLE);
    EXPECT_EQ(m_log.sequencersFreed, 1);
    // Shut down from inside a callback: the players go once it returns, and the tick says so.
    m_log.onNextFrame = [&] {
        m_log.onNextFrame = nullptr;
        m_modes->ShutDown();
        EXPECT_FALSE(m_modes->CallbackIdle());
    };
    m_modes->SetOutputMode(OUTPUT_PLAY_ALL, 0);
    EXPECT_TRUE(m_modes->PlaybackTick(0));
    EXPECT_FALSE(m_log.freedDuringNextFrame);
    EXPECT_FALSE(m_modes->HasSequencer());
    EXPECT_EQ(m_modes->FrameCallback(), FrameCallbackKind::None);
    EXPECT_FALSE(m_modes->PlaybackTick(0)); // no callback runs any more
}

TEST_F(OutputModeTest, RecordingEndsWithTheListAndStopsTimerThree)
{
    m_log.endAfter = 3;
    m_modes->SetOutputMode(OUTPUT_PLAY_ALL, 1);
    EXPECT_TRUE(m_modes->RecordingFrames());
    for (int i = 0; i < 3; ++i)
        m_modes->PlaybackTick(0);
    EXPECT_EQ(m_log.recordingsStarted, 1);
    EXPECT_EQ(m_log.recordedFrames, 2);
    EXPECT_EQ(m_log.recordingsEnded, 1);
    EXPECT_EQ(m_log.textRenders, 1);
    EXPECT_FALSE(m_window.playbackTimer);
    EXPECT_FALSE(m_modes->RecordingFrames());
    // Live play loops: the list starts again at the next tick.
    m_modes->SetOutputMode(OUTPUT_PLAY_ALL, 0);
    for (int i = 0; i < 4; ++i)
        m_modes->PlaybackTick(0);
    EXPECT_EQ(m_log.sequencersStarted, 3);
    EXPECT_TRUE(m_window.playbackTimer);
}

TEST_F(OutputModeTest, PauseAndTimerMessagesByMode)
{
    m_modes->SetOutputMode(OUTPUT_PLAY_ALL, 0);
    m_modes->PlaybackTick(0);
    m_modes->PausePlayback(true);
    EXPECT_TRUE(m_modes->Paused());
    EXPECT_FALSE(m_window.playbackTimer);
    EXPECT_EQ(m_log.pauses, 1);
    // Both timers on: a paused program stays paused.
    m_modes->OutputTimers(OUTPUT_TIMERS_ALL);
    EXPECT_FALSE(m_window.playbackTimer);
    EXPECT_TRUE(m_window.refreshTimer);
    m_modes->PausePlayback(false);
    EXPECT_TRUE(m_window.playbackTimer);
    EXPECT_EQ(m_log.resumes, 1);
    // Refresh only, then none: playback holds after dispatching 30 ms.
    m_modes->OutputTimers(OUTPUT_TIMERS_REFRESH_ONLY);
    EXPECT_FALSE(m_window.playbackTimer);
    EXPECT_TRUE(m_window.refreshTimer);
    EXPECT_EQ(m_window.waitedMs, 30);
    m_modes->OutputTimers(OUTPUT_TIMERS_NONE);
    EXPECT_FALSE(m_window.refreshTimer);
    EXPECT_EQ(m_window.waitedMs, 60);
    m_modes->OutputTimers(OUTPUT_TIMERS_ALL);
    EXPECT_TRUE(m_window.playbackTimer);
    // Outside the playing modes both timers on bring the idle picture back, without a wait.
    ColourTestParams red{1, 255};
    m_modes->SetOutputMode(OUTPUT_TEST_COLOUR, reinterpret_cast<LPARAM>(&red));
    m_modes->OutputTimers(OUTPUT_TIMERS_NONE);
    EXPECT_EQ(m_window.waitedMs, 60);
    m_modes->OutputTimers(OUTPUT_TIMERS_ALL);
    EXPECT_EQ(m_modes->Mode(), OUTPUT_IDLE);
    // Pause without a sequencer only sets the flag.
    m_modes->PausePlayback(true);
    EXPECT_TRUE(m_modes->Paused());
    EXPECT_EQ(m_log.pauses, 1);
    // The refresh message resets the queue.
    m_frame.PendingFrames = 3;
    m_modes->EnableRefresh(false);
    EXPECT_FALSE(m_window.refreshTimer);
    EXPECT_EQ(m_frame.PendingFrames, 0);
}

TEST_F(OutputModeTest, EndOfCaptureRedrawsTheIdlePictureOnce)
{
    m_modes->SetOutputMode(OUTPUT_IDLE, 0);
    m_modes->SetCapture(true);
    EXPECT_TRUE(m_window.captureTimer);
    EXPECT_TRUE(m_modes->Capturing());
    const int presents = m_window.presents;
    m_modes->SetCapture(false);
    EXPECT_FALSE(m_window.captureTimer);
    EXPECT_EQ(m_window.presents, presents + 1);
    EXPECT_EQ(m_window.queues, 1);
    // In another mode the picture stays.
    m_modes->SetOutputMode(OUTPUT_GREY_RAMP, 7);
    m_modes->SetCapture(true);
    m_modes->SetCapture(false);
    EXPECT_EQ(m_modes->Mode(), OUTPUT_GREY_RAMP);
    EXPECT_EQ(m_window.queues, 2); // the ramp's own
}

TEST_F(OutputModeTest, ContextMenuChoicesByState)
{
    const auto choices = [&] {
        const TransportChoices c = m_modes->Transport();
        return std::tuple(c.play, c.pause, c.stop);
    };
    EXPECT_EQ(choices(), std::tuple(true, false, false));
    m_modes->SetOutputMode(OUTPUT_PLAY_ALL, 0);
    EXPECT_EQ(choices(), std::tuple(false, true, true));
    m_modes->PausePlayback(true);
    EXPECT_EQ(choices(), std::tuple(true, false, true));
    m_modes->SetBusy(true);
    EXPECT_EQ(choices(), std::tuple(false, false, false));
}
