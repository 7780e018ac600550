// The access lock asked for before the screen-parameter and firmware dialogs: the operator
// enters an access code (shown as password characters). OK with one of the three codes of the
// installation ends the dialog with OK, sets g_factoryFlag (1 for the factory code, 0 for the
// others) and, for the full code, m_fullAccess; a wrong code is refused with a message and may
// be tried again. Cancel (also Esc and the close box) changes nothing. The codes are checked
// by CheckAccessCode (hardware/AccessCodes.h); the entered code is never shown or logged.
#pragma once

#include <QDialog>

class QLineEdit;

class CVerifyDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 314,
        IDC_CODE = 1004,
        IDC_LABEL = 1252,
        IDC_OK = 1253,
        IDC_CANCEL = 1254,
    };

    explicit CVerifyDialog(QWidget* parent = nullptr);

    void OnOK();

    // 1 after the full code was accepted.
    int m_fullAccess = 0;

protected:
    // Message boxes; tests record them instead.
    virtual void ShowMessage(const QString& text, const QString& caption, int flags);

private:
    QLineEdit* m_code;
};
