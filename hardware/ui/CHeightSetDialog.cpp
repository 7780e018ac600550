/*
 * Connects the height test to CNumberTestPage. The window-handle constructor delegates to the
 * links constructor, which opens the test and shows its height before StartTest runs it.
 */
#include "hardware/ui/CHeightSetDialog.h"

CHeightSetDialog::CHeightSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CHeightSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{}

CHeightSetDialog::CHeightSetDialog(WizardTestLinks links, QWidget* parent)
    : CNumberTestPage(std::move(links), "DIALOG_HEIGHTSET",
                      {IDC_TITLE, IDC_HEIGHT_LABEL, IDC_HEIGHT, IDC_SPIN, IDC_STATUS}, parent)
{
    m_test.Open();
    ShowNumber(m_edit, m_test.height);
}

void CHeightSetDialog::StartTest()
{
    m_test.StartTest();
    ShowNumberAndStatus();
}
