// The three test-pattern dialogs on the offscreen platform, with a message window standing in
// for the output window: what each control sends, the timers' ticks and the texts.
#include "hardware/OutputWindowMessages.h"
#include "hardware/ui/CGrayTestDialog.h"
#include "hardware/ui/CGridTestDialog.h"
#include "hardware/ui/CStepTestDialog.h"
#include "platform/ini/LangText.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/DlgItem.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/ui/GuiBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace vx;

namespace {

// One WM_SET_OUTPUT_MODE as the output window saw it: the record is copied while the message
// is handled, as the output window reads it.
struct Received {
    WPARAM mode = 0;
    LPARAM arg = 0;
    ColourTestParams colour;
    GridTestParams grid;
};

// Each test gets a new message window, and m_received keeps every WM_SET_OUTPUT_MODE it is sent,
// in order of arrival. Any other message is answered with 0 and not recorded.
class TestPatternDialogTest : public ::testing::Test {
protected:
    // The GUI application object is made once for the whole suite, because no dialog widget can be
    // built before it exists.
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    void SetUp() override
    {
        UseSourceTexts();
        // Process-wide globals are reset at the start of each test, so that every dialog opens
        // from the same state.
        ResetProcessState();
        m_output = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message != WM_SET_OUTPUT_MODE)
                return 0;
            // Only the colour and grid modes pass a pointer in lParam. Other modes, such as the
            // grey ramp and its mask, are stored as they came and their lParam is never
            // dereferenced.
            Received r{wParam, lParam, {}, {}};
            // The record is copied while the send is still in progress. The pointer is the
            // dialog's own record (the tests compare it with Params()), and later control changes
            // overwrite that record.
            if (wParam == OUTPUT_TEST_COLOUR)
                r.colour = *reinterpret_cast<const ColourTestParams*>(lParam);
            if (wParam == OUTPUT_TEST_GRID)
                r.grid = *reinterpret_cast<const GridTestParams*>(lParam);
            m_received.push_back(r);
            return 0;
        });
    }
    void TearDown() override
    {
        DestroyMessageWindow(m_output);
        // The variable is removed so that a value set during this test does not carry over to
        // later tests in the same process.
        unsetenv("VEXALO_HOME");
    }

    // W defaults to QPushButton because most of the ids looked up are buttons. EXPECT_NE is used
    // here because gtest's ASSERT macros only compile in functions that return void. A missing
    // control is reported with its id.
    template <typename W = QPushButton>
    static W* Item(const QWidget* dialog, int id)
    {
        W* w = GetDlgItem<W>(dialog, id);
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    // The timer id goes to the dialog's handle as a synchronous WM_TIMER. The tick's effect can
    // therefore be checked on the next line, with no real timer and no waiting on the event loop.
    static void Tick(const CTestPatternDialog& dialog, int timer)
    {
        SendMessage(dialog.Handle(), WM_TIMER, WPARAM(timer), 0);
    }

    HWND m_output = nullptr;
    std::vector<Received> m_received;
};

// Expected captions are read from the same language table rather than written as literals, so the
// checks compare keys, not wording.
QString Text(const char* section, int key)
{
    return LoadLangText(g_langText, section, key);
}

} // namespace

