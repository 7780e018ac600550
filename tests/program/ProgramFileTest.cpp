/*
 * Checks that a ProgramTree written with SaveProject or WriteProgramFile and read back with
 * LoadProject or LoadProjectFromBytes keeps its records, for both the project kind and the
 * exported kind. A checked-in golden file must come out byte for byte, and malformed, oversized or
 * hostile input is refused or mended. Embedded contents are unpacked into UserData without
 * overwriting newer or foreign files, and failures leave both the tree and the file on disk as
 * they were. Most tests use FileFixture's temporary folder and tree; BuildGoldenTree writes the
 * content files and builds the tree the golden file describes.
 */
#include "ProgramTestSupport.h"

#include "program/ProgramFile.h"
#include "program/TableFile.h"
#include "tests/support/BoundedMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

using namespace vx;
using vx::test::ReadBytes;
using vx::test::TempProgramFolder;
using vx::test::WriteBytes;

namespace {

// Fixed Guids name content files under UserData through ContentPath, so tests can write and read a
// given item's content directly; BuildGoldenTree writes files only for kGuid1, kGuid2 and kGuid6.
const QString kGuid1 = QStringLiteral("11111111-1111-1111-1111-111111111111");
const QString kGuid2 = QStringLiteral("22222222-2222-2222-2222-222222222222");
const QString kGuid3 = QStringLiteral("33333333-3333-3333-3333-333333333333");
const QString kGuid4 = QStringLiteral("44444444-4444-4444-4444-444444444444");
const QString kGuid5 = QStringLiteral("55555555-5555-5555-5555-555555555555");
const QString kGuid6 = QStringLiteral("66666666-6666-6666-6666-666666666666");

// Gives every common area attribute a value other than its default, so the golden file carries
// each of them; the box is 128 by 128 (138 - 10 and 148 - 20).
std::unique_ptr<AreaRecord> GoldenArea(int id, const char16_t* name, int type)
{
    auto a = std::make_unique<AreaRecord>();
    a->ID = id;
    a->Name = name;
    a->Type = type;
    a->Left = 10;
    a->Top = 20;
    a->Right = 138;
    a->Bottom = 148;
    a->ZOrder = 1;
    a->BorderColor = 0x00FF00;
    a->BackColor = 0x010101;
    a->BackColor2 = 0xFF0000;
    a->IsTransparent = 1;
    a->PlayTime = 50;
    a->AlphaValue = 100;
    a->ParticlePicIndex = 3;
    a->ParticleColor = 0x8241E2;
    a->Content = MakeEmptyContent(type);
    return a;
}

// The tree the golden file describes: one area of each type, and a second program with music.
void BuildGoldenTree(ProgramTree& tree)
{
    const ProgramFolder& f = tree.Folder();
    // The content files are written before the tree is built so that the save can embed them;
    // kGuid4 gets none.
    WriteBytes(f.ContentPath(kGuid1, "txt"),
               QByteArray("\xFF\xFE"
                          "a\0b\0c\0",
                          8));
    WriteBytes(f.ContentPath(kGuid2, "rtf"), QByteArray("{\\rtf1 x}"));
    WriteBytes(f.ContentPath(kGuid6, "qng"), QByteArray("QNG!"));

    auto p1 = std::make_unique<ProgramRecord>();
    p1->Name = u"Program 1";
    TreeNode* program = tree.AppendProgram(std::move(p1));

    // The name holds XML specials, a tab and a character outside the Basic Multilingual Plane, all
    // of which must be escaped on save and read back unchanged.
    auto text = GoldenArea(1, u"Text <&>\"\t\U0001F600", AREA_SINGLE_LINE_TEXT);
    text->Left = text->Top = 0;
    text->Right = 256;
    text->Bottom = 16;
    SingleLineTextItem line;
    line.FileName = u"Text 1";
    line.Guid = kGuid1.toStdU16String();
    line.StepPixel = 2.0f;
    text->SingleLineItems()->push_back(line);
    // A step of 0.5 is stored as its integer part; a content file that cannot be read is
    // stored as an empty text.
    SingleLineTextItem half;
    half.FileName = u"Text 2";
    half.Guid = kGuid4;
    half.StepPixel = 0.5f;
    text->SingleLineItems()->push_back(half);
    tree.AppendArea(program, std::move(text));

    auto rich = GoldenArea(2, u"Rich area", AREA_MULTI_TEXT);
    MultiTextItem multi;
    multi.FileName = u"Rich text";
    multi.Guid = kGuid2;
    rich->MultiTextItems()->push_back(multi);
    tree.AppendArea(program, std::move(rich));

    auto files = GoldenArea(3, u"File area", AREA_FILE);
    files->FileItems()->push_back(MakeFileItem(QStringLiteral("/media/clip.mp4"), kGuid3));
    files->FileItems()->push_back(MakeFileItem(QStringLiteral("/media/a&b <c> \U0001F600.xyz"), kGuid5));
    tree.AppendArea(program, std::move(files));

    tree.AppendArea(program, GoldenArea(4, u"Clock area", AREA_CLOCK));
    auto mirror = GoldenArea(5, u"Mirror area", AREA_MIRROR);
    // The mirror refers to area ID 1 and has a negative Left, which must survive the round trip.
    mirror->Mirror()->MirrorAreaNo = 1;
    mirror->Mirror()->Left = -20;
    tree.AppendArea(program, std::move(mirror));

    auto table = GoldenArea(6, u"Table area", AREA_GRID);
    GridItem grid;
    grid.FileName = u"Table";
    grid.Guid = kGuid6;
    table->GridItems()->push_back(grid);
    tree.AppendArea(program, std::move(table));

    auto timer = GoldenArea(7, u"Timer area", AREA_TIME);
    TimeRecord& t = *timer->Time();
    t.nYear = 2024;
    t.nMonth = 1;
    t.nDay = 2;
    t.nHour = 3;
    t.nMinute = 4;
    t.nSecond = 5;
    tree.AppendArea(program, std::move(timer));

    auto p2 = std::make_unique<ProgramRecord>();
    p2->Name = u"Program 2";
    p2->BackColor = 0x0000FF;
    p2->BackPicture = u"/pictures/back.png";
    p2->StopType = 1;
    p2->PlayTime = 12;
    // Music paths holding &, ' and " check the escaping of attribute values.
    p2->Musics = {u"/music/one & two's.mp3", u"/music/\"three\".mp3"};
    tree.AppendProgram(std::move(p2));
}

QByteArray Golden()
{
    // The expected output is a file kept in the source tree, so a change to the writer shows up as
    // a byte difference against it.
    return ReadBytes(QStringLiteral(VEXALO_SOURCE_DIR "/tests/program/data/golden.qnprj"));
}

struct FileFixture : ::testing::Test {
    // dir must be declared before tree, because members are built in declaration order and tree's
    // initialiser reads dir.
    TempProgramFolder dir;
    ProgramTree tree{dir.Folder()};
};

// A minimal project around the given program body.
QByteArray Project(const char* programs)
{
    // Wraps the given program XML in the XML declaration, an LED root of 256 by 256 and a Programs
    // element, with CR LF line ends.
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<LED Width=\"256\" Height=\"256\">\r\n<Programs>\r\n") +
        programs + "</Programs>\r\n</LED>\r\n";
}

