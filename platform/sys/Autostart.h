// Per-user start at login: an XDG autostart entry ($XDG_CONFIG_HOME/autostart, by default
// ~/.config/autostart).
#pragma once

#include <QString>

// The autostart entry file for `name` (e.g. "Led Vexalo" gives .../autostart/led-vexalo.desktop).
QString AutostartEntryPath(const QString& name);

// Creates or replaces the entry that starts `program` at login; false when it cannot be written.
bool WriteAutostartEntry(const QString& name, const QString& program);

// Removes the entry; true when it is gone afterwards (a missing entry is no error).
bool RemoveAutostartEntry(const QString& name);