TEST_F(TestPatternDialogTest, GreyTestSendsChannelAndLevel)
{
    CGrayTestDialog dialog(m_output);
    EXPECT_EQ(dialog.windowTitle(), Text("DIALOG_GRAYTEST", 1001));
    EXPECT_EQ(Item<QCheckBox>(&dialog, 1193)->text(), Text("DIALOG_GRAYTEST", 1002));
    EXPECT_EQ(Item(&dialog, 1079)->text(), Text("DIALOG_GRAYTEST", 1003));
    EXPECT_FALSE(Item(&dialog, 1079)->text().isEmpty());
    // Opening: red at 255, twice, pointing at the dialog's own record.
    ASSERT_EQ(m_received.size(), 2u);
    // The two opening messages carry the same pointer and the same channel and level.
    for (const Received& r : m_received) {
        EXPECT_EQ(r.mode, WPARAM(OUTPUT_TEST_COLOUR));
        EXPECT_EQ(r.arg, reinterpret_cast<LPARAM>(&dialog.Params()));
        EXPECT_EQ(r.colour.channel, 1);
        EXPECT_EQ(r.colour.level, 255);
    }
    // The slider covers the full 0..255 level range. Label 1189 shows its value as text.
    auto* slider = Item<QSlider>(&dialog, 1188);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 255);
    EXPECT_EQ(Item<QLabel>(&dialog, 1189)->text(), "255");
    EXPECT_TRUE(Item(&dialog, 1187)->isChecked());

    // Channel buttons are radio-like; the pressed one clicked stays pressed and sends nothing.
    const int ids[4] = {1187, 1190, 1191, 1192};
    // Counting down from 4 means every click moves the selection off the button that is pressed.
    // The dialog opens on channel 1, so the first click is on channel 4. The loop ends with 1187
    // pressed again, which sets up the click on the already-pressed button that follows.
    for (int channel = 4; channel >= 1; --channel) {
        m_received.clear();
        // ids is indexed by channel minus one; for example, channel 3 clicks 1191.
        Item(&dialog, ids[channel - 1])->click();
        ASSERT_EQ(m_received.size(), 1u) << channel;
        EXPECT_EQ(m_received[0].colour.channel, channel);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Item(&dialog, ids[i])->isChecked(), i == channel - 1);
    }
    m_received.clear();
    Item(&dialog, 1187)->click();
    EXPECT_TRUE(Item(&dialog, 1187)->isChecked());
    EXPECT_TRUE(m_received.empty());

    // The slider: level and number follow.
    slider->setValue(40);
    // One change of slider value sends exactly one message. The channel is still 1, left over from
    // the last click.
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].colour.level, 40);
    EXPECT_EQ(m_received[0].colour.channel, 1);
    EXPECT_EQ(Item<QLabel>(&dialog, 1189)->text(), "40");

    // Automatic from 250: every tick of timer 1 sends the next level, 255 followed by 0.
    Item<QCheckBox>(&dialog, 1193)->click();
    // The slider moves to 250 before m_received is cleared, so the message for that move is
    // dropped and the ticks start at 251.
    slider->setValue(250);
    m_received.clear();
    // Worked sequence: five ticks go 251 to 255, the sixth wraps to 0, and the next two give 1 and
    // 2. The slider and its label end on the last level sent.
    for (int i = 0; i < 8; ++i)
        Tick(dialog, 1);
    const int levels[8] = {251, 252, 253, 254, 255, 0, 1, 2};
    ASSERT_EQ(m_received.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m_received[std::size_t(i)].colour.level, levels[i]);
    EXPECT_EQ(slider->value(), 2);
    EXPECT_EQ(Item<QLabel>(&dialog, 1189)->text(), "2");

    // Return closes as Cancel, sending nothing.
    m_received.clear();
    // The dialog is shown so that isVisible can turn false when the button closes it.
    dialog.show();
    Item(&dialog, 1079)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(m_received.empty());
}

TEST_F(TestPatternDialogTest, GradientTestSendsTheMask)
{
    CStepTestDialog dialog(m_output);
    EXPECT_EQ(dialog.windowTitle(), Text("DIALOG_STEPTEST", 1001));
    // The dialog opens with all three channel buttons pressed.
    const int ids[3] = {1194, 1195, 1196};
    for (int id : ids)
        EXPECT_TRUE(Item(&dialog, id)->isChecked());
    // Red, blue, green released (down to mask 0), then blue pressed.
    for (int id : {1194, 1196, 1195, 1196})
        Item(&dialog, id)->click();
    // The opening sends 7. Releasing 1194 gives 6, releasing 1196 gives 2, releasing 1195 gives 0,
    // and pressing 1196 again gives 4. So 1194, 1195 and 1196 are bits 1, 2 and 4 of the mask.
    const LPARAM masks[] = {7, 6, 2, 0, 4};
    ASSERT_EQ(m_received.size(), std::size(masks));
    for (std::size_t i = 0; i < std::size(masks); ++i) {
        // The mask travels in lParam as a value, not as a pointer to a record.
        EXPECT_EQ(m_received[i].mode, WPARAM(OUTPUT_GREY_RAMP));
        EXPECT_EQ(m_received[i].arg, masks[i]);
    }
}

