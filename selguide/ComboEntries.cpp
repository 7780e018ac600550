/*
 * Builds the texts of the choice boxes and turns a selected index or text into the number the
 * calculation uses.
 */
#include "selguide/ComboEntries.h"

#include "selguide/NumberText.h"

QStringList ScanEntries()
{
    // Entry 0 is the static entry, followed by 2 to 32, giving 31 entries with index + 1 scan
    // lines.
    QStringList entries{QStringLiteral("静态")};
    for (int scan = 2; scan <= 32; ++scan)
        entries << QStringLiteral("%1扫").arg(scan);
    return entries;
}

QStringList FrameRateEntries()
{
    QStringList entries;
    // The 20 texts come from FramesPerSecond, so each text matches the value its index yields.
    for (int index = 0; index < 20; ++index)
        entries << QStringLiteral("%1 帧/s").arg(FramesPerSecond(index));
    return entries;
}

QStringList ClockEntries()
{
    return {
        QStringLiteral("6.6 MHz"),  QStringLiteral("6.9 MHz"),  QStringLiteral("7.3 MHz"),  QStringLiteral("7.8 MHz"),
        QStringLiteral("8.3 MHz"),  QStringLiteral("8.9 MHz"),  QStringLiteral("9.6 MHz"),  QStringLiteral("10.4 MHz"),
        QStringLiteral("11.3 MHz"), QStringLiteral("12.5 MHz"), QStringLiteral("13.8 MHz"), QStringLiteral("15.6 MHz"),
        QStringLiteral("17.8 MHz"), QStringLiteral("20.8 MHz"), QStringLiteral("25.0 MHz"), QStringLiteral("31.2 MHz")};
}

QStringList GreyLevelEntries()
{
    QStringList entries;
    for (int k = 0; k < 16; ++k)
        entries << QStringLiteral("%1 级").arg(2 << k);
    return entries;
}

QStringList RefreshMultipleEntries()
{
    return {QStringLiteral("1 X"), QStringLiteral("2 X"), QStringLiteral("4 X"), QStringLiteral("8 X")};
}

QStringList GreyModeEntries()
{
    return {QStringLiteral("刷新率优先"), QStringLiteral("灰度优先"), QStringLiteral("亮度优先")};
}

int ScanLines(int scanIndex)
{
    return scanIndex + 1;
}

int FramesPerSecond(int frameRateIndex)
{
    // Indexes 0 to 9 give 1 to 10; from 10 on, 15 plus 5 per step, so index 13 gives 30 and index
    // 19 gives 60.
    return frameRateIndex < 10 ? frameRateIndex + 1 : 15 + 5 * (frameRateIndex - 10);
}

double ClockHz(const QString& clockEntry)
{
    // "25.0 MHz" gives 25 × 10^6 = 25000000 Hz, and the product is rounded half to even to a whole
    // number.
    return RoundHalfEven(LeadingNumber(clockEntry) * 1000000.0);
}

int RefreshMultiple(int multipleIndex)
{
    // Indexes 0 to 3 give 1, 2, 4 and 8.
    return 1 << multipleIndex;
}
