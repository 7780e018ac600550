// Whole calculations: input sets with every result the form shows, the messages and red
// controls of inconsistent input, the corrections of the load boxes, and the values kept
// over a calculation that cannot compute them.
#include "selguide/SelectionCalculator.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The form as it opens.
FormInputs StartInputs()
{
    FormInputs in;
    in.Combo4 = QStringLiteral("QN-V2Evod(75)-4GB");
    in.Combo2 = 7;
    in.Combo3 = 13;
    in.Combo5 = 11;
    in.Combo6 = 14;
    in.Combo7 = 0;
    in.Combo8 = 1;
    in.Text1 = in.Text2 = QStringLiteral("128");
    in.Text5 = QStringLiteral("32");
    in.Text6 = QStringLiteral("8");
    in.Text7 = QStringLiteral("1");
    in.Text8 = in.Text9 = QStringLiteral("128");
    in.Text10 = in.Text11 = QStringLiteral("32");
    return in;
}

const QString kModuleError = QStringLiteral("** 模组信息设置错误！      \r\n");
const QString kHeightError = QStringLiteral("**“单卡带载高度”设置错误！      \r\n");
const QString kWidthError = QStringLiteral("**“单卡带载宽度”设置错误！      \r\n");

QSet<QString> Names(std::initializer_list<const char*> names)
{
    QSet<QString> set;
    for (const char* n : names)
        set << QString::fromUtf8(n);
    return set;
}

struct Expected {
    const char *across, *down, *rows, *maxW, *maxH, *time, *cardsX, *cardsY, *cards, *refresh, *efficiency;
    QString errors;
    QSet<QString> red;
};

void ExpectShows(const FormOutputs& out, const Expected& e)
{
    EXPECT_EQ(out.Label13, QString::fromUtf8(e.across));
    EXPECT_EQ(out.Label15, QString::fromUtf8(e.down));
    EXPECT_EQ(out.Label23, QString::fromUtf8(e.rows));
    EXPECT_EQ(out.Label49, QString::fromUtf8(e.maxW));
    EXPECT_EQ(out.Label50, QString::fromUtf8(e.maxH));
    EXPECT_EQ(out.Label28, QString::fromUtf8(e.time));
    EXPECT_EQ(out.Label31, QString::fromUtf8(e.cardsX));
    EXPECT_EQ(out.Label33, QString::fromUtf8(e.cardsY));
    EXPECT_EQ(out.Label5, QString::fromUtf8(e.cards));
    EXPECT_EQ(out.Label44, QString::fromUtf8(e.refresh));
    EXPECT_EQ(out.Label46, QString::fromUtf8(e.efficiency));
    EXPECT_EQ(out.Label48, e.errors);
    EXPECT_EQ(out.red, e.red);
}

} // namespace

TEST(SelectionCalculator, StartValues)
{
    SelectionCalculator calc;
    const FormOutputs out = calc.parameter_calculate1(StartInputs());
    ExpectShows(out,
                {"4",
                 "16",
                 "8",
                 "( <=576 )",
                 "( <=128 )",
                 "  1911 秒\r\n(31.9 分钟)",
                 "1(1)",
                 "1(1)",
                 "1(1)",
                 "816",
                 "58.8",
                 {},
                 {}});
    EXPECT_EQ(out.Label12, QStringLiteral("屏体横向模组个数："));
    EXPECT_EQ(out.Label14, QStringLiteral("屏体纵向模组个数："));
    EXPECT_EQ(out.Label38, QStringLiteral("(256ns)"));
    EXPECT_EQ(out.Label39, QStringLiteral("(256ns)"));
    EXPECT_FALSE(out.Text8.has_value());
    EXPECT_FALSE(out.Text9.has_value());
    ASSERT_TRUE(out.Label2.has_value());
    EXPECT_EQ(*out.Label2,
              QStringLiteral("主要特性:\r\n1: 同异步双模式全彩控制卡\r\n2: 存储容量：4GB(32Gbit)\r\n"
                             "3: 支持32扫，支持高刷芯片，595/5958译码\r\n"
                             "4: 可任意级联，高度上可带16组数据\r\n5: 灰度等级：2~65536，刷新率可达16KHZ"));
}

