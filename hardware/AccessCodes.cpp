#include "hardware/AccessCodes.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/evp.h>

#include <iterator>

namespace {

constexpr char kScheme[] = "pbkdf2-sha256";
constexpr int kKeySize = 32;
constexpr int kSaltSize = 16;
// Stored forms asking for more are refused rather than run.
constexpr int kMaxIterations = 10000000;

// The keys of the three codes, in the order of their levels.
constexpr const char* kCodeKeys[3] = {SettingKey::kAccessPlain, SettingKey::kAccessFactory, SettingKey::kAccessFull};

// PBKDF2 with HMAC-SHA-256, one 32-byte block.
QByteArray Pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray key(kKeySize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), kKeySize, reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

struct StoredForm {
    QByteArray salt;
    QByteArray key;
    int iterations = 0;
};

bool ParseStored(const QString& stored, StoredForm& out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme))
        return false;
    bool number = false;
    out.iterations = parts[1].toInt(&number);
    if (!number || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeySize)
        return false;
    out.salt = salt.decoded;
    out.key = key.decoded;
    return true;
}

bool IsStoredForm(const QString& value)
{
    return value.startsWith(QLatin1String(kScheme) + QLatin1Char('$'));
}

// A missing key is told from an empty one by this default: a value never holds a line break.
const QString& Missing()
{
    static const QString none = QStringLiteral("\n");
    return none;
}

// The stored form of one code of Setting.cfg; a code in clear is replaced by its derivation
// first. Empty for a missing or empty key (no code is accepted then).
QString ReadStoredCode(const char* key)
{
    const QString value = ReadIniValue(SettingKey::kAccess, key, Missing(), kSettingFile);
    if (value == Missing() || value.isEmpty())
        return {};
    if (IsStoredForm(value))
        return value;
    const QString stored = HashAccessCode(value);
    WriteIniString(SettingKey::kAccess, key, stored, kSettingFile);
    return stored;
}

int Iterations(const QString& stored)
{
    return stored.section(QLatin1Char('$'), 1, 1).toInt();
}

} // namespace

QString DeriveAccessCode(const QString& code, const QByteArray& salt, int iterations)
{
    const QByteArray key = Pbkdf2(code.toUtf8(), salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

QString HashAccessCode(const QString& code)
{
    QByteArray salt(kSaltSize, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltSize / 4);
    return DeriveAccessCode(code, salt);
}

bool MatchesAccessCode(const QString& code, const QString& stored)
{
    StoredForm form;
    if (!ParseStored(stored, form))
        return false;
    const QByteArray key = Pbkdf2(code.toUtf8(), form.salt, form.iterations);
    if (key.size() != kKeySize)
        return false;
    unsigned diff = 0;
    for (int b = 0; b < kKeySize; ++b)
        diff |= unsigned(uint8_t(key[b]) ^ uint8_t(form.key[b]));
    return diff == 0;
}

AccessLevel CheckAccessCode(const QString& code)
{
    constexpr AccessLevel kLevels[3] = {AccessLevel::Plain, AccessLevel::Factory, AccessLevel::Full};
    AccessLevel level = AccessLevel::None;
    for (std::size_t i = 0; i < std::size(kCodeKeys); ++i) {
        const QString stored = ReadStoredCode(kCodeKeys[i]);
        if (!MatchesAccessCode(code, stored) || level != AccessLevel::None)
            continue;
        level = kLevels[i];
        // A form made with fewer iterations than today's is made again now the code is known.
        if (Iterations(stored) < kAccessCodeIterations)
            WriteIniString(SettingKey::kAccess, kCodeKeys[i], HashAccessCode(code), kSettingFile);
    }
    return level;
}

int SecureAccessCodes()
{
    int replaced = 0;
    for (const char* key : kCodeKeys) {
        const QString value = ReadIniValue(SettingKey::kAccess, key, Missing(), kSettingFile);
        if (value != Missing() && !value.isEmpty() && !IsStoredForm(value)) {
            ReadStoredCode(key);
            ++replaced;
        }
    }
    return replaced;
}
