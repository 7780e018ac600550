#include "hardware/AccessCodes.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <array>

int g_factoryFlag = 0;

namespace {

constexpr char kScheme[] = "pbkdf2-sha256";
constexpr int kKeySize = 32;
constexpr int kSaltSize = 16;
// Stored forms asking for more are refused rather than run.
constexpr int kMaxIterations = 1000000;

// The installation's default codes, in stored form.
struct DefaultCode {
    const char* key;
    const char* stored;
};
constexpr std::array<DefaultCode, 3> kDefaults{{
    {SettingKey::kAccessPlain,
     "pbkdf2-sha256$20000$dgQ7dDhCqiwFXQFfuOBQrg==$O6VGCqORDtjHBg1hMsfdHg85VVnzgJmdqQChWUp9p2g="},
    {SettingKey::kAccessFactory,
     "pbkdf2-sha256$20000$/GhqfaftlLAtKtROXobJkA==$Q+kLNW2goQEnDLGVrw/nXN4Zv+6uGpVHutwvbjrasDo="},
    {SettingKey::kAccessFull,
     "pbkdf2-sha256$20000$zGLDf/xEEDlvrbCuGbqvkw==$SVrDKqdZvprpPI5CvvAbBO8QyEscAiHILmd5PNitNTE="},
}};

// PBKDF2 with HMAC-SHA-256, one 32-byte block.
QByteArray Pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    mac.addData("\0\0\0\1", 4);
    QByteArray u = mac.result();
    QByteArray key = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int b = 0; b < kKeySize; ++b)
            key[b] = char(key[b] ^ u[b]);
    }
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

bool IsStoredForm(const QString& value) { return value.startsWith(QLatin1String(kScheme) + QLatin1Char('$')); }

// The stored form of one code of Setting.cfg, written back when it was missing or in clear.
QString ReadStoredCode(const DefaultCode& code)
{
    // A value never holds a line break, so this default tells a missing key from an empty one.
    const QString none = QStringLiteral("\n");
    const QString value = ReadIniValue(SettingKey::kAccess, code.key, none, kSettingFile);
    QString stored = value;
    if (value == none)
        stored = QString::fromLatin1(code.stored);
    else if (!value.isEmpty() && !IsStoredForm(value))
        stored = HashAccessCode(value);
    if (stored != value)
        WriteIniString(SettingKey::kAccess, code.key, stored, kSettingFile);
    return stored;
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
    unsigned diff = 0;
    for (int b = 0; b < kKeySize; ++b)
        diff |= unsigned(uint8_t(key[b]) ^ uint8_t(form.key[b]));
    return diff == 0;
}

AccessLevel CheckAccessCode(const QString& code)
{
    constexpr AccessLevel kLevels[3] = {AccessLevel::Plain, AccessLevel::Factory, AccessLevel::Full};
    AccessLevel level = AccessLevel::None;
    for (std::size_t i = 0; i < kDefaults.size(); ++i) {
        const bool match = MatchesAccessCode(code, ReadStoredCode(kDefaults[i]));
        if (match && level == AccessLevel::None)
            level = kLevels[i];
    }
    return level;
}
