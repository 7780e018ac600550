// The tools menu: desktop programs the operator opens from the main window, and the programs
// of the program folder (the selection guide, the updater).
#pragma once

#include "platform/win/WinTypes.h"

#include <QString>
#include <QStringList>

// The program of the program folder that the selection-tool item starts.
inline constexpr char kHelperProgram[] = "SelectionGuide";
// The updater in the program folder.
inline constexpr char kUpdaterProgram[] = "update";

// True for the seven tools-menu commands.
bool IsToolCommand(UINT command);

// The desktop program a tools command opens: the first installed of its candidates, as a full
// path; empty when none is installed (or for the selection tool, which lives in the program
// folder: see HelperProgramPath).
QString FindToolProgram(UINT command);

// The full path of a program in the program folder when it exists and may be run; else empty.
QString ProgramFolderExecutable(const QString& name);

// True when the tools command has a program to start here.
bool IsToolAvailable(UINT command);

// Starts the program of the tools command detached, without arguments and without a shell.
// False when there is none or it could not be started.
bool StartTool(UINT command);
