// The program's one message box: a modal box with the buttons and icon of Windows message-box
// flags (MB_* of WinTypes.h), answering with their codes (IDOK, IDCANCEL, IDYES, IDNO).
#pragma once

#include <QString>

class QWidget;

// Closing the box without a button answers IDCANCEL, or IDNO for a Yes/No box.
int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, int flags);
