// The choice boxes' entries with the values taken from them, the card models and the grey
// tables as the calculation uses them.
#include "selguide/CardModels.h"
#include "selguide/ComboEntries.h"
#include "selguide/GreyTables.h"

#include <gtest/gtest.h>

// These tests pin the choice-box entry lists, the values derived from their entries, the card
// model table with its lookup by name, and the constant tables that changshu_initial fills. The
// list sizes and start indexes are checked against the exact entry texts, so reordering an entry
// list breaks these tests.
TEST(Choices, EntriesAndTheirValues)
{
    const QStringList scans = ScanEntries();
    ASSERT_EQ(scans.size(), 32);
    EXPECT_EQ(scans[0], QStringLiteral("静态"));
    // kScanStart names the 8-scan entry, and ScanLines turns that index into 8 lines.
    EXPECT_EQ(scans[kScanStart], QStringLiteral("8扫"));
    EXPECT_EQ(scans[31], QStringLiteral("32扫"));
    EXPECT_EQ(ScanLines(kScanStart), 8);

    const QStringList rates = FrameRateEntries();
    ASSERT_EQ(rates.size(), 20);
    EXPECT_EQ(rates[0], QStringLiteral("1 帧/s"));
    EXPECT_EQ(rates[9], QStringLiteral("10 帧/s"));
    EXPECT_EQ(rates[10], QStringLiteral("15 帧/s"));
    EXPECT_EQ(rates[kFrameRateStart], QStringLiteral("30 帧/s"));
    EXPECT_EQ(rates[19], QStringLiteral("60 帧/s"));
    // Each rate entry must be exactly its FramesPerSecond value formatted with the unit, so the
    // list and the function cannot drift apart.
    for (int i = 0; i < rates.size(); ++i)
        EXPECT_EQ(rates[i], QStringLiteral("%1 帧/s").arg(FramesPerSecond(i)));

    const QStringList clocks = ClockEntries();
    ASSERT_EQ(clocks.size(), 16);
    EXPECT_EQ(clocks[kClockStart], QStringLiteral("25.0 MHz"));
    const double hz[16] = {6600000,  6900000,  7300000,  7800000,  8300000,  8900000,  9600000,  10400000,
                           11300000, 12500000, 13800000, 15600000, 17800000, 20800000, 25000000, 31200000};
    // ClockHz parses an entry's text, and the result is compared exactly. For example, "25.0 MHz"
    // must give 25000000 with no rounding error.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ClockHz(clocks[i]), hz[i]) << i;

    const QStringList levels = GreyLevelEntries();
    ASSERT_EQ(levels.size(), 16);
    EXPECT_EQ(levels[0], QStringLiteral("2 级"));
    EXPECT_EQ(levels[kGreyLevelStart], QStringLiteral("4096 级"));
    EXPECT_EQ(levels[15], QStringLiteral("65536 级"));

    EXPECT_EQ(RefreshMultipleEntries(), QStringList({"1 X", "2 X", "4 X", "8 X"}));
    // Index 3 is the "8 X" entry.
    EXPECT_EQ(RefreshMultiple(3), 8);
    EXPECT_EQ(GreyModeEntries()[kGreyModeStart], QStringLiteral("灰度优先"));
}

TEST(Choices, CardModels)
{
    ASSERT_EQ(CardModels().size(), 4);
    EXPECT_EQ(CardModels()[kModelStart].name, QStringLiteral("QN-V2Evod(75)-4GB"));
    const CardModel* k2 = FindCardModel(QStringLiteral("QN-K2(75)-1GB"));
    ASSERT_NE(k2, nullptr);
    EXPECT_FALSE(k2->v2Evod);
    EXPECT_EQ(k2->storageBytes, 268435456.0);
    const CardModel* big = FindCardModel(QStringLiteral("QN-V2Evod(75)-16GB"));
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(big->v2Evod);
    EXPECT_EQ(big->storageBytes, 3623878656.0);
    // Lookup is by exact name: a trailing space finds nothing.
    EXPECT_EQ(FindCardModel(QStringLiteral("QN-V2Evod(75)-4GB ")), nullptr);
    EXPECT_EQ(FindCardModel(QString()), nullptr);
}

TEST(Choices, GreyTables)
{
    const int a[3][16] = {{1, 3, 7, 15, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
                          {1, 3, 7, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
                          {1, 3, 7, 15, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}};
    const int b[3][16] = {{0, 0, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
                          {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                          {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    GreyTables tables;
    // Table a is flat, with 16 entries per row m, so entry (m, k) sits at k + 16 * m. B is read
    // through its accessor.
    changshu_initial(tables);
    for (int m = 0; m < 3; ++m)
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(tables.a[std::size_t(k + 16 * m)], a[m][k]) << m << " " << k;
            EXPECT_EQ(tables.B(m, k), b[m][k]) << m << " " << k;
        }
}
