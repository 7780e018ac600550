// .pm files: the exact layout, round trips, missing and foreign files, and corrupt files that
// must leave the live set-up untouched.
#include "hardware/ScreenParamFile.h"

#include "devicelink/ParamDerivation.h"
#include "hardware/CardLayoutModel.h"
#include "hardware/HardwareGlobals.h"
#include "tests/support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
namespace sp = vx::sp;

namespace {

// Filled by the hook SetUp installs, and cleared before each check that counts notices.
std::vector<std::u16string> g_notices;
void RecordNotice(const char16_t* text)
{
    g_notices.emplace_back(text);
}

// A wiring name with non-ASCII units: nine code units followed by the terminator, which std::begin
// and std::end copy too.
const char16_t kName[] = u"\u8d70\u7ebf P10 \u00e9\u03a9";

// A copy of every global a load can touch: the 260-byte block, the grid counts, rows x columns
// 20-byte cells, the whole wiring table and the name. operator== compares all of them, so any
// partial commit shows.
struct Snapshot {
    ScreenParams params;
    int rows, columns;
    std::vector<CardCell> cells;
    std::vector<uint8_t> table;
    std::u16string name;

    static Snapshot Take()
    {
        Snapshot s{g_screenParams, g_cardLayout.rows, g_cardLayout.columns, {}, {}, {}};
        // Cells are copied only when the layout has any; an empty layout gives an empty vector.
        if (g_cardLayout.cells)
            s.cells.assign(g_cardLayout.cells, g_cardLayout.cells + std::size_t(s.rows) * s.columns);
        s.table.assign(g_wiringTable, g_wiringTable + kWiringTableSize);
        s.name.assign(g_wiringName, g_wiringName + kWiringNameSize / 2);
        return s;
    }
    bool operator==(const Snapshot& o) const
    {
        return std::memcmp(params.bytes, o.params.bytes, 260) == 0 && rows == o.rows && columns == o.columns &&
            cells.size() == o.cells.size() &&
            (cells.empty() || std::memcmp(cells.data(), o.cells.data(), cells.size() * 20) == 0) && table == o.table &&
            name == o.name;
    }
};

class ScreenParamFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place; a failed ASSERT here stops the test before it uses
        // m_dir.
        char tmpl[] = "/tmp/vx_pm_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        g_notices.clear();
        ResetProcessState();
        // The hook is installed after the reset, so the notices of every load are recorded.
        SetScreenParamFileNotice(RecordNotice);
        // A recognisable live set-up: 2 x 3 cards, patterned table, a wiring name, full HD.
        QN_InitScreenPara(&g_screenParams);
        g_screenParams.setU8(sp::kDriverChip, 7);
        g_screenParams.setU8(sp::kCascadeOrder, 3);
        std::vector<CardCell> cells = FreshCardCells(2, 3);
        AssignCardLayout(g_cardLayout, 2, 3, cells.data());
        for (std::size_t i = 0; i < kWiringTableSize; ++i)
            g_wiringTable[i] = uint8_t(i * 7 + (i >> 8));
        std::copy(std::begin(kName), std::end(kName), g_wiringName);
    }
    void TearDown() override
    {
        SetScreenParamFileNotice(nullptr);
        ResetProcessState();
        fs::remove_all(m_dir);
    }

    fs::path Path(const char* name) const { return m_dir / name; }

    static std::vector<uint8_t> Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const fs::path& p, const std::vector<uint8_t>& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the next load.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path m_dir;
};

} // namespace

