// The example projects of a first run (the one it opens and plays, and the one the cards can
// store), and the staging that must never replace what a user already has in the program folder.
#include "ProgramTestSupport.h"

#include "program/ModelWalks.h"
#include "program/ProgramFile.h"
#include "platform/sys/MediaKind.h"

#include <QImage>
#include <QProcess>
#include <QRegion>

#include <map>

using namespace vx;
using vx::test::ReadBytes;
using vx::test::TempProgramFolder;
using vx::test::WriteBytes;

TEST(ExampleProjectTest, LoadsWithItsFiveAreasEachShowingSomething)
{
    TempProgramFolder home;
    ProgramTree tree(home.Folder());
    QString error;
    ASSERT_TRUE(LoadProject(tree, QStringLiteral(VX_EXAMPLE_DIR "/Example.qnprj"), &error)) << error.toStdString();
    ASSERT_EQ(tree.ProgramCount(), 1);
    const TreeNode* program = tree.ProgramAt(0);
    ASSERT_EQ(program->Children().size(), 5u);

    std::map<int, const AreaRecord*> byType;
    for (const auto& child : program->Children()) {
        const AreaRecord* a = child->Area();
        byType[a->Type] = a;
        // Inside the default 256 x 256 screen, not empty.
        EXPECT_GE(a->Left, 0);
        EXPECT_GE(a->Top, 0);
        EXPECT_LE(a->Right, 256);
        EXPECT_LE(a->Bottom, 256);
        EXPECT_GT(a->Width(), 0);
        EXPECT_GT(a->Height(), 0);
    }
    ASSERT_EQ(byType.size(), 5u);

    // The scrolling line: its text restored into UserData from the embedded copy.
    const auto* line = byType.at(AREA_SINGLE_LINE_TEXT)->SingleLineItems();
    ASSERT_EQ(line->size(), 1u);
    EXPECT_EQ(line->front().IsLeftMove, 1);
    EXPECT_GE(line->front().InStyle, 2);
    const QByteArray text = ReadBytes(tree.Folder().ContentPath(line->front().Guid.q(), "txt"));
    ASSERT_GT(text.size(), 2);
    EXPECT_TRUE(text.startsWith("\xFF\xFE"));

    const auto* rich = byType.at(AREA_MULTI_TEXT)->MultiTextItems();
    ASSERT_EQ(rich->size(), 1u);
    EXPECT_GE(rich->front().InStyle, 2);
    EXPECT_TRUE(ReadBytes(tree.Folder().ContentPath(rich->front().Guid.q(), "rtf")).startsWith("{\\rtf1"));

    // The picture: a PNG in the staged program folder that decodes.
    const auto* files = byType.at(AREA_FILE)->FileItems();
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ(files->front().FileType, MEDIA_PICTURE);
    EXPECT_GE(files->front().InStyle, 2);
    EXPECT_EQ(files->front().FileName.q(), QStringLiteral(VEXALO_PROGRAM_DIR "/project/Example.png"));
    EXPECT_FALSE(QImage(files->front().FileName.q()).isNull());

    EXPECT_EQ(byType.at(AREA_CLOCK)->Clock()->ShowType, 0);
    const TimeRecord* countdown = byType.at(AREA_TIME)->Time();
    EXPECT_EQ(countdown->TimeType, 0);
    EXPECT_EQ(countdown->nYear, 2030);
}

// Send checks every program of the play list together: the example that plays at the first
// start has a clock and a countdown, which only play live, so the cards get the other one. It
// has the same scrolling line, rich text and picture, and nothing Send refuses.
TEST(ExampleProjectTest, OnlyTheSendExamplePassesTheSendCheck)
{
    const struct {
        const char* file;
        int refusedWith; // the text key of the refusal, 0 when the list can be sent
    } cases[] = {{"Example.qnprj", 1046}, {"SendExample.lpgm", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempProgramFolder home;
        ProgramTree tree(home.Folder());
        QString error;
        ASSERT_TRUE(LoadProject(tree, QStringLiteral(VX_EXAMPLE_DIR "/") + c.file, &error)) << error.toStdString();
        PlayList list;
        ASSERT_TRUE(BuildPlayList(tree, list));
        ASSERT_EQ(list.size(), 1u);
        int shown = 0;
        EXPECT_EQ(CheckUnsendableAreas(list, [&](int key) { shown = key; }), c.refusedWith ? 1 : 0);
        EXPECT_EQ(shown, c.refusedWith);
        if (c.refusedWith)
            continue;

        // Every area shows something of its own on the 256 x 256 screen, and none overlap.
        std::map<int, int> types;
        QRegion covered;
        for (const AreaRecord* a : list.front().Areas) {
            ++types[a->Type];
            const QRect r(a->Left, a->Top, a->Width(), a->Height());
            EXPECT_TRUE(QRect(0, 0, 256, 256).contains(r));
            EXPECT_FALSE(covered.intersects(r)) << a->Left << "," << a->Top;
            covered += r;
        }
        EXPECT_EQ(types, (std::map<int, int>{{AREA_SINGLE_LINE_TEXT, 1}, {AREA_MULTI_TEXT, 2}, {AREA_FILE, 1}}));
        EXPECT_EQ(covered, QRegion(0, 0, 256, 256));
    }
}

// The staging step copies a file only into a folder with no file of that name in any case.
TEST(ExampleProjectTest, StagingKeepsTheUsersOwnFiles)
{
    TempProgramFolder home;
    const auto stage = [&](const QString& src) {
        QProcess p;
        p.start(QStringLiteral(VX_CMAKE_COMMAND),
                {QStringLiteral("-DSRC=") + src, QStringLiteral("-DDEST=") + home.Root(), QStringLiteral("-P"),
                 QStringLiteral(VEXALO_SOURCE_DIR "/cmake/StageIfAbsent.cmake")});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QString settings = QStringLiteral(VEXALO_SOURCE_DIR "/resources/Setting.cfg");
    const QString project = QStringLiteral(VX_EXAMPLE_DIR "/Example.qnprj");

    // A first run: both arrive.
    ASSERT_TRUE(stage(settings));
    ASSERT_TRUE(stage(project));
    EXPECT_EQ(ReadBytes(home.Path("Setting.cfg")), ReadBytes(settings));
    EXPECT_EQ(ReadBytes(home.Path("Example.qnprj")), ReadBytes(project));

    // The user's own files, one under another case, are left alone by the next build.
    QFile::remove(home.Path("Setting.cfg"));
    ASSERT_TRUE(WriteBytes(home.Path("setting.cfg"), "[CONFIG]\r\nNetName=eth7\r\n"));
    ASSERT_TRUE(WriteBytes(home.Path("Example.qnprj"), "mine"));
    ASSERT_TRUE(stage(settings));
    ASSERT_TRUE(stage(project));
    EXPECT_EQ(QDir(home.Root()).entryList({QStringLiteral("*.cfg")}, QDir::Files),
              QStringList{QStringLiteral("setting.cfg")});
    EXPECT_EQ(ReadBytes(home.Path("setting.cfg")), QByteArray("[CONFIG]\r\nNetName=eth7\r\n"));
    EXPECT_EQ(ReadBytes(home.Path("Example.qnprj")), QByteArray("mine"));
}
