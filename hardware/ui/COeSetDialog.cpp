/*
 * Output-enable page: the shared polarity layout for the OutputEnable byte plus a red note and an
 * efficiency line in rows 8 and 9, below the base rows 0-7. Each start of the test refreshes the
 * efficiency text before the shared test starts.
 */
#include "hardware/ui/COeSetDialog.h"

#include "platform/ini/LangText.h"

#include <QGridLayout>
#include <QLabel>

COeSetDialog::COeSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : COeSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{}

COeSetDialog::COeSetDialog(WizardTestLinks links, QWidget* parent)
    : CPolarityTestPage(
          std::move(links), "DIALOG_OESET", vx::PolarityTest::Byte::OutputEnable,
          {IDC_TITLE, IDC_STATE_LABEL, IDC_STATE1, IDC_AUTO, IDC_ANSWER_LABEL, IDC_ANSWER_NONE, IDC_STATUS}, parent)
{
    // The note: red text on the page's own background.
    QLabel* note = AddLabel(IDC_NOTE, LoadLangText(g_langText, "D2EDE", 1015), this);
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);
    note->setAutoFillBackground(false);
    m_layout->addWidget(note, 8, 0, 1, 3);
    m_layout->addWidget(AddLabel(IDC_EFFICIENCY_LABEL, LoadLangText(g_langText, "D2EDE", 1016), this), 9, 0);
    m_efficiency = AddLabel(IDC_EFFICIENCY, QString(), this);
    m_layout->addWidget(m_efficiency, 9, 1, 1, 2);
    // Row 10 takes the spare height so the rows above stay packed at the top.
    m_layout->setRowStretch(10, 1);
}

void COeSetDialog::StartTest()
{
    m_efficiency->setText(vx::OeTest::EfficiencyText());
    CPolarityTestPage::StartTest();
}

void COeSetDialog::OnTimer()
{
    // Unlike the base page, the radio is set from the state before Tick runs, to its opposite:
    // with state 0 the radio of state 1 is checked, then Tick moves the test on.
    Check(m_states, m_test.state == 0 ? 1 : 0);
    m_test.Tick(isVisible());
}
