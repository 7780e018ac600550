/*
 * Tests the INI read, write and delete functions on files inside the temporary folder that the
 * TempHome fixture provides, where Put writes raw bytes, Get reads them back and Path gives a full
 * path. The cases cover how lookups match names, writes that keep every line they do not touch,
 * names and values that are refused, UTF-16 input, replacing the file by rename, and writers
 * racing on one file. Most calls name the file relative to the program folder, spelled in varying
 * case.
 */
#include "platform/ini/IniFile.h"
#include "platform/sys/AppDir.h"

#include "TempHome.h"

#include <QDir>

#include <thread>
#include <vector>

namespace {

// Each test relies on Setting.cfg not existing until Put or a write creates it.
class IniFileTest : public TempHome {};

TEST_F(IniFileTest, ReadsFollowPrivateProfileRules)
{
    // CRLF lines with blanks around keys and values, the same key twice in another case, and a
    // second section whose name differs only in case.
    Put("Setting.cfg",
        "; comment=1\r\n"
        "[CONFIG]\r\n"
        "  Language =  2  \r\n"
        "Name= left and right blanks \r\n"
        "language=7\r\n"
        "Letters=abc\r\n"
        "Mixed=12abc\r\n"
        "Negative=-1\r\n"
        "Empty=\r\n"
        "[config]\r\n"
        "Second=1\r\n"
        "[Other]\r\n"
        "Language=5\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* text;
        int number;
    } cases[] = {
        {"CONFIG", "Language", "2", 2},
        {"config", "LANGUAGE", "2", 2}, // case-insensitive, first occurrence wins
        {"CONFIG", "Name", "left and right blanks", 0},
        {"CONFIG", "Letters", "abc", 0},
        {"CONFIG", "Mixed", "12abc", 12},
        {"CONFIG", "Negative", "-1", -1},
        {"CONFIG", "Empty", "", 0},
        {"CONFIG", "Second", "", 0}, // only the first section of a name is read
        {"CONFIG", "Missing", "", 0},
        {"Nowhere", "Language", "", 0},
        {"Other", "Language", "5", 5},
        {"CONFIG", "; comment", "", 0},
    };
    // The string read names the file in lower case and the number read in mixed case, so both
    // spellings must reach the same file. The number read takes leading digits, so "12abc" gives
    // 12 and "abc" gives 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ReadIniString(c.section, c.key, "setting.cfg").toStdString(), c.text);
        EXPECT_EQ(ReadIniInt(c.section, c.key, "Setting.cfg"), c.number);
    }
    EXPECT_EQ(ReadIniIntDefault("CONFIG", "Missing", 7, "Setting.cfg"), 7);
    // A key that exists but holds no number reads as 0; the default is used only when the key is
    // missing.
    EXPECT_EQ(ReadIniIntDefault("CONFIG", "Letters", 7, "Setting.cfg"), 0);
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndWriteCreatesIt)
{
    EXPECT_EQ(ReadIniString("CONFIG", "NetName", "Setting.cfg"), QString());
    EXPECT_EQ(ReadIniInt("CONFIG", "Type", "Setting.cfg"), 0);
    // Deleting from a file that does not exist still reports success.
    EXPECT_TRUE(DeleteIniKey("CONFIG", "Type", "Setting.cfg"));
    EXPECT_FALSE(QFile::exists(Path("Setting.cfg"))); // deleting nothing writes nothing

    EXPECT_TRUE(WriteIniInt("CONFIG", "Type", -1, "Setting.cfg"));
    EXPECT_EQ(ReadIniInt("CONFIG", "Type", "setting.cfg"), -1);
    // A new file gets CRLF line ends.
    EXPECT_EQ(Get("Setting.cfg"), QByteArray("[CONFIG]\r\nType=-1\r\n"));
    // The other spelling names the same file: no second file appears.
    EXPECT_TRUE(WriteIniString("CONFIG", "NetName", "eth0", "setting.cfg"));
    // The lower-case spelling wrote into the existing Setting.cfg.
    EXPECT_EQ(QDir(Path("")).entryList(QDir::Files), QStringList{"Setting.cfg"});
}

