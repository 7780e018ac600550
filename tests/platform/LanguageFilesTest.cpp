// The shipped language files: one for every language number, each with every text english.ini
// has, none empty, with the same placeholders, line-break escapes and accelerators, read by the
// program's own INI reader. Whatever .ini files the folder holds are checked, so a text added to
// english.ini later must be added to every language before this passes.
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const QString kSourceFolder = QStringLiteral(VEXALO_SOURCE_DIR "/resources/Language/");

struct Key {
    QString section, key;
};

// The sections and keys of an INI file in their order ("[section]" lines, then "key=value").
std::vector<Key> KeysOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Key> keys;
    QString section;
    for (QString line : QString::fromUtf8(file.readAll()).split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[') && line.contains(']'))
            section = line.mid(1, line.indexOf(']') - 1).trimmed();
        else if (const qsizetype eq = line.indexOf('='); eq > 0 && !line.startsWith(';'))
            keys.push_back({section, line.left(eq).trimmed()});
    }
    return keys;
}

// The printf placeholders ("%d", "%02d", "%s", "%%"), numbered ones ("%1") and "\n" escapes of
// a text, in order.
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(%(?:%|[-0+ #]*\d*[hlLqjzt]*[diuxXsScfgp]|\d+)|\\n)"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

QStringList TranslationFiles()
{
    QStringList files = QDir(kSourceFolder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    files.removeAll(QStringLiteral("english.ini"));
    return files;
}

TEST(LanguageFilesTest, EveryLanguageNumberHasItsFileInTheSourceAndTheProgramFolder)
{
    for (int number = 0; number <= 9; ++number) {
        const QString name = LanguageFileName(number); // "Language/<file>", spelt exactly
        ASSERT_TRUE(name.startsWith(QStringLiteral("Language/"))) << number;
        EXPECT_TRUE(QFileInfo::exists(kSourceFolder + name.mid(9))) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(VEXALO_PROGRAM_DIR "/") + name)) << name.toStdString();
    }
}

TEST(LanguageFilesTest, EveryFileHasEveryEnglishTextWithTheSamePlaceholders)
{
    const QString english = kSourceFolder + "english.ini";
    const std::vector<Key> keys = KeysOf(english);
    ASSERT_GT(keys.size(), 500u);
    const QStringList files = TranslationFiles();
    ASSERT_GE(files.size(), 8);

    for (const QString& name : files) {
        const QString path = kSourceFolder + name;
        SCOPED_TRACE(name.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString whole = utf8(file.readAll());
        EXPECT_FALSE(utf8.hasError()) << "not UTF-8";

        int missing = 0;
        for (const Key& k : keys) {
            const std::string where = (k.section + " " + k.key).toStdString();
            const QString source = ReadIniValue(k.section, k.key, QString(), english);
            const QString text = ReadIniValue(k.section, k.key, QString(), path);
            if (text.trimmed().isEmpty()) {
                ADD_FAILURE() << where << " is missing or empty";
                if (++missing > 20)
                    FAIL() << "and more";
                continue;
            }
            EXPECT_LE(text.size(), kIniMaxText) << where << " would be cut";
            EXPECT_EQ(Placeholders(text), Placeholders(source)) << where << ": " << text.toStdString();
            EXPECT_EQ(text.contains('&'), source.contains('&')) << where << " accelerator: " << text.toStdString();
        }
    }
}

// An accelerator between two letters of a joined script (Arabic, Persian) breaks the letters'
// joining where the menu underlines it: each sits at a word's start there.
TEST(LanguageFilesTest, AcceleratorsOfJoinedScriptsStartAWord)
{
    static const QRegularExpression inside(QStringLiteral(R"([\x{0600}-\x{06FF}\x{200C}]&[\x{0600}-\x{06FF}])"));
    for (const QString& name : TranslationFiles()) {
        QFile file(kSourceFolder + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            EXPECT_FALSE(inside.match(line).hasMatch()) << name.toStdString() << ": " << line.trimmed().toStdString();
    }
}

TEST(LanguageFilesTest, PlaceholderListsTellKindOrderAndEscapesApart)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"Frame rate: %d Hz", {"%d"}},
        {"%d min %02d s", {"%d", "%02d"}},
        {"%d: card %d  %s  version %d.%d", {"%d", "%d", "%s", "%d", "%d"}},
        {"100%% of %1\\nnext", {"%%", "%1", "\\n"}},
        {"no placeholder, 50 % off", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Placeholders(QString::fromUtf8(text)), expected) << text;
}

} // namespace
