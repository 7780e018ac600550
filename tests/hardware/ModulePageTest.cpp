// The wizard's module page without widgets: the bytes each control writes (with the clamping of
// the edits), the chip classes and scan lists, and the widening of the cards when the page is
// left, worked out by hand; and the SM16188 preset read from its module file.
#include "hardware/ModulePage.h"
#include "hardware/WiringTrace.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace sp = vx::sp;

namespace {

TEST(ModulePage, EditsClampAndWriteTheirBytes)
{
    struct Case {
        const char* what;
        unsigned typed, shown;
        int b39, b238;
    };
    const Case widths[] = {
        // Byte 39 holds width + extraction up to 256, which it stores as 0 as byte 238 does.
        {"width 40 + 8", 40, 40, 48, 40}, {"width 0", 0, 1, 9, 1},         {"width 300", 300, 256, 0, 0},
        {"width 256", 256, 256, 0, 0},    {"width 248", 248, 248, 0, 248}, {"width 250", 250, 250, 0, 250},
    };
    for (const Case& c : widths) {
        ScreenParams params;
        EXPECT_EQ(vx::SetModuleWidth(params, c.typed, 8), c.shown) << c.what;
        EXPECT_EQ(params.u8(sp::kModuleDataWidth), c.b39) << c.what;
        EXPECT_EQ(params.u8(sp::kModuleWidth), c.b238) << c.what;
    }

    struct HeightCase {
        unsigned typed, shown;
        int scanLines, b40, b239;
    };
    const HeightCase heights[] = {
        {20, 20, 15, 32, 20}, {0, 1, 15, 16, 1}, {200, 128, 31, 128, 128}, {16, 16, 7, 16, 16}, {9, 9, 0, 9, 9},
    };
    for (const HeightCase& c : heights) {
        ScreenParams params;
        params.setU8(sp::kScanLines, static_cast<uint8_t>(c.scanLines));
        EXPECT_EQ(vx::SetGroupHeight(params, c.typed), c.shown);
        EXPECT_EQ(params.u8(sp::kGroupHeight), c.b40) << c.typed;
        EXPECT_EQ(params.u8(sp::kModuleHeight), c.b239) << c.typed;
    }

    ScreenParams params;
    EXPECT_EQ(vx::SetExtraction(params, 200, 40), 128u);
    EXPECT_EQ(params.u8(sp::kExtractionPoints), 128);
    EXPECT_EQ(params.u8(sp::kModuleDataWidth), 168);
}

TEST(ModulePage, ListsWriteTheirBytes)
{
    ScreenParams params;
    // Polarity: unknown stores 1 but pushes nothing.
    EXPECT_TRUE(vx::SetPolarity(params, sp::kOePolarity, 2));
    EXPECT_EQ(params.u8(sp::kOePolarity), 1);
    EXPECT_TRUE(vx::SetPolarity(params, sp::kDataPolarity, 1));
    EXPECT_EQ(params.u8(sp::kDataPolarity), 0);
    EXPECT_FALSE(vx::SetPolarity(params, sp::kDataPolarity, 0));
    EXPECT_EQ(params.u8(sp::kDataPolarity), 1);

    // Scan: choice, unknown by controller type, and the group height it implies.
    struct ScanCase {
        int choice;
        bool heightUnknown;
        int type, b9, b40, b239;
        unsigned shown;
    };
    const ScanCase scans[] = {
        {16, false, 2, 15, 32, 20, 20}, {0, false, 1, 15, 32, 20, 20}, {0, false, 0, 31, 32, 20, 20},
        {0, false, -1, 31, 32, 20, 20}, {8, true, 3, 7, 8, 8, 8},      {1, false, 1, 0, 20, 20, 20},
    };
    for (const ScanCase& c : scans) {
        ScreenParams p;
        EXPECT_EQ(vx::SetScanChoice(p, c.choice, c.heightUnknown, 20, c.type), c.shown) << c.choice;
        EXPECT_EQ(p.u8(sp::kScanLines), c.b9) << c.choice << " type " << c.type;
        EXPECT_EQ(p.u8(sp::kGroupHeight), c.b40) << c.choice;
        EXPECT_EQ(p.u8(sp::kModuleHeight), c.b239) << c.choice;
    }

    // Cascade: split marks byte 44, right to left clears the three split bytes.
    params.setU8(sp::kSplitColumns, 3);
    params.setU8(sp::kSplitRows, 4);
    vx::SetCascade(params, 1);
    EXPECT_EQ(params.u8(sp::kCascadeSplit), 1);
    EXPECT_EQ(params.u8(sp::kSplitMark), 'G');
    EXPECT_EQ(params.u8(sp::kSplitColumns), 3);
    vx::SetCascade(params, 0);
    EXPECT_EQ(params.u8(sp::kCascadeSplit), 0);
    EXPECT_EQ(params.u8(sp::kSplitMark), 0);
    EXPECT_EQ(params.u8(sp::kSplitColumns), 0);
    EXPECT_EQ(params.u8(sp::kSplitRows), 0);
}

TEST(ModulePage, ChipClassesAndScanLists)
{
    struct Case {
        int chip;
        vx::ChipClass cls;
        bool polarity;
        int scanLimit;
    };
    const Case cases[] = {
        {0, vx::ChipClass::Ordinary, true, 32},  {1, vx::ChipClass::Ordinary, true, 32},
        {2, vx::ChipClass::Pwm, false, 8},       {3, vx::ChipClass::Pwm, false, 16},
        {6, vx::ChipClass::Pwm, false, 16},      {8, vx::ChipClass::Pwm, false, 16},
        {9, vx::ChipClass::Pwm, false, 32},      {10, vx::ChipClass::Sm16188, false, 32},
        {11, vx::ChipClass::Ordinary, true, 32}, {19, vx::ChipClass::Ordinary, true, 32},
        {20, vx::ChipClass::Pwm, false, 32},     {23, vx::ChipClass::Pwm, false, 32},
        {24, vx::ChipClass::Custom, false, 32},  {25, vx::ChipClass::Custom, true, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vx::ClassOfChip(c.chip), c.cls) << c.chip;
        EXPECT_EQ(vx::PolarityListsEnabled(c.chip), c.polarity) << c.chip;
        EXPECT_EQ(vx::ScanListLimit(c.chip), c.scanLimit) << c.chip;
    }

    // 1/32 on a chip whose list ends at 1/8: the last item, and byte 9 follows it.
    ScreenParams params;
    params.setU8(sp::kScanLines, 31);
    EXPECT_EQ(vx::ScanChoiceFor(params, 4), 32);
    EXPECT_EQ(vx::ScanChoiceFor(params, 2), 8);
    EXPECT_EQ(params.u8(sp::kScanLines), 7);

    for (int gain : {124, 2001, 0}) {
        params.setU16(sp::kBrightnessGain, static_cast<uint16_t>(gain));
        EXPECT_EQ(vx::ClampGain(params), 1000);
        EXPECT_EQ(params.u16(sp::kBrightnessGain), 1000);
    }
    params.setU16(sp::kBrightnessGain, 125);
    EXPECT_EQ(vx::ClampGain(params), 125);
}

TEST(ModulePage, LeavingThePageWidensTheCardsFromTheOriginalLayout)
{
    // 2 x 2 cards of 160 x 64 at a module width of 40 with 8 extraction points.
    std::vector<CardCell> original(4, CardCell{}), live(4, CardCell{});
    for (int i = 0; i < 4; ++i) {
        original[i].setNumber(static_cast<uint8_t>(i + 1));
        original[i].setWidth(160);
        original[i].setHeight(64);
        original[i].setX(static_cast<uint16_t>(5 + (i % 2) * 160));
        original[i].setY(static_cast<uint16_t>(7 + (i / 2) * 64));
    }
    live = original;
    CardLayout layout{2, 2, live.data()};
    const CardLayout copy{2, 2, original.data()};
    ScreenParams params;
    params.setU16(sp::kWidestCard, 160);
    vx::SetModuleWidth(params, 40, 8);
    params.setU8(sp::kGroupHeight, 32);

    for (int pass = 0; pass < 2; ++pass) { // repeated passes do not accumulate
        vx::ApplyModuleToCards(params, layout, copy);
        EXPECT_EQ(params.u16(sp::kCardDataWidth), 192);
        EXPECT_EQ(params.u8(sp::kTileWidth), 48);
        EXPECT_EQ(params.u8(sp::kTileHeight), 32);
        const int xs[] = {5, 197, 5, 197}, ys[] = {7, 7, 71, 71};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(live[i].width(), 192);
            EXPECT_EQ(live[i].x(), xs[i]) << i;
            EXPECT_EQ(live[i].y(), ys[i]) << i;
        }
    }
    // Back to the module's pixel width, as going back into the page does.
    vx::CardLayoutToPixelWidths(params, layout);
    EXPECT_EQ(params.u8(sp::kTileWidth), 40);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(live[i].width(), 160);
        EXPECT_EQ(live[i].x(), original[i].x()) << i;
    }

    // A module 256 wide, with or without extraction points: the cards keep their width.
    for (unsigned extraction : {0u, 8u}) {
        vx::SetModuleWidth(params, 256, extraction);
        vx::ApplyModuleToCards(params, layout, copy);
        EXPECT_EQ(params.u16(sp::kCardDataWidth), 160) << extraction;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(live[i].width(), 160) << extraction;
    }
}

} // namespace