TEST(SelectionCalculator, InputSets)
{
    const struct {
        const char* name;
        std::function<void(FormInputs&)> change;
        Expected shows;
    } cases[] = {
        // 8 / 3 rows per group: not whole, and 16 groups (43 rows) are less than the load.
        // L = ceil(128 / 2.667) = 48, N = 256: 939524096 / (48 * 4 * 256 * 30) = 637.2 s.
        // d = 341.33, t = 5d + 42 * 4 = 1874.67, line = t + 128 * 8 = 2898.67.
        {"three data groups",
         [](FormInputs& in) { in.Text7 = QStringLiteral("3"); },
         {"4", "16", "2.7", "( <=576 )", "( <=43 )", "  637 秒\r\n(10.6 分钟)", "1(1)", "1(1)", "1(1)", "1874", "45.0",
          kModuleError + kHeightError, Names({"Text6", "Text7", "Text9", "Label28", "Label31", "Label33", "Label5"})}},
        // The load width is cut to the screen: d = 800, t = 4000 + 100 * 4, line = 5424.
        {"screen narrower than the load",
         [](FormInputs& in) { in.Text1 = QStringLiteral("100"); },
         {"3.1",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "1001",
          "56.4",
          {},
          {}}},
        // Cards 3.75 x 4.22; the load exceeds both limits (288 wide at 256 rows, 128 high).
        // 939524096 / (32 * 16 * 256 * 30) = 238.9 s; d = 4096, t = 22528, line = 23552.
        {"full HD screen, large load",
         [](FormInputs& in) {
             in.Text1 = QStringLiteral("1920");
             in.Text2 = QStringLiteral("1080");
             in.Text8 = QStringLiteral("512");
             in.Text9 = QStringLiteral("256");
         },
         {"60", "135", "8", "( <=288 )", "( <=128 )", "  239 秒\r\n(4.0 分钟)", "3.8(4)", "4.2(5)", "15.8(20)", "230",
          "66.5", kHeightError + kWidthError, Names({"Text8", "Text9", "Label28", "Label31", "Label33", "Label5"})}},
        // The other card family drives a third of the pixel rate; 268435456 / 491520 = 546.1 s.
        {"1 GB card",
         [](FormInputs& in) { in.Combo4 = QStringLiteral("QN-K2(75)-1GB"); },
         {"4",
          "16",
          "8",
          "( <=192 )",
          "( <=128 )",
          "  546 秒\r\n(9.1 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "816",
          "58.8",
          {},
          {}}},
        // 16 GB: 3623878656 / 491520 = 7372.8 s.
        {"16 GB card",
         [](FormInputs& in) { in.Combo4 = QStringLiteral("QN-V2Evod(75)-16GB"); },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  7373 秒\r\n(122.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "816",
          "58.8",
          {},
          {}}},
        // Static scan, 60 fps, 6.6 MHz, 2 X, refresh first, 32 levels (A = 9, B = 2):
        // t = 125 / 6.6 * 1024 + 512 = 19905.94, line = t + 128; e = 31 / 4 / 9 * t / line.
        {"slow clock, static scan",
         [](FormInputs& in) {
             in.Combo2 = 0;
             in.Combo3 = 19;
             in.Combo6 = 0;
             in.Combo7 = 1;
             in.Combo8 = 0;
             in.Combo5 = 4;
         },
         {"4",
          "16",
          "8",
          "( <=288 )",
          "( <=128 )",
          "  956 秒\r\n(15.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "1386",
          "85.6",
          {},
          {}}},
        // 31.2 MHz, 8 X, brightness first, 65536 levels (A = 42, B = 11):
        // t = 125 / 31.2 * 1024 + 512 = 4614.56, line = 5638.56; e = 65535 / 2048 / 42 * t / line.
        {"fast clock, deepest grey",
         [](FormInputs& in) {
             in.Combo6 = 15;
             in.Combo7 = 3;
             in.Combo8 = 2;
             in.Combo5 = 15;
         },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "4222",
          "62.4",
          {},
          {}}},
        // Below 32 levels every slot shows once: efficiency t / line = 5632 / 6656.
        {"2 levels",
         [](FormInputs& in) { in.Combo5 = 0; },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "18780",
          "84.6",
          {},
          {}}},
        {"16 levels, refresh first",
         [](FormInputs& in) {
             in.Combo5 = 3;
             in.Combo8 = 0;
         },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "1252",
          "84.6",
          {},
          {}}},
        {"8 levels, brightness first",
         [](FormInputs& in) {
             in.Combo5 = 2;
             in.Combo8 = 2;
         },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "2682",
          "84.6",
          {},
          {}}},
        // Choice boxes without a selection calculate with their start entries.
        {"no selections",
         [](FormInputs& in) { in.Combo2 = in.Combo3 = in.Combo5 = in.Combo6 = in.Combo7 = in.Combo8 = -1; },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "816",
          "58.8",
          {},
          {}}},
        // Texts are read by their leading numbers, halves to even: 128.5 -> 128, 31.5 -> 32;
        // HS 4: line = 5632 + (4 + 3 * 32) * 8 = 6432.
        {"texts read by their numbers",
         [](FormInputs& in) {
             in.Text1 = QStringLiteral(" 128.5px");
             in.Text5 = QStringLiteral("31.5");
             in.Text10 = QStringLiteral("4 x");
         },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "844",
          "60.9",
          {},
          {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormInputs in = StartInputs();
        c.change(in);
        SelectionCalculator calc;
        ExpectShows(calc.parameter_calculate1(in), c.shows);
    }
}

