// What every test of the program's windows and workers starts from: the Qt application object
// of the process, a program folder of its own, and the language texts of the source tree.
#pragma once

#include <QTemporaryDir>
#include <QString>
#include <QStringList>

// Makes the process's QCoreApplication when there is no application object yet.
void EnsureCoreApplication();

// Points the program folder at the source tree's resources and loads language `language`
// (2 English) into g_langText, so texts are read as the program reads them.
void UseSourceTexts(int language = 2);

// Writes the access codes of the Setting.cfg a first run is staged with ("871", "290573" and
// "walnut", derived) into the program folder's Setting.cfg.
void UseDeliveredAccessCodes();

// The program folder as the build delivers it (settings, parameter file, example projects,
// language files, module and wiring libraries, data), remade from the shipped sources at every
// build: `relative` inside it. The staged folder bin/ is the operator's: tests never write it and
// never start from the settings and parameter file they find there.
QString DeliveredPath(const QString& relative = QString());

// Copies the delivered program folder into `folder`, all but the entries of its top level named
// in `leaveOut`, which the test makes itself. False when a copy failed.
bool CopyDeliveredFolder(const QString& folder, const QStringList& leaveOut = {});

// A fresh, empty program folder for one test: VEXALO_HOME, the runtime, configuration and data
// folders of the desktop point into it and the locale is en_US.UTF-8 while the object lives.
class TestProgramHome {
public:
    TestProgramHome();
    ~TestProgramHome();
    TestProgramHome(const TestProgramHome&) = delete;
    TestProgramHome& operator=(const TestProgramHome&) = delete;

    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }
    // `relative` inside the folder.
    QString File(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};
