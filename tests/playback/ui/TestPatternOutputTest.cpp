// The test-pattern dialogs driving the real output window: the pattern chosen in a dialog is
// the frame presented for the screen.
#include "PreviewTestSupport.h"

#include "hardware/ui/CGrayTestDialog.h"
#include "hardware/ui/CGridTestDialog.h"
#include "hardware/ui/CStepTestDialog.h"
#include "platform/win/ui/DlgItem.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using namespace vx;

TEST_F(PreviewTest, TestPatternDialogsDrawTheOutputFrame)
{
    CPreviewDialog& w = Open(0, 0, 300, 32);
    {
        // Grey test: blue at level 100 over the whole frame.
        CGrayTestDialog grey(w.Handle());
        EXPECT_EQ(Presented(150, 20), 0x0000FFu);
        GetDlgItem<QPushButton>(&grey, CGrayTestDialog::IDC_BLUE)->click();
        GetDlgItem<QSlider>(&grey, CGrayTestDialog::IDC_LEVEL)->setValue(100);
        EXPECT_EQ(Presented(0, 0), 0x640000u);
        EXPECT_EQ(Presented(299, 31), 0x640000u);
    }
    {
        // Gradient test without green: column x in level x mod 256 on red and blue.
        CStepTestDialog ramp(w.Handle());
        GetDlgItem<QPushButton>(&ramp, CStepTestDialog::IDC_GREEN)->click();
        EXPECT_EQ(Presented(200, 3), 0xC800C8u);
        EXPECT_EQ(Presented(260, 30), 0x040004u);
    }
    CGridTestDialog grid(w.Handle());
    // Red diagonals 12 apart on black: x + y + 1 a multiple of 12 lies on a rising one.
    EXPECT_EQ(Presented(5, 6), 0x0000FFu);
    EXPECT_EQ(Presented(5, 5), 0u);
    // Horizontal lines only, 5 apart, in green; the move timer shifts them down by one.
    GetDlgItem<QCheckBox>(&grid, CGridTestDialog::IDC_HORIZONTAL)->click();
    GetDlgItem<QCheckBox>(&grid, CGridTestDialog::IDC_RISING)->click();
    GetDlgItem<QCheckBox>(&grid, CGridTestDialog::IDC_FALLING)->click();
    GetDlgItem<QPushButton>(&grid, CGridTestDialog::IDC_GREEN)->click();
    GetDlgItem<QLineEdit>(&grid, CGridTestDialog::IDC_SPACING)->setText("5");
    EXPECT_EQ(Presented(100, 10), 0x00FF00u);
    EXPECT_EQ(Presented(100, 11), 0u);
    EXPECT_EQ(Presented(5, 6), 0u);
    SendMessage(grid.Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(Presented(100, 10), 0u);
    EXPECT_EQ(Presented(100, 11), 0x00FF00u);
}
