// The prompts the module and wiring library dialogs show: message boxes and the file and folder
// choosers. The program uses the real ones (DefaultLibraryPrompts); tests answer instead.
#pragma once

#include <QString>

#include <functional>

class QWidget;

struct LibraryPrompts {
    // A message box (MB_* flags), answering with its IDOK / IDCANCEL / IDYES / IDNO code.
    std::function<int(QWidget* parent, const QString& text, const QString& caption, int flags)> message;
    // An existing file to open, for a filter "*.zx|*.zx||"; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> openFile;
    // A file to save to, the overwrite already confirmed; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> saveFile;
    // An existing folder; empty when cancelled.
    std::function<QString(QWidget* parent)> chooseFolder;
};

// Message boxes and Qt's file dialogs.
LibraryPrompts DefaultLibraryPrompts();
