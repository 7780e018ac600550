// The logic of the set-up wizard's test pages, apart from their widgets: each page puts a known
// picture on the screen (WM_SHOW_SETUP_PATTERN to the output window), pushes the parameter block
// (WM_DEVICE_COMMAND 0 to the main window) and turns the operator's answer into bytes of
// g_screenParams. The pages' widgets mirror the members into their controls; `visible` tells
// whether the page is on view (a hidden page only keeps its state).
#pragma once

#include "platform/wire/ScreenParams.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

// How the pages reach the main window and the output window.
struct WizardTestLinks {
    // WM_DEVICE_COMMAND with the code (0: the parameter block).
    std::function<void(int code)> deviceCommand;
    // WM_SHOW_SETUP_PATTERN with the pattern and its argument.
    std::function<void(int pattern, int argument)> showPattern;
};

namespace vx {

// The period of the automatic state switch of the pages that have one.
inline constexpr unsigned kWizardSwitchMs = 4000;

// Answers of the two polarity pages.
enum PolarityAnswer : int { kAnswerNoChange = 0, kAnswerFirst = 1, kAnswerSecond = 2 };

// A polarity page's answer into the byte at `offset` (5 or 6): the first answer makes it 1, the
// second 0; no change leaves it and gives false, which the wizard refuses.
bool ApplyPolarityAnswer(ScreenParams& params, std::size_t offset, int answer);

// Steps 2 and 3, the two polarity pages: two states flipped by hand or by the timer, and the
// operator's answer written into the page's polarity byte.
class PolarityTest {
public:
    // Which byte the page finds: data (byte 6), whose states are two pictures, or output enable
    // (byte 5), whose states are two values of the byte under one white picture.
    enum class Byte { Data, OutputEnable };
    PolarityTest(WizardTestLinks& links, Byte byte);

    // Pushes the block and shows the page's picture.
    void StartTest();
    // State radio `state` (0 or 1) clicked. On view the data page shows the state's picture;
    // the output-enable page sets byte 5 (state 0: 1, state 1: 0) and pushes the block.
    void ClickState(int state, bool visible);
    // Timer: the state flips, as a click.
    void Tick(bool visible);
    // Answer radio: see ApplyPolarityAnswer.
    void SetAnswer(int answer);
    // The status text's key for the answer (1010, 1011, 1012).
    int StatusKey() const { return 1010 + answer; }

    int state = 0;
    int autoSwitch = 1;
    int answer = kAnswerNoChange;

private:
    WizardTestLinks& m_links;
    Byte m_byte;
};

// Step 2: data polarity (byte 6). The picture alternates white and black.
class DaTest : public PolarityTest {
public:
    explicit DaTest(WizardTestLinks& links) : PolarityTest(links, Byte::Data) {}
};

// Step 3: output-enable polarity (byte 5). The picture stays white; the states differ in byte 5.
class OeTest : public PolarityTest {
public:
    explicit OeTest(WizardTestLinks& links) : PolarityTest(links, Byte::OutputEnable) {}
    // "--" for the PWM chips, else the brightness efficiency as "12.3%".
    static QString EfficiencyText();
};

// Step 4: colour order of the data lines (bytes 0-3, byte 13 selects the line under test).
class RgbTest {
public:
    explicit RgbTest(WizardTestLinks& links) : m_links(links) {}
    // The picks from bytes 0-3.
    void ReadPicks();
    // Picks from bytes 0-3, then the identity mapping 1, 2, 3, 0 and the step under test.
    void StartTest();
    // Step radio `step` (0..3) clicked.
    void ClickStep(int step, bool visible);
    // Timer: the next step (3 wraps to 0), run as a click.
    void Tick(bool visible);

    int autoSwitch = 0;
    int picks[4] = {}; // 0 black, 1 red, 2 green, 3 blue
    int step = 0;

private:
    WizardTestLinks& m_links;
};

// Step 5: scan count (byte 9). A 32-high mark at each card's right edge; the operator counts the
// lit points.
class ScanModeTest {
public:
    static constexpr unsigned kMaxCount = 32;
    explicit ScanModeTest(WizardTestLinks& links) : m_links(links) {}
    // count := byte 9 + 1, then CountChanged.
    void Open();
    // Sets bytes 40, 239, 241 to 32 and byte 9 to 31; pushes; shows pattern 4. The wizard keeps
    // the heights before (SmartSetSnapshot::EnterStep) and puts them back.
    void StartTest();
    // The count handler: clamps to 32 (true when the count moved), writes byte 9 for a count
    // above 0.
    bool CountChanged();
    // The spin: delta +1 lowers the count, -1 raises it, within 0..32.
    void Spin(int delta);
    // 1003 for a count of 0, else 1004 (formatted with the count).
    int StatusKey() const { return count == 0 ? 1003 : 1004; }

    unsigned count = 0;

private:
    WizardTestLinks& m_links;
};

// Step 6: height per data group (bytes 40, 239, 241). The top scan-count rows are lit.
class HeightTest {
public:
    static constexpr unsigned kMaxHeight = 128;
    explicit HeightTest(WizardTestLinks& links) : m_links(links) {}
    // height := byte 40.
    void Open();
    // Bytes 40, 239, 241 := byte 9 + 1; pushes; shows pattern 5; height := byte 239.
    void StartTest();
    // The height handler: clamps to 128 (true when moved); for a height above 0 byte 239 :=
    // height, byte 40 and 241 := the height rounded up to the scan count.
    bool HeightChanged();
    void Spin(int delta);
    int StatusKey() const { return height == 0 ? 1003 : 1004; }

    unsigned height = 0;
    int scanCount = 0;

private:
    WizardTestLinks& m_links;
};

} // namespace vx
