// Helpers for writing freedesktop.org desktop entries.
#pragma once

#include <QString>
#include <QStringList>

// The XDG base folders, honouring XDG_CONFIG_HOME and XDG_DATA_HOME (absolute values only).
QString XdgConfigHome();
QString XdgDataHome();

// A file-system-friendly id from a display name: lower case, runs of other characters as '-'.
QString DesktopId(const QString& name);

// One argument of an Exec= line, always double-quoted with the characters the desktop entry
// format reserves escaped, so a path with blanks, quotes, '$' or '%' stays one literal argument.
QString QuoteExecArg(const QString& arg);

// Text of a desktop entry value: line breaks and backslashes escaped.
QString EscapeDesktopValue(const QString& value);