// In a child process, under the usual limit of 1,024 open descriptors: loads a project whose
// table items (more than the limit) all have their contents embedded, and ends with 0 when the
// load placed every one of them in UserData.
[[noreturn]] void LoadManyContentsUnderTheDescriptorLimit(const TempProgramFolder& dir)
{
    // 1,100 items exceed the soft limit of 1,024 set below, so a load that held one descriptor
    // open per content would run out.
    constexpr int kItems = 1100;
    rlimit rl{};
    getrlimit(RLIMIT_NOFILE, &rl);
    // Only the soft limit is lowered, and never above the hard limit. Each failing step exits with
    // its own code, so the parent, which expects 0, shows which step broke.
    rl.rlim_cur = std::min<rlim_t>(1024, rl.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &rl) != 0)
        std::_Exit(2);
    QByteArray items;
    for (int i = 0; i < kItems; ++i)
        items += "<File FileType=\"6\">UU5HIQ==</File>";
    const QString path = dir.Path(QStringLiteral("many.qnprj"));
    if (!WriteBytes(
            path,
            Project("<Program><Musics/><Area ID=\"1\" Type=\"6\"><GridArea>" + items + "</GridArea></Area></Program>")))
        std::_Exit(3);
    ProgramTree tree(dir.Folder());
    if (!LoadProject(tree, path))
        std::_Exit(4);
    const QStringList placed = QDir(dir.Path(QStringLiteral("UserData"))).entryList({QStringLiteral("*.qng")});
    // std::_Exit ends the child at once, without destructors or atexit handlers, so only the exit
    // code reaches the death test.
    std::_Exit(placed.size() == kItems ? 0 : 5);
}

} // namespace

TEST_F(FileFixture, SaveWritesTheGoldenFileByteForByte)
{
    BuildGoldenTree(tree);
    const QString path = dir.Path(QStringLiteral("golden.qnprj"));
    ASSERT_TRUE(SaveProject(tree, path));
    const QByteArray written = ReadBytes(path);
    EXPECT_EQ(written.toStdString(), Golden().toStdString());
    // The save must not start with a UTF-8 byte order mark, although the load accepts one (the
    // "BOM" case below).
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
}

TEST_F(FileFixture, GoldenFileLoadsAndSavesIdentically)
{
    const QString path = dir.Path(QStringLiteral("in.qnprj"));
    // The table content, kGuid6, is not written beforehand, so it can only come from the golden
    // file itself, as checked after the load.
    WriteBytes(path, Golden());
    // A project file takes its text contents from UserData as they are.
    WriteBytes(tree.Folder().ContentPath(kGuid1, "txt"),
               QByteArray("\xFF\xFE"
                          "a\0b\0c\0",
                          8));
    WriteBytes(tree.Folder().ContentPath(kGuid2, "rtf"), QByteArray("{\\rtf1 x}"));
    ASSERT_TRUE(LoadProject(tree, path));
    ASSERT_EQ(tree.ProgramCount(), 2);
    const TreeNode* p1 = tree.ProgramAt(0);
    ASSERT_EQ(p1->Children().size(), 7u);
    EXPECT_EQ(p1->Children()[0]->Area()->SingleLineItems()->at(0).StepPixel, 2.0f);
    EXPECT_EQ(p1->Children()[2]->Area()->FileItems()->at(0).FileName, u"/media/clip.mp4");
    EXPECT_EQ(p1->Children()[6]->Area()->Time()->nSecond, 5);
    EXPECT_EQ(p1->Children()[0]->Area()->Name, u"Text <&>\"\t\U0001F600");
    // The 0.5 step reads back as 0.0, and the .xyz file item reads back with FileType -1.
    EXPECT_EQ(p1->Children()[0]->Area()->SingleLineItems()->at(1).StepPixel, 0.0f);
    EXPECT_EQ(p1->Children()[2]->Area()->FileItems()->at(1).FileName, u"/media/a&b <c> \U0001F600.xyz");
    EXPECT_EQ(p1->Children()[2]->Area()->FileItems()->at(1).FileType, -1);
    EXPECT_EQ(p1->Children()[4]->Area()->Mirror()->Left, -20);
    EXPECT_EQ(tree.ProgramAt(1)->Program()->Musics.at(0), u"/music/one & two's.mp3");
    EXPECT_EQ(tree.ProgramAt(1)->Program()->Musics.size(), 2u);
    // The table was unpacked from the file even for a project.
    EXPECT_EQ(ReadBytes(tree.Folder().ContentPath(kGuid6, "qng")), QByteArray("QNG!"));

    const QString again = dir.Path(QStringLiteral("again.qnprj"));
    ASSERT_TRUE(SaveProject(tree, again));
    // Saving the loaded tree reproduces the golden file, so nothing is lost or reordered between
    // load and save.
    EXPECT_EQ(ReadBytes(again).toStdString(), Golden().toStdString());
}