TEST_F(IniFileTest, WritesKeepEveryOtherLine)
{
    // LF line ends, a comment, a blank line, a key with blanks around '=' and a line with no '='.
    // The writes must keep all of these.
    const QByteArray before = "; settings\n"
                              "[CONFIG]\n"
                              "Language=2\n"
                              "\n"
                              "[LED]\n"
                              "Width = 128\n"
                              "junk line without equals\n";
    Put("Setting.cfg", before);
    // Section and key match without regard to case; the key is rewritten with the caller's
    // spelling and without the blanks. A new key goes at the end of its section, before the blank
    // line, and a new section goes at the end of the file, all with LF kept.
    ASSERT_TRUE(WriteIniInt("led", "WIDTH", 256, "Setting.cfg"));
    ASSERT_TRUE(WriteIniString("CONFIG", "NetName", "enp3s0", "Setting.cfg"));
    ASSERT_TRUE(WriteIniInt("SOFTSET", "IsPrintSrceenMode", 1, "Setting.cfg"));
    EXPECT_EQ(Get("Setting.cfg"),
              QByteArray("; settings\n"
                         "[CONFIG]\n"
                         "Language=2\n"
                         "NetName=enp3s0\n"
                         "\n"
                         "[LED]\n"
                         "WIDTH=256\n"
                         "junk line without equals\n"
                         "[SOFTSET]\n"
                         "IsPrintSrceenMode=1\n"));
    ASSERT_TRUE(DeleteIniKey("CONFIG", "netname", "Setting.cfg"));
    ASSERT_TRUE(WriteIniInt("led", "WIDTH", 128, "Setting.cfg"));
    // Deleting the only key of a section leaves its header in place.
    ASSERT_TRUE(DeleteIniKey("SOFTSET", "IsPrintSrceenMode", "Setting.cfg"));
    EXPECT_EQ(ReadIniString("CONFIG", "NetName", "Setting.cfg"), QString());
    EXPECT_EQ(Get("Setting.cfg"),
              QByteArray("; settings\n"
                         "[CONFIG]\n"
                         "Language=2\n"
                         "\n"
                         "[LED]\n"
                         "WIDTH=128\n"
                         "junk line without equals\n"
                         "[SOFTSET]\n"));
}

TEST_F(IniFileTest, LongValuesAreCutAt259Characters)
{
    // 400 characters, well past the 259 that ReadIniString returns; ReadIniValue returns the whole
    // value.
    const QString longText(400, QChar(u'字'));
    ASSERT_TRUE(WriteIniString("CONFIG", "CurrentConfigFile", longText, "Setting.cfg"));
    EXPECT_EQ(ReadIniString("CONFIG", "CurrentConfigFile", "Setting.cfg"), longText.left(259));
    EXPECT_EQ(ReadIniValue("CONFIG", "CurrentConfigFile", {}, "Setting.cfg"), longText);
}

TEST_F(IniFileTest, Utf16FileIsReadAndRewrittenAsUtf8)
{
    const QString text = "[DIALOG_VEXALO]\r\n1021=提示\r\n";
    // FF FE marks UTF-16 little-endian text. The lookup below names the file with a backslash and
    // another case.
    QByteArray raw("\xFF\xFE");
    raw.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    Put("Language/chinese.ini", raw);
    EXPECT_EQ(ReadIniString("DIALOG_VEXALO", "1021", "language\\Chinese.ini"), QString("提示"));
    // The rewrite of the UTF-16 file is UTF-8 and has no byte order mark.
    ASSERT_TRUE(WriteIniString("DIALOG_VEXALO", "1022", "好", Path("Language/chinese.ini")));
    EXPECT_EQ(Get("Language/chinese.ini"), QString("[DIALOG_VEXALO]\r\n1021=提示\r\n1022=好\r\n").toUtf8());
}

TEST_F(IniFileTest, ValuesWithLineBreaksStayOneLine)
{
    // Line breaks in a value become spaces, so the value cannot start a section or key of its own.
    ASSERT_TRUE(WriteIniString("CONFIG", "NetName", "a\n[Evil]\nx=1", "Setting.cfg"));
    EXPECT_EQ(ReadIniString("Evil", "x", "Setting.cfg"), QString());
    EXPECT_EQ(ReadIniString("CONFIG", "NetName", "Setting.cfg"), QString("a [Evil] x=1"));
}

