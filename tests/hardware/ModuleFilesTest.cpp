// Module files (.mzxx) and wiring files (.zx): their exact bytes, round trips, the lengths a
// reader must refuse, and loading them into the live set-up (only the module bytes change, the
// card data width and height follow the layout).
#include "hardware/CardLayoutModel.h"
#include "hardware/DeviceGlobals.h"
#include "hardware/FirmwareImage.h"
#include "hardware/HardwareGlobals.h"
#include "hardware/LibraryFiles.h"
#include "hardware/ModuleInfoFile.h"
#include "hardware/ModuleLibrary.h"
#include "hardware/ScreenParamFile.h"
#include "hardware/WiringFile.h"
#include "hardware/WiringLibrary.h"
#include "platform/ini/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "tests/support/AppBootstrap.h"
#include "tests/support/state/ProcessState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace sp = vx::sp;

namespace {

// Turns a list of ints into bytes, keeping the low eight bits of each, so expected file bytes can
// be written as plain literals such as 0xEA or 'P'.
std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(uint8_t(b));
    return v;
}

// Fills every byte of the block with i * 7 + seed, modulo 256, so blocks from seeds that differ
// modulo 256 differ at every offset and a copied, cleared or untouched byte can be told apart; for
// seed 1, offset 10 holds 71.
ScreenParams Patterned(int seed)
{
    ScreenParams p;
    for (std::size_t i = 0; i < sizeof p.bytes; ++i)
        p.bytes[i] = uint8_t(i * 7 + std::size_t(seed));
    return p;
}

// The same idea for a wiring table of kWiringTableSize bytes with step 13, so table bytes read
// from a file differ from the 0x33 fill the live table is given.
std::vector<uint8_t> Table(int seed)
{
    std::vector<uint8_t> t(kWiringTableSize);
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = uint8_t(i * 13 + std::size_t(seed));
    return t;
}

// True only when the file opens for writing and the whole vector goes out in one write; the QFile
// destructor closes the file before the path is read back.
bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace

TEST(ModuleInfoFileTest, GoldenBytesAndRoundTripOfBothLayouts)
{
    const ScreenParams block = Patterned(1);
    const std::vector<uint8_t> table = Table(2);
    const std::u16string description = u"P10^X1^32*16^HUB75^^说明";
    const std::vector<uint8_t> bytes = vx::SerializeModuleInfoFile(block, table.data(), table.size(), description);

    // The fixed part is 4 signature bytes, the 260-byte block, the 8192-byte table and a 4-byte
    // length, 8460 in all; the 22 UTF-16 units of this description add 44 bytes, giving 8504.
    ASSERT_EQ(bytes.size(), 8460u + 2 * description.size());
    // The signature is stored low byte first, the same four bytes the preset test writes from
    // 0xEA123456.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), Bytes({0x56, 0x34, 0x12, 0xEA}));
    EXPECT_EQ(std::memcmp(bytes.data() + 4, block.bytes, 260), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 264, table.data(), 8192), 0);
    // The length is a little-endian count of bytes, not of characters: 44 here, which fits in the
    // low byte.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8456, bytes.begin() + 8460),
              Bytes({int(2 * description.size()), 0, 0, 0}));
    // UTF-16LE, no terminator: 'P' then the last character U+660E.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8460, bytes.begin() + 8462), Bytes({'P', 0}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 2, bytes.end()), Bytes({0x0E, 0x66}));

    vx::ModuleInfoFileData read;
    ASSERT_EQ(vx::ParseModuleInfoFile(bytes.data(), bytes.size(), read), vx::ModuleFileStatus::Ok);
    // A file that carries the full 8192-byte table is reported as the current layout.
    EXPECT_FALSE(read.oldLayout);
    EXPECT_EQ(std::memcmp(read.params.bytes, block.bytes, 260), 0);
    EXPECT_EQ(read.table, table);
    EXPECT_EQ(read.description, description);
    // The description splits on '^', so its five carets give six fields, one of them empty.
    EXPECT_EQ(vx::SplitModuleDescription(QString::fromStdU16String(read.description)).size(), 6);

    // The earlier layout: a 4096-byte table, the length at 4360 and the text at 4364.
    std::vector<uint8_t> old(bytes.begin(), bytes.begin() + 264 + 4096);
    // The earlier layout keeps the signature, the block and only the first 4096 table bytes of the
    // file above, then a length of 4 and two UTF-16 units.
    const uint8_t text[] = {'a', 0, '^', 0};
    old.insert(old.end(), {4, 0, 0, 0});
    old.insert(old.end(), text, text + 4);
    // 4 + 260 + 4096 + 4 for the length + 4 for the text = 4368.
    ASSERT_EQ(old.size(), 4368u);
    ASSERT_EQ(vx::ParseModuleInfoFile(old.data(), old.size(), read), vx::ModuleFileStatus::Ok);
    EXPECT_TRUE(read.oldLayout);
    EXPECT_EQ(read.description, u"a^");
    EXPECT_EQ(std::memcmp(read.table.data(), table.data(), 4096), 0);
    // Reading the earlier layout fills the table's upper half with 0xFF, so all 4096 upper bytes
    // must be 0xFF.
    EXPECT_EQ(std::count(read.table.begin() + 4096, read.table.end(), 0xFF), 4096);
}