// The shared transition and colour-style sub-records keep each item's own values: every item of
// the golden tree gets values of its own, which survive a save and a load and save again the same.
TEST_F(FileFixture, TransitionsAndColourStylesRoundTripPerItem)
{
    BuildGoldenTree(tree);
    // k numbers the items across all areas in walk order, so every item gets distinct transition
    // values (k, k+10, k+20, 100+k, 200+k, 300+k) and, where its type has colour-style fields,
    // colours built from k.
    int k = 0;
    auto mark = [&k](auto& items) {
        for (auto& it : items) {
            ++k;
            static_cast<TransitionFields&>(it) = TransitionFields{k, k + 10, k + 20, 100 + k, 200 + k, 300 + k};
            if constexpr (std::is_base_of_v<ColourStyleFields, std::decay_t<decltype(it)>>)
                static_cast<ColourStyleFields&>(it) = ColourStyleFields{
                    k, Colour(k), Colour(k << 8), Colour(k << 16), Colour(k + 1), Colour(k + 2), Colour(k + 3)};
        }
    };
    // Passes f every item list of the first program's areas; the requires-expression drops, at
    // compile time, any content that cannot be indexed to an element with InTime.
    auto walk = [](const ProgramTree& t, auto&& f) {
        for (const auto& area : t.ProgramAt(0)->Children())
            std::visit(
                [&](auto& c) {
                    if constexpr (requires { c[0].InTime; })
                        f(c);
                },
                area->Area()->Content);
    };
    walk(tree, mark);
    ASSERT_EQ(k, 6); // two single-line items, one rich text, two files, one table

    const QString path = dir.Path(QStringLiteral("marked.qnprj"));
    ASSERT_TRUE(SaveProject(tree, path));
    const QByteArray written = ReadBytes(path);
    // The third item, the rich text (k = 3), gives transitions 3, 13, 23, 103, 203 and 303 and
    // colours 3, 3 << 8 = 768, 3 << 16 = 196608, 4, 5 and 6.
    EXPECT_TRUE(
        written.contains(R"(InStyle="3" DelayStyle="13" OutStyle="23" InTime="103" DelayTime="203" OutTime="303")"));
    EXPECT_TRUE(
        written.contains(R"(ColorStyle="3" Color1="3" Color2="768" Color3="196608" Color4="4" Color5="5" Color6="6")"));

    ProgramTree loaded{dir.Folder()};
    ASSERT_TRUE(LoadProject(loaded, path));
    std::vector<std::pair<TransitionFields, ColourStyleFields>> before, after;
    auto collect = [](auto& out) {
        return [&out](auto& items) {
            for (auto& it : items) {
                // Items without colour-style fields compare kNoColourStyle on both sides, so only
                // their transition fields can differ.
                ColourStyleFields colours = kNoColourStyle;
                if constexpr (std::is_base_of_v<ColourStyleFields, std::decay_t<decltype(it)>>)
                    colours = it;
                out.emplace_back(it, colours);
            }
        };
    };
    walk(tree, collect(before));
    walk(loaded, collect(after));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const auto& [t0, c0] = before[i];
        const auto& [t1, c1] = after[i];
        EXPECT_EQ(std::tie(t1.InStyle, t1.DelayStyle, t1.OutStyle, t1.InTime, t1.DelayTime, t1.OutTime),
                  std::tie(t0.InStyle, t0.DelayStyle, t0.OutStyle, t0.InTime, t0.DelayTime, t0.OutTime))
            << i;
        EXPECT_EQ(std::tie(c1.ColorStyle, c1.Color1, c1.Color2, c1.Color3, c1.Color4, c1.Color5, c1.Color6),
                  std::tie(c0.ColorStyle, c0.Color1, c0.Color2, c0.Color3, c0.Color4, c0.Color5, c0.Color6))
            << i;
    }
    const QString again = dir.Path(QStringLiteral("again.qnprj"));
    ASSERT_TRUE(SaveProject(loaded, again));
    // The loaded tree, saved again, must equal the first save byte for byte.
    EXPECT_EQ(ReadBytes(again).toStdString(), written.toStdString());
}