TEST_F(IniFileTest, NamesAndValuesThatCannotReadBackAreRefusedUnwritten)
{
    // Lone halves of a surrogate pair and NUL cannot be read back, so names or values holding them
    // must be refused.
    const QString high(QChar(0xD83D)), low(QChar(0xDE00));
    const QString nul(QChar(0));
    struct Case {
        const char* what;
        QString section, key, value;
    };
    const Case cases[] = {
        {"high surrogate ending the key", "CONFIG", "Key" + high, "v"},
        {"low surrogate in the key", "CONFIG", low + "Key", "v"},
        {"high surrogate in the section", "CON" + high + "FIG", "Key", "v"},
        {"low surrogate ending the section", "CONFIG" + low, "Key", "v"},
        {"lone surrogate in the value", "CONFIG", "Key", "a" + high},
        {"NUL in the key", "CONFIG", "Ke" + nul + "y", "v"},
        {"NUL in the section", "CON" + nul, "Key", "v"},
        {"NUL in the value", "CONFIG", "Key", "a" + nul + "b"},
        {"CR in the key", "CONFIG", "Ke\ry", "v"},
        {"LF in the key", "CONFIG", "Ke\ny", "v"},
        {"CR in the section", "CON\rFIG", "Key", "v"},
        {"LF in the section", "CON\nFIG", "Key", "v"},
        {"']' in the section", "CON]FIG", "Key", "v"},
        {"'=' in the key", "CONFIG", "K=ey", "v"},
        {"blank key", "CONFIG", "  ", "v"},
        {"comment key", "CONFIG", " ;Key", "v"},
        {"section-like key", "CONFIG", "[Key", "v"},
    };
    const QByteArray before = "[CONFIG]\r\nKey=old\r\n";
    // Every case starts from the same bytes; a refused write must leave them unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("Setting.cfg", before);
        EXPECT_FALSE(WriteIniString(c.section, c.key, c.value, "Setting.cfg"));
        EXPECT_EQ(Get("Setting.cfg"), before);
        // Only cases whose value is fine test the delete, since there the name alone makes it
        // fail.
        if (c.value == "v") { // names that cannot be written cannot be deleted either
            EXPECT_FALSE(DeleteIniKey(c.section, c.key, "Setting.cfg"));
        }
        EXPECT_EQ(Get("Setting.cfg"), before);
    }
    // A whole surrogate pair is an ordinary character.
    ASSERT_TRUE(WriteIniString("CONFIG", "Key" + high + low, high + low, "Setting.cfg"));
    EXPECT_EQ(ReadIniString("CONFIG", "Key" + high + low, "Setting.cfg"), high + low);
}

TEST_F(IniFileTest, WriteReplacesTheFileAtomically)
{
    Put("Setting.cfg", "[CONFIG]\nLanguage=2\n");
    // The new contents arrive as a new file renamed into place, never by rewriting the old one:
    // a reader that opened the old file still sees all of its old bytes.
    QFile old(Path("Setting.cfg"));
    // The handle is opened before the write and read after it.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    ASSERT_TRUE(WriteIniInt("CONFIG", "Language", 4, "Setting.cfg"));
    EXPECT_EQ(old.readAll(), QByteArray("[CONFIG]\nLanguage=2\n"));
    EXPECT_EQ(ReadIniInt("CONFIG", "Language", "Setting.cfg"), 4);
    // Hidden files are listed too, so a temporary file left behind by the write would show here.
    EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::Hidden), QStringList{"Setting.cfg"});
}

TEST_F(IniFileTest, ConcurrentWritersLoseNoKey)
{
    // Four threads each write 25 keys to their own section of one file. A write that reads the
    // file and replaces it must not drop a key that another thread has just written.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i)
                WriteIniInt("T" + QString::number(t), "K" + QString::number(i), i, "Setting.cfg");
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(ReadIniIntDefault("T" + QString::number(t), "K" + QString::number(i), -9, "Setting.cfg"), i);
}

} // namespace
