// The parameter-file panel below the screen-parameter dialog's pages: the current parameter
// file ([CONFIG] CurrentConfigFile), loading another one, saving the live parameters into it or
// into a new file, and reading back the parameter file a card keeps in its memory.
#pragma once

#include "hardware/ScreenParamDialogLinks.h"

#include <QDateTime>
#include <QString>

#include <functional>

// ".pm" appended unless the name already ends in "pm" (compared exactly, so "PM" gets one).
QString WithPmExtension(const QString& path);
// The file a choice in the open dialog names: the choice itself when it is a file, else the
// choice with ".pm" appended when that is a file; empty when neither exists.
QString ChosenParamFile(const QString& chosen);
// The proposed name of a new parameter file: the local time as yyyyMMddhhmmss, then ".pm".
QString DefaultParamFileName(const QDateTime& now);
// The parameter file a program folder starts with, <program folder>Config/NewConfig.pm (the
// default parameters; delivered with the program, then kept by the panel).
QString DefaultParamFilePath();
// The filter of the file dialogs: the language's name of parameter files, "(*.pm)|*.pm||".
QString ParamFileFilter();

// What ReadBackToTempFile returns.
enum ReadBackResult : int {
    kReadBackDone = 0,
    kReadBackFailed = 1, // reading the card failed (also without a connection)
    kReadBackNoFile = 2, // the card keeps no parameter file
    kReadBackNoTemp = 3, // the temporary file could not be written
};

class ParamFilePanel {
public:
    // The file dialogs: an existing file to open, or a file to save to (overwrite confirmed);
    // empty when cancelled.
    struct FileDialogs {
        std::function<QString(const QString& filter)> openFile;
        std::function<QString(const QString& filter, const QString& proposedName)> saveFile;
    };

    ParamFilePanel(const ScreenParaLinks& links, FileDialogs dialogs);

    // Opening: the current file from Setting.cfg (Config/NewConfig.pm in the program folder,
    // written back, when none is set), and the live sending of edits switched on.
    void Open();
    const QString& Path() const { return m_path; }

    // Load: a chosen file becomes the live set-up and, when it loads, the current file; the
    // pages are refilled and the parameters and wiring pushed to the cards. False when
    // cancelled or refused (a choice that names no file is refused unloaded); the current file
    // changes only when the load succeeds.
    bool Load();
    // Saves the live set-up into the current file; false (with its message) when not written.
    bool Save();
    // Saves into a new file; the current file stays.
    bool SaveAs(const QDateTime& now);

    // Read back. False (with its message) when no search has found cards.
    bool CanReadBack() const;
    // Fetches card `card`'s stored parameter file into the temporary file.
    int ReadBackToTempFile(int card);
    // Makes card `card`'s stored file the live set-up (not pushed back to the cards); true
    // when the read-back dialog is to end.
    bool Overwrite(int card);
    // Copies card `card`'s stored file into a file of the operator's choice.
    void SaveToFile(int card, const QDateTime& now);

private:
    // Applies a loaded file's output-window size, when it holds one.
    void ApplyLoadedSize(int width, int height);
    // Loads a file into the live set-up under g_deviceMutex; shows the load failure.
    bool LoadLive(const QString& path, int& width, int& height);
    bool SaveTo(const QString& path);

    ScreenParaLinks m_links;
    FileDialogs m_dialogs;
    QString m_path;
};
