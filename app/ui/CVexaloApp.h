// The program's start and end around the main window: arguments, file types, the single
// instance, the main window's life and the exit request from the updater.
#pragma once

#include "app/ui/MainWindowParts.h"

#include <QString>
#include <QStringList>

#include <functional>

class CVexaloDlg;

class CVexaloApp {
public:
    // Shows the notice of a second start (text, caption).
    std::function<void(const QString& text, const QString& caption)> notice;
    // The parts the main window is made with.
    std::function<MainWindowParts()> makeParts = DefaultMainWindowParts;
    // Called with the main window once its start-up has run (tests end the loop from here).
    std::function<void(CVexaloDlg&)> started;

    CVexaloApp();

    // Runs the program with the command-line arguments after the program name and returns the
    // exit code. Any argument ends the program at once, before anything else is done.
    int InitInstance(const QStringList& arguments);
};
