/*
 * Builds the colour-order page: four step radios, each beside a drop-down of four colour names,
 * and an auto-switch box, all mirroring one vx::RgbTest. Drop-down changes, step clicks and timer
 * ticks copy the selections into the test's picks. ShowControls writes the test's state back into
 * the controls.
 */
#include "hardware/ui/CRgbSetDialog.h"

#include "platform/win/ui/DlgItem.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

CRgbSetDialog::CRgbSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CRgbSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{}

CRgbSetDialog::CRgbSetDialog(WizardTestLinks links, QWidget* parent)
    : CWizardTestPage(std::move(links), "DIALOG_RGBSET", parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(IDC_TITLE, Text(1001), this), 0, 0, 1, 4);
    layout->addWidget(AddLabel(IDC_PICKS_LABEL, Text(1002), this), 1, 0, 1, 4);
    m_steps = AddRadios(IDC_STEP1, {-1, -2, -3, -4}, this);
    for (int i = 0; i < 4; ++i) {
        m_lists[i] = SetDlgCtrlId(new QComboBox(this), IDC_PICK1 + i);
        m_lists[i]->clear();
        for (int key = 1004; key <= 1007; ++key)
            m_lists[i]->addItem(Text(key));
        layout->addWidget(m_steps->button(i), 2 + i, 0);
        layout->addWidget(m_lists[i], 2 + i, 1);
        connect(m_lists[i], &QComboBox::currentIndexChanged, this, [this] { ReadPicks(); });
    }
    m_auto = SetDlgCtrlId(new QCheckBox(Text(1003), this), IDC_AUTO);
    layout->addWidget(m_auto, 6, 0, 1, 2);
    layout->setRowStretch(7, 1);

    m_test.ReadPicks();
    ShowControls();
    // Picks are stored before the step runs, so the test works with what the lists show at the
    // moment of the click.
    connect(m_steps, &QButtonGroup::idClicked, this, [this](int step) {
        ReadPicks();
        m_test.ClickStep(step, isVisible());
    });
    connect(m_auto, &QCheckBox::clicked, this, [this](bool on) {
        m_test.autoSwitch = on ? 1 : 0;
        SetAutoSwitch(on);
    });
}

void CRgbSetDialog::StartTest()
{
    m_test.StartTest();
    ShowControls();
}

void CRgbSetDialog::OnTimer()
{
    ReadPicks();
    // The radio moves to the step after the current one before Tick runs, wrapping from 3 to 0.
    Check(m_steps, (m_test.step + 1) % 4);
    m_test.Tick(isVisible());
}

void CRgbSetDialog::ReadPicks()
{
    // An index of -1 (nothing selected) leaves that pick as it was.
    for (int i = 0; i < 4; ++i)
        if (m_lists[i]->currentIndex() >= 0)
            m_test.picks[i] = m_lists[i]->currentIndex();
}

void CRgbSetDialog::ShowControls()
{
    for (int i = 0; i < 4; ++i) {
        // Blocking signals keeps setCurrentIndex from firing ReadPicks and overwriting the picks
        // being shown.
        const QSignalBlocker block(m_lists[i]);
        // A byte outside 0..3 selects nothing.
        m_lists[i]->setCurrentIndex(m_test.picks[i] >= 0 && m_test.picks[i] < 4 ? m_test.picks[i] : -1);
    }
    Check(m_steps, m_test.step);
    const QSignalBlocker block(m_auto);
    m_auto->setChecked(m_test.autoSwitch != 0);
}
