/*
 * Tests the desktop integration services: autostart entries, quoting inside desktop entries, file
 * type registration, the program's own file types with their icons, the single-instance lock and
 * starting helper programs. The fixture points the XDG config, data and runtime folders into the
 * TempHome folder, so every entry, MIME package, icon, association list and lock file is written
 * and read there. The file checks read those files back through Get and compare their exact text.
 */
#include "platform/sys/AppDir.h"
#include "platform/sys/Autostart.h"
#include "platform/sys/DesktopEntry.h"
#include "platform/sys/FileTypes.h"
#include "platform/sys/ProgramLauncher.h"
#include "platform/sys/SingleInstance.h"

#include "TempHome.h"

#include "tests/support/QtApp.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeDatabase>
#include <QFileInfo>
#include <QThread>

namespace {

// A temporary program folder plus temporary XDG folders, so nothing touches the real home.
class SysServicesTest : public TempHome {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it creates and checks the temporary folder these
        // variables point into.
        TempHome::SetUp();
        setenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")).constData(), 1);
        setenv("XDG_DATA_HOME", QFile::encodeName(Path("data")).constData(), 1);
        // The runtime folder is the temporary root itself, which is why the lock file is expected
        // directly in m_dir.
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(Path("")).constData(), 1);
    }
    void TearDown() override
    {
        // The variables are cleared before the base TearDown so none outlives the folder.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_RUNTIME_DIR");
        TempHome::TearDown();
    }
};

TEST_F(SysServicesTest, AutostartEntryIsCreatedAndRemoved)
{
    const QString entry = Path("config/autostart/led-vexalo.desktop");
    // The entry's name is lower case with dashes for spaces.
    EXPECT_EQ(AutostartEntryPath("Led Vexalo"), entry);
    ASSERT_TRUE(WriteAutostartEntry("Led Vexalo", "/opt/my apps/Vexalo"));
    const QString text = QString::fromUtf8(Get("config/autostart/led-vexalo.desktop"));
    // A path with a space is written in quotes on the Exec line.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/my apps/Vexalo\"\n")) << text.toStdString();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(RemoveAutostartEntry("Led Vexalo"));
    EXPECT_FALSE(QFileInfo::exists(entry));
    // Removing an entry that is already gone still reports success.
    EXPECT_TRUE(RemoveAutostartEntry("Led Vexalo")); // already gone: no error
}

TEST(DesktopEntryTest, ExecArgumentsAreQuoted)
{
    struct Case {
        const char* arg;
        const char* quoted;
    } cases[] = {
        {"/usr/bin/x", R"("/usr/bin/x")"},         {"/a b/x", R"("/a b/x")"}, {R"(/a"b)", R"("/a\\"b")"},
        {"/a$HOME`id`", R"("/a\\$HOME\\`id\\`")"}, {"/100%", R"("/100%%")"},  {R"(/back\slash)", R"("/back\\\\slash")"},
    };
    // Each argument is wrapped in double quotes. '"', '$' and '`' get a backslash that is itself
    // doubled, '%' is doubled, and one backslash becomes four.
    for (const Case& c : cases)
        EXPECT_EQ(QuoteExecArg(c.arg).toStdString(), c.quoted) << c.arg;
    EXPECT_EQ(DesktopId("Led Vexalo"), QString("led-vexalo"));
    // Path parts are dropped from the id, so "../../x" cannot reach outside the applications
    // folder.
    EXPECT_EQ(DesktopId("../../x"), QString("x"));
}