TEST(SelectionCalculator, LoadIsCutToTheScreen)
{
    SelectionCalculator calc;
    FormInputs in = StartInputs();
    in.Text1 = QStringLiteral("100");
    in.Text2 = QStringLiteral("64");
    const FormOutputs out = calc.parameter_calculate1(in);
    EXPECT_EQ(out.Text8, QStringLiteral("100"));
    EXPECT_EQ(out.Text9, QStringLiteral("64"));
}

TEST(SelectionCalculator, ModelOutsideTheListKeepsFeaturesAndTime)
{
    SelectionCalculator calc;
    FormInputs in = StartInputs();
    in.Combo4 = QStringLiteral("QN-X9");
    // Before any calculation the recording time is 0; the width limit is that of 1 Mpixel/s.
    FormOutputs out = calc.parameter_calculate1(in);
    EXPECT_FALSE(out.Label2.has_value());
    EXPECT_EQ(out.Label28, QStringLiteral("  0 秒\r\n(0 分钟)"));
    EXPECT_EQ(out.Label49, QStringLiteral("( <=192 )"));

    calc.parameter_calculate1(StartInputs());
    out = calc.parameter_calculate1(in);
    EXPECT_EQ(out.Label28, QStringLiteral("  1911 秒\r\n(31.9 分钟)"));
}

