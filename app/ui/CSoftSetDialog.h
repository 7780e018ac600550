// The software settings dialog: one tab holding CSetPage1Dialog. Save copies the page's values
// into g_softwareSettings, writes Setting.cfg and updates the autostart entry when its choice
// changed, saying so when the entry cannot be written; Cancel, Esc and the close box change
// nothing.
#pragma once

#include <QDialog>

class CSetPage1Dialog;
class QTabWidget;

class CSoftSetDialog : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 296, IDC_TAB = 1248, IDC_SAVE = 1078, IDC_CANCEL = 1079 };

    explicit CSoftSetDialog(QWidget* parent = nullptr);

    CSetPage1Dialog* Page() const { return m_page; }

    // Button 1078.
    void OnSave();

private:
    QTabWidget* m_tab;
    CSetPage1Dialog* m_page;
};
