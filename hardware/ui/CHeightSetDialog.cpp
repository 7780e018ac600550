#include "hardware/ui/CHeightSetDialog.h"

CHeightSetDialog::CHeightSetDialog(HWND mainWnd, HWND outputWnd, QWidget* parent)
    : CHeightSetDialog(WizardTestWindowLinks(mainWnd, outputWnd), parent)
{}

CHeightSetDialog::CHeightSetDialog(WizardTestLinks links, QWidget* parent)
    : CNumberTestPage(std::move(links), "DIALOG_HEIGHTSET",
                      {IDC_TITLE, IDC_HEIGHT_LABEL, IDC_HEIGHT, IDC_SPIN, IDC_STATUS}, parent)
{
    test_.Open();
    ShowNumber(edit_, test_.height);
}

void CHeightSetDialog::StartTest()
{
    test_.StartTest();
    ShowNumberAndStatus();
}
