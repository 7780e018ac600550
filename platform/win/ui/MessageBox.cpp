/*
 * Builds a QMessageBox from Windows message-box flags and maps the pressed button back to a
 * Windows answer code; ShowMessageBox makes the box with MakeMessageBox and runs it modally.
 */
#include "platform/win/ui/MessageBox.h"

#include "platform/win/WinTypes.h"

#include <QMessageBox>

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text, const QString& caption, int flags)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setText(text);
    box->setWindowTitle(caption);
    // The icon sits in the flags' second nibble; any other icon value leaves the box with no icon.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        box->setIcon(QMessageBox::Critical);
        break;
    case MB_ICONWARNING:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // The low nibble picks the buttons; any other set falls back to a lone OK.
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    }
    return box;
}

int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, int flags)
{
    switch (MakeMessageBox(parent, text, caption, flags)->exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        // Any other result, such as Cancel or closing the box, answers Cancel, except in a Yes/No
        // box, which has no Cancel button and answers No.
        return (flags & 0xF) == MB_YESNO ? IDNO : IDCANCEL;
    }
}
