/*
 * Fills the prompt set with the program's real dialogs: ShowMessageBox for messages, the vx
 * choosers for opening and saving files, and Qt's folder picker, which gives an empty string when
 * cancelled.
 */
#include "hardware/ui/LibraryPrompts.h"

#include "platform/win/ui/FileDialogs.h"
#include "platform/win/ui/MessageBox.h"

#include <QFileDialog>

LibraryPrompts DefaultLibraryPrompts()
{
    LibraryPrompts p;
    p.message = ShowMessageBox;
    p.openFile = [](QWidget* parent, const QString& filter) { return vx::ChooseFileToOpen(parent, filter); };
    p.saveFile = [](QWidget* parent, const QString& filter) { return vx::ChooseFileToSave(parent, filter); };
    p.chooseFolder = [](QWidget* parent) { return QFileDialog::getExistingDirectory(parent); };
    return p;
}