TEST_F(FileFixture, HardTextsRoundTripInBothKinds)
{
    const QString hard = QStringLiteral("a<b>&\"c'\td\U0001F600");
    // Each pass uses a fresh folder and tree, once with the project extension and once with the
    // exported one.
    for (const char* name : {"hard.qnprj", "hard.lpgm"}) {
        SCOPED_TRACE(name);
        TempProgramFolder d;
        ProgramTree t(d.Folder());
        TreeNode* p = t.AddProgram();
        // Long non-ASCII texts: 31 accented characters, a 259-character picture path, 61
        // characters plus an emoji (two UTF-16 units, so 63 after the load), 255 CJK characters,
        // and a timer text with CR LF and a tab.
        t.RenameTreeNode(p, QString(31, u'\u00e9'));
        p->Program()->Musics = {hard.toStdU16String()};
        p->Program()->BackPicture = QString(259, u'p');
        TreeNode* area = t.AddArea(p, AREA_SINGLE_LINE_TEXT);
        t.RenameTreeNode(area, QString(61, u'n') + QStringLiteral("\U0001F600"));
        area->Area()->SingleLineItems()->at(0).FontName = hard;
        area->Area()->SingleLineItems()->at(0).StepPixel = 0.5f;
        TreeNode* clock = t.AddArea(p, AREA_CLOCK);
        clock->Area()->Clock()->ShowStr = QString(255, u'\u4e2d');
        t.AddArea(p, AREA_TIME)->Area()->Time()->ShowStr = u"one\r\ntwo\tthree";

        const QString first = d.Path(QString::fromLatin1(name));
        ASSERT_TRUE(SaveProject(t, first));
        ProgramTree loaded(d.Folder());
        ASSERT_TRUE(LoadProject(loaded, first));
        EXPECT_EQ(loaded.ProgramAt(0)->Program()->Musics.at(0), hard.toStdU16String());
        EXPECT_EQ(loaded.ProgramAt(0)->Children()[0]->Area()->Name.size(), 63u);
        EXPECT_EQ(loaded.ProgramAt(0)->Children()[0]->Area()->SingleLineItems()->at(0).StepPixel, 0.0f);
        // The font name reads back as the first 31 characters of hard, which is all 12 of its
        // UTF-16 units.
        EXPECT_EQ(loaded.ProgramAt(0)->Children()[0]->Area()->SingleLineItems()->at(0).FontName, hard.left(31));
        EXPECT_EQ(loaded.ProgramAt(0)->Children()[2]->Area()->Time()->ShowStr, u"one\r\ntwo\tthree");
        const QString second = d.Path(QStringLiteral("second-") + QString::fromLatin1(name));
        ASSERT_TRUE(SaveProject(loaded, second));
        // A save of the reloaded tree matches the first file exactly, for both kinds.
        EXPECT_EQ(ReadBytes(first).toStdString(), ReadBytes(second).toStdString());
    }
}

TEST_F(FileFixture, ControlCharactersNeverReachTheFile)
{
    // Control characters 0x01, 0x1F and 0x02 cannot appear in an XML 1.0 document, so they are
    // dropped from names and music paths and the rest of each text is kept.
    TreeNode* p = tree.AddProgram();
    tree.RenameTreeNode(p,
                        QStringLiteral("a\x01"
                                       "b\x1f"
                                       "c"));
    p->Program()->Musics = {u"m\x02usic"};
    const QString path = dir.Path(QStringLiteral("ctl.qnprj"));
    ASSERT_TRUE(SaveProject(tree, path));
    ProgramTree loaded(dir.Folder());
    ASSERT_TRUE(LoadProject(loaded, path));
    EXPECT_EQ(loaded.ProgramAt(0)->Program()->Name, u"abc");
    EXPECT_EQ(loaded.ProgramAt(0)->Program()->Musics.at(0), u"music");
}

TEST_F(FileFixture, EmbeddedTextIsTwelveBase64Characters)
{
    BuildGoldenTree(tree);
    // WriteProgramFile builds the document in memory. The 8-byte text content (the UTF-16
    // little-endian byte order mark and three characters) becomes ceil(8 / 3) × 4 = 12 Base64
    // characters.
    const QByteArray doc = WriteProgramFile(tree);
    EXPECT_TRUE(doc.contains(">//5hAGIAYwA=</File>"));
}

// The table of malformed files: whether the load is accepted, and the programs and the areas
// of the first program it then gives.
TEST(ProgramFileMalformed, RefusesOrReadsAsExpected)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
        int programs;
        int areas;
    };
    // A well-formed clock area, reused by the cases that need one.
    const QByteArray area = "<Area ID=\"1\" Type=\"4\"><ClockArea /></Area>";
    // Nested entities: a is 10 characters, b is eight a's (80) and c is eight b's (640). The load
    // is accepted, but the name must stay under 32 characters, so c is never expanded in full.
    const QByteArray bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE LED [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><LED><Programs><Program "
        "Name=\"&c;\"><Musics/></Program></Programs></LED>";
    // Areas placed before Musics are not read, an area of unknown type 9 is still kept, and a
    // leading UTF-8 byte order mark is accepted. Invalid UTF-8, a missing Musics or a missing
    // content element refuses the whole load.
    const std::vector<Case> cases = {
        {"empty", "", false, 0, 0},
        {"not XML", "hello", false, 0, 0},
        {"truncated", Project("<Program><Musics/>").left(60), false, 0, 0},
        {"no LED", "<?xml version=\"1.0\"?><Other/>", false, 0, 0},
        {"no Programs", "<LED/>", false, 0, 0},
        {"no Musics", Project("<Program Name=\"a\"/><Program/>"), false, 0, 0},
        {"missing content element", Project("<Program><Musics/><Area Type=\"1\"/></Program>"), false, 0, 0},
        {"areas before Musics", Project("<Program>" + area + "<Musics/></Program>"), true, 1, 0},
        {"unknown type", Project("<Program><Musics/><Area Type=\"9\"/></Program>"), true, 1, 1},
        {"area", Project("<Program><Musics/>" + area + "</Program>"), true, 1, 1},
        {"BOM", "\xEF\xBB\xBF" + Project("<Program><Musics/></Program>"), true, 1, 0},
        {"invalid UTF-8", Project("<Program Name=\"\xC3\x28\"><Musics/></Program>"), false, 0, 0},
        {"entity bomb", bomb, true, 1, 0},
        {"empty project", Project(""), true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder dir;
        ProgramTree tree(dir.Folder());
        // Loaded programs are appended after this one, so the count is 1 + programs and the first
        // loaded program is ProgramAt(1).
        tree.AddProgram(); // a failed load must leave this alone
        QString error;
        EXPECT_EQ(LoadProjectFromBytes(tree, c.bytes, ProgramFileKind::Project, QDateTime(), &error), c.ok);
        EXPECT_EQ(tree.ProgramCount(), 1 + c.programs);
        if (c.ok && c.programs > 0) {
            EXPECT_EQ(int(tree.ProgramAt(1)->Children().size()), c.areas);
        }
        // Every refusal must come with a reason.
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
        }
        if (std::string(c.name) == "entity bomb") {
            EXPECT_LT(tree.ProgramAt(1)->Program()->Name.size(), 32u);
        }
    }
}

