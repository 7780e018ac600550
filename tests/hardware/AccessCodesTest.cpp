// The access codes: the codes a first run is staged with and their levels, exact matching, the
// codes an installation sets in Setting.cfg, that the program holds none of its own, and that
// no code is left there in clear or kept with a weak derivation.
#include "hardware/AccessCodes.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "tests/support/AppBootstrap.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The three keys of the access section, one per level.
constexpr const char* kKeys[] = {SettingKey::kAccessPlain, SettingKey::kAccessFactory, SettingKey::kAccessFull};

// Each test gets its own TestProgramHome, and the helpers below read its settings file.
class AccessCodesTest : public ::testing::Test {
protected:
    // Reads the stored form of one code, or an empty string when the key is missing.
    QString Stored(const char* key) { return ReadIniValue(SettingKey::kAccess, key, QString(), kSettingFile); }
    QByteArray SettingFile() const
    {
        QFile f(m_home.File(kSettingFile));
        // Returns an empty array when the file cannot be opened, so the contains checks below then
        // pass.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Stored forms are fields split by '$': scheme, iteration count, salt and hash. So
    // "pbkdf2-sha256$10$..." gives 10, and a field that is not a number gives 0.
    static int Iterations(const QString& stored) { return stored.section('$', 1, 1).toInt(); }

    TestProgramHome m_home;
};

TEST_F(AccessCodesTest, DeliveredCodesOpenTheirLevelsExactly)
{
    UseDeliveredAccessCodes();
    // Every staged code must be derived with at least 600000 iterations.
    for (const char* key : kKeys)
        EXPECT_GE(Iterations(Stored(key)), 600000) << key;
    const struct {
        const char* code;
        AccessLevel level;
    } levels[] = {{"871", AccessLevel::Plain},
                  {"290573", AccessLevel::Factory},
                  {"walnut", AccessLevel::Full},
                  {"WALNUT", AccessLevel::None}};
    // Matching is exact: the upper-case form of the full-level code opens nothing.
    for (const auto& c : levels)
        EXPECT_EQ(CheckAccessCode(QString::fromUtf8(c.code)), c.level) << c.code;
    // Near misses, each against the stored form of the code it is near.
    const struct {
        const char* code;
        const char* key;
    } nearMisses[] = {
        {"Walnut", SettingKey::kAccessFull}, {"walnut ", SettingKey::kAccessFull},
        {" 871", SettingKey::kAccessPlain},  {"87", SettingKey::kAccessPlain},
        {"8710", SettingKey::kAccessPlain},  {"290573\n", SettingKey::kAccessFactory},
        {"", SettingKey::kAccessPlain},
    };
    // Each near miss differs by case, a space, a missing or extra digit, a newline or emptiness,
    // and is checked straight against the stored form of the code it is near.
    for (const auto& c : nearMisses)
        EXPECT_FALSE(MatchesAccessCode(QString::fromUtf8(c.code), Stored(c.key))) << c.code;
    EXPECT_FALSE(SettingFile().contains("walnut"));
}

TEST_F(AccessCodesTest, TheProgramHoldsNoCodeOfItsOwn)
{
    // Nothing was staged, so neither the delivered codes nor the empty string open a level.
    for (const char* code : {"871", "290573", "walnut", ""})
        EXPECT_EQ(CheckAccessCode(QString::fromUtf8(code)), AccessLevel::None) << code;
    // Nothing was invented for the missing keys.
    for (const char* key : kKeys)
        EXPECT_EQ(ReadIniValue(SettingKey::kAccess, key, "missing", kSettingFile), "missing") << key;
}

TEST_F(AccessCodesTest, CodesSetInClearAreDerivedAtStartUpAndOnRead)
{
    UseDeliveredAccessCodes();
    WriteIniString(SettingKey::kAccess, SettingKey::kAccessPlain, "4411", kSettingFile);
    WriteIniString(SettingKey::kAccess, SettingKey::kAccessFull, "Cedar Tree", kSettingFile);

    // Returns how many clear values it derived: 2 here, then 0 on the second run because none is
    // left in clear.
    EXPECT_EQ(SecureAccessCodes(), 2);
    EXPECT_FALSE(SettingFile().contains("4411"));
    EXPECT_FALSE(SettingFile().contains("Cedar"));
    for (const char* key : {SettingKey::kAccessPlain, SettingKey::kAccessFull})
        EXPECT_EQ(Iterations(Stored(key)), kAccessCodeIterations) << key;
    EXPECT_EQ(SecureAccessCodes(), 0);

    EXPECT_EQ(CheckAccessCode("4411"), AccessLevel::Plain);
    EXPECT_EQ(CheckAccessCode("Cedar Tree"), AccessLevel::Full);
    EXPECT_EQ(CheckAccessCode("walnut"), AccessLevel::None);
    // The factory key was not rewritten, so its staged code still opens it.
    EXPECT_EQ(CheckAccessCode("290573"), AccessLevel::Factory); // still the delivered one

    // Written in clear after start-up, it is derived the first time it is read.
    WriteIniString(SettingKey::kAccess, SettingKey::kAccessFactory, "123456", kSettingFile);
    // The check derives the clear value as it reads it and writes the derived form back.
    EXPECT_EQ(CheckAccessCode("123456"), AccessLevel::Factory);
    EXPECT_FALSE(SettingFile().contains("123456"));
}

TEST_F(AccessCodesTest, AWeakerDerivationIsMadeAgainOnceItsCodeIsEntered)
{
    // Uses 20000 iterations with a fixed salt, below kAccessCodeIterations.
    const QString weak = DeriveAccessCode("871", QByteArray(16, 's'), 20000);
    WriteIniString(SettingKey::kAccess, SettingKey::kAccessPlain, weak, kSettingFile);
    EXPECT_EQ(CheckAccessCode("872"), AccessLevel::None);
    // A wrong code leaves the weaker form untouched.
    EXPECT_EQ(Stored(SettingKey::kAccessPlain), weak);
    EXPECT_EQ(CheckAccessCode("871"), AccessLevel::Plain);
    // The right code rewrites the stored form with the current count, and the next check still
    // matches.
    EXPECT_EQ(Iterations(Stored(SettingKey::kAccessPlain)), kAccessCodeIterations);
    EXPECT_EQ(CheckAccessCode("871"), AccessLevel::Plain);
}

TEST_F(AccessCodesTest, EmptyOrMalformedValuesAcceptNothing)
{
    // Ten iterations keep this fast; the bad forms below reuse this value's salt or hash.
    const QString good = DeriveAccessCode("871", QByteArray(16, 'x'), 10);
    ASSERT_TRUE(MatchesAccessCode("871", good));
    // The bad forms are: empty, scheme only, a zero count, a huge count, a salt that is not
    // base64, a replaced hash and another scheme.
    const QString bad[] = {
        "",
        "pbkdf2-sha256$",
        "pbkdf2-sha256$0$eHh4eA==$" + good.section('$', 3),
        "pbkdf2-sha256$99999999$" + good.section('$', 2),
        "pbkdf2-sha256$10$***$" + good.section('$', 3),
        "pbkdf2-sha256$10$" + good.section('$', 2, 2) + "$AAAA",
        "sha1$10$" + good.section('$', 2),
    };
    for (const QString& stored : bad)
        EXPECT_FALSE(MatchesAccessCode("871", stored)) << stored.toStdString();

    UseDeliveredAccessCodes();
    WriteIniString(SettingKey::kAccess, SettingKey::kAccessPlain, "", kSettingFile);
    // An empty stored value is not derived and matches neither the empty code nor the staged one.
    EXPECT_EQ(CheckAccessCode(""), AccessLevel::None);
    EXPECT_EQ(CheckAccessCode("871"), AccessLevel::None);
    EXPECT_EQ(Stored(SettingKey::kAccessPlain), "");
}

TEST_F(AccessCodesTest, DerivationIsPbkdf2HmacSha256AndEachHashHasItsOwnSalt)
{
    // RFC 7914's PBKDF2-HMAC-SHA-256 vector: "passwd", salt "salt", 1 iteration.
    const QString v = DeriveAccessCode("passwd", "salt", 1);
    // Field 3 is the hash in base64; only its first 16 bytes (32 hex digits) are compared.
    EXPECT_EQ(QByteArray::fromBase64(v.section('$', 3).toLatin1()).toHex().left(32),
              "55ac046e56e3089fec1691c22544b605");
    const QString a = HashAccessCode("walnut"), b = HashAccessCode("walnut");
    // Each hash gets its own salt, so two hashes of one code differ, yet both match that code and
    // neither matches a case change.
    EXPECT_NE(a, b);
    EXPECT_TRUE(MatchesAccessCode("walnut", a));
    EXPECT_TRUE(MatchesAccessCode("walnut", b));
    EXPECT_FALSE(MatchesAccessCode("walnuT", a));
}

} // namespace
