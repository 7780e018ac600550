// Steps of the start-up and of the file commands that need no window.
#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>

// Creates "config", "UserData", "Temp" and "project" in the program folder where missing.
// False when one of them could not be made.
bool CreateWorkingFolders();

// The local time as 14 digits "yyyyMMddhhmmss".
QString TimeStampName(const QDateTime& when = QDateTime::currentDateTime());

// The stored form of a new project path: "@project\<time stamp>.qnprj".
QString NewProjectSavePath(const QDateTime& when = QDateTime::currentDateTime());

// The program folder's project folder, where the projects live: the file dialogs of Open and
// Save As start in it.
QString ProjectFolder();

// The path Save As writes: the chosen path, with ".lpgm" appended unless its last four
// characters are "lpgm" in any mix of cases.
QString SaveAsTargetPath(const QString& chosen);

// The [CONFIG] Language number read at start (0 = automatic) and the number in effect after
// the automatic choice.
struct StartLanguage {
    int stored = 0;
    int effective = 0;
};
StartLanguage ReadStartLanguage(int systemLangId);

// Writes [CONFIG] Language.
void StoreLanguage(int number);

// [SOFTSET] IsPrintSrceenMode.
bool ReadCaptureMode();
void StoreCaptureMode(bool on);
