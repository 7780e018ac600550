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
        channels_[i] = AddColourButton(buttons[i].id, buttons[i].colour, false);
        row->addWidget(channels_[i]);
        connect(channels_[i], &QPushButton::clicked, this, [this, i] { OnChannel(i); });
    }
    slider_ = SetDlgCtrlId(new QSlider(Qt::Horizontal, this), IDC_LEVEL);
    slider_->setRange(0, 255);
    number_ = SetDlgCtrlId(new QLabel(this), IDC_LEVEL_NUMBER);
    number_->setMinimumWidth(30);
    automatic_ = SetDlgCtrlId(new QCheckBox(Text(1002), this), IDC_AUTOMATIC);
    QPushButton* back = AddReturnButton(Text(1003));

    auto* level = new QHBoxLayout;
    level->addWidget(slider_, 1);
    level->addWidget(number_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(automatic_);
    bottom->addStretch();
    bottom->addWidget(back);
    auto* layout = new QGridLayout(this);
    layout->addLayout(row, 0, 0);
    layout->addLayout(level, 1, 0);
    layout->addLayout(bottom, 2, 0);

    // Red at 255, sent as the first slider move and once more; from then on every move of the
    // slider, the user's or the automatic level's, runs the slider handler.
    slider_->setValue(255);
    test_.Init();
    ShowChannels();
    number_->setNum(test_.Params().level);
    connect(slider_, &QSlider::valueChanged, this, [this] { OnHScroll(); });
    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) { test_.SetAutomatic(on); });
}

void CGrayTestDialog::OnHScroll()
{
    test_.SetLevel(slider_->value());
    number_->setNum(test_.Params().level);
}

void CGrayTestDialog::OnChannel(int index)
{
    test_.ClickChannel(index, channels_[index]->isChecked());
    ShowChannels();
}

void CGrayTestDialog::OnTimer(int id)
{
    if (id != vx::GrayTest::kAutoTimer)
        return;
    slider_->setValue(test_.NextLevel());
}

void CGrayTestDialog::ShowChannels()
{
    for (int i = 0; i < 4; ++i)
        channels_[i]->setChecked(test_.Channels().IsPressed(i));
}
