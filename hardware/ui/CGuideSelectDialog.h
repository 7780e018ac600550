// The chooser before the smart set-up: the module library or the wizard. The choice is kept in
// [CONFIG] GuideType of Setting.cfg and selected again the next time.
#pragma once

#include <QDialog>

class CGuideSelectDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 385,
        IDC_LIBRARY = 1364, // choice 0
        IDC_WIZARD = 1365,  // choice 1
        IDC_OK = 1430,
        IDC_CANCEL = 1431,
    };
    enum : int { kModuleLibrary = 0, kWizard = 1 };

    explicit CGuideSelectDialog(QWidget* parent = nullptr);

    int Choice() const { return m_choice; }

    // Reads the radios, stores the choice and closes with OK.
    void accept() override;

private:
    int m_choice = kModuleLibrary;
};
