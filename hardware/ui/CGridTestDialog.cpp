/*
 * Builds the grid test window over vx::GridTest. Clicks and edits go to the test. For the spacing
 * and speed text, the test may return replacement text, which is written back without raising
 * textChanged again. The timers either move the pattern or step the automatic colour, and after a
 * colour step the colour buttons are re-read.
 */
#include "hardware/ui/CGridTestDialog.h"

#include "platform/win/ui/CColorPicker.h"
#include "platform/win/ui/DlgItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

CGridTestDialog::CGridTestDialog(HWND output, QWidget* parent) : CTestPatternDialog(output, "DIALOG_GRIDTEST", parent)
{
    setWindowTitle(Text(1001));
    const int colourIds[4] = {IDC_RED, IDC_GREEN, IDC_BLUE, IDC_WHITE};
    auto* colourRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_colours[i] = AddColourButton(colourIds[i], vx::COLORREF(vx::GridTest::kLineColours[i]), true);
        colourRow->addWidget(m_colours[i]);
        connect(m_colours[i], &QPushButton::clicked, this, [this, i] { OnColour(i); });
    }
    colourRow->addStretch();

    auto* lines = new QGridLayout;
    const int lineIds[4] = {IDC_HORIZONTAL, IDC_VERTICAL, IDC_RISING, IDC_FALLING};
    QCheckBox* lineBoxes[4] = {};
    for (int bit = 0; bit < 4; ++bit) {
        // Box bit takes text 1002 + bit and sits at row bit / 2, column bit % 2, so horizontal and
        // vertical share the top row.
        lineBoxes[bit] = SetDlgCtrlId(new QCheckBox(Text(1002 + bit), this), lineIds[bit]);
        lines->addWidget(lineBoxes[bit], bit / 2, bit % 2);
        // Only the user's clicks toggle the lines.
        connect(lineBoxes[bit], &QCheckBox::clicked, this, [this, bit] { m_test.ToggleLines(bit); });
    }

    auto* picker = SetDlgCtrlId(new CColorPicker(this), IDC_BACKGROUND);
    m_spacing = SetDlgCtrlId(new QLineEdit(this), IDC_SPACING);
    m_spacing->setMaxLength(2);
    m_speed = SetDlgCtrlId(new QLineEdit(this), IDC_SPEED);
    m_speed->setMaxLength(4);
    auto* autoColour = SetDlgCtrlId(new QCheckBox(Text(1009), this), IDC_AUTO_COLOUR);
    QPushButton* back = AddReturnButton(Text(1010));

    auto* settings = new QGridLayout;
    settings->addWidget(SetDlgCtrlId(new QLabel(Text(1006), this), IDC_BACKGROUND_LABEL), 0, 0);
    settings->addWidget(picker, 0, 1);
    settings->addWidget(SetDlgCtrlId(new QLabel(Text(1007), this), IDC_SPACING_LABEL), 1, 0);
    settings->addWidget(m_spacing, 1, 1);
    settings->addWidget(SetDlgCtrlId(new QLabel(Text(1008), this), IDC_SPEED_LABEL), 2, 0);
    settings->addWidget(m_speed, 2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(autoColour);
    bottom->addStretch();
    bottom->addWidget(back);
    auto* layout = new QGridLayout(this);
    layout->addLayout(colourRow, 0, 0);
    layout->addLayout(lines, 1, 0);
    layout->addLayout(settings, 2, 0);
    layout->addLayout(bottom, 3, 0);

    // A returned text means the edit must be rewritten; Replace writes it with signals blocked, so
    // this handler does not run again on its own output.
    connect(m_spacing, &QLineEdit::textChanged, this,
            [this](const QString& text) { Replace(m_spacing, m_test.SpacingChanged(text)); });
    connect(m_speed, &QLineEdit::textChanged, this,
            [this](const QString& text) { Replace(m_speed, m_test.SpeedChanged(text)); });
    connect(picker, &CColorPicker::colorPicked, this,
            [this, picker] { m_test.SetBackground(int32_t(picker->GetColor())); });
    connect(autoColour, &QCheckBox::toggled, this, [this](bool on) { m_test.SetAutomaticColour(on); });

    // The first pattern goes out as the spacing is written; the speed starts timer 1.
    m_test.Reset();
    m_spacing->setText(QStringLiteral("12"));
    m_speed->setText(QStringLiteral("200"));
    picker->SetColor(0);
    m_test.Start();
    ShowColours();
    // setChecked emits no clicked signal, so ticking the rising and falling boxes here sends
    // nothing to the test.
    lineBoxes[2]->setChecked(true);
    lineBoxes[3]->setChecked(true);
}

void CGridTestDialog::OnColour(int index)
{
    // The test gets the new check state and decides the pressed set, and the four buttons are then
    // reset from it.
    m_test.ClickColour(index, m_colours[index]->isChecked());
    ShowColours();
}

void CGridTestDialog::OnTimer(int id)
{
    // The move timer shifts the pattern. The colour timer changes the test's pressed colour, so
    // the buttons are re-read afterwards.
    if (id == vx::GridTest::kMoveTimer) {
        m_test.Move();
    } else if (id == vx::GridTest::kColourTimer) {
        m_test.NextAutoColour();
        ShowColours();
    }
}

void CGridTestDialog::ShowColours()
{
    for (int i = 0; i < 4; ++i)
        m_colours[i]->setChecked(m_test.Colours().IsPressed(i));
}

void CGridTestDialog::Replace(QLineEdit* edit, const std::optional<QString>& text)
{
    // No value leaves the text as typed; the blocker lasts only to the end of this scope, covering
    // the one setText.
    if (!text)
        return;
    const QSignalBlocker block(edit);
    edit->setText(*text);
}
