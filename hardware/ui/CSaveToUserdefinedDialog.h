// The name under which the wiring editor saves a user wiring (at most 256 characters, not
// empty). Its texts are its own; it reads no language texts.
#pragma once

#include "hardware/ui/LibraryPrompts.h"

#include <QDialog>

class CSaveToUserdefinedDialog : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 318, IDC_NAME = 1004, IDC_OK = 1078, IDC_CANCEL = 1079 };

    explicit CSaveToUserdefinedDialog(LibraryPrompts prompts, QWidget* parent = nullptr);

    QString Name() const { return m_name; }

    // An empty name is refused with a message and the prompt stays open.
    void accept() override;

private:
    LibraryPrompts m_prompts;
    QString m_name;
};