namespace {

class ModulePresetTest : public ::testing::Test {
protected:
    // A module file: signature, a block whose module bytes are marked, `tableBytes` of wiring and
    // an empty description.
    QString Write(const char* name, uint32_t signature, std::size_t tableBytes, std::size_t blockBytes = 260)
    {
        QByteArray data(4, '\0');
        for (int i = 0; i < 4; ++i)
            data[i] = char((signature >> (8 * i)) & 0xFF);
        ScreenParams block;
        for (std::size_t i = 0; i < 260; ++i)
            block.setU8(i, uint8_t(i & 0x7F));
        block.setU8(sp::kSplitMark, 0);
        data.append(reinterpret_cast<const char*>(block.bytes), qsizetype(blockBytes));
        data.append(QByteArray(qsizetype(tableBytes), char(0x11)));
        if (blockBytes == 260)
            data.append(QByteArray(4, '\0'));
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(ModulePresetTest, TakesTheModuleBytesAndTheWiring)
{
    struct Case {
        const char* name;
        std::size_t tableBytes;
        int filledTo; // table bytes read from the file, 0xFF after them
    };
    // A file of the earlier layout gives only its 4096 table bytes.
    const Case cases[] = {{"full.mzxx", 8192, 8192}, {"half.mzxx", 4096, 4096}};
    for (const Case& c : cases) {
        ScreenParams params;
        params.setU8(sp::kBrightness, 77);
        params.setU8(sp::kSplitColumns, 5);
        params.setU8(sp::kClockIndex, 3);
        std::vector<uint8_t> table(kWiringTableSize, 0);
        ASSERT_EQ(vx::LoadModulePreset(Write(c.name, 0xEA123456, c.tableBytes), params, table.data()),
                  vx::PresetLoad::Loaded);
        for (std::size_t off : {std::size_t(0), std::size_t(3), sp::kDecoderType, sp::kDataPolarity, sp::kScanLines,
                                sp::kModuleDataWidth, sp::kGroupHeight, sp::kModuleWidth, sp::kExtractionPoints})
            EXPECT_EQ(params.u8(off), off & 0x7F) << off;
        EXPECT_EQ(params.u8(sp::kCascadeSplit), 191 & 0x7F);
        EXPECT_EQ(params.u8(sp::kTileWidth), sp::kModuleDataWidth);
        EXPECT_EQ(params.u8(sp::kTileHeight), sp::kGroupHeight);
        EXPECT_EQ(params.u8(sp::kSplitColumns), 0); // no split in the file
        EXPECT_EQ(params.u8(sp::kBrightness), 77);  // not a module byte
        EXPECT_EQ(params.u8(sp::kClockIndex), 3);
        EXPECT_EQ(table[std::size_t(c.filledTo) - 1], 0x11) << c.name;
        if (c.filledTo < int(kWiringTableSize)) {
            EXPECT_EQ(table[std::size_t(c.filledTo)], 0xFF) << c.name;
        }
    }
}

TEST_F(ModulePresetTest, MissingWrongOrTruncatedFilesChangeNothing)
{
    ScreenParams params;
    params.setU8(sp::kModuleWidth, 9);
    std::vector<uint8_t> table(kWiringTableSize, 0);
    EXPECT_EQ(vx::LoadModulePreset(m_dir.filePath("none.mzxx"), params, table.data()), vx::PresetLoad::CannotOpen);
    EXPECT_EQ(vx::LoadModulePreset(Write("sig.mzxx", 0x12345678, 8192), params, table.data()),
              vx::PresetLoad::NotValid);
    EXPECT_EQ(vx::LoadModulePreset(Write("cut.mzxx", 0xEA123456, 0, 100), params, table.data()),
              vx::PresetLoad::NotValid);
    // A table length of neither layout.
    EXPECT_EQ(vx::LoadModulePreset(Write("short.mzxx", 0xEA123456, 6000), params, table.data()),
              vx::PresetLoad::NotValid);
    EXPECT_EQ(params.u8(sp::kModuleWidth), 9);
    EXPECT_EQ(table[0], 0);
}

} // namespace
