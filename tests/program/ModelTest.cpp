/*
 * Exercises ProgramTree, the model of programs and their areas, through a fixture that owns a
 * temporary program folder, a tree built on it and a seeded Mersenne Twister that supplies the
 * numbers used to place new areas, so every placement repeats from run to run. The tests add,
 * duplicate, copy, paste, move, rename and delete nodes, and check numbering, names, content files
 * and the copy slot. The later tests cover FixedText cutting, play lists built from the tree, the
 * process-wide play-list globals, the default table file and the defaults for file items.
 */
#include "ProgramTestSupport.h"

#include "program/EditGlobals.h"
#include "program/ProgramTree.h"
#include "program/TableFile.h"
#include "platform/wire/ByteOrder.h"
#include "tests/support/state/ProcessState.h"

#include <QFile>

#include <array>
#include <random>
#include <tuple>

using namespace vx;
using vx::test::ReadBytes;
using vx::test::TempProgramFolder;

namespace {

// Each test gets a fresh folder and tree. Members initialise in declaration order, so dir must
// stay above tree, which is built from dir.Folder().
struct ModelFixture : ::testing::Test {
    TempProgramFolder dir;
    ProgramTree tree{dir.Folder()};
    std::mt19937 engine{1234};

    void SetUp() override
    {
        // Routes the tree's placement randomness through the seeded engine, so the Left and Top
        // values checked below come out the same on every run.
        tree.SetRandomSource([this] { return uint32_t(engine()); });
    }
};

} // namespace