TEST(ModuleInfoFileTest, LengthsOfNeitherLayoutAreRefused)
{
    // A valid current-layout file to cut or pad; every case long enough to hold them keeps its
    // signature and block.
    const std::vector<uint8_t> good = vx::SerializeModuleInfoFile(Patterned(3), nullptr, 0, u"abc");
    // Takes the first size bytes of the valid file, pads with zeros past its end, and writes a
    // 32-bit length at lengthAt when it fits; a lengthAt of 0 writes none, so the short cases keep
    // whatever bytes the valid file had there.
    auto withLength = [&](std::size_t size, std::size_t lengthAt, uint32_t length) {
        std::vector<uint8_t> v(good.begin(), good.begin() + std::ptrdiff_t(std::min(size, good.size())));
        v.resize(size, 0);
        if (lengthAt > 0 && lengthAt + 4 <= size)
            vx::StoreU32(v.data() + lengthAt, length);
        return v;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        vx::ModuleFileStatus status;
    };
    // Fewer than 4 bytes is a bad signature, while a right signature with a cut block or table is
    // corrupt; the length must bring the file exactly to its end (8460 + 2 needs 8462 bytes, and
    // 8470 with 8 is short) and be even; lengths near 2^32, which would wrap when added to the
    // offset in 32 bits, are refused; a zero length at the exact end is valid in both layouts.
    const Case cases[] = {
        {"empty", {}, vx::ModuleFileStatus::BadSignature},
        {"signature only", withLength(4, 0, 0), vx::ModuleFileStatus::Corrupt},
        {"block cut", withLength(200, 0, 0), vx::ModuleFileStatus::Corrupt},
        {"table cut", withLength(6000, 0, 0), vx::ModuleFileStatus::Corrupt},
        {"length past the end", withLength(8460, 8456, 2), vx::ModuleFileStatus::Corrupt},
        {"length short of the end", withLength(8470, 8456, 8), vx::ModuleFileStatus::Corrupt},
        {"odd length", withLength(8461, 8456, 1), vx::ModuleFileStatus::Corrupt},
        {"huge length", withLength(8460, 8456, 0xFFFFFFF0u), vx::ModuleFileStatus::Corrupt},
        {"old layout, odd", withLength(4365, 4360, 1), vx::ModuleFileStatus::Corrupt},
        {"old layout, huge", withLength(4364, 4360, 0xFFFFFFFFu), vx::ModuleFileStatus::Corrupt},
        {"no description", withLength(8460, 8456, 0), vx::ModuleFileStatus::Ok},
        {"old, no description", withLength(4364, 4360, 0), vx::ModuleFileStatus::Ok},
    };
    for (const Case& c : cases) {
        vx::ModuleInfoFileData out;
        // A heap copy of exactly the file's size, so a read past it is caught.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.bytes.size()]);
        // The copy from an empty vector's data is skipped; new uint8_t[0] still gives a valid
        // pointer to hand to the parser.
        if (!c.bytes.empty())
            std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(vx::ParseModuleInfoFile(exact.get(), c.bytes.size(), out), c.status) << c.what;
    }
}

TEST(WiringFileTest, GoldenBytesRoundTripAndLengths)
{
    // Only the four figures set below reach the wiring file's header.
    ScreenParams p;
    p.setU8(sp::kModuleWidth, 64);
    p.setU8(sp::kModuleHeight, 16);
    p.setU8(sp::kExtractionPoints, 4);
    p.setU8(sp::kScanLines, 7);
    const std::vector<uint8_t> table = Table(5);
    const std::vector<uint8_t> bytes = vx::SerializeWiringFile(p, table.data(), table.size());
    // 4 signature bytes, the four figures (width, height, extraction points, scan lines) and the
    // 8192-byte table: 8200.
    ASSERT_EQ(bytes.size(), 8200u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), Bytes({0xED, 0xEC, 0xEB, 0xEA, 64, 16, 4, 7}));
    EXPECT_EQ(std::memcmp(bytes.data() + 8, table.data(), 8192), 0);

    vx::WiringFileData w;
    ASSERT_EQ(vx::ParseWiringFile(bytes.data(), bytes.size(), w), vx::WiringFileStatus::Ok);
    EXPECT_EQ(w.width, 64);
    EXPECT_EQ(w.extraction, 4);
    EXPECT_EQ(w.table, table);
    EXPECT_FALSE(w.oldLayout);

    struct Case {
        std::size_t size;
        vx::WiringFileStatus status;
        bool old;
    };
    // 4104 (8 + 4096) is the smallest size read as the earlier layout and 8191 is still read so;
    // 8192 and 8199 are refused; 8200 and longer are the current layout, with bytes after the
    // table ignored.
    const Case cases[] = {{0, vx::WiringFileStatus::BadSignature, false}, {8, vx::WiringFileStatus::Corrupt, false},
                          {4103, vx::WiringFileStatus::Corrupt, false},   {4104, vx::WiringFileStatus::Ok, true},
                          {8191, vx::WiringFileStatus::Ok, true},         {8192, vx::WiringFileStatus::Corrupt, false},
                          {8199, vx::WiringFileStatus::Corrupt, false},   {8200, vx::WiringFileStatus::Ok, false},
                          {9000, vx::WiringFileStatus::Ok, false}};
    // Every case is a prefix of this buffer, so each carries the real header and table; bytes past
    // 8200 are 0x5A.
    std::vector<uint8_t> longer = bytes;
    longer.resize(9000, 0x5A);
    for (const Case& c : cases) {
        // Exactly c.size bytes on the heap, so a parser reading past the stated size leaves the
        // allocation.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.size]);
        if (c.size > 0)
            std::memcpy(exact.get(), longer.data(), c.size);
        vx::WiringFileData out;
        ASSERT_EQ(vx::ParseWiringFile(exact.get(), c.size, out), c.status) << c.size;
        if (c.status != vx::WiringFileStatus::Ok)
            continue;
        EXPECT_EQ(out.oldLayout, c.old) << c.size;
        EXPECT_EQ(out.table[4095], table[4095]);
        // An earlier-layout read supplies 4096 table bytes and puts 0xFF from offset 4096 on.
        EXPECT_EQ(out.table[4096], c.old ? 0xFF : table[4096]) << c.size;
    }
}

