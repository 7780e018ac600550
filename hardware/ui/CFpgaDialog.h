// The firmware library picker: the firmware files of the library folder in one list, the three
// groups in their colours (blue, red, green) with their own icons. On OK the chosen path is the
// selected file's; OK with nothing selected leaves the dialog open.
#pragma once

#include "hardware/FirmwareLibrary.h"

#include <QDialog>

class QListWidget;

class CFpgaDialog : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 391, IDC_LIST = 1481, IDC_OK = 1, IDC_CANCEL = 2 };

    // Lists `folder` (the program's data/bin when empty).
    explicit CFpgaDialog(const QString& folder = QString(), QWidget* parent = nullptr);

    QString m_chosenPath;
    QListWidget* List() const { return m_list; }

public slots:
    void OnOK();

private:
    QListWidget* m_list;
    vx::FirmwareGroups m_groups;
};
