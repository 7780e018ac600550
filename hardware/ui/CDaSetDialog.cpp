/*
 * Builds the data-polarity step on CPolarityTestPage, testing the Data byte; the window-handle
 * constructor wraps the handles into links.
 */
#include "hardware/ui/CDaSetDialog.h"

#include <QGridLayout>

CDaSetDialog::CDaSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CDaSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{}

CDaSetDialog::CDaSetDialog(WizardTestLinks links, QWidget* parent)
    : CPolarityTestPage(
          std::move(links), "DIALOG_DASET", vx::PolarityTest::Byte::Data,
          {IDC_TITLE, IDC_STATE_LABEL, IDC_STATE1, IDC_AUTO, IDC_ANSWER_LABEL, IDC_ANSWER_NONE, IDC_STATUS}, parent)
{
    // Row 8 of the page's grid takes any spare height.
    m_layout->setRowStretch(8, 1);
}
