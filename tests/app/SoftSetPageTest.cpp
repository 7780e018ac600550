/*
 * Exercises the software-settings page on its own: a page is loaded from a SoftwareSettings value
 * with three fixed entry texts, changed through its public fields or OnBackgroundSelChange, then
 * saved into a settings value and into Setting.cfg, which the tests read back. The background list
 * holds the picture path as an extra entry only while index 2 is chosen. The picker passed to
 * OnBackgroundSelChange returns an empty string when the choice is cancelled. Each test runs in a
 * TestProgramHome whose validity SetUp asserts first.
 */
#include "app/SoftSetPage.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Autostart.h"
#include "tests/support/AppBootstrap.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class SoftSetPageTest : public ::testing::Test {
protected:
    // Every test writes Setting.cfg or an autostart entry, so it stops here if the test program
    // home is not usable.
    void SetUp() override { ASSERT_TRUE(m_home.IsValid()); }

    // Loads with the entry texts "plain", "pattern" and "choose"; the tests compare entries
    // against these, with a picture path appearing between "pattern" and "choose".
    static SoftSetPage Loaded(const SoftwareSettings& s)
    {
        SoftSetPage page;
        page.Load(s, "plain", "pattern", "choose");
        return page;
    }
    // Index 2 with a path is the stored form of a chosen picture; Load turns it into a four-entry
    // list with the path at position 2.
    static SoftwareSettings WithPicture(const QString& path)
    {
        SoftwareSettings s;
        s.SendProgramBackIndex = 2;
        s.SendProgramBackPicture = path;
        return s;
    }
    // Reads a key of the SOFTWARESETTING section from Setting.cfg, which is where Save must have
    // written it.
    static QString Setting(const char* key) { return ReadIniString("SOFTWARESETTING", key, "Setting.cfg"); }

    TestProgramHome m_home;
};

// Stands for a picker whose dialog was cancelled: it returns an empty path.
const auto kCancelled = [] { return QString(); };

TEST_F(SoftSetPageTest, ThePictureEntryComesAndGoesWithIndexTwo)
{
    SoftSetPage page = Loaded(WithPicture("/pics/a.png"));
    EXPECT_EQ(page.entries, QStringList({"plain", "pattern", "/pics/a.png", "choose"}));
    EXPECT_EQ(page.SendProgramBackIndex, 2);

    // The path entry itself: nothing changes.
    page.OnBackgroundSelChange(2, kCancelled);
    EXPECT_EQ(page.entries.size(), 4);
    EXPECT_EQ(page.SendProgramBackIndex, 2);

    // Choosing an entry other than the path drops the path from the list, so index 0 leaves three
    // entries.
    page.OnBackgroundSelChange(0, kCancelled);
    EXPECT_EQ(page.entries, QStringList({"plain", "pattern", "choose"}));
    EXPECT_EQ(page.SendProgramBackIndex, 0);

    // This settings value still holds the old picture, so the page's Save has to clear it both
    // here and in the file.
    SoftwareSettings s = WithPicture("/pics/a.png");
    EXPECT_TRUE(page.Save(s));
    EXPECT_EQ(s.SendProgramBackIndex, 0);
    EXPECT_TRUE(s.SendProgramBackPicture.isEmpty());
    EXPECT_EQ(Setting("SendProgramBackIndex"), "0");
    EXPECT_EQ(Setting("SendProgramBackPicture"), "");

    // Index 1 with no picture loads only the three fixed entries.
    SoftwareSettings plain;
    plain.SendProgramBackIndex = 1;
    EXPECT_EQ(Loaded(plain).entries, QStringList({"plain", "pattern", "choose"}));
}

TEST_F(SoftSetPageTest, CancellingThePictureKeepsTheEarlierChoice)
{
    const struct {
        SoftwareSettings settings;
        int index;
        int entries;
    } cases[] = {
        {SoftwareSettings(), 0, 3},
        {WithPicture("/pics/a.png"), 2, 4},
    };
    // Choosing the last entry, "choose", asks the picker; when it answers empty, the index and
    // list stay as they were, both for no picture (3 entries, index 0) and for a shown picture (4
    // entries, index 2).
    for (const auto& c : cases) {
        SoftSetPage page = Loaded(c.settings);
        page.SendProgramBackIndex = c.index;
        const QStringList before = page.entries;
        // size minus one is always the "choose" entry: 2 without a picture, 3 with one.
        page.OnBackgroundSelChange(int(page.entries.size()) - 1, kCancelled);
        EXPECT_EQ(page.SendProgramBackIndex, c.index);
        EXPECT_EQ(page.entries, before);
    }
}