TEST_F(TestPatternDialogTest, GridTestControls)
{
    CGridTestDialog dialog(m_output);
    EXPECT_EQ(dialog.windowTitle(), Text("DIALOG_GRIDTEST", 1001));
    // Each entry pairs a control id with its language key. Note that 1206 reads key 1009, not
    // 1006.
    const struct {
        int id;
        int key;
    } texts[] = {{1202, 1002}, {1203, 1003}, {1204, 1004}, {1205, 1005}, {1206, 1009}};
    for (const auto& t : texts)
        EXPECT_EQ(Item<QCheckBox>(&dialog, t.id)->text(), Text("DIALOG_GRIDTEST", t.key));
    EXPECT_EQ(Item<QLabel>(&dialog, 1293)->text(), Text("DIALOG_GRIDTEST", 1007));
    EXPECT_EQ(Item(&dialog, 1079)->text(), Text("DIALOG_GRIDTEST", 1010));

    // Opening: one pattern, the red diagonals on black 12 apart; the controls show it.
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].mode, WPARAM(OUTPUT_TEST_GRID));
    EXPECT_EQ(m_received[0].arg, reinterpret_cast<LPARAM>(&dialog.Params()));
    const GridTestParams& first = m_received[0].grid;
    EXPECT_EQ(first.lineColour, 0x0000FF);
    EXPECT_EQ(first.backColour, 0);
    EXPECT_EQ(first.spacing, 12);
    EXPECT_EQ(first.offset, 0);
    // The opening flags are 12, with 1204 and 1205 checked and 1202 unchecked. The clicks below
    // show that 1202 adds 1 and 1204 removes 4.
    EXPECT_EQ(first.flags, 12);
    auto* spacing = Item<QLineEdit>(&dialog, 1004);
    auto* speed = Item<QLineEdit>(&dialog, 1005);
    EXPECT_EQ(spacing->text(), "12");
    // maxLength limits the spacing to two digits and the speed to four.
    EXPECT_EQ(spacing->maxLength(), 2);
    EXPECT_EQ(speed->text(), "200");
    EXPECT_EQ(speed->maxLength(), 4);
    EXPECT_TRUE(Item(&dialog, 1198)->isChecked());
    EXPECT_FALSE(Item<QCheckBox>(&dialog, 1202)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(&dialog, 1204)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(&dialog, 1205)->isChecked());

    // Each control sends the record with its change.
    auto last = [&] { return m_received.back().grid; };
    Item<QCheckBox>(&dialog, 1202)->click();
    // 12 plus 1 for 1202 gives 13.
    EXPECT_EQ(last().flags, 13);
    Item<QCheckBox>(&dialog, 1204)->click();
    // 13 minus 4 for 1204 gives 9.
    EXPECT_EQ(last().flags, 9);
    // 1198 and 1201 behave as a radio pair. Pressing 1201 releases 1198 and sends its line colour.
    Item(&dialog, 1201)->click();
    EXPECT_EQ(last().lineColour, 0xFFFFFF);
    EXPECT_FALSE(Item(&dialog, 1198)->isChecked());
    std::size_t count = m_received.size();
    // Clicking a colour button that is already pressed keeps it pressed and sends nothing.
    Item(&dialog, 1201)->click();
    EXPECT_TRUE(Item(&dialog, 1201)->isChecked());
    EXPECT_EQ(m_received.size(), count);
    // Pick acts as a user's colour choice, and it changes only backColour.
    Item<CColorPicker>(&dialog, 1078)->Pick(0x336699);
    EXPECT_EQ(last().backColour, 0x336699);

    // Timer 1 moves the lines; a spacing change puts them back; 0 becomes "1".
    Tick(dialog, 1);
    Tick(dialog, 1);
    // Two ticks move the offset from 0 to 1 to 2.
    EXPECT_EQ(last().offset, 2);
    spacing->setText("5");
    EXPECT_EQ(last().spacing, 5);
    // A new spacing sends the new value and puts the offset back to 0.
    EXPECT_EQ(last().offset, 0);
    spacing->setText("0");
    // A spacing of 0 is corrected to 1 in the edit itself, and 1 is what gets sent.
    EXPECT_EQ(spacing->text(), "1");
    EXPECT_EQ(last().spacing, 1);
    Tick(dialog, 1);
    // With a spacing of 1, a tick still gives an offset of 0.
    EXPECT_EQ(last().offset, 0);
    count = m_received.size();
    speed->setText("0");
    EXPECT_EQ(speed->text(), "1");
    // The speed edit corrects 0 to 1 the same way, but changing it sends no record.
    EXPECT_EQ(m_received.size(), count);

    // Timer 2 (automatic colour, from the last colour chosen): red, pressed and applied.
    Item<QCheckBox>(&dialog, 1206)->click();
    // With 1206 checked, one tick of timer 2 moves g_autoColourIndex to 1. This presses 1198,
    // releases 1201 (the last colour chosen) and sends that line colour.
    Tick(dialog, 2);
    EXPECT_EQ(g_autoColourIndex, 1);
    EXPECT_TRUE(Item(&dialog, 1198)->isChecked());
    EXPECT_FALSE(Item(&dialog, 1201)->isChecked());
    EXPECT_EQ(last().lineColour, 0x0000FF);
}

TEST_F(TestPatternDialogTest, GridAutomaticColourContinuesInTheNextOpening)
{
    {
        CGridTestDialog dialog(m_output);
        // Timer 2 is sent directly here, without checking 1206, and the handler still steps the
        // colour. After two ticks, 1199 is pressed.
        Tick(dialog, 2);
        Tick(dialog, 2);
        EXPECT_TRUE(Item(&dialog, 1199)->isChecked());
    }
    // g_autoColourIndex outlives the first dialog. The new dialog's first tick is the third step
    // overall, which presses 1200.
    CGridTestDialog again(m_output);
    Tick(again, 2);
    EXPECT_TRUE(Item(&again, 1200)->isChecked());
    EXPECT_EQ(m_received.back().grid.lineColour, 0xFF0000);
}
