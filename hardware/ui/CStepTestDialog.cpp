/*
 * Builds the gradient test's three channel buttons, all pressed at the start, and passes each
 * press or release to m_test as a channel index before starting m_test with Init.
 */
#include "hardware/ui/CStepTestDialog.h"

#include <QHBoxLayout>
#include <QPushButton>

CStepTestDialog::CStepTestDialog(HWND output, QWidget* parent) : CTestPatternDialog(output, "DIALOG_STEPTEST", parent)
{
    setWindowTitle(Text(1001));
    const struct {
        int id;
        vx::COLORREF colour;
    } buttons[3] = {{IDC_RED, 0x0000FF}, {IDC_GREEN, 0x00FF00}, {IDC_BLUE, 0xFF0000}};
    auto* row = new QHBoxLayout(this);
    for (int bit = 0; bit < 3; ++bit) {
        QPushButton* button = AddColourButton(buttons[bit].id, buttons[bit].colour, false);
        button->setChecked(true);
        row->addWidget(button);
        // The loop index is the channel handed to ClickChannel: 0 for IDC_RED's button up to 2 for
        // IDC_BLUE's.
        connect(button, &QPushButton::clicked, this, [this, bit](bool pressed) { m_test.ClickChannel(bit, pressed); });
    }
    m_test.Init();
}
