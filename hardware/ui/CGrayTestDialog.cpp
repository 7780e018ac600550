/*
 * Drives the grey test window over vx::GrayTest, which holds the channel choice and the level.
 * Every level change, the user's or the automatic timer's, passes through the slider's
 * valueChanged into OnHScroll, which keeps the test and the number label in step with the slider.
 * Channel clicks reach the test first; the buttons are then re-read from it.
 */
#include "hardware/ui/CGrayTestDialog.h"

#include "platform/win/ui/DlgItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

CGrayTestDialog::CGrayTestDialog(HWND output, QWidget* parent) : CTestPatternDialog(output, "DIALOG_GRAYTEST", parent)
{
    setWindowTitle(Text(1001));
    const struct {
        int id;
        vx::COLORREF colour;
    } buttons[4] = {{IDC_RED, 0x0000FF}, {IDC_GREEN, 0x00FF00}, {IDC_BLUE, 0xFF0000}, {IDC_GREY, 0xC0C0C0}};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_channels[i] = AddColourButton(buttons[i].id, buttons[i].colour, false);
        row->addWidget(m_channels[i]);
        connect(m_channels[i], &QPushButton::clicked, this, [this, i] { OnChannel(i); });
    }
    m_slider = SetDlgCtrlId(new QSlider(Qt::Horizontal, this), IDC_LEVEL);
    m_slider->setRange(0, 255);
    m_number = SetDlgCtrlId(new QLabel(this), IDC_LEVEL_NUMBER);
    m_number->setMinimumWidth(30);
    m_automatic = SetDlgCtrlId(new QCheckBox(Text(1002), this), IDC_AUTOMATIC);
    QPushButton* back = AddReturnButton(Text(1003));

    auto* level = new QHBoxLayout;
    level->addWidget(m_slider, 1);
    level->addWidget(m_number);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_automatic);
    bottom->addStretch();
    bottom->addWidget(back);
    auto* layout = new QGridLayout(this);
    layout->addLayout(row, 0, 0);
    layout->addLayout(level, 1, 0);
    layout->addLayout(bottom, 2, 0);

    // Red at 255, sent as the first slider move and once more; from then on every move of the
    // slider, the user's or the automatic level's, runs the slider handler.
    m_slider->setValue(255);
    m_test.Init();
    ShowChannels();
    m_number->setNum(m_test.Params().level);
    // The handler is connected only after the initial value and Init, so setting 255 above does
    // not run it; the label takes its level from the test.
    connect(m_slider, &QSlider::valueChanged, this, [this] { OnHScroll(); });
    connect(m_automatic, &QCheckBox::toggled, this, [this](bool on) { m_test.SetAutomatic(on); });
}

void CGrayTestDialog::OnHScroll()
{
    m_test.SetLevel(m_slider->value());
    m_number->setNum(m_test.Params().level);
}

void CGrayTestDialog::OnChannel(int index)
{
    // The test gets the button's state after the click and decides the pressed set; ShowChannels
    // then rewrites all four buttons, so they show only what the test holds.
    m_test.ClickChannel(index, m_channels[index]->isChecked());
    ShowChannels();
}

void CGrayTestDialog::OnTimer(int id)
{
    // Other timer ids are ignored. The next level goes to the slider, not the test, so
    // valueChanged carries it through OnHScroll.
    if (id != vx::GrayTest::kAutoTimer)
        return;
    m_slider->setValue(m_test.NextLevel());
}

void CGrayTestDialog::ShowChannels()
{
    for (int i = 0; i < 4; ++i)
        m_channels[i]->setChecked(m_test.Channels().IsPressed(i));
}