TEST(ProgramFileMalformed, NumberForms)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // Leading white space and a sign are taken and trailing text ends the number. Text that is not
    // a number gives 0, and so does a sign followed by a space. Values out of range saturate at
    // INT32_MAX or INT32_MIN.
    const Case cases[] = {{"", 0},
                          {"abc", 0},
                          {" 12", 12},
                          {"-5", -5},
                          {"+7", 7},
                          {"12x", 12},
                          {"99999999999", INT32_MAX},
                          {"-99999999999", INT32_MIN},
                          {"\t\n 3", 3},
                          {"- 3", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseIntAttribute(c.text), c.value);
    }
}

TEST_F(FileFixture, ValuesOutOfRangeAreMended)
{
    // Each attribute below is out of range or inconsistent; the load accepts the file and mends
    // the values instead of refusing it.
    const QByteArray doc =
        Project("<Program StopType=\"7\" PlayTime=\"-3\"><Musics/>"
                "<Area ID=\"0\" Type=\"1\" Left=\"50\" Right=\"10\" Top=\"99999999999\" Bottom=\"0\" "
                "BorderWidth=\"13\" BackMode=\"125\""
                " AlphaValue=\"300\" ParticlePicIndex=\"-1\"><SingleLineTextArea>"
                "<File FileType=\"2\" Guid=\"x\" InStyle=\"62\" OutStyle=\"-1\" WordStyle=\"7\" ColorStyle=\"34\" "
                "RotateValue=\"4\""
                " FontSize=\"-5\" StepPixel=\"10\" IsLeftMove=\"3\" PageCount=\"-4\"/></SingleLineTextArea></Area>"
                "<Area ID=\"0\" Type=\"4\"><ClockArea/></Area><Area ID=\"2\" Type=\"4\"><ClockArea/></Area></Program>");
    ASSERT_TRUE(LoadProjectFromBytes(tree, doc, ProgramFileKind::Project));
    const TreeNode* p = tree.ProgramAt(0);
    EXPECT_EQ(p->Program()->StopType, 0);
    EXPECT_EQ(p->Program()->PlayTime, 0);
    const AreaRecord& a = *p->Children()[0]->Area();
    // A Right below Left is raised to Left, 50. A Top of 99999999999 is clamped to 65536, and a
    // Bottom of 0 is raised to that Top.
    EXPECT_EQ(a.Right, 50);
    EXPECT_EQ(a.Top, 65536);
    EXPECT_EQ(a.Bottom, 65536);
    EXPECT_EQ(a.BorderWidth, 0);
    EXPECT_EQ(a.BackMode, 0);
    // An AlphaValue of 300 is clamped to 100, and a negative ParticlePicIndex becomes 0.
    EXPECT_EQ(a.AlphaValue, 100);
    EXPECT_EQ(a.ParticlePicIndex, 0);
    const SingleLineTextItem& it = a.SingleLineItems()->at(0);
    // The item's Guid "x" is replaced by a valid one, and its other out-of-range fields take the
    // values below.
    EXPECT_EQ(it.FileType, 5);
    EXPECT_TRUE(IsGuidText(it.Guid.str()));
    EXPECT_EQ(it.InStyle, 0);
    EXPECT_EQ(it.OutStyle, 0);
    EXPECT_EQ(it.WordStyle, 0);
    EXPECT_EQ(it.ColorStyle, 0);
    EXPECT_EQ(it.RotateValue, 0);
    EXPECT_EQ(it.FontSize, 12);
    EXPECT_EQ(it.StepPixel, 1.0f);
    EXPECT_EQ(it.IsLeftMove, 0);
    EXPECT_EQ(it.PageCount, 0);
    // IDs of 0 are numbered after the largest ID of the program.
    EXPECT_EQ(a.ID, 3);
    EXPECT_EQ(p->Children()[1]->Area()->ID, 4);
    // The area given ID 2 keeps it, and the two zero IDs become 3 and 4 in document order.
    EXPECT_EQ(p->Children()[2]->Area()->ID, 2);
}

TEST_F(FileFixture, PropertyChildrenAndDuplicateAttributes)
{
    const QByteArray doc = Project(
        "<Program><Musics/><Area ID=\"1\" ID=\"2\" Type=\"4\"><ClockArea>"
        "<ClockProperty ShowType=\"1\" HourMarkWidth=\"9\"/><ClockProperty SwfClockIndex=\"3\"/></ClockArea></Area>"
        "<Area Type=\"7\"><TimeArea/></Area></Program>");
    ASSERT_TRUE(LoadProjectFromBytes(tree, doc, ProgramFileKind::Project));
    const AreaRecord& a = *tree.ProgramAt(0)->Children()[0]->Area();
    // The duplicated ID keeps its first value, 1. Of the two ClockProperty children only the
    // second is read, so ShowType and HourMarkWidth from the first stay 0.
    EXPECT_EQ(a.ID, 1);
    EXPECT_EQ(a.Clock()->ShowType, 0);
    EXPECT_EQ(a.Clock()->HourMarkWidth, 0);
    EXPECT_EQ(a.Clock()->SwfClockIndex, 3);
    EXPECT_EQ(a.Clock()->ShowStrFont_FontName, u"");
    const TimeRecord& t = *tree.ProgramAt(0)->Children()[1]->Area()->Time();
    // A TimeArea without a property child leaves those fields of its record at 0.
    EXPECT_EQ(t.IsShowDay, 0);
    EXPECT_EQ(t.ShowStrFont_FontSize, 0);
}

