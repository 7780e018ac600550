// Starting a program that ships in the program folder (the updater, the selection guide).
#pragma once

#include <QString>
#include <QStringList>

// Starts `name` (a file in the program folder; found without regard to case, '\' allowed)
// detached, with `arguments` passed as they are: no shell ever sees them. False when the file
// is missing, not executable, outside the program folder, or cannot be started.
bool StartProgramFromAppDir(const QString& name, const QStringList& arguments = {});
