// The description of an exported module: six fields (module type, model, module size, HUB interface,
// wiring type, remarks) joined with '^'. Its labels are its own; it reads no language texts.
#pragma once

#include <QDialog>

class CSaveModuleInfoDialog : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 386, IDC_OK = 1, IDC_FIRST_FIELD = 1004 };

    explicit CSaveModuleInfoDialog(QWidget* parent = nullptr);

    // The six fields joined, read on OK.
    QString Description() const { return m_description; }

    void accept() override;

private:
    QString m_description;
};