TEST(WiringFileTest, FiguresSetTheModuleBytes)
{
    struct Case {
        int w, h, e, s;
        int byte39, byte40;
    };
    // The group height is rounded up to the scan; width 256 is stored as 0.
    const Case cases[] = {{64, 16, 0, 7, 64, 16}, {64, 20, 0, 7, 64, 24}, {40, 10, 8, 3, 48, 12}, {0, 8, 0, 7, 0, 8}};
    for (const Case& c : cases) {
        // Starts from a patterned block so every byte the call leaves alone can be compared with
        // the copy taken before it.
        ScreenParams p = Patterned(9);
        const ScreenParams before = p;
        vx::WiringFileData w;
        w.width = uint8_t(c.w);
        w.height = uint8_t(c.h);
        w.extraction = uint8_t(c.e);
        w.scanLines = uint8_t(c.s);
        vx::TakeWiringIntoParams(w, p);
        EXPECT_EQ(p.u8(sp::kModuleDataWidth), c.byte39);
        EXPECT_EQ(p.u8(sp::kGroupHeight), c.byte40);
        EXPECT_EQ(p.u8(sp::kTileWidth), c.w);
        EXPECT_EQ(p.u8(sp::kTileHeight), c.h);
        // Only the scan byte, the module data width and group height, and offsets 238 to 242 may
        // change; every other byte of the 260 must keep its patterned value.
        const std::set<std::size_t> changed{9, 39, 40, 238, 239, 240, 241, 242};
        for (std::size_t i = 0; i < 260; ++i) {
            if (!changed.count(i)) {
                EXPECT_EQ(p.bytes[i], before.bytes[i]) << i;
            }
        }
    }
}

namespace {

// A program folder of its own with a one-card layout and patterned live set-up.
class LiveLoadTest : public ::testing::Test {
protected:
    // Each test starts from a reset process state, a patterned live block, a wiring table of 0x33
    // and one card 128 by 64 numbered 1, so copied, cleared and derived bytes all show.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.IsValid());
        ResetProcessState();
        g_screenParams = Patterned(40);
        std::memset(g_wiringTable, 0x33, kWiringTableSize);
        CardCell cell{};
        cell.setNumber(1);
        cell.setWidth(128);
        cell.setHeight(64);
        // The card layout is shared process state and is written with g_deviceMutex held.
        const std::lock_guard lock(g_deviceMutex);
        AssignCardLayout(g_cardLayout, 1, 1, &cell);
    }
    // Resetting again leaves no live set-up behind for the next test.
    void TearDown() override { ResetProcessState(); }
    QString Path(const QString& relative)
    {
        const QString path = m_home.File(relative);
        // Creates the parent folders first so WriteBytes can write into library folders that do
        // not exist yet.
        QDir().mkpath(QFileInfo(path).path());
        return path;
    }

    // The test's own program folder; File resolves a relative path inside it.
    TestProgramHome m_home;
};

} // namespace

