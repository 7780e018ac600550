// The program's one message box: a modal box with the buttons and icon of Windows message-box
// flags (MB_* of WinTypes.h), answering with their codes (IDOK, IDCANCEL, IDYES, IDNO).
#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// The box ShowMessageBox shows, made but not shown.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text, const QString& caption, int flags);

// Closing the box without a button answers IDCANCEL, or IDNO for a Yes/No box.
int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, int flags);