TEST_F(FileFixture, ExportedFileUnpacksContentsWithoutWipingOrOverwriting)
{
    BuildGoldenTree(tree);
    const QString path = dir.Path(QStringLiteral("out.LPGM"));
    // An upper-case .LPGM extension is still recognised as exported.
    EXPECT_EQ(ProgramFileKindOf(path), ProgramFileKind::Exported);
    ASSERT_TRUE(SaveProject(tree, path));

    // Another computer: nothing in UserData yet.
    TempProgramFolder other;
    ProgramTree imported(other.Folder());
    QFile::copy(path, other.Path(QStringLiteral("in.lpgm")));
    // A stale pak file for kGuid1 in the new folder is gone after the import, which writes the
    // text and rich text contents there.
    WriteBytes(imported.Folder().PakPath(kGuid1), "stale");
    ASSERT_TRUE(LoadProject(imported, other.Path(QStringLiteral("in.lpgm"))));
    EXPECT_EQ(ReadBytes(imported.Folder().ContentPath(kGuid1, "txt")),
              QByteArray("\xFF\xFE"
                         "a\0b\0c\0",
                         8));
    EXPECT_EQ(ReadBytes(imported.Folder().ContentPath(kGuid2, "rtf")), QByteArray("{\\rtf1 x}"));
    EXPECT_FALSE(QFile::exists(imported.Folder().PakPath(kGuid1)));

    // A second computer where another item already owns the Guid's file: the import takes a new Guid.
    TempProgramFolder third;
    ProgramTree clash(third.Folder());
    // kGuid1's text file already holds other content, so the imported item takes a new Guid and
    // its content goes to that Guid's file, while the existing file is left as it was.
    WriteBytes(clash.Folder().ContentPath(kGuid1, "txt"), "someone else's");
    ASSERT_TRUE(LoadProjectFromBytes(clash, ReadBytes(path), ProgramFileKind::Exported));
    const SingleLineTextItem& item = clash.ProgramAt(0)->Children()[0]->Area()->SingleLineItems()->at(0);
    EXPECT_NE(item.Guid.q(), kGuid1);
    EXPECT_EQ(ReadBytes(clash.Folder().ContentPath(kGuid1, "txt")), QByteArray("someone else's"));
    EXPECT_EQ(ReadBytes(clash.Folder().ContentPath(item.Guid.q(), "txt")),
              QByteArray("\xFF\xFE"
                         "a\0b\0c\0",
                         8));
}

TEST_F(FileFixture, EmptyOrInvalidEmbeddedContentKeepsTheFile)
{
    // An empty text, text that is not Base64 and a three-character text each leave the existing
    // file for kGuid1 as it was.
    for (const char* text : {"", "!!!!", "abc"}) {
        SCOPED_TRACE(text);
        WriteBytes(tree.Folder().ContentPath(kGuid1, "txt"), "keep");
        const QByteArray doc =
            Project(QByteArray("<Program><Musics/><Area Type=\"1\"><SingleLineTextArea><File Guid=\"") +
                    kGuid1.toLatin1() + "\">" + text + "</File></SingleLineTextArea></Area></Program>");
        // The tree is cleared so each pass loads into an empty tree.
        tree.ClearProgramTree();
        ASSERT_TRUE(LoadProjectFromBytes(tree, doc, ProgramFileKind::Exported));
        EXPECT_EQ(ReadBytes(tree.Folder().ContentPath(kGuid1, "txt")), QByteArray("keep"));
    }
}

TEST_F(FileFixture, HostileGuidsAreReplaced)
{
    // Path traversal, an absolute path, a Guid one digit short, one with a slash for a dash, and
    // one valid Guid, all loaded as exported items with the same embedded content.
    const char* guids[] = {"../../etc/passwd",
                           "..",
                           "/tmp/x",
                           "11111111-1111-1111-1111-11111111111",
                           "11111111/1111-1111-1111-111111111111",
                           "11111111-1111-1111-1111-111111111111"};
    QByteArray files;
    for (const char* g : guids)
        files += QByteArray("<File Guid=\"") + g + "\">YWJj</File>";
    const QByteArray doc =
        Project("<Program><Musics/><Area Type=\"6\"><GridArea>" + files + "</GridArea></Area></Program>");
    ASSERT_TRUE(LoadProjectFromBytes(tree, doc, ProgramFileKind::Exported));
    const auto& items = *tree.ProgramAt(0)->Children()[0]->Area()->GridItems();
    ASSERT_EQ(items.size(), 6u);
    std::set<std::u16string> seen;
    // Every item ends with a valid, distinct Guid whose .qng file holds the content. The valid
    // Guid is kept as given, and UserData holds exactly six files, so nothing was written through
    // a hostile path.
    for (const GridItem& it : items) {
        EXPECT_TRUE(IsGuidText(it.Guid.str()));
        EXPECT_TRUE(seen.insert(it.Guid.str()).second);
        EXPECT_EQ(ReadBytes(tree.Folder().ContentPath(it.Guid.q(), "qng")), QByteArray("abc"));
    }
    EXPECT_EQ(items.back().Guid.q(), QStringLiteral("11111111-1111-1111-1111-111111111111"));
    EXPECT_EQ(QDir(tree.Folder().UserDataDir()).entryList(QDir::Files).size(), 6);
}