TEST_F(LiveLoadTest, ModuleLoadCopiesExactlyTheModuleBytes)
{
    // Runs once with a current-layout file and once with the same file cut to the earlier layout.
    for (const bool old : {false, true}) {
        ScreenParams file = Patterned(100);
        file.setU8(sp::kDriverChip, 7);
        // With no split mark in the file, the live split bytes are cleared rather than kept.
        file.setU8(sp::kSplitMark, 0);
        file.setU8(sp::kModuleWidth, 32);
        file.setU8(sp::kModuleHeight, 16);
        file.setU8(sp::kExtractionPoints, 8);
        file.setU8(sp::kModuleDataWidth, 40);
        file.setU8(sp::kGroupHeight, 16);
        // Five carets give six empty description fields.
        std::vector<uint8_t> bytes = vx::SerializeModuleInfoFile(file, Table(6).data(), kWiringTableSize, u"^^^^^");
        // Keeps the signature, the block and 4096 table bytes (4 + 260 + 4096 = 4360) and adds a
        // zero length: the smallest valid earlier-layout file.
        if (old) { // cut to the earlier layout
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 4360);
            cut.insert(cut.end(), {0, 0, 0, 0});
            bytes = cut;
        }
        // arg(old) names the two passes' files P0 and P1 inside the library folder
        // module/100000/1032.
        const QString path = Path(QStringLiteral("module/100000/1032/P%1.mzxx").arg(old));
        ASSERT_TRUE(WriteBytes(path, bytes));

        // The live block and table are reset every pass, so the second pass cannot see the first
        // one's load.
        const ScreenParams live = Patterned(40);
        g_screenParams = live;
        std::memset(g_wiringTable, 0x33, kWiringTableSize);
        ASSERT_EQ(vx::LoadModuleIntoLive(path), vx::ModuleFileStatus::Ok);

        // Offsets copied from the file; any offset in none of these sets must keep its live value.
        const std::set<std::size_t> fromFile{0, 1, 2, 3, 4, 5, 6, 9, 35, 39, 40, 44, 191, 238, 239, 242};
        // These, and offsets 194 to 233, end as zero whatever the file or live block held.
        const std::set<std::size_t> cleared{45, 46, 192};
        // Words 7 and 41 are recomputed, and 234, 236 follow the layout.
        const std::set<std::size_t> derived{7, 8, 41, 42, 234, 235, 236, 237};
        // Each byte is checked by the rule for its offset; 240 and 241 take the file's bytes 39
        // and 40 (240 - 201 = 39), and derived offsets are skipped.
        for (std::size_t i = 0; i < 260; ++i) {
            const uint8_t got = g_screenParams.bytes[i];
            uint8_t want = live.bytes[i];
            if (fromFile.count(i))
                want = file.bytes[i];
            else if (cleared.count(i) || (i >= 194 && i < 234))
                want = 0;
            else if (i == 240 || i == 241)
                want = file.bytes[i - 201]; // the file's bytes 39 and 40
            else if (derived.count(i))
                continue;
            EXPECT_EQ(got, want) << i;
        }
        // The card data width and height follow the layout: 128 x 40 / 32 and 64 x 16 / 16.
        EXPECT_EQ(g_screenParams.u16(sp::kCardDataWidth), 160);
        EXPECT_EQ(g_screenParams.u16(sp::kCardDataHeight), 64);
        EXPECT_EQ(g_wiringTable[4095], Table(6)[4095]);
        // The earlier layout leaves the upper half at 0xFF, not at the 0x33 the live table held.
        EXPECT_EQ(g_wiringTable[4096], old ? 0xFF : Table(6)[4096]);
        using namespace SettingKey;
        // The load records the module's path relative to the module library folder, with
        // backslashes, in the setting file.
        EXPECT_EQ(ReadIniString(kConfig, kCurrentModulePath, kSettingFile),
                  QStringLiteral("100000\\1032\\P%1.mzxx").arg(old));
    }
}

TEST_F(LiveLoadTest, ChipCodesOutsideTheListAndSplitMarks)
{
    struct Case {
        int chip, mark;
        int wantChip;
        bool splitKept;
    };
    // Chip code 25 is kept while 26, 30, 31 and 255 become 0; the live split columns stay only
    // when the file's split mark is 'G'.
    const Case cases[] = {
        {25, 0, 25, false}, {26, 'G', 0, true}, {30, 0, 0, false}, {31, 0, 0, false}, {255, 'G', 0, true}};
    for (const Case& c : cases) {
        // A zeroed block, so only the three bytes set here are nonzero.
        ScreenParams file{};
        file.setU8(sp::kDriverChip, uint8_t(c.chip));
        file.setU8(sp::kSplitMark, uint8_t(c.mark));
        file.setU8(sp::kRegularWiring, 1);
        // Live split columns of 3 make keeping and clearing tell apart.
        ScreenParams live = Patterned(1);
        live.setU8(sp::kSplitColumns, 3);
        vx::TakeModuleIntoParams(file, live);
        EXPECT_EQ(live.u8(sp::kDriverChip), c.wantChip) << c.chip;
        EXPECT_EQ(live.u8(sp::kSplitColumns), c.splitKept ? 3 : 0) << c.chip;
        // The file's regular-wiring byte of 1 is never taken: the live byte ends as 0 in every
        // case.
        EXPECT_EQ(live.u8(sp::kRegularWiring), 0);
    }
}

