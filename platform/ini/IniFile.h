// Single-key access to INI files with the semantics of private-profile files:
// sections and keys are matched without regard to case, the first occurrence wins, names and
// values are trimmed, and anything missing (file, section or key) reads as the default.
//
// Files are UTF-8 on disk; UTF-16LE with a byte-order mark is accepted on read (and written back
// as UTF-8). Every call opens, reads or writes, and closes the file: there is no cache. A write
// replaces the file atomically (temporary file, rename) and keeps every other line as it was.
//
// `file` is a full path, or a path relative to the program folder; both may use backslashes,
// and inside the program folder names are matched without regard to case (see AppDir.h), so
// "Setting.cfg" and "setting.cfg" are one file.
#pragma once

#include <QString>

// Longest text the single-key readers return; longer values are cut.
constexpr int kIniMaxText = 259;

// The value of `key`, at most kIniMaxText characters; empty when missing.
QString ReadIniString(const QString& section, const QString& key, const QString& file);

// The value of `key` read as a decimal integer (leading sign and digits, the rest ignored);
// 0 when missing or not a number.
int ReadIniInt(const QString& section, const QString& key, const QString& file);

// As ReadIniInt, but a missing key reads as `defaultValue` (a present value that is not a
// number still reads 0).
int ReadIniIntDefault(const QString& section, const QString& key, int defaultValue, const QString& file);

// The whole value of `key`, uncut; `defaultValue` when missing.
QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue, const QString& file);

// Writes `value`, creating the file, the section or the key when needed. Line breaks in the
// value are written as blanks. Returns false, and writes nothing, when the file could not be
// written or when the names or the value could not be read back as given: a NUL or half of a
// surrogate pair anywhere, a line break or ']' in the section, a line break or '=' in the key,
// a blank key, or one that starts with ';' or '['. (Callers that follow the original
// behaviour ignore the result.)
bool WriteIniString(const QString& section, const QString& key, const QString& value, const QString& file);

// Writes the integer in decimal through WriteIniString.
bool WriteIniInt(const QString& section, const QString& key, int value, const QString& file);

// Removes the key (every copy of it in the section that is read). A missing key is no error;
// names that WriteIniString refuses are refused here too.
bool DeleteIniKey(const QString& section, const QString& key, const QString& file);