TEST_F(ScreenParamFileTest, SavedFileHasTheExactLayout)
{
    const fs::path p = Path("screen.pm");
    ASSERT_EQ(SaveScreenParamFile(p, &g_screenParams, &g_cardLayout, 1920, 1080), 1);
    const std::vector<uint8_t> f = Read(p);
    // 2 signature + 260 block = 262; R and C up to 270; 6 cells x 20 up to 390; L up to 394; 8192
    // table bytes up to 8586; 520 name bytes up to 9106; width and height up to 9114.
    ASSERT_EQ(f.size(), 9114u);
    EXPECT_EQ(f[0], 'q');
    EXPECT_EQ(f[1], 'n');
    EXPECT_EQ(0, std::memcmp(f.data() + 2, g_screenParams.bytes, 260));
    EXPECT_EQ(vx::LoadU32(f.data() + 262), 2u);
    EXPECT_EQ(vx::LoadU32(f.data() + 266), 3u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, std::memcmp(f.data() + 270 + 20 * i, g_cardLayout.cells[i].bytes, 20)) << i;
    // Cell (1, 1) of a 3-column grid is index 1 * 3 + 1 = 4.
    EXPECT_EQ(f[270 + 20 * 4], 5); // cell (1, 1): card 5
    EXPECT_EQ(vx::LoadU16(f.data() + 270 + 20 * 4 + 6), 128);
    EXPECT_EQ(vx::LoadU32(f.data() + 390), 8192u);
    EXPECT_EQ(0, std::memcmp(f.data() + 394, g_wiringTable, 8192));
    EXPECT_EQ(vx::LoadU16(f.data() + 8586), 0x8d70); // UTF-16LE
    EXPECT_EQ(vx::LoadU16(f.data() + 8586 + 2 * 8), 0x03a9);
    EXPECT_EQ(vx::LoadU16(f.data() + 8586 + 2 * 9), 0);
    EXPECT_EQ(vx::LoadU32(f.data() + 9106), 1920u);
    EXPECT_EQ(vx::LoadU32(f.data() + 9110), 1080u);
}

TEST_F(ScreenParamFileTest, RoundTripRestoresEverything)
{
    const fs::path p = Path("screen.pm");
    ASSERT_EQ(SaveScreenParamFile(p, &g_screenParams, &g_cardLayout, 1920, 1080), 1);
    // Taken after the save, so it holds exactly what the file holds.
    const Snapshot saved = Snapshot::Take();

    // Disturb everything, then load.
    QN_InitScreenPara(&g_screenParams);
    // Each part is disturbed in a different way, so a load that skips any one of them fails the
    // comparison.
    FreeCardLayout(g_cardLayout);
    SetIdentityWiringTable(g_wiringTable);
    std::memset(g_wiringName, 0, sizeof g_wiringName);
    int w = -1, h = -1;
    ASSERT_EQ(LoadScreenParamFile(p, &w, &h), 1);
    EXPECT_TRUE(Snapshot::Take() == saved);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(ScreenParamFileTest, DriverChipAbove22ComesBackAsZero)
{
    // 22 itself comes back unchanged; 23 and above come back as 0. Each pass overwrites the same
    // file.
    for (int chip : {22, 23, 25, 255}) {
        g_screenParams.setU8(sp::kDriverChip, uint8_t(chip));
        const fs::path p = Path("chip.pm");
        ASSERT_EQ(SaveScreenParamFile(p, &g_screenParams, &g_cardLayout, 0, 0), 1);
        ASSERT_EQ(LoadScreenParamFile(p, nullptr, nullptr), 1);
        EXPECT_EQ(g_screenParams.u8(sp::kDriverChip), chip > 22 ? 0 : chip) << chip;
    }
}

// The size is written out only when both pointers are given; with one of them null, the other
// keeps its value.
TEST_F(ScreenParamFileTest, SizeIsReadOnlyWithBothOutputs)
{
    const fs::path p = Path("screen.pm");
    ASSERT_EQ(SaveScreenParamFile(p, &g_screenParams, &g_cardLayout, 640, 480), 1);
    int w = 5;
    ASSERT_EQ(LoadScreenParamFile(p, &w, nullptr), 1);
    EXPECT_EQ(w, 5);
    int h = 6;
    ASSERT_EQ(LoadScreenParamFile(p, nullptr, &h), 1);
    EXPECT_EQ(h, 6);
}

TEST_F(ScreenParamFileTest, MissingFileLoadsTheDefaults)
{
    int w = 7, h = 8;
    EXPECT_EQ(LoadScreenParamFile(Path("absent.pm"), &w, &h), 1);
    // The expected defaults are the initial block with the driver chip set to 0, the same value a
    // chip above 22 loads as.
    ScreenParams defaults{};
    QN_InitScreenPara(&defaults);
    defaults.setU8(sp::kDriverChip, 0);
    EXPECT_EQ(0, std::memcmp(g_screenParams.bytes, defaults.bytes, 260));
    EXPECT_EQ(g_cardLayout.rows, 0);
    EXPECT_EQ(g_cardLayout.columns, 0);
    EXPECT_EQ(g_cardLayout.cells, nullptr);
    // Identity table: 16-bit word i holds i for all 4096 words.
    for (unsigned i = 0; i < 4096; ++i)
        ASSERT_EQ(vx::LoadU16(g_wiringTable + 2 * i), i);
    for (char16_t u : g_wiringName)
        ASSERT_EQ(u, 0);
    EXPECT_EQ(w, 7); // untouched
    EXPECT_EQ(h, 8);
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(ScreenParamFileTest, ForeignAndUnreadableFilesAreRefused)
{
    const Snapshot before = Snapshot::Take();
    const fs::path p = Path("upper.pm");
    ASSERT_EQ(SaveScreenParamFile(p, &g_screenParams, &g_cardLayout, 0, 0), 1);
    std::vector<uint8_t> f = Read(p);
    // An upper-case signature is refused, so the check is case-sensitive.
    f[0] = 'Q';
    f[1] = 'N';
    Write(p, f);
    // The status call gives the reason; LoadScreenParamFile gives 0 and posts one notice.
    EXPECT_EQ(LoadScreenParamFileStatus(p, nullptr, nullptr), ScreenParamFileStatus::BadSignature);
    EXPECT_EQ(LoadScreenParamFile(p, nullptr, nullptr), 0);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0], u"error file\uFF01");
    EXPECT_TRUE(Snapshot::Take() == before);

    // A folder cannot be opened: refused without a notice (the caller reports it).
    g_notices.clear();
    // A folder passes as a path but cannot be read: 0, no notice, and the live set-up unchanged.
    EXPECT_EQ(LoadScreenParamFile(m_dir, nullptr, nullptr), 0);
    EXPECT_TRUE(g_notices.empty());
    EXPECT_TRUE(Snapshot::Take() == before);

    // Saving into a folder that does not exist gives 0.
    EXPECT_EQ(SaveScreenParamFile(m_dir / "no" / "such.pm", &g_screenParams, &g_cardLayout, 0, 0), 0);
}

