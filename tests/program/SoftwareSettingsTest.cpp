/*
 * Checks how SoftwareSettings behaves: an empty config file yields its defaults, a save followed
 * by a fresh load returns every field except the preview-topmost key, and ApplyAutoRun changes
 * IsAutoRun only when the autostart entry was really written or removed. Each test points
 * VEXALO_HOME and XDG_CONFIG_HOME into its own temporary folder before any SoftwareSettings is
 * built, so the settings file and autostart entry never touch the real user's files. The settings
 * objects are constructed inside the test bodies, after SetUp has changed the environment.
 */
#include "program/SoftwareSettings.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SoftwareSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The overwrite flag 1 replaces any value the environment already had for the whole test.
        setenv("VEXALO_HOME", QFile::encodeName(m_dir.path()).constData(), 1);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + "/config").constData(), 1);
    }
    void TearDown() override
    {
        // Removed again so that later tests do not read from a folder that QTemporaryDir deletes.
        unsetenv("VEXALO_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    QTemporaryDir m_dir;
};

TEST_F(SoftwareSettingsTest, EmptyFileGivesTheDefaults)
{
    // The temporary QFile creates an empty settings file and closes it at the end of the
    // statement.
    QFile(m_dir.path() + "/Setting.cfg").open(QIODevice::WriteOnly);
    SoftwareSettings s;
    EXPECT_EQ(s.IsAutoRun, 0);
    EXPECT_EQ(s.IsShowMouse, 1);
    EXPECT_EQ(s.IsShowMirrorAreaMouse, 1);
    EXPECT_EQ(s.IsShowAreaChangeBorder, 1);
    EXPECT_EQ(s.VideoEffect, 0);
    EXPECT_EQ(s.StartPlay, 0);
    EXPECT_EQ(s.StartMin, 0);
    EXPECT_EQ(s.StartHidePreview, 0);
    EXPECT_EQ(s.IsPreviewWindowTop, 0);
    EXPECT_EQ(s.SendProgramBackIndex, 0);
    EXPECT_TRUE(s.SendProgramBackPicture.isEmpty());
}

TEST_F(SoftwareSettingsTest, SaveAndLoadRoundTripKeepingTheTopmostKey)
{
    // The key is written straight to the file before loading, so the load is seen picking it up.
    WriteIniInt("SOFTWARESETTING", "IsPreviewWindowTop", 1, "setting.cfg");
    SoftwareSettings s;
    EXPECT_EQ(s.IsPreviewWindowTop, 1);
    s.IsAutoRun = 1;
    s.IsShowMouse = 0;
    s.IsShowMirrorAreaMouse = 0;
    s.IsShowAreaChangeBorder = 0;
    s.VideoEffect = 2;
    s.StartPlay = 1;
    s.StartMin = 1;
    s.StartHidePreview = 1;
    s.IsPreviewWindowTop = 0;   // not saved here: the output window owns it
    s.SendProgramBackIndex = 7; // taken as it is, no range check
    s.SendProgramBackPicture = "C:\\pics\\back.png";
    s.SaveSoftwareSettings();

    SoftwareSettings r;
    EXPECT_EQ(r.IsAutoRun, 1);
    EXPECT_EQ(r.IsShowMouse, 0);
    EXPECT_EQ(r.IsShowMirrorAreaMouse, 0);
    EXPECT_EQ(r.IsShowAreaChangeBorder, 0);
    EXPECT_EQ(r.VideoEffect, 2);
    EXPECT_EQ(r.StartPlay, 1);
    EXPECT_EQ(r.StartMin, 1);
    EXPECT_EQ(r.StartHidePreview, 1);
    // Still 1, although s held 0 when it saved: SaveSoftwareSettings leaves this key as it was in
    // the file.
    EXPECT_EQ(r.IsPreviewWindowTop, 1);
    EXPECT_EQ(r.SendProgramBackIndex, 7);
    EXPECT_EQ(r.SendProgramBackPicture, QString("C:\\pics\\back.png"));
}

TEST_F(SoftwareSettingsTest, AutoRunIsPerUserAndStoredOnlyOnSuccess)
{
    const QString entry = AutostartEntryPath(kAutoRunName);
    // The entry must lie under XDG_CONFIG_HOME/autostart, which proves the test works in its temp
    // folder.
    ASSERT_TRUE(entry.startsWith(m_dir.path() + "/config/autostart/"));
    EXPECT_TRUE(SetAutoRun(false, kAutoRunName)); // nothing to remove: fine

    SoftwareSettings s;
    ASSERT_TRUE(ApplyAutoRun(s, true));
    EXPECT_EQ(s.IsAutoRun, 1);
    EXPECT_TRUE(QFileInfo::exists(entry));
    ASSERT_TRUE(ApplyAutoRun(s, false));
    EXPECT_EQ(s.IsAutoRun, 0);
    EXPECT_FALSE(QFileInfo::exists(entry));

    // The autostart folder cannot be made (a file is in its way): failure, flag unchanged.
    ASSERT_TRUE(QDir(m_dir.path() + "/config").removeRecursively());
    // A plain file named config now stands where the autostart folder's parent has to be created.
    QFile blocker(m_dir.path() + "/config");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(ApplyAutoRun(s, true));
    // IsAutoRun keeps the 0 from the last successful call because the entry could not be written.
    EXPECT_EQ(s.IsAutoRun, 0);
}

} // namespace