TEST_F(LiveLoadTest, RefusedFilesChangeNothing)
{
    const QString bad = Path(QStringLiteral("module/bad.mzxx"));
    // Right signature but only 3 of the 260 block bytes: corrupt, not a bad signature.
    ASSERT_TRUE(WriteBytes(bad, Bytes({0x56, 0x34, 0x12, 0xEA, 1, 2, 3})));
    const QString wrong = Path(QStringLiteral("RovErod/wrong.zx"));
    // 8200 bytes, the size of a wiring file, but all its signature bytes are 1.
    ASSERT_TRUE(WriteBytes(wrong, std::vector<uint8_t>(8200, 1)));
    const ScreenParams before = g_screenParams;
    EXPECT_EQ(vx::LoadModuleIntoLive(bad), vx::ModuleFileStatus::Corrupt);
    EXPECT_EQ(vx::LoadModuleIntoLive(m_home.File("module/none.mzxx")), vx::ModuleFileStatus::CannotOpen);
    // The name passed is not stored when the file is refused.
    EXPECT_EQ(vx::LoadWiringIntoLive(wrong, "w"), vx::WiringFileStatus::BadSignature);
    // None of the three refusals touches the live block, table or wiring name.
    EXPECT_EQ(std::memcmp(before.bytes, g_screenParams.bytes, 260), 0);
    EXPECT_EQ(g_wiringTable[0], 0x33);
    EXPECT_EQ(g_wiringName[0], 0);
}

TEST_F(LiveLoadTest, WiringLoadSetsTheFiguresNameAndTable)
{
    ScreenParams figures{};
    figures.setU8(sp::kModuleWidth, 64);
    figures.setU8(sp::kModuleHeight, 20);
    figures.setU8(sp::kScanLines, 7);
    const QString path = Path(QStringLiteral("RovErod/UserDefined/mine.zx"));
    // Only 4096 table bytes are given; the file is still written in the current layout, with a
    // zero upper half.
    ASSERT_TRUE(WriteBytes(path, vx::SerializeWiringFile(figures, Table(8).data(), 4096)));
    ASSERT_EQ(vx::LoadWiringIntoLive(path, QStringLiteral("mine")), vx::WiringFileStatus::Ok);
    // Height 20 with scan byte 7 (8 lines) rounds up to 24.
    EXPECT_EQ(g_screenParams.u8(sp::kGroupHeight), 24);
    EXPECT_EQ(g_screenParams.u8(sp::kModuleDataWidth), 64);
    EXPECT_EQ(g_screenParams.u8(sp::kTileWidth), 64);
    EXPECT_EQ(g_screenParams.u16(sp::kCardDataWidth), 128); // no extraction points
    // Card height scales by group height over module height: 64 x 24 / 20 = 1536 / 20 = 76 in
    // integer division.
    EXPECT_EQ(g_screenParams.u16(sp::kCardDataHeight), 64 * 24 / 20);
    EXPECT_EQ(std::u16string(g_wiringName), u"mine");
    EXPECT_EQ(g_wiringTable[100], Table(8)[100]);
    EXPECT_EQ(g_wiringTable[5000], 0); // the file's zero upper half
}