TEST_F(ModelFixture, NewAreasOfEveryTypeGetPlacementNumberingAndContent)
{
    tree.Screen().Width = 1920;
    tree.Screen().Height = 1080;
    TreeNode* program = tree.AddProgram();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->Program()->Name, u"Program 1");
    EXPECT_EQ(program->Program()->Number, 1);

    // Types 1 to 7 in turn. Each new area is the first of its type, so its ZOrder is 1. Its ID is
    // the largest ID so far plus one, which equals type here, and its tree image is type + 1.
    for (int type = 1; type <= 7; ++type) {
        SCOPED_TRACE(type);
        TreeNode* node = tree.AddArea(program, type);
        ASSERT_NE(node, nullptr);
        const AreaRecord& a = *node->Area();
        EXPECT_EQ(a.Type, type);
        EXPECT_EQ(a.ID, type);
        EXPECT_EQ(a.ZOrder, 1);
        EXPECT_EQ(node->Image(), type + 1);
        EXPECT_EQ(a.Program, program->Program());
        EXPECT_EQ(a.Screen, &tree.Screen());
        EXPECT_EQ(a.BackColor, 0x010101u);
        EXPECT_EQ(a.ParticlePicIndex, 3);
        EXPECT_EQ(a.AlphaValue, 100);
        // Type 1 spans the whole screen width in a 16-pixel strip at the top. Every other type is
        // half the screen each way, 960 x 540, placed at a random offset below half the width and
        // half the height.
        if (type == 1) {
            EXPECT_EQ(a.Left, 0);
            EXPECT_EQ(a.Top, 0);
            EXPECT_EQ(a.Right, 1920);
            EXPECT_EQ(a.Bottom, 16);
        } else {
            EXPECT_EQ(a.Width(), 960);
            EXPECT_EQ(a.Height(), 540);
            EXPECT_GE(a.Left, 0);
            EXPECT_LE(a.Left, 959);
            EXPECT_GE(a.Top, 0);
            EXPECT_LE(a.Top, 539);
        }
    }
    // Names are the type's label followed by the count of that type in the program, so the fourth
    // type's first area is "Clock 1".
    const auto& areas = program->Children();
    EXPECT_EQ(areas[6]->Area()->Name, u"计时1");
    EXPECT_EQ(areas[3]->Area()->Name, u"Clock 1");

    // Content files: a text item shows its own name; rich text from the template; a 4 x 4 table.
    const SingleLineTextItem& line = areas[0]->Area()->SingleLineItems()->at(0);
    // A single-line text item gets a GUID-shaped name. Its .txt content file, stored under that
    // GUID, holds the area's own name as UTF-16 text.
    EXPECT_TRUE(IsGuidText(line.Guid.str()));
    EXPECT_EQ(ReadBytes(tree.Folder().ContentPath(line.Guid.q(), "txt")), Utf16TextFileBytes(QStringLiteral("Text 1")));
    const MultiTextItem& rich = areas[1]->Area()->MultiTextItems()->at(0);
    const QByteArray rtf = ReadBytes(tree.Folder().ContentPath(rich.Guid.q(), "rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_EQ(rich.FileName, u"Rich text 1"); // the first item is numbered 1
    EXPECT_TRUE(rtf.contains("\\fs24 Rich text 1\\par"));
    // The third type starts with no items and so writes no content file.
    EXPECT_TRUE(areas[2]->Area()->FileItems()->empty());
    const GridItem& grid = areas[5]->Area()->GridItems()->at(0);
    EXPECT_EQ(grid.FileName, u"Table 1");
    const QByteArray qng = ReadBytes(tree.Folder().ContentPath(grid.Guid.q(), "qng"));
    // The default table file has a fixed size. After the magic come four row heights from offset
    // 12 and four column widths from offset 28, each stored as a 32-bit value.
    ASSERT_EQ(qng.size(), 18284);
    const auto* q = reinterpret_cast<const uint8_t*>(qng.constData());
    EXPECT_EQ(LoadU32(q), kTableFileMagic);
    // Rows share half the screen height (540), columns half the width (960).
    EXPECT_EQ(LoadU32(q + 12), 135u);
    EXPECT_EQ(LoadU32(q + 28), 240u);
}

TEST_F(ModelFixture, NumberingFollowsTypeCountAndLargestId)
{
    // Clock, text, clock, clock. The text area's ID is forced to 40, so the second clock takes 41
    // and the third takes 42. Name and ZOrder count only clocks, which gives "Clock 3" and ZOrder
    // 3.
    TreeNode* program = tree.AddProgram();
    tree.AddArea(program, AREA_CLOCK);
    TreeNode* text = tree.AddArea(program, AREA_SINGLE_LINE_TEXT);
    text->Area()->ID = 40;
    tree.AddArea(program, AREA_CLOCK);
    TreeNode* third = tree.AddArea(program, AREA_CLOCK);
    EXPECT_EQ(third->Area()->Name, u"Clock 3");
    EXPECT_EQ(third->Area()->ZOrder, 3);
    EXPECT_EQ(third->Area()->ID, 42);
    // An area selection adds to its program; the root has no program.
    EXPECT_EQ(tree.AddArea(third, AREA_MIRROR)->Parent(), program);
    EXPECT_EQ(tree.AddArea(&tree.Root(), AREA_MIRROR), nullptr);
    // Type 8 lies outside 1..7 and is refused with null.
    EXPECT_EQ(tree.AddArea(program, 8), nullptr);
}

TEST_F(ModelFixture, TimerTargetIsOneDayAhead)
{
    // The clock is injected at 12:30 on the last day of a year. The timer target is one day later,
    // so day, month and year all roll over while the hour and minute stay. tm_isdst -1 lets mktime
    // decide daylight saving.
    std::tm local{};
    local.tm_year = 2023 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 12; // midday keeps a daylight-saving change from moving the hour
    local.tm_min = 30;
    local.tm_isdst = -1;
    const std::time_t now = std::mktime(&local);
    tree.SetClock([now] { return now; });
    TreeNode* program = tree.AddProgram();
    const TimeRecord& t = *tree.AddArea(program, AREA_TIME)->Area()->Time();
    EXPECT_EQ(t.nYear, 2024);
    EXPECT_EQ(t.nMonth, 1);
    EXPECT_EQ(t.nDay, 1);
    EXPECT_EQ(t.nHour, 12);
    EXPECT_EQ(t.nMinute, 30);
    EXPECT_EQ(t.ShowStrFont_FontName, u"Arial");
    // Language number 1 changes the default font name only for timers added after the switch.
    tree.SetLanguageNumber(1);
    EXPECT_EQ(tree.AddArea(program, AREA_TIME)->Area()->Time()->ShowStrFont_FontName, u"宋体");
}

TEST_F(ModelFixture, TinyScreenPlacesAreasWithoutDividingByZero)
{
    // A 1 x 1 screen halves to 0 x 0, so placement must not take a random number modulo zero. The
    // area lands at 0 with zero width.
    tree.Screen().Width = 1;
    tree.Screen().Height = 1;
    TreeNode* area = tree.AddArea(tree.AddProgram(), AREA_CLOCK);
    EXPECT_EQ(area->Area()->Left, 0);
    EXPECT_EQ(area->Area()->Width(), 0);
}

TEST_F(ModelFixture, DuplicateAreaCopiesDeeplyWithNewGuidsAndName)
{
    TreeNode* program = tree.AddProgram();
    TreeNode* source = tree.AddArea(program, AREA_SINGLE_LINE_TEXT);
    // The clock with ID 9 makes the duplicate's expected ID 10, the largest ID plus one.
    tree.AddArea(program, AREA_CLOCK)->Area()->ID = 9;
    tree.RenameTreeNode(source, QStringLiteral("News"));
    const SingleLineTextItem& original = source->Area()->SingleLineItems()->at(0);

    // A duplicate in the same program appends "(2)", and the next one appends "(3)". Each item
    // gets a new GUID and a copy of the content file with identical bytes.
    TreeNode* copy = tree.DuplicateArea(program, source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Area()->ID, 10);
    EXPECT_EQ(copy->Area()->Name, u"News(2)");
    EXPECT_EQ(tree.DuplicateArea(program, source)->Area()->Name, u"News(3)");
    const SingleLineTextItem& item = copy->Area()->SingleLineItems()->at(0);
    EXPECT_NE(item.Guid, original.Guid);
    EXPECT_EQ(ReadBytes(tree.Folder().ContentPath(item.Guid.q(), "txt")),
              ReadBytes(tree.Folder().ContentPath(original.Guid.q(), "txt")));

    // Into another program the name stays.
    TreeNode* other = tree.AddProgram();
    TreeNode* moved = tree.DuplicateArea(other, source);
    EXPECT_EQ(moved->Area()->Name, u"News");
    // In another program the ID starts again from that program's largest ID (here there is none,
    // so 1), and the record points at the new program.
    EXPECT_EQ(moved->Area()->ID, 1);
    EXPECT_EQ(moved->Area()->Program, other->Program());
}

TEST_F(ModelFixture, DuplicateOfAFullNameStillFindsAFreeName)
{
    // Names here hold at most 63 units. A duplicate cuts the base name so that base plus suffix
    // fit: 60 + "(2)" = 63.
    TreeNode* program = tree.AddProgram();
    TreeNode* source = tree.AddArea(program, AREA_CLOCK);
    tree.RenameTreeNode(source, QString(63, u'n'));
    ASSERT_EQ(source->Area()->Name.size(), 63u);
    // The name gives way to the number; the cut never leaves half a surrogate pair.
    EXPECT_EQ(tree.DuplicateArea(program, source)->Area()->Name.q(), QString(60, u'n') + QStringLiteral("(2)"));
    EXPECT_EQ(tree.DuplicateArea(program, source)->Area()->Name.q(), QString(60, u'n') + QStringLiteral("(3)"));
    // The emoji's surrogate pair occupies units 59 and 60, so a cut at 60 would split it. The cut
    // moves back to 59 and the result is 62 units.
    tree.RenameTreeNode(source, QString(59, u'n') + QStringLiteral("\U0001F600ab"));
    EXPECT_EQ(tree.DuplicateArea(program, source)->Area()->Name.q(), QString(59, u'n') + QStringLiteral("(2)"));
}

TEST_F(ModelFixture, PlacementTakesTheRandomNumbersModuloHalfTheScreen)
{
    tree.Screen().Width = 1920;
    tree.Screen().Height = 1080;
    // The source alternates 1000 and 2000. The first draw gives Left = 1000 % 960 = 40, the second
    // gives Top = 2000 % 540 = 380, and Right and Bottom add the half sizes.
    uint32_t numbers[] = {1000, 2000};
    int next = 0;
    tree.SetRandomSource([&] { return numbers[next++ % 2]; });
    const AreaRecord& a = *tree.AddArea(tree.AddProgram(), AREA_CLOCK)->Area();
    EXPECT_EQ(a.Left, 1000 % 960);
    EXPECT_EQ(a.Top, 2000 % 540);
    EXPECT_EQ(a.Right, 1000 % 960 + 960);
    EXPECT_EQ(a.Bottom, 2000 % 540 + 540);
}

TEST_F(ModelFixture, AnAreaOfAnUnknownTypeHasNoImageOfItsOwn)
{
    TreeNode* program = tree.AddProgram();
    // Types outside 1..7, including both extremes of int32_t, still append through AppendArea and
    // get image -1.
    for (int32_t type : {0, 8, INT32_MAX, INT32_MIN}) {
        auto area = std::make_unique<AreaRecord>();
        area->Type = type;
        EXPECT_EQ(tree.AppendArea(program, std::move(area))->Image(), -1);
    }
}

TEST_F(ModelFixture, CopyPasteProgramKeepsAreaIdsAndMusic)
{
    // The setup is a program with one music file, a grid area given ID 5, and a mirror that names
    // area 5 as its source.
    TreeNode* program = tree.AddProgram();
    program->Program()->Musics = {u"/music/a.mp3"};
    TreeNode* source = tree.AddArea(program, AREA_GRID);
    source->Area()->ID = 5;
    TreeNode* mirror = tree.AddArea(program, AREA_MIRROR);
    mirror->Area()->Mirror()->MirrorAreaNo = 5;

    // Pasting a copied program with a null selection adds a second program. Its Number is 0, the
    // music list matches, area IDs are kept so the mirror still names its grid, and the grid item
    // gets a fresh GUID.
    tree.CopyTreeNode(program);
    TreeNode* pasted = tree.PasteTreeNode(nullptr);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(tree.ProgramCount(), 2);
    EXPECT_EQ(pasted->Program()->Number, 0);
    EXPECT_EQ(pasted->Program()->Musics, program->Program()->Musics);
    ASSERT_EQ(pasted->Children().size(), 2u);
    EXPECT_EQ(pasted->Children()[0]->Area()->ID, 5);
    EXPECT_EQ(pasted->Children()[1]->Area()->Mirror()->MirrorAreaNo, 5);
    EXPECT_NE(pasted->Children()[0]->Area()->GridItems()->at(0).Guid, source->Area()->GridItems()->at(0).Guid);

    // An area pastes into the program of the selection, with the root selected into the first
    // program; nothing pastes once the copy is deleted.
    tree.CopyTreeNode(source);
    EXPECT_EQ(tree.PasteTreeNode(pasted->Children()[0].get())->Parent(), pasted);
    TreeNode* intoFirst = tree.PasteTreeNode(&tree.Root());
    ASSERT_NE(intoFirst, nullptr);
    EXPECT_EQ(intoFirst->Parent(), program);
    // The first program already holds the source area, so the pasted area gets the "(2)" suffix.
    EXPECT_EQ(intoFirst->Area()->Name.q(), source->Area()->Name.q() + "(2)");
    // Deleting the program that holds the copied area empties the copy slot, so a later paste
    // returns null.
    tree.DeleteTreeNode(program);
    EXPECT_EQ(tree.CopiedNode(), nullptr);
    EXPECT_EQ(tree.PasteTreeNode(pasted), nullptr);
}

TEST_F(ModelFixture, AnAreaWhoseContentFileCannotBeWrittenIsNotAdded)
{
    TreeNode* program = tree.AddProgram();
    // UserData is a file: nothing can be written under it.
    QString userData = tree.Folder().UserDataDir();
    // UserDataDir ends in a separator. Chopping it gives the folder's own path, which is then
    // replaced by a plain file.
    userData.chop(1);
    ASSERT_TRUE(QDir(userData).removeRecursively());
    ASSERT_TRUE(vx::test::WriteBytes(userData, "not a folder"));
    // These three types each write a content file on creation, so each one fails and leaves the
    // program with no children.
    for (int type : {AREA_SINGLE_LINE_TEXT, AREA_MULTI_TEXT, AREA_GRID}) {
        EXPECT_EQ(tree.AddArea(program, type), nullptr) << type;
        EXPECT_TRUE(program->Children().empty()) << type;
    }
    EXPECT_NE(tree.AddArea(program, AREA_CLOCK), nullptr); // no content file
    // The failed attempts used up no IDs, so the clock still gets 1.
    EXPECT_EQ(program->Children().back()->Area()->ID, 1);
}

TEST_F(ModelFixture, MovingPastTheCopiedNodeClearsTheCopySlot)
{
    // Two programs, with two clocks in the second. MoveTreeNode takes the target index among
    // siblings: p1 goes to 1 and back to 0.
    TreeNode* p1 = tree.AddProgram();
    TreeNode* p2 = tree.AddProgram();
    TreeNode* area = tree.AddArea(p2, AREA_CLOCK);
    TreeNode* other = tree.AddArea(p2, AREA_CLOCK);
    // The neighbour's area is copied: moving p1 down past p2 clears the slot.
    tree.CopyTreeNode(area);
    // Moving p1 to index 1 passes p2, whose subtree holds the copied area.
    ASSERT_TRUE(tree.MoveTreeNode(p1, 1));
    EXPECT_EQ(tree.CopiedNode(), nullptr);
    // The moved node itself stays copied; so does a copy outside the neighbour.
    tree.CopyTreeNode(p1);
    ASSERT_TRUE(tree.MoveTreeNode(p1, 0));
    EXPECT_EQ(tree.CopiedNode(), p1);
    tree.CopyTreeNode(area);
    ASSERT_TRUE(tree.MoveTreeNode(p1, 1));
    EXPECT_EQ(tree.CopiedNode(), nullptr);
    tree.CopyTreeNode(p1);
    ASSERT_TRUE(tree.MoveTreeNode(other, 0)); // areas of another program
    EXPECT_EQ(tree.CopiedNode(), p1);
    tree.CopyTreeNode(area);
    ASSERT_TRUE(tree.MoveTreeNode(other, 1)); // the copied area is the neighbour
    EXPECT_EQ(tree.CopiedNode(), nullptr);
}

TEST_F(ModelFixture, MoveDeleteRenameAndClear)
{
    TreeNode* p1 = tree.AddProgram();
    TreeNode* p2 = tree.AddProgram();
    // Moving p2 to index 0 puts it first. The root has no siblings, so it can be neither moved nor
    // deleted.
    EXPECT_TRUE(tree.MoveTreeNode(p2, 0));
    EXPECT_EQ(tree.ProgramAt(0), p2);
    EXPECT_FALSE(tree.MoveTreeNode(&tree.Root(), 0));
    // Program names keep at most 31 units. A longer rename is cut but still reports success.
    EXPECT_TRUE(tree.RenameTreeNode(p1, QString(40, u'x')));
    EXPECT_EQ(p1->Program()->Name.size(), 31u);
    EXPECT_FALSE(tree.DeleteTreeNode(&tree.Root()));
    TreeNode* area = tree.AddArea(p1, AREA_CLOCK);
    EXPECT_TRUE(tree.DeleteTreeNode(area));
    EXPECT_TRUE(p1->Children().empty());
    // Clearing drops every program but keeps the root tied to the tree's screen.
    tree.ClearProgramTree();
    EXPECT_EQ(tree.ProgramCount(), 0);
    EXPECT_EQ(tree.Root().Screen(), &tree.Screen());
}

TEST(FixedText, CutsWithoutSplittingSurrogatePairs)
{
    // FixedText<4> keeps 3 code units. The emoji needs units 2 and 3, so it is dropped whole. An
    // embedded NUL ends the text after x.
    FixedText<4> t;
    t = u"ab\U0001F600"; // 4 code units; the field holds 3
    EXPECT_EQ(t.str(), u"ab");
    t = u"a\U0001F600";
    EXPECT_EQ(t.str(), u"a\U0001F600");
    t = std::u16string_view(u"x\0y", 3);
    EXPECT_EQ(t.str(), u"x");
}

TEST(PlayList, AreasInPlayOrder)
{
    TempProgramFolder dir;
    ProgramTree tree(dir.Folder());
    PlayList list;
    // An empty tree yields no play list, and BuildPlayList returns false.
    EXPECT_FALSE(BuildPlayList(tree, list));
    TreeNode* p = tree.AddProgram();
    // Areas are added as area mirror, text, window mirror (MirrorType 1), file, clock. The
    // expected list puts the file first and the area mirror last, so play order differs from
    // creation order.
    AreaRecord* mirrorOfArea = tree.AddArea(p, AREA_MIRROR)->Area();
    AreaRecord* text = tree.AddArea(p, AREA_SINGLE_LINE_TEXT)->Area();
    AreaRecord* mirrorOfWindow = tree.AddArea(p, AREA_MIRROR)->Area();
    mirrorOfWindow->Mirror()->MirrorType = 1;
    AreaRecord* file = tree.AddArea(p, AREA_FILE)->Area();
    AreaRecord* clock = tree.AddArea(p, AREA_CLOCK)->Area();
    ASSERT_TRUE(BuildPlayList(tree, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Program, p->Program());
    EXPECT_EQ(list[0].Areas, (std::vector<AreaRecord*>{file, text, mirrorOfWindow, clock, mirrorOfArea}));
}

TEST(PlayList, ForgettingANodeDropsOnlyItsRecordsFromTheBorrowingLists)
{
    TempProgramFolder dir;
    ProgramTree tree(dir.Folder());
    TreeNode* p1 = tree.AddProgram();
    TreeNode* a1 = tree.AddArea(p1, AREA_SINGLE_LINE_TEXT);
    TreeNode* a2 = tree.AddArea(p1, AREA_FILE);
    TreeNode* p2 = tree.AddProgram();
    TreeNode* b1 = tree.AddArea(p2, AREA_SINGLE_LINE_TEXT);
    // BuildPlayList fills the process-wide g_playList. g_currentAreas and sources are further
    // lists that borrow raw pointers to the tree's records.
    ASSERT_TRUE(BuildPlayList(tree, g_playList));
    g_currentAreas = {a1->Area(), a2->Area()};
    std::vector<AreaRecord*> sources = {a1->Area(), a2->Area(), b1->Area()};

    ForgetRecordsOf(*a1, sources); // one area: its program stays
    ASSERT_EQ(g_playList.size(), 2u);
    EXPECT_EQ(g_playList[0].Areas, std::vector<AreaRecord*>{a2->Area()});
    EXPECT_EQ(g_currentAreas, std::vector<AreaRecord*>{a2->Area()});
    EXPECT_EQ(sources, (std::vector<AreaRecord*>{a2->Area(), b1->Area()}));

    ForgetRecordsOf(*p2, sources); // a program with its areas
    ASSERT_EQ(g_playList.size(), 1u);
    EXPECT_EQ(g_playList[0].Program, p1->Program());
    EXPECT_EQ(sources, std::vector<AreaRecord*>{a2->Area()});
    // Restores the globals so later tests start from an empty play list.
    ResetProcessState();
}

TEST(TableFile, DefaultTableSharesSizes)
{
    // The call asks for width 7 and height 10 over four columns and four rows. The expected sizes
    // match boundaries at floor(size x k / 4): rows at offset 12 are 2,3,2,3 (from 2,5,7,10) and
    // columns at offset 28 are 1,2,2,2 (from 1,3,5,7).
    const QByteArray bytes = DefaultTableFileBytes(7, 10);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    EXPECT_EQ(bytes.size(), 18284);
    EXPECT_EQ((std::vector<uint32_t>{LoadU32(p + 12), LoadU32(p + 16), LoadU32(p + 20), LoadU32(p + 24)}),
              (std::vector<uint32_t>{2, 3, 2, 3}));
    EXPECT_EQ((std::vector<uint32_t>{LoadU32(p + 28), LoadU32(p + 32), LoadU32(p + 36), LoadU32(p + 40)}),
              (std::vector<uint32_t>{1, 2, 2, 2}));
    const TableFileCell cell = TableFileCell::Deserialize(p + 44);
    EXPECT_EQ(cell.Format, 5u);
    EXPECT_EQ(cell.TextColor, 0x8241E2u);
    EXPECT_EQ(cell.IsShown, 1u);
    EXPECT_EQ(cell.Font.height, -12);
    // Writing to a folder that does not exist fails and returns false.
    EXPECT_FALSE(WriteDefaultTableFile(QStringLiteral("/nonexistent-folder/x.qng"), 4, 4));
}

TEST(FileItemDefaults, TextFilesTakeTheTextColoursOtherMediaNone)
{
    // A .txt item gets six text colours, a StyleColor equal to the first and ColorStyle 0. A video
    // gets zero for all of these.
    const FileItem text = MakeFileItem(QStringLiteral("/m/notes.txt"), QStringLiteral("g"));
    const Colour textColours[] = {0x0000FF, 0xFFFF00, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF};
    EXPECT_EQ((std::array{text.Color1, text.Color2, text.Color3, text.Color4, text.Color5, text.Color6}),
              std::to_array(textColours));
    EXPECT_EQ(text.StyleColor, 0x0000FFu);
    EXPECT_EQ(text.ColorStyle, 0);
    const FileItem video = MakeFileItem(QStringLiteral("/m/clip.mp4"), QStringLiteral("g"));
    EXPECT_EQ(
        (std::array{video.ColorStyle, int32_t(video.Color1), int32_t(video.Color2), int32_t(video.Color3),
                    int32_t(video.Color4), int32_t(video.Color5), int32_t(video.Color6), int32_t(video.StyleColor)}),
        (std::array<int32_t, 8>{}));
    // Every kind carries the same transition defaults.
    const TransitionFields t = video;
    EXPECT_EQ(std::tie(t.InStyle, t.DelayStyle, t.OutStyle, t.InTime, t.DelayTime, t.OutTime),
              std::make_tuple(1, 0, 0, 5, 50, 0));
}