TEST_F(ScreenParamFileTest, CorruptFilesLeaveTheLiveSetUpAlone)
{
    const fs::path good = Path("good.pm");
    ASSERT_EQ(SaveScreenParamFile(good, &g_screenParams, &g_cardLayout, 1920, 1080), 1);
    const std::vector<uint8_t> base = Read(good);
    ASSERT_EQ(base.size(), 9114u);

    // The live set-up differs from the file so that any partial commit would show.
    g_screenParams.setU8(sp::kBrightness, 17);
    std::vector<CardCell> one = FreshCardCells(1, 1);
    AssignCardLayout(g_cardLayout, 1, 1, one.data());
    g_wiringTable[0] = 0x5A;
    const Snapshot before = Snapshot::Take();

    struct Case {
        const char* what;
        // A cut keeps only the first cut bytes; for example, 390 ends the file just before L.
        std::size_t cut;     // file length, or 0 for the whole file
        std::size_t patchAt; // 0: no patch
        int32_t patch;
    };
    // Each cut lands inside a different field of the layout. R = 200 asks for 200 x 3 x 20 = 12000
    // cell bytes, more than the 9114-byte file; an L of 8193 is longer than the 8192-byte table.
    const Case cases[] = {
        {"cut at 1", 1, 0, 0},
        {"cut at 2", 2, 0, 0},
        {"cut at 100", 100, 0, 0},
        {"cut at 262", 262, 0, 0},
        {"cut at 270", 270, 0, 0},
        {"cut mid-cells", 270 + 20 * 3 + 7, 0, 0},
        {"cut before L", 390, 0, 0},
        {"cut mid-table", 394 + 4000, 0, 0},
        {"cut mid-name", 8586 + 101, 0, 0},
        {"no trailer", 9106, 0, 0},
        {"trailer cut short", 9110, 0, 0},
        {"R = -1", 0, 262, -1},
        {"C = 0x7FFFFFFF", 0, 266, 0x7FFFFFFF},
        {"R = 256", 0, 262, 256},
        {"R x C beyond the file", 0, 262, 200},
        {"L = -5", 0, 390, -5},
        {"L = 8193", 0, 390, 8193},
        {"L = 0x7FFFFFFF", 0, 390, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an unchanged copy of the good file.
        std::vector<uint8_t> f = base;
        if (c.cut)
            f.resize(c.cut);
        if (c.patchAt)
            vx::StoreU32(f.data() + c.patchAt, uint32_t(c.patch));
        const fs::path p = Path("corrupt.pm");
        Write(p, f);
        g_notices.clear();
        // Sentinels that must survive a refused load.
        int w = 3, h = 4;
        EXPECT_EQ(LoadScreenParamFile(p, &w, &h), 0);
        EXPECT_EQ(g_notices.size(), 1u);
        EXPECT_TRUE(Snapshot::Take() == before);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 4);
    }
}