TEST_F(FileFixture, ProjectLoadRestoresOnlyMissingTextFiles)
{
    BuildGoldenTree(tree);
    const QString path = dir.Path(QStringLiteral("p.qnprj"));
    ASSERT_TRUE(SaveProject(tree, path));
    // The rich text was edited after the save; the text file is gone.
    WriteBytes(tree.Folder().ContentPath(kGuid2, "rtf"), "{\\rtf1 edited}");
    // The text file is removed after the save, so only the project file still holds its content.
    QFile::remove(tree.Folder().ContentPath(kGuid1, "txt"));
    ProgramTree loaded(dir.Folder());
    ASSERT_TRUE(LoadProject(loaded, path));
    // The edited rich text is kept, and the missing text file is restored from the embedded
    // content.
    EXPECT_EQ(ReadBytes(tree.Folder().ContentPath(kGuid2, "rtf")), QByteArray("{\\rtf1 edited}"));
    EXPECT_EQ(ReadBytes(tree.Folder().ContentPath(kGuid1, "txt")),
              QByteArray("\xFF\xFE"
                         "a\0b\0c\0",
                         8));
    // So the next save still carries it.
    EXPECT_TRUE(WriteProgramFile(loaded).contains(">//5hAGIAYwA=</File>"));
}

TEST_F(FileFixture, ProjectLoadKeepsANewerTableFile)
{
    BuildGoldenTree(tree);
    const QString path = dir.Path(QStringLiteral("p.qnprj"));
    ASSERT_TRUE(SaveProject(tree, path));
    // The table file's modification time is set 60 seconds after the project's, so the load treats
    // it as newer and keeps it instead of unpacking the saved table.
    const QDateTime saved = QFileInfo(path).lastModified();
    // The table editor wrote the file after the project was saved.
    WriteBytes(tree.Folder().ContentPath(kGuid6, "qng"), "edited later");
    QFile f(tree.Folder().ContentPath(kGuid6, "qng"));
    f.open(QIODevice::ReadWrite);
    f.setFileTime(saved.addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    ProgramTree loaded(dir.Folder());
    ASSERT_TRUE(LoadProject(loaded, path));
    EXPECT_EQ(ReadBytes(tree.Folder().ContentPath(kGuid6, "qng")), QByteArray("edited later"));
}

TEST_F(FileFixture, FailedSaveKeepsTheOldFile)
{
    tree.AddProgram();
    const QString sub = dir.Path(QStringLiteral("locked"));
    QDir().mkpath(sub);
    const QString path = sub + QStringLiteral("/p.qnprj");
    WriteBytes(path, "old");
    // 0500 leaves the folder readable but not writable for its owner; the save is expected to fail
    // only when access confirms that.
    chmod(sub.toLocal8Bit().constData(), 0500);
    const bool writable = access(sub.toLocal8Bit().constData(), W_OK) == 0; // root writes anyway
    if (!writable) {
        EXPECT_FALSE(SaveProject(tree, path));
    }
    // Write permission is given back before the old file is read.
    chmod(sub.toLocal8Bit().constData(), 0700);
    EXPECT_EQ(ReadBytes(path), QByteArray("old"));
    // A path whose folders do not exist cannot be saved.
    EXPECT_FALSE(SaveProject(tree, dir.Path(QStringLiteral("missing/folder/p.qnprj"))));
    // A target that cannot be replaced (a folder with files in it) stays as it was.
    const QString folder = dir.Path(QStringLiteral("taken.qnprj"));
    QDir().mkpath(folder);
    WriteBytes(folder + QStringLiteral("/inside"), "x");
    EXPECT_FALSE(SaveProject(tree, folder));
    EXPECT_EQ(ReadBytes(folder + QStringLiteral("/inside")), QByteArray("x"));
}

TEST_F(FileFixture, RefusedFileIsKeptAsideBeforeItIsReplaced)
{
    const QString path = dir.Path(QStringLiteral("broken.qnprj"));
    WriteBytes(path, "<LED><Programs><Program>");
    // The refused file stays on disk. The next save to that path first keeps it as path +
    // ".refused", then writes a project that loads.
    EXPECT_FALSE(LoadProject(tree, path));
    tree.AddProgram();
    ASSERT_TRUE(SaveProject(tree, path));
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".refused")), QByteArray("<LED><Programs><Program>"));
    ProgramTree reread(dir.Folder());
    EXPECT_TRUE(LoadProject(reread, path));
}

// A load that cannot put the embedded contents into UserData is refused whole, and the project
// file, which still holds those contents, is never saved over.
TEST_F(FileFixture, LoadThatCannotWriteItsContentsIsRefusedAndTheFileKept)
{
    const QString path = dir.Path(QStringLiteral("p.qnprj"));
    ASSERT_TRUE(WriteBytes(path, Golden()));
    // UserData cannot be written even by root: a plain file stands where the folder should be.
    ASSERT_TRUE(QDir(dir.Path(QStringLiteral("UserData"))).removeRecursively());
    ASSERT_TRUE(WriteBytes(dir.Path(QStringLiteral("UserData")), "not a folder"));
    ProgramTree loaded(ProgramFolder(dir.Root()));
    QString error;
    // The load is refused whole: the error names UserData and no program is added.
    EXPECT_FALSE(LoadProject(loaded, path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("UserData"))) << error.toStdString();
    EXPECT_EQ(loaded.ProgramCount(), 0);
    loaded.AddProgram();
    // A save over the file whose contents could not be unpacked is refused. It leaves the golden
    // bytes in place and creates no p.qnprj.* file beside it.
    EXPECT_FALSE(SaveProject(loaded, path));
    EXPECT_EQ(ReadBytes(path), Golden());
    EXPECT_TRUE(QDir(dir.Root()).entryList({QStringLiteral("p.qnprj.*")}, QDir::Files).isEmpty());
    // Another file is saved as usual; once UserData can be written the project loads whole.
    EXPECT_TRUE(SaveProject(loaded, dir.Path(QStringLiteral("other.qnprj"))));
    // Once the plain file is removed, the same project loads and unpacks its text content.
    ASSERT_TRUE(QFile::remove(dir.Path(QStringLiteral("UserData"))));
    ProgramTree again(dir.Folder());
    ASSERT_TRUE(LoadProject(again, path));
    EXPECT_EQ(ReadBytes(dir.Folder().ContentPath(QStringLiteral("11111111-1111-1111-1111-111111111111"), "txt")),
              QByteArray("\xFF\xFE"
                         "a\0b\0c\0",
                         8));
    // No temporary file is left behind.
    for (const QString& f : QDir(dir.Path(QStringLiteral("UserData"))).entryList(QDir::Files))
        EXPECT_TRUE(f.endsWith(QLatin1String(".txt")) || f.endsWith(QLatin1String(".rtf")) ||
                    f.endsWith(QLatin1String(".qng")))
            << f.toStdString();
}

