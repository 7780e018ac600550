/*
 * Passes its control ids and language section to CNumberTestPage and drives vx::ScanModeTest,
 * refreshing the number and status after the test is opened and after each start.
 */
#include "hardware/ui/CScanModeSetDialog.h"

CScanModeSetDialog::CScanModeSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CScanModeSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{}

CScanModeSetDialog::CScanModeSetDialog(WizardTestLinks links, QWidget* parent)
    : CNumberTestPage(std::move(links), "DIALOG_SCANMODESET",
                      {IDC_TITLE, IDC_COUNT_LABEL, IDC_COUNT, IDC_SPIN, IDC_STATUS}, parent)
{
    m_test.Open();
    ShowNumberAndStatus();
}

void CScanModeSetDialog::StartTest()
{
    m_test.StartTest();
    ShowNumberAndStatus();
}