TEST(SelectionCalculator, ZeroDivisorsKeepTheLastValuesAndMarkTheirBox)
{
    // Groups 0 from the first calculation: no rows per group yet, so no recording time, a
    // height limit of 0, and a refresh rate of the HS and OE times alone (line 1024).
    {
        SelectionCalculator calc;
        FormInputs in = StartInputs();
        in.Text7 = QStringLiteral("0");
        ExpectShows(calc.parameter_calculate1(in),
                    {"4", "16", "0", "( <=576 )", "( <=0 )", "  0 秒\r\n(0 分钟)", "1(1)", "1(1)", "1(1)", "5307", "0",
                     kHeightError, Names({"Text7", "Text9", "Label28", "Label31", "Label33", "Label5"})});
    }

    SelectionCalculator calc;
    calc.parameter_calculate1(StartInputs());
    const struct {
        const char* name;
        std::function<void(FormInputs&)> change;
        Expected shows;
    } cases[] = {
        // Module width 0: modules across and the recording time stay.
        {"module width",
         [](FormInputs& in) { in.Text5 = QStringLiteral("0"); },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "816",
          "58.8",
          {},
          Names({"Text5"})}},
        // Groups 0 after a calculation: the last 8 rows per group stay.
        {"groups",
         [](FormInputs& in) { in.Text7 = QStringLiteral("0"); },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "816",
          "58.8",
          {},
          Names({"Text7"})}},
        // Module height 0: modules down stay; 0 rows per group allow no load and leave the time.
        {"module height",
         [](FormInputs& in) { in.Text6 = QStringLiteral("0"); },
         {"4", "16", "0", "( <=576 )", "( <=0 )", "  1911 秒\r\n(31.9 分钟)", "1(1)", "1(1)", "1(1)", "5307", "0",
          kHeightError, Names({"Text6", "Text9", "Label28", "Label31", "Label33", "Label5"})}},
        // Load height 0: the width limit and the cards down stay; the time cannot be computed.
        {"load height",
         [](FormInputs& in) { in.Text9 = QStringLiteral("0"); },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "816",
          "58.8",
          {},
          Names({"Text9", "Label28", "Label31", "Label33", "Label5"})}},
        // Screen width 0 cuts the load width to 0: cards across stay; no shift time (t = 0).
        {"screen width",
         [](FormInputs& in) { in.Text1 = QStringLiteral("0"); },
         {"0",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "5307",
          "0",
          {},
          Names({"Text8", "Label28", "Label31", "Label33", "Label5"})}},
        // A zero-length line (no load, no HS or OE time) keeps the refresh rate and efficiency.
        {"line length",
         [](FormInputs& in) {
             in.Text8 = QStringLiteral("0");
             in.Text10 = in.Text11 = QStringLiteral("0");
         },
         {"4",
          "16",
          "8",
          "( <=576 )",
          "( <=128 )",
          "  1911 秒\r\n(31.9 分钟)",
          "1(1)",
          "1(1)",
          "1(1)",
          "816",
          "58.8",
          {},
          Names({"Text8", "Label28", "Label31", "Label33", "Label5"})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormInputs in = StartInputs();
        c.change(in);
        SelectionCalculator kept = calc;
        ExpectShows(kept.parameter_calculate1(in), c.shows);
    }
}

TEST(SelectionCalculator, LargestInputsStayFinite)
{
    // Every box at its largest value: the products of the recording time go far beyond 32 bits.
    SelectionCalculator calc;
    FormInputs in = StartInputs();
    in.Text1 = in.Text2 = in.Text5 = in.Text6 = in.Text8 = in.Text9 = in.Text10 = in.Text11 = QStringLiteral("99999");
    in.Text7 = QStringLiteral("1");
    const FormOutputs out = calc.parameter_calculate1(in);
    EXPECT_EQ(out.Label13, QStringLiteral("1"));
    EXPECT_EQ(out.Label50, QStringLiteral("( <=9999 )"));
    EXPECT_EQ(out.Label49, QStringLiteral("( <=1 )"));
    // 939524096 / (1 * 1 * (ceil(99999 * 99999 / 256) * 256 * 30)) = 0.003 s.
    EXPECT_EQ(out.Label28, QStringLiteral("  0 秒\r\n(0.00 分钟)"));
    EXPECT_EQ(out.Label38, QStringLiteral("(799992ns)"));
    // d = 99999 * 99999 makes t = 5.5e10: a refresh rate below 1 Hz, and
    // 4095 / 256 / 23 * t / line with t / line close to 1.
    EXPECT_EQ(out.Label44, QStringLiteral("0"));
    EXPECT_EQ(out.Label46, QStringLiteral("69.5"));
}