TEST_F(SoftSetPageTest, ANewPictureReplacesTheOldOneAndIsSaved)
{
    SoftSetPage page = Loaded(SoftwareSettings());
    // A picked path is inserted at 2 and selected; picking again from "choose", now at 3, replaces
    // it rather than adding a fifth entry.
    page.OnBackgroundSelChange(2, [] { return QString("/pics/first.png"); });
    EXPECT_EQ(page.entries, QStringList({"plain", "pattern", "/pics/first.png", "choose"}));
    EXPECT_EQ(page.SendProgramBackIndex, 2);
    page.OnBackgroundSelChange(3, [] { return QString("/pics/my second.jpg"); });
    EXPECT_EQ(page.entries, QStringList({"plain", "pattern", "/pics/my second.jpg", "choose"}));
    EXPECT_EQ(page.SendProgramBackIndex, 2);

    SoftwareSettings s;
    EXPECT_TRUE(page.Save(s));
    EXPECT_EQ(s.SendProgramBackPicture, "/pics/my second.jpg");
    EXPECT_EQ(Setting("SendProgramBackIndex"), "2");
    EXPECT_EQ(Setting("SendProgramBackPicture"), "/pics/my second.jpg");
}

TEST_F(SoftSetPageTest, SaveStoresEveryValueAndLeavesTheTopmostKey)
{
    // IsPreviewWindowTop is written beforehand and is not set through the page; it must still read
    // 1 after Save.
    WriteIniInt("SOFTWARESETTING", "IsPreviewWindowTop", 1, "Setting.cfg");
    SoftwareSettings s;
    SoftSetPage page = Loaded(s);
    page.IsShowMouse = 0;
    page.IsShowAreaChangeBorder = 0;
    page.IsShowMirrorAreaMouse = 0;
    page.VideoEffect = 1;
    page.StartPlay = 1;
    page.StartMin = 1;
    page.StartHidePreview = 1;
    EXPECT_TRUE(page.Save(s));

    // A default-constructed SoftwareSettings is expected to carry the values now in Setting.cfg,
    // so these checks read the file back.
    const SoftwareSettings read;
    EXPECT_EQ(read.IsShowMouse, 0);
    EXPECT_EQ(read.IsShowAreaChangeBorder, 0);
    EXPECT_EQ(read.IsShowMirrorAreaMouse, 0);
    EXPECT_EQ(read.VideoEffect, 1);
    EXPECT_EQ(read.StartPlay, 1);
    EXPECT_EQ(read.StartMin, 1);
    EXPECT_EQ(read.StartHidePreview, 1);
    EXPECT_EQ(read.IsPreviewWindowTop, 1);
    EXPECT_EQ(s.StartPlay, 1);
}

// The entry is written or removed only when IsAutoRun differs from the loaded value: a page saved
// unchanged neither recreates a removed entry nor removes one made elsewhere, while switching off
// in the page removes it.
TEST_F(SoftSetPageTest, TheAutostartEntryIsTouchedOnlyWhenTheChoiceChanged)
{
    const QString entry = AutostartEntryPath(kAutoRunName);
    // Guards that the entry path lies inside the test home before any file is created or removed
    // there.
    ASSERT_TRUE(entry.startsWith(m_home.Path()));

    SoftwareSettings s;
    SoftSetPage page = Loaded(s);
    page.IsAutoRun = 1;
    EXPECT_TRUE(page.Save(s));
    EXPECT_EQ(s.IsAutoRun, 1);
    EXPECT_EQ(Setting("IsAutoRun"), "1");
    ASSERT_TRUE(QFileInfo::exists(entry));

    // Removed outside the program; saving without touching the box leaves it removed.
    ASSERT_TRUE(QFile::remove(entry));
    EXPECT_TRUE(Loaded(s).Save(s));
    EXPECT_FALSE(QFileInfo::exists(entry));

    // Made outside the program while the box is off: left in place.
    SoftwareSettings off;
    off.IsAutoRun = 0;
    // /bin/true is only a command to put into the entry.
    ASSERT_TRUE(WriteAutostartEntry(kAutoRunName, "/bin/true"));
    EXPECT_TRUE(Loaded(off).Save(off));
    EXPECT_TRUE(QFileInfo::exists(entry));

    // Switched off in the page: removed.
    SoftSetPage on = Loaded(s);
    on.IsAutoRun = 0;
    EXPECT_TRUE(on.Save(s));
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(s.IsAutoRun, 0);
}

} // namespace
