// Reading back the parameter file a card keeps: the card is chosen by its position in the
// cascade (as many as the last search found); Overwrite makes it the live set-up and ends the
// dialog, Save to file copies it into a file and leaves the dialog open. Enter ends nothing;
// Esc and the close box end the dialog.
#pragma once

#include "hardware/ParamFilePanel.h"

#include <QDialog>

class QComboBox;

class CReadBackDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 396,
        IDC_OVERWRITE = 1078,
        IDC_SAVE_TO_FILE = 1079,
        IDC_CARD = 1485,
        IDC_TEXT1 = 1486,
        IDC_TEXT2 = 1487,
        IDC_TEXT3 = 1488,
    };

    CReadBackDialog(ParamFilePanel& panel, QWidget* parent = nullptr);

    // The chosen card's position in the cascade (1 for the first entry).
    int Card() const;
    void OnOverwrite();
    void OnSaveToFile();
    void accept() override {}

private:
    ParamFilePanel& m_panel;
    QComboBox* m_card;
};