TEST_F(SysServicesTest, FileTypeRegistration)
{
    EXPECT_FALSE(IsFileTypeRegistered("Vexalo.mzxx", ".mzxx"));
    // The associations list already holds lines for another type, to show registration keeps them.
    Put("config/mimeapps.list",
        "[Added Associations]\ntext/plain=ed.desktop;\n\n"
        "[Default Applications]\ntext/plain=ed.desktop;\n");
    ASSERT_TRUE(
        RegisterFileType("/opt/my apps/Vexalo", "/opt/my apps/icon.png", "Vexalo.mzxx", ".mzxx", "Module file"));
    EXPECT_TRUE(IsFileTypeRegistered("Vexalo.mzxx", ".mzxx"));
    // The id is matched without regard to case, and the extension with or without its dot and in
    // any case.
    EXPECT_TRUE(IsFileTypeRegistered("vexalo.mzxx", "MZXX"));
    EXPECT_FALSE(IsFileTypeRegistered("Vexalo.mzxx", ".lpgm"));
    EXPECT_FALSE(IsFileTypeRegistered("Vexalo.lpgm", ".lpgm"));

    const QString desktop = QString::fromUtf8(Get("data/applications/vexalo.mzxx.desktop"));
    EXPECT_TRUE(desktop.contains("\nExec=\"/opt/my apps/Vexalo\" %f\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("\nMimeType=application/x-vexalo.mzxx;\n"));
    EXPECT_TRUE(Get("data/mime/packages/vexalo.mzxx.xml").contains("pattern=\"*.mzxx\""));
    // The only change is one default line for the new type, added under [Default Applications].
    EXPECT_EQ(Get("config/mimeapps.list"),
              QByteArray("[Added Associations]\ntext/plain=ed.desktop;\n\n"
                         "[Default Applications]\ntext/plain=ed.desktop;\n"
                         "application/x-vexalo.mzxx=vexalo.mzxx.desktop;\n"));
    // registering again changes nothing but keeps it registered
    ASSERT_TRUE(RegisterFileType("/opt/Vexalo", "", "Vexalo.mzxx", "mzxx", "Module file"));
    // Registering again, here with an extension without its dot, does not duplicate the line.
    EXPECT_EQ(Get("config/mimeapps.list").count("application/x-vexalo.mzxx"), 1);
}

TEST_F(SysServicesTest, ProgramFileTypesOpenWithTheProgramAndShowTheirIcons)
{
    vx::test::EnsureGuiApp();
    const QString folder = Path("prog") + '/';
    QDir().mkpath(folder + "data");
    // Every program type gets a solid 48x48 ico icon in the program folder before registration.
    for (const ProgramFileType& t : kProgramFileTypes) {
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(QColor(200, 30, 30));
        ASSERT_TRUE(icon.save(folder + QString::fromLatin1(t.icon), "ico"));
    }
    ASSERT_TRUE(RegisterProgramFileTypes(folder + "Vexalo", folder, true));
    for (const ProgramFileType& t : kProgramFileTypes) {
        const QString id = QString::fromLatin1(t.progId);
        EXPECT_TRUE(IsFileTypeRegistered(id, QString::fromLatin1(t.extension)));
        const QString desktop = QString::fromUtf8(Get("data/applications/" + id + ".desktop"));
        EXPECT_TRUE(desktop.contains("\nExec=\"" + folder + "Vexalo\" %f\n")) << desktop.toStdString();
        EXPECT_TRUE(desktop.contains("\nIcon=application-x-" + id + "\n")) << desktop.toStdString();
        // The icon is in the user's theme under the type's icon name.
        const QImage themed(Path("data/icons/hicolor/48x48/mimetypes/application-x-" + id + ".png"));
        ASSERT_FALSE(themed.isNull()) << t.progId;
        EXPECT_EQ(themed.pixelColor(24, 24), QColor(200, 30, 30));
    }
    // The desktop's MIME database knows the types by their extension, with their icons.
    QMimeDatabase db;
    const QMimeType module = db.mimeTypeForFile(QStringLiteral("panel.mzxx"), QMimeDatabase::MatchExtension);
    EXPECT_EQ(module.name(), "application/x-mzxxfile");
    EXPECT_EQ(module.iconName(), "application-x-mzxxfile");
    EXPECT_EQ(db.mimeTypeForFile(QStringLiteral("show.LPGM"), QMimeDatabase::MatchExtension).name(),
              "application/x-lpgmfile");

    // Registered types stay as they are at a program start; the installer points them at a
    // moved program folder.
    ASSERT_TRUE(RegisterProgramFileTypes("/elsewhere/Vexalo", "/elsewhere/", true));
    // When the third argument is true, an existing registration stays pointed at the old folder.
    EXPECT_TRUE(Get("data/applications/mzxxfile.desktop").contains(QFile::encodeName(folder)));
    // When it is false, the registration is rewritten for the moved program. Icons are still taken
    // from the original folder.
    ASSERT_TRUE(RegisterProgramFileTypes(Path("moved") + "/Vexalo", folder, false));
    EXPECT_TRUE(Get("data/applications/mzxxfile.desktop").contains(QFile::encodeName(Path("moved"))));
}

TEST_F(SysServicesTest, SecondInstanceFailsUntilTheFirstEnds)
{
    auto first = std::make_unique<SingleInstance>("Led Vexalo");
    EXPECT_TRUE(first->IsFirst());
    EXPECT_EQ(QFileInfo(first->LockPath()).absolutePath(), m_dir.path());
    {
        // A second lock of the same name fails while the first is held, and another name is
        // independent.
        SingleInstance second("Led Vexalo");
        EXPECT_FALSE(second.IsFirst());
        SingleInstance other("Other");
        EXPECT_TRUE(other.IsFirst());
    }
    first.reset();
    SingleInstance third("Led Vexalo");
    EXPECT_TRUE(third.IsFirst());
}

TEST_F(SysServicesTest, StartsOnlyProgramsOfTheProgramFolderWithoutAShell)
{
    // A script that records its arguments; a shell would expand or split them.
    Put("Tools/Helper.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
    // The script only runs if it is executable.
    QFile::setPermissions(Path("Tools/Helper.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Put("plain.txt", "x");
    // The name is found without regard to case or separator. Each argument must arrive as one
    // literal line, so spaces, '$' and ';' reach the script untouched.
    ASSERT_TRUE(StartProgramFromAppDir("tools\\helper.SH", {"a b", "$HOME", ";rm -rf /"}));
    QElapsedTimer t;
    t.start();
    // The program runs on its own, so this polls up to ten seconds until all three lines are
    // written.
    while (Get("Tools/args.txt").count('\n') < 3 && t.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(Get("Tools/args.txt"), QByteArray("a b\n$HOME\n;rm -rf /\n"));

    EXPECT_FALSE(StartProgramFromAppDir("missing"));
    EXPECT_FALSE(StartProgramFromAppDir("plain.txt")); // not executable
    EXPECT_FALSE(StartProgramFromAppDir("/bin/true")); // outside the program folder
    // A relative path that climbs out through ".." is refused like an absolute one.
    EXPECT_FALSE(StartProgramFromAppDir("../../bin/true"));
}

} // namespace
