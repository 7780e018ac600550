// The access codes: the default codes and their levels, exact matching, the codes an
// installation sets in Setting.cfg, and that no code is left there in clear.
#include "hardware/AccessCodes.h"

#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "tests/support/AppBootstrap.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class AccessCodesTest : public ::testing::Test {
protected:
    QString Stored(const char* key) { return ReadIniValue(SettingKey::kAccess, key, QString(), kSettingFile); }
    QByteArray SettingFile() const
    {
        QFile f(home_.File(kSettingFile));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestProgramHome home_;
};

TEST_F(AccessCodesTest, DefaultCodesOpenTheirLevelsExactly)
{
    const struct {
        const char* code;
        AccessLevel level;
    } cases[] = {
        {"871", AccessLevel::Plain},    {"290573", AccessLevel::Factory}, {"walnut", AccessLevel::Full},
        {"WALNUT", AccessLevel::None},  {"Walnut", AccessLevel::None},    {"walnut ", AccessLevel::None},
        {" 871", AccessLevel::None},    {"87", AccessLevel::None},        {"8710", AccessLevel::None},
        {"290573\n", AccessLevel::None}, {"", AccessLevel::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckAccessCode(QString::fromUtf8(c.code)), c.level) << c.code;
}

TEST_F(AccessCodesTest, MissingKeysAreWrittenAsSaltedFormsNeverInClear)
{
    EXPECT_EQ(CheckAccessCode("nothing"), AccessLevel::None);
    for (const char* key : {SettingKey::kAccessPlain, SettingKey::kAccessFactory, SettingKey::kAccessFull})
        EXPECT_TRUE(Stored(key).startsWith("pbkdf2-sha256$")) << key;
    const QByteArray file = SettingFile();
    for (const char* code : {"=871\r", "=871\n", "290573", "walnut"})
        EXPECT_FALSE(file.contains(code)) << code;
    // What was written keeps opening the same levels.
    EXPECT_EQ(CheckAccessCode("290573"), AccessLevel::Factory);
}

TEST_F(AccessCodesTest, CodesSetInClearReplaceTheDefaultsAndAreHashedOnFirstRead)
{
    WriteIniString(SettingKey::kAccess, SettingKey::kAccessPlain, "4411", kSettingFile);
    WriteIniString(SettingKey::kAccess, SettingKey::kAccessFull, "Cedar Tree", kSettingFile);

    EXPECT_EQ(CheckAccessCode("4411"), AccessLevel::Plain);
    EXPECT_EQ(CheckAccessCode("871"), AccessLevel::None);
    EXPECT_EQ(CheckAccessCode("Cedar Tree"), AccessLevel::Full);
    EXPECT_EQ(CheckAccessCode("walnut"), AccessLevel::None);
    EXPECT_EQ(CheckAccessCode("290573"), AccessLevel::Factory); // still the default
    EXPECT_FALSE(SettingFile().contains("4411"));
    EXPECT_FALSE(SettingFile().contains("Cedar"));
    EXPECT_TRUE(Stored(SettingKey::kAccessPlain).startsWith("pbkdf2-sha256$"));
}

TEST_F(AccessCodesTest, EmptyOrMalformedValuesAcceptNothing)
{
    const QString good = DeriveAccessCode("871", QByteArray(16, 'x'), 10);
    ASSERT_TRUE(MatchesAccessCode("871", good));
    const QString bad[] = {
        "", "pbkdf2-sha256$", "pbkdf2-sha256$0$eHh4eA==$" + good.section('$', 3),
        "pbkdf2-sha256$99999999$" + good.section('$', 2), "pbkdf2-sha256$10$***$" + good.section('$', 3),
        "pbkdf2-sha256$10$" + good.section('$', 2, 2) + "$AAAA", "sha1$10$" + good.section('$', 2),
    };
    for (const QString& stored : bad)
        EXPECT_FALSE(MatchesAccessCode("871", stored)) << stored.toStdString();

    WriteIniString(SettingKey::kAccess, SettingKey::kAccessPlain, "", kSettingFile);
    EXPECT_EQ(CheckAccessCode(""), AccessLevel::None);
    EXPECT_EQ(CheckAccessCode("871"), AccessLevel::None);
    EXPECT_EQ(Stored(SettingKey::kAccessPlain), "");
}

TEST_F(AccessCodesTest, EachHashHasItsOwnSalt)
{
    const QString a = HashAccessCode("walnut"), b = HashAccessCode("walnut");
    EXPECT_NE(a, b);
    EXPECT_TRUE(MatchesAccessCode("walnut", a));
    EXPECT_TRUE(MatchesAccessCode("walnut", b));
    EXPECT_FALSE(MatchesAccessCode("walnuT", a));
}

} // namespace