TEST_F(ScreenParamFileTest, ShorterTableLengthsShiftTheFieldsAfterThem)
{
    // The table length decides where the name starts; the size is always read from the end.
    const fs::path good = Path("good.pm");
    ASSERT_EQ(SaveScreenParamFile(good, &g_screenParams, &g_cardLayout, 1920, 1080), 1);
    const std::vector<uint8_t> base = Read(good);
    // With L = 4096, word 2047 (bytes 4094 and 4095) comes from the file, while word 2048 (byte
    // 4096, not below L) is 0xFFFF; with L = 0, the whole table is the identity.
    for (int32_t length : {0, 4096}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> f = base;
        vx::StoreU32(f.data() + 390, uint32_t(length));
        const fs::path p = Path("short.pm");
        Write(p, f);
        int w = 0, h = 0;
        ASSERT_EQ(LoadScreenParamFile(p, &w, &h), 1);
        EXPECT_EQ(w, 1920);
        EXPECT_EQ(h, 1080);
        // The name now starts right after the shortened table, at 394 + length.
        EXPECT_EQ(g_wiringName[0], char16_t(vx::LoadU16(base.data() + 394 + length)));
        for (unsigned i = 0; i < 4096; ++i) {
            const uint16_t expected = length == 0 ? uint16_t(i)
                : 2 * i < unsigned(length)        ? vx::LoadU16(base.data() + 394 + 2 * i)
                                                  : uint16_t(0xFFFF);
            ASSERT_EQ(vx::LoadU16(g_wiringTable + 2 * i), expected) << i;
        }
    }
}

TEST_F(ScreenParamFileTest, EmptyLayoutAndShortTableRoundTrip)
{
    FreeCardLayout(g_cardLayout);
    const std::vector<uint8_t> bytes =
        SerializeScreenParamFile(g_screenParams, g_cardLayout, g_wiringTable, 4096, g_wiringName, 0, 0);
    // 2 + 260 + 8 + 4 + 4096 + 520 + 8 = 4898 bytes: a freed layout writes no cells.
    ASSERT_EQ(bytes.size(), 2u + 260 + 8 + 4 + 4096 + 520 + 8);
    ScreenParamFileData d;
    ASSERT_EQ(ParseScreenParamFile(bytes.data(), bytes.size(), d), ScreenParamFileStatus::Ok);
    EXPECT_EQ(d.rows, 0);
    EXPECT_TRUE(d.cells.empty());
    EXPECT_EQ(0, std::memcmp(d.wiringTable.data(), g_wiringTable, 4096));
    // The first byte after the 4096 given bytes reads 0xFF.
    EXPECT_EQ(d.wiringTable[4096], 0xFF);
    // Only the name's nine units are compared; what follows them is not checked.
    EXPECT_EQ(d.wiringName.substr(0, 9), std::u16string(kName));

    // A grid with columns but no rows keeps its counts.
    const CardLayout columnsOnly{0, 5, nullptr};
    // Neither a table nor a name is given: a null table of length 0 and a null name.
    const std::vector<uint8_t> b2 = SerializeScreenParamFile(g_screenParams, columnsOnly, nullptr, 0, nullptr, 0, 0);
    ASSERT_EQ(ParseScreenParamFile(b2.data(), b2.size(), d), ScreenParamFileStatus::Ok);
    EXPECT_EQ(d.rows, 0);
    EXPECT_EQ(d.columns, 5);
    EXPECT_EQ(vx::LoadU16(d.wiringTable.data() + 2 * 4095), 4095); // no table: identity
}
