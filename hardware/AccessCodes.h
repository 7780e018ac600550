// The access lock of the hardware set-up: the three access codes of the installation, which
// of them an entered code is, and the factory flag the last accepted code leaves behind.
//
// The codes are settings of the installation: Setting.cfg, section [ACCESS], keys Plain,
// Factory and Full; the program holds none. A value is kept as a salted key derivation of the
// code (PBKDF2-HMAC-SHA-256),
//     pbkdf2-sha256$<iterations>$<salt, Base64>$<32-byte key, Base64>
// so that no code is stored in clear. A value that is not in that form is taken as a code in
// clear (as an installer or administrator sets it) and is replaced by its derivation at
// start-up and whenever it is read. A missing or empty key accepts no code.
#pragma once

#include <QByteArray>
#include <QString>

namespace SettingKey {
// [ACCESS]
inline constexpr char kAccess[] = "ACCESS";
inline constexpr char kAccessPlain[] = "Plain";
inline constexpr char kAccessFactory[] = "Factory";
inline constexpr char kAccessFull[] = "Full";
} // namespace SettingKey

// Which code was entered: none of them, the plain code, the factory code or the full code.
enum class AccessLevel { None, Plain, Factory, Full };

// 1 while the last accepted code was the factory code, 0 otherwise (0 at start). The smart
// set-up wizard reads it when it exports a module file. User-interface thread only.
extern int& g_factoryFlag;

// Iterations of the derivation written for new values. A stored form made with fewer is still
// accepted, and made again with this many once its code has been entered.
inline constexpr int kAccessCodeIterations = 600000;

// The stored form of `code` with the given salt and iteration count.
QString DeriveAccessCode(const QString& code, const QByteArray& salt, int iterations = kAccessCodeIterations);

// The stored form of `code` with a fresh random salt.
QString HashAccessCode(const QString& code);

// True when `code` is the code a stored form was made from (exact, case-sensitive, no
// trimming). The comparison takes the same time wherever the keys differ; a malformed stored
// form matches nothing.
bool MatchesAccessCode(const QString& code, const QString& stored);

// The level `code` opens with the codes of Setting.cfg. Every code is checked, whichever
// matches, so the time taken does not tell which one did. Codes in clear are written back in
// stored form (see above).
AccessLevel CheckAccessCode(const QString& code);

// Replaces every code written in clear in Setting.cfg by its derivation (the program's start
// calls this); returns how many were replaced.
int SecureAccessCodes();