TEST_F(FileFixture, LoadOfMoreContentsThanOpenDescriptorsAllowed)
{
    // The threadsafe style runs the child by re-executing the test binary, so the lowered
    // descriptor limit and the loaded tree stay in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LoadManyContentsUnderTheDescriptorLimit(dir), ::testing::ExitedWithCode(0), "");
}

// A project file of millions of empty elements (32 MB of <a/>, whose tree would take 512 MB, and
// about 9 GB at the file size limit) is refused before it is parsed, within a bounded address
// space, and the tree stays as it was. A project of one table item whose content is 48 MB, the
// largest a file holds besides its records, still loads.
TEST_F(FileFixture, ProjectOfMillionsOfElementsIsRefusedInBoundedMemory)
{
    const QString hostile = dir.Path(QStringLiteral("elements.qnprj"));
    // 8 << 20 copies of the 4-byte <a/> make 32 MiB of elements.
    ASSERT_TRUE(WriteBytes(hostile, Project(QByteArray("<a/>").repeated(8 << 20).constData())));
    // The refusal must stay within 256 MiB more address space than is already in use, give the
    // element-count error and add no program.
    EXPECT_TRUE(test::HoldsWithin(test::AddressSpaceInUse() + (256ULL << 20), [&] {
        QString error;
        return !LoadProject(tree, hostile, &error) &&
            error == QStringLiteral("the file holds more elements than any project needs") && tree.ProgramCount() == 0;
    }));

    // 8 bytes repeated 6 << 20 times make 48 MiB of table content, embedded as 64 MiB of Base64.
    const QByteArray table = QByteArray("QNG!\x01\x02\xfe\xff").repeated(6 << 20);
    const QString path = dir.Path(QStringLiteral("table.qnprj"));
    ASSERT_TRUE(
        WriteBytes(path,
                   Project(("<Program><Musics/><Area ID=\"1\" Type=\"6\"><GridArea><File FileType=\"6\" Guid=\"" +
                            kGuid6.toLatin1() + "\">" + table.toBase64() + "</File></GridArea></Area></Program>")
                               .constData())));
    ASSERT_TRUE(LoadProject(tree, path));
    ASSERT_EQ(tree.ProgramCount(), 1);
    // The content unpacked into UserData must equal the 48 MiB byte for byte.
    EXPECT_TRUE(ReadBytes(tree.Folder().ContentPath(kGuid6, "qng")) == table);
}

// Devices and FIFOs behind the paths of a project, its tables and its contents are refused at
// once; a save leaves such a content out and still writes the project.
TEST_F(FileFixture, NoRegularFilesBehindProjectPathsAreRefusedAtOnce)
{
    const QString fifo = dir.Path(QStringLiteral("fifo.qnprj"));
    // A FIFO, a symlink to /dev/zero and /dev/zero itself: each load fails at once with an error
    // and an empty tree, and ReadTableFile reports Missing for the same path.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.Path(QStringLiteral("zero.qnprj"));
    ASSERT_EQ(symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    for (const QString& path : {fifo, zero, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        ProgramTree loaded(dir.Folder());
        QString error;
        EXPECT_FALSE(LoadProject(loaded, path, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(loaded.ProgramCount(), 0);
        TableFile table;
        EXPECT_EQ(ReadTableFile(path, table), TableReadStatus::Missing);
    }

    BuildGoldenTree(tree);
    const QString text = tree.Folder().ContentPath(kGuid1, "txt");
    const QString grid = tree.Folder().ContentPath(kGuid6, "qng");
    ASSERT_TRUE(QFile::remove(text));
    // The text content becomes a symlink to /dev/zero and the table content a FIFO, leaving the
    // rich text as the only regular content file.
    ASSERT_EQ(symlink("/dev/zero", QFile::encodeName(text).constData()), 0);
    ASSERT_TRUE(QFile::remove(grid));
    ASSERT_EQ(mkfifo(QFile::encodeName(grid).constData(), 0600), 0);
    // A copy of the program takes a copy of the rich text only.
    const QDir userData(dir.Path(QStringLiteral("UserData")));
    const QStringList kinds = {QStringLiteral("*.txt"), QStringLiteral("*.qng"), QStringLiteral("*.rtf")};
    // Pasting a copy of the program duplicates only the rich text: the two special entries stay
    // the only .txt and .qng entries, while two .rtf files now exist.
    tree.CopyTreeNode(tree.Root().Children().front().get());
    ASSERT_NE(tree.PasteTreeNode(&tree.Root()), nullptr);
    EXPECT_EQ(userData.entryList({kinds[0], kinds[1]}, QDir::AllEntries | QDir::System).size(), 2);
    EXPECT_EQ(userData.entryList({kinds[2]}, QDir::Files).size(), 2);
    const QString path = dir.Path(QStringLiteral("p.qnprj"));
    ASSERT_TRUE(SaveProject(tree, path));
    const QByteArray saved = ReadBytes(path);
    // The save still writes the item with its Guid but embeds neither the text nor the table
    // content it held before.
    EXPECT_TRUE(saved.contains("Guid=\"11111111-1111-1111-1111-111111111111\""));
    EXPECT_FALSE(saved.contains("UU5HIQ==")) << "the table's earlier content";
    EXPECT_FALSE(saved.contains("//5hAGIAYwA=")) << "the text's earlier content";
}
