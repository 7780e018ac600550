#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/LangText.h"
#include "platform/sys/AppDir.h"

#include "TempHome.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

class LangTextTest : public TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        Put("Language/english.ini", "[DIALOG_VEXALO]\n1021=Caption\n1030=Close?\n[PUBLIC]\n1=One\n");
        Put("Language/chinese.ini", "[DIALOG_VEXALO]\n1021=标题\n");
        Put("Language/Chinese(fanti).ini", "[DIALOG_VEXALO]\n1021=標題\n");
    }
};

TEST_F(LangTextTest, LanguageNumbersPickTheirFileAndFallBackToEnglishPerKey)
{
    struct Case {
        int number;
        const char* file; // empty: the path stays as it was
        const char* text1021;
    } cases[] = {
        {0, "Language/chinese.ini", "标题"},       {1, "Language/chinese.ini", "标题"},
        {2, "Language/english.ini", "Caption"},    {3, "Language/Chinese(fanti).ini", "標題"},
        {4, "Language/Russia.ini", "Caption"},     {5, "Language/Arabic.ini", "Caption"},
        {6, "Language/Persia.ini", "Caption"},     {7, "Language/Turkish.ini", "Caption"},
        {8, "Language/Vietnamese.ini", "Caption"}, {9, "Language/Korean.ini", "Caption"},
    };
    for (const Case& c : cases) {
        CLangText lang;
        lang.SetLanguage(c.number);
        EXPECT_EQ(lang.languageNumber, c.number);
        EXPECT_EQ(lang.path, GetAppDir() + c.file);
        EXPECT_EQ(LoadLangText(lang, "DIALOG_VEXALO", "1021").toStdString(), c.text1021) << c.number;
        // a key the Chinese file lacks comes from English, not as an empty text
        EXPECT_EQ(LoadLangText(lang, "DIALOG_VEXALO", 1030), QString("Close?")) << c.number;
        EXPECT_EQ(LoadLangText(lang, "DIALOG_VEXALO", 9999), QString()) << c.number;
    }
}

TEST_F(LangTextTest, OutOfRangeKeepsThePathAndStillShowsTexts)
{
    CLangText lang;
    lang.SetLanguage(10);
    EXPECT_EQ(lang.languageNumber, 10);
    EXPECT_TRUE(lang.path.isEmpty());
    EXPECT_EQ(LoadLangText(lang, "DIALOG_VEXALO", "1021"), QString("Caption"));

    lang.SetLanguage(0);
    lang.SetLanguage(-1);
    EXPECT_EQ(lang.languageNumber, -1);
    EXPECT_EQ(lang.path, GetAppDir() + "Language/chinese.ini");

    lang.section = "PUBLIC";
    EXPECT_EQ(lang.ReadSectionKey(1), QString("One"));
    lang.section = "DIALOG_VEXALO";
    EXPECT_EQ(lang.ReadSectionKey("1021"), QString("标题"));

    // nothing is cached: a changed file shows at the next lookup
    Put("Language/chinese.ini", "[DIALOG_VEXALO]\n1021=新\n");
    EXPECT_EQ(lang.ReadSectionKey("1021"), QString("新"));
}

TEST(FormatLangTextTest, FillsPlaceholdersInOrderAndShowsTheRestAsTheyStand)
{
    struct Case {
        const char* text;
        std::initializer_list<LangArg> args;
        const char* result;
    } cases[] = {
        {"Frame rate: %d Hz", {60}, "Frame rate: 60 Hz"},
        {"Program%d", {3}, "Program3"},
        {"%03d", {7}, "007"},
        {"%-3d|", {7}, "7  |"},
        {"%ld", {-5}, "-5"},
        {"%u", {-1}, "4294967295"},
        {"100%% %d", {2}, "100% 2"},
        {"%s %d %n %x", {4}, "%s 4 %n %x"}, // a placeholder without its argument is shown
        {"%d and %d", {1}, "1 and %d"},
        {"no placeholder", {1}, "no placeholder"},
        {"trailing %", {1}, "trailing %"},
        {"%999999999d", {1}, "%999999999d"},
        // Numbers and texts mixed, as in "card %d of %d on %s, %d.%d".
        {"card %d of %d on %s, %d.%d", {2, 5, "eth0", 1, 2}, "card 2 of 5 on eth0, 1.2"},
        {"[%5s|%-4s]", {"ab", "c"}, "[   ab|c   ]"},
        {"%d %s", {"text", 3}, "%d text"}, // a placeholder of the other kind is shown and
                                           // the argument waits for its own kind
        {"%s", {"50%d"}, "50%d"},          // an inserted text is not formatted again
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLangText(QString::fromUtf8(c.text), c.args).toStdString(), c.result) << c.text;
}

class ProjectPathTest : public TempHome {};

TEST_F(ProjectPathTest, Cases)
{
    // missing key: a new time-stamped name is stored and returned as a full path
    const QString first = GetProjectPath();
    const QString stored = ReadIniString("CONFIG", "ProgramSavePath", "Setting.cfg");
    ASSERT_TRUE(stored.startsWith("@project\\")) << stored.toStdString();
    EXPECT_TRUE(stored.endsWith(".qnprj"));
    EXPECT_EQ(stored.size(), int(QString("@project\\yyyyMMddHHmmss.qnprj").size()));
    EXPECT_EQ(first, GetAppDir() + "project/" + stored.mid(9));
    EXPECT_EQ(GetProjectPath(), first); // the key now holds it

    // an absolute path of a file that exists is returned unchanged
    Put("elsewhere/p.qnprj", "x");
    SetProjectSavePath(Path("elsewhere/p.qnprj"));
    EXPECT_EQ(GetProjectPath(), Path("elsewhere/p.qnprj"));

    // "@" + relative path: the program folder + that path, existing or not
    SetProjectSavePath("@project\\mine.qnprj");
    EXPECT_EQ(GetProjectPath(), GetAppDir() + "project/mine.qnprj");

    // a path that is gone gets a new name in the file
    SetProjectSavePath(Path("gone/old.qnprj"));
    const QString fresh = GetProjectPath();
    EXPECT_TRUE(fresh.startsWith(GetAppDir() + "project/"));
    EXPECT_TRUE(ReadIniString("CONFIG", "ProgramSavePath", "setting.cfg").startsWith("@project\\"));
}

} // namespace
