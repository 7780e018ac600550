// A wizard test page that asks the operator for one number: a title, the number's label, a
// three-digit edit with its spin, and a status line (key 1003 while the number is 0, key 1004
// with the number otherwise). The page's test object owns the number; the page reaches it
// through the three hooks below.
#pragma once

#include "hardware/ui/CWizardTestPage.h"

class CNumberTestPage : public CWizardTestPage {
    Q_OBJECT
protected:
    struct Ids {
        int title, label, edit, spin, status;
    };
    CNumberTestPage(WizardTestLinks links, const char* section, Ids ids, QWidget* parent);

    // The number as the test object holds it.
    virtual unsigned& Number() = 0;
    // The spin's arrow moved the number by `delta`.
    virtual void SpinNumber(int delta) = 0;
    // The typed number was corrected by the test object (the edit then shows it).
    virtual bool NumberCorrected() = 0;

    // The number into the edit (without running its handler) and the status line.
    void ShowNumberAndStatus();
    void ShowStatus();

    QLineEdit* m_edit;
    QLabel* m_status;

private:
    void OnNumberChange();
};
