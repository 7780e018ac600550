// The access lock of the hardware set-up: the three access codes of the installation, which
// of them an entered code is, and the factory flag the last accepted code leaves behind.
//
// The codes live in Setting.cfg, section [ACCESS], keys Plain, Factory and Full. A value is
// kept as a salted key derivation of the code,
//     pbkdf2-sha256$<iterations>$<salt, Base64>$<32-byte key, Base64>
// so that no code is stored in clear. A missing key stands for the installation's default
// code and is written in that form; a value that is not in that form is taken as a code in
// clear (as an installer may set it) and is replaced by its derivation the first time it is
// read. A key that is present but empty accepts no code.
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
extern int g_factoryFlag;

// Iterations of the derivation written for new values.
inline constexpr int kAccessCodeIterations = 20000;

// The stored form of `code` with the given salt and iteration count.
QString DeriveAccessCode(const QString& code, const QByteArray& salt, int iterations = kAccessCodeIterations);

// The stored form of `code` with a fresh random salt.
QString HashAccessCode(const QString& code);

// True when `code` is the code a stored form was made from (exact, case-sensitive, no
// trimming). The comparison takes the same time wherever the keys differ; a malformed stored
// form matches nothing.
bool MatchesAccessCode(const QString& code, const QString& stored);

// The level `code` opens with the codes of Setting.cfg. Every code is checked, whichever
// matches, so the time taken does not tell which one did. Missing keys and keys in clear are
// written back in stored form (see above).
AccessLevel CheckAccessCode(const QString& code);
