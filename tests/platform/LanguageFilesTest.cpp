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

#include <algorithm>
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

// Letters of a joined script (Arabic, Persian): the menus underline an accelerator's letter apart
// from its neighbours, which cuts the joins on both its sides.
bool IsJoinedLetter(QChar c)
{
    return (c.unicode() >= 0x0620 && c.unicode() <= 0x06FF && c.isLetter()) || c.unicode() == 0x0640;
}

// A joined letter that joins to no letter after it.
bool JoinsOnlyBackward(QChar c)
{
    return QStringLiteral("\u0621\u0622\u0623\u0624\u0625\u0627\u0629\u062F\u0630\u0631\u0632\u0648\u0671\u0698")
        .contains(c);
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
            // A text in a joined script may go without one (see AcceleratorsOfJoinedScriptsBreakNoJoin).
            const bool joined = std::any_of(text.begin(), text.end(), IsJoinedLetter);
            if (!joined || text.contains('&')) {
                EXPECT_EQ(text.contains('&'), source.contains('&')) << where << " accelerator: " << text.toStdString();
            }
        }
    }
}

// An accelerator in a joined script sits on a letter that is joined to neither neighbour: at a
// word's start, on a letter that joins nothing after it; where no word offers one, the text
// has none.
TEST(LanguageFilesTest, AcceleratorsOfJoinedScriptsBreakNoJoin)
{
    const std::pair<const char*, bool> cases[] = {
        {"&\u0627\u062E\u062A\u0628\u0627\u0631", true},  // on alef, at the word's start
        {"\u0627&\u062E\u062A\u0628\u0627\u0631", false}, // inside the word
        {"&\u062A\u0631\u0642\u064A\u0629", false},       // teh joins the letter after it
        {"\u0648\u0636\u0639 &\u0627\u0644\u062A", true}, // a later word's start
        {"&File", true},
    };
    const auto breaksNoJoin = [](const QString& text) {
        for (qsizetype i = text.indexOf('&'); i >= 0 && i + 1 < text.size(); i = text.indexOf('&', i + 2)) {
            const QChar letter = text[i + 1];
            if (!IsJoinedLetter(letter))
                continue;
            const bool joinedBefore = i > 0 && (IsJoinedLetter(text[i - 1]) || text[i - 1].unicode() == 0x200D);
            const bool joinedAfter = i + 2 < text.size() && IsJoinedLetter(text[i + 2]) && !JoinsOnlyBackward(letter);
            if (joinedBefore || joinedAfter)
                return false;
        }
        return true;
    };
    for (const auto& [text, fine] : cases)
        EXPECT_EQ(breaksNoJoin(QString::fromUtf8(text)), fine) << text;
    for (const QString& name : TranslationFiles()) {
        QFile file(kSourceFolder + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            EXPECT_TRUE(breaksNoJoin(line.trimmed())) << name.toStdString() << ": " << line.trimmed().toStdString();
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