TEST(LibraryFilesTest, NamesAndStoredPathsStayInsideTheirFolders)
{
    TestProgramHome home;
    // Single names may hold spaces and dots; empty, ".", ".." and any name with a slash or
    // backslash are refused.
    for (const char* good : {"a", " ", "my wiring", "x.y"})
        EXPECT_TRUE(vx::IsSingleFileName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", ".", "..", "a/b", "..\\x", "/etc"})
        EXPECT_FALSE(vx::IsSingleFileName(QString::fromUtf8(bad))) << bad;

    // A stored setting uses backslashes and is resolved under the module library folder.
    EXPECT_EQ(vx::ModulePathFromSetting(QStringLiteral("100000\\1032\\SM16188.mzxx")),
              vx::ModuleLibraryFolder() + "/100000/1032/SM16188.mzxx");
    // Empty settings, any ".." step and absolute paths with either separator give an empty path,
    // so a setting cannot name a file outside the library.
    for (const char* bad : {"", "..\\Setting.cfg", "a\\..\\..\\x.mzxx", "/etc/passwd", "\\abs.mzxx"})
        EXPECT_TRUE(vx::ModulePathFromSetting(QString::fromUtf8(bad)).isEmpty()) << bad;
    // A path outside the library has no setting form.
    EXPECT_TRUE(vx::ModuleSettingFromPath("/tmp/x.mzxx").isEmpty());

    // Copying a file onto itself keeps it whole.
    const QString file = home.File("same.zx");
    ASSERT_TRUE(WriteBytes(file, Bytes({1, 2, 3})));
    // Copying onto the same file, even through a "/./" spelling of its path, reports success and
    // leaves its 3 bytes intact.
    EXPECT_TRUE(vx::CopyFileReplacing(file, file));
    EXPECT_TRUE(vx::CopyFileReplacing(file, home.Path() + "/./same.zx"));
    EXPECT_EQ(QFileInfo(file).size(), 3);
    // A missing source fails without creating the destination.
    EXPECT_FALSE(vx::CopyFileReplacing(home.File("missing"), home.File("other")));
    EXPECT_FALSE(QFileInfo::exists(home.File("other")));
}

// Library, parameter and firmware files are read only when they are regular files: a device or
// a FIFO nobody writes to behind their names is refused at once, as a file that cannot be opened
// is, and nothing is copied into a library.
TEST(LibraryFilesTest, NoRegularFilesBehindTheirNamesAreRefusedAtOnce)
{
    TestProgramHome home;
    for (const char* ext : {".mzxx", ".zx", ".pm", ".bin"}) {
        const QByteArray fifo = QFile::encodeName(home.File(QStringLiteral("fifo") + ext));
        const QByteArray zero = QFile::encodeName(home.File(QStringLiteral("zero") + ext));
        // Opening a FIFO for reading waits for a writer, and none ever comes here.
        ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
        // /dev/zero never ends, so reading through this link would not stop on its own.
        ASSERT_EQ(symlink("/dev/zero", zero.constData()), 0);
    }
    for (const char* name : {"fifo", "zero"}) {
        SCOPED_TRACE(name);
        const QString base = home.File(QString::fromLatin1(name));
        vx::ModuleInfoFileData module;
        // Each reader and importer must give its "cannot open" or "unreadable" result for both
        // kinds of path.
        EXPECT_EQ(vx::ReadModuleInfoFile(base + ".mzxx", module), vx::ModuleFileStatus::CannotOpen);
        EXPECT_EQ(vx::ImportModuleFile(base + ".mzxx"), vx::ModuleImport::Unreadable);
        vx::WiringFileData wiring;
        EXPECT_EQ(vx::ReadWiringFile(base + ".zx", wiring), vx::WiringFileStatus::CannotOpen);
        QString imported;
        EXPECT_EQ(vx::ImportUserWiring(base + ".zx", imported), vx::WiringCopy::Unreadable);
        ScreenParamFileData params;
        EXPECT_EQ(ReadScreenParamFile((base + ".pm").toStdString(), params), ScreenParamFileStatus::CannotOpen);
        vx::FirmwareHeader header;
        std::vector<uint8_t> image;
        EXPECT_EQ(vx::CheckFirmwareFile(base + ".bin", &header), vx::FirmwareCheck::CannotOpen);
        EXPECT_EQ(vx::ReadFirmwareImage(base + ".bin", &image, &header), vx::FirmwareCheck::CannotOpen);
    }
    // Nothing was imported, so neither import folder was created.
    EXPECT_FALSE(QFileInfo::exists(vx::ModuleImportFolder()));
    EXPECT_FALSE(QFileInfo::exists(vx::UserWiringFolder()));
}

TEST(ModuleLibraryTest, FoldersSearchImportAndExportOnATemporaryTree)
{
    TestProgramHome home;
    // 1032 is made before 2000; the folder listing below shows 2000 first.
    for (const char* f : {"module/100000/1032", "module/100000/2000", "module/200000", "module/300000"})
        ASSERT_TRUE(QDir().mkpath(home.File(QString::fromUtf8(f))));
    // An empty block, no table and no description still make a valid module file for the listing
    // and the imports.
    const std::vector<uint8_t> module = vx::SerializeModuleInfoFile(ScreenParams{}, nullptr, 0, u"");
    for (const char* f : {"module/100000/1032/SM16188.mzxx", "module/100000/1032/P10.mzxx", "module/top.mzxx",
                          "module/200000/lower.mzxx"})
        ASSERT_TRUE(WriteBytes(home.File(QString::fromUtf8(f)), module));

    // Folder names pass through this mapping: 100000 is shown as Common, others as they are.
    auto names = [](const QString& n) { return n == "100000" ? QStringLiteral("Common") : n; };
    vx::ModuleLibrary lib(vx::ModuleLibraryFolder(), names, QStringLiteral("Up"));
    // Each entry becomes its text followed by its icon number, so one string pins both.
    auto texts = [&] {
        QStringList t;
        for (const vx::ModuleEntry& e : lib.Entries())
            t << e.text + QString::number(e.icon);
        return t;
    };
    lib.ShowTopLevel();
    // The mapped folder, the other folders, and the module file lying directly in module with icon
    // 2, as module files have throughout.
    EXPECT_EQ(texts(), (QStringList{"Common3", "2000001", "3000001", "top2"}));
    EXPECT_EQ(lib.Label(), "..");

    lib.Activate(0); // into 100000: up entry, folders newest first
    EXPECT_EQ(lib.Depth(), 1);
    EXPECT_EQ(texts(), (QStringList{"Up0", "20001", "10321"}));
    lib.Activate(2);
    EXPECT_EQ(lib.Depth(), 2);
    // The label is ".." and the mapped folder names, each followed by a backslash.
    EXPECT_EQ(lib.Label(), "..\\Common\\1032\\");
    EXPECT_EQ(texts(), (QStringList{"Up0", "P102", "SM161882"}));
    lib.Activate(1); // a module: nothing
    EXPECT_EQ(lib.Depth(), 2);
    lib.Activate(0); // up: folders in order
    EXPECT_EQ(texts(), (QStringList{"Up0", "10321", "20001"}));

    // Search ignores case and covers the whole library, not only the open folder: "O" finds lower
    // in 200000 and top at the top level.
    lib.Search(QStringLiteral("sm161"));
    EXPECT_EQ(texts(), (QStringList{"Up0", "SM161882"}));
    lib.Search(QStringLiteral("O"));
    EXPECT_EQ(texts(), (QStringList{"Up0", "lower2", "top2"}));
    lib.Activate(0); // up from a search: the top level
    EXPECT_EQ(lib.Depth(), 0);
    EXPECT_EQ(texts().first(), "Common3");

    // Import: a module file under its own name into module/999000; a wrong one refused.
    const QString outside = home.File("elsewhere/Mine.v2.mzxx");
    QDir().mkpath(home.File("elsewhere"));
    ASSERT_TRUE(WriteBytes(outside, module));
    // The copy lands in module/999000 under the file's own name, inner dot included.
    EXPECT_EQ(vx::ImportModuleFile(outside), vx::ModuleImport::Copied);
    EXPECT_TRUE(QFileInfo::exists(home.File("module/999000/Mine.v2.mzxx")));
    // Importing the library copy onto itself still reports Copied and keeps its full size.
    EXPECT_EQ(vx::ImportModuleFile(home.File("module/999000/Mine.v2.mzxx")), vx::ModuleImport::Copied);
    EXPECT_EQ(QFileInfo(home.File("module/999000/Mine.v2.mzxx")).size(), qint64(module.size()));
    ASSERT_TRUE(WriteBytes(home.File("elsewhere/x.mzxx"), Bytes({1, 2, 3, 4, 5})));
    // Five bytes with no valid header are not a module; a missing file is unreadable.
    EXPECT_EQ(vx::ImportModuleFile(home.File("elsewhere/x.mzxx")), vx::ModuleImport::NotModule);
    EXPECT_EQ(vx::ImportModuleFile(home.File("elsewhere/none.mzxx")), vx::ModuleImport::Unreadable);

    // Export: ".mzxx" appended unless the path ends exactly so; a copy in module/999000.
    EXPECT_EQ(vx::ModuleExportPath("a/b"), "a/b.mzxx");
    // The check is case-sensitive: ".MZXX" still gets ".mzxx" appended.
    EXPECT_EQ(vx::ModuleExportPath("a/b.MZXX"), "a/b.MZXX.mzxx");
    EXPECT_EQ(vx::ModuleExportPath("a/b.mzxx"), "a/b.mzxx");
    g_screenParams = Patterned(4);
    // Export writes the live block with the given description, and a second copy into
    // module/999000 that is read back below.
    EXPECT_EQ(vx::ExportLiveModule(home.File("elsewhere/Out.mzxx"), "^^^^^"), vx::ModuleExport::Written);
    vx::ModuleInfoFileData back;
    ASSERT_EQ(vx::ReadModuleInfoFile(home.File("module/999000/Out.mzxx"), back), vx::ModuleFileStatus::Ok);
    EXPECT_EQ(back.description, u"^^^^^");
    EXPECT_EQ(std::memcmp(back.params.bytes, g_screenParams.bytes, 260), 0);
    // A target folder that does not exist gives CannotWrite.
    EXPECT_EQ(vx::ExportLiveModule(home.File("no/such/folder/Out.mzxx"), ""), vx::ModuleExport::CannotWrite);
}

TEST(ModuleLibraryTest, DescriptionNeedsFiveFieldsOrSixInLanguageOne)
{
    vx::ModuleInfoFileData file;
    file.params.setU8(sp::kDecoderType, 2);
    file.params.setU8(sp::kOePolarity, 1);
    for (int i = 0; i < 4; ++i)
        file.params.setU8(sp::kColourMap + std::size_t(i), uint8_t(3 - i));
    file.description = u"a^b^c^d^e";
    // In language 2 five '^'-separated fields suffice; the first four become the fields and the
    // remarks stay empty here.
    vx::ModuleDescriptionView v = vx::DescribeModule(file, 2);
    ASSERT_TRUE(v.readable);
    EXPECT_EQ(v.fields, (QStringList{"a", "b", "c", "d"}));
    EXPECT_TRUE(v.remarks.isEmpty());
    // The text keys follow from the decoder type, the first colour-map byte and the two polarity
    // bytes set above; the test pins their values.
    EXPECT_EQ(v.decoderKey, 1017);
    EXPECT_EQ(v.colourKeys[0], 1021);
    EXPECT_EQ(v.oeKey, 1022);
    EXPECT_EQ(v.daKey, 1023);
    // Five fields are too few in language 1, which needs six; "^^^^^" has six empty ones and
    // passes.
    EXPECT_FALSE(vx::DescribeModule(file, 1).readable);
    file.description = u"^^^^^";
    v = vx::DescribeModule(file, 1);
    EXPECT_TRUE(v.readable);
    EXPECT_EQ(v.fields, (QStringList{"", "", "", ""}));
    file.description = u"a^b^c";
    // Three fields are too few in language 2.
    EXPECT_FALSE(vx::DescribeModule(file, 2).readable);
}

TEST(WiringLibraryTest, CategoriesImportExportAndNames)
{
    TestProgramHome home;
    // User wirings and two series folders under the preset folder, plus an outside copy target.
    for (const char* f : {"RovErod/UserDefined", "RovErod/ZB单双色系列", "RovErod/ZB全彩系列", "out"})
        ASSERT_TRUE(QDir().mkpath(home.File(QString::fromUtf8(f))));
    ScreenParams p{};
    p.setU8(sp::kModuleWidth, 32);
    // A minimal 8200-byte wiring file with width 32 and an empty table, written under several
    // names.
    const std::vector<uint8_t> zx = vx::SerializeWiringFile(p, nullptr, 0);
    for (const char* f : {"RovErod/1001.zx", "RovErod/1101.zx", "RovErod/1701.zx", "RovErod/1501.zx", "RovErod/1702.zx",
                          "RovErod/UserDefined/mine.zx", "RovErod/ZB全彩系列/C1.zx"})
        ASSERT_TRUE(WriteBytes(home.File(QString::fromUtf8(f)), zx));

    // The lists are read once; each category's entries are built from them.
    const vx::WiringLists lists = vx::ReadWiringLists();
    // Numbered preset entries take their text from this function; user and series entries show the
    // file name and number -1.
    auto named = [](const QString& n) { return "name " + n; };
    auto texts = [&](int category) {
        QStringList t;
        for (const vx::WiringListEntry& e : vx::WiringEntries(lists, category, named))
            t << e.text + "=" + QString::number(e.number);
        return t;
    };
    // Presets are sorted by number: 1001 is static, 1701 and 1702 are 1/32 scan, and 1/16 scan has
    // no entry among these files.
    EXPECT_EQ(texts(vx::kWiringStatic), (QStringList{"name 1001=1001"}));
    EXPECT_EQ(texts(vx::kWiringScan32), (QStringList{"name 1701=1701", "name 1702=1702"}));
    EXPECT_EQ(texts(vx::kWiringScan16), QStringList());
    EXPECT_EQ(texts(vx::kWiringUser), (QStringList{"mine=-1"}));
    EXPECT_EQ(texts(vx::kWiringColourSeries), (QStringList{"C1=-1"}));
    // A preset path is built from the number alone; the text is ignored.
    EXPECT_EQ(vx::WiringPathFor(vx::kWiringScan2, {"whatever", 1101}), vx::WiringPresetFolder() + "/1101.zx");
    EXPECT_EQ(vx::WiringPathFor(vx::kWiringColourSeries, {"C1", -1}), vx::ColourSeriesWiringFolder() + "/C1.zx");
    // A user name holding a separator gives no path.
    EXPECT_TRUE(vx::WiringPathFor(vx::kWiringUser, {"../Setting", -1}).isEmpty());

    // Import under the file's own name; export into a folder; a name with a separator refused.
    QString name;
    ASSERT_TRUE(WriteBytes(home.File("out/theirs.zx"), zx));
    // Import copies under the source's base name and returns that name without ".zx".
    EXPECT_EQ(vx::ImportUserWiring(home.File("out/theirs.zx"), name), vx::WiringCopy::Copied);
    EXPECT_EQ(name, "theirs");
    EXPECT_TRUE(QFileInfo::exists(home.File("RovErod/UserDefined/theirs.zx")));
    ASSERT_TRUE(WriteBytes(home.File("out/bad.zx"), std::vector<uint8_t>(8200, 0)));
    // 8200 zero bytes have the right size but no signature.
    EXPECT_EQ(vx::ImportUserWiring(home.File("out/bad.zx"), name), vx::WiringCopy::NotWiring);
    EXPECT_EQ(vx::ImportUserWiring(home.File("out/none.zx"), name), vx::WiringCopy::Unreadable);
    EXPECT_EQ(vx::ExportUserWiring("mine", home.File("out")), vx::WiringCopy::Copied);
    EXPECT_TRUE(QFileInfo::exists(home.File("out/mine.zx")));
    // Exporting into the user folder copies the file onto itself and keeps its 8200 bytes.
    EXPECT_EQ(vx::ExportUserWiring("mine", vx::UserWiringFolder()), vx::WiringCopy::Copied);
    EXPECT_EQ(QFileInfo(home.File("RovErod/UserDefined/mine.zx")).size(), 8200);
    // Names with separators or ".." are refused before anything is written.
    for (const char* bad : {"a/b", "..", "x\\y"})
        EXPECT_EQ(vx::SaveUserWiring(QString::fromUtf8(bad)), vx::WiringCopy::BadName) << bad;
    EXPECT_FALSE(QFileInfo::exists(home.File("RovErod/a")));
    EXPECT_EQ(vx::SaveUserWiring("ok name"), vx::WiringCopy::Copied);
    EXPECT_TRUE(QFileInfo::exists(home.File("RovErod/UserDefined/ok name.zx")));

    // Export: ".zx" appended unless the path ends with "zx", as typed; a copy among the user's.
    QString written;
    EXPECT_EQ(vx::ExportLiveWiring(home.File("out/E.ZX"), &written), vx::WiringCopy::Copied);
    // The path actually written is returned through the pointer.
    EXPECT_EQ(written, home.File("out/E.ZX.zx"));
    // A copy also lands among the user's wirings under the same name.
    EXPECT_TRUE(QFileInfo::exists(home.File("RovErod/UserDefined/E.ZX.zx")));
    // An export into a missing folder reports CopyFailed.
    EXPECT_EQ(vx::ExportLiveWiring(home.File("no/such/E"), &written), vx::WiringCopy::CopyFailed);
}
