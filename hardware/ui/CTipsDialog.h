// The store prompt shown when the screen-parameter dialog closes: store everything, only the
// cascade numbering, nothing, or stay. Enter and Esc end nothing; the close box means stay.
#pragma once

#include "hardware/ScreenParamDialogStore.h"

#include <QDialog>

class CTipsDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 397,
        IDC_STORE_ALL = 1078,
        IDC_STORE_CASCADE = 1079,
        IDC_STAY = 1080,
        IDC_NO_STORE = 1083,
        IDC_TEXT = 1486,
    };

    explicit CTipsDialog(QWidget* parent = nullptr);

    // The StoreChoice made (kStoreChoiceStay until a button is pressed).
    int m_choice = kStoreChoiceStay;

    void Choose(int choice);
    void accept() override {}
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
};
