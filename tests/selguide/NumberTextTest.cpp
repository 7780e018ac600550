// Reading the boxes' numbers, correcting a changed box, and the label number format.
#include "selguide/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// These tests cover the text helpers of the form. LeadingNumber reads the numeric prefix of a text
// and ignores spaces anywhere, so " 1 2 " gives 12 and "- 3" gives -3. It overflows to infinity
// and underflows to 0. ReadInteger rounds halves to even. CheckedInputText rewrites a changed box,
// capping it at 99999 and using 1 for an empty text. format_float_number picks its decimals by
// size.
TEST(NumberText, LeadingNumberStopsAtTheFirstForeignCharacter)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12}, {" 1 2 ", 12}, {"\t-5", -5}, {"+7", 7},      {"1.5e2", 150},   {"1e", 1},     {"1e+2x", 100},
        {"2E-1", 0.2}, {".5", 0.5},   {"3,5", 3},   {"4.2.1", 4.2}, {"- 3", -3},      {"abc", 0},    {"", 0},
        {".", 0},      {"-", 0},      {"e5", 0},    {"1e999", inf}, {"-1e999", -inf}, {"1e-999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberText, IntegersRoundHalvesToEven)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"0.5", 0}, {"1.4999", 1}, {"1.5001", 2}, {"7x", 7}};
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 1.5001 still gives 2.
    for (const auto& c : cases)
        EXPECT_EQ(ReadInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberText, ChangedBoxIsCorrected)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", "1"},  {"123456", "99999"}, {"100000", "99999"}, {"99999", "99999"}, {"12abc", "12"}, {"abc", "0"},
        {" ", "0"}, {"1.5", "1.5"},      {"-5", "-5"},        {"1e999", "99999"}, {"0128", "128"},
    };
    for (const auto& c : cases) {
        // Only the leading number survives: "0128" becomes "128" and "12abc" becomes "12".
        const QString shown = CheckedInputText(QString::fromUtf8(c.text));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.text;
        // A corrected text is corrected to itself, so a box settles after one change.
        EXPECT_EQ(CheckedInputText(shown), shown) << c.text;
    }
}

TEST(NumberText, LabelNumberFormat)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.05, "0.05"},
        {0.5, "0.5"},
        {31.857, "31.9"},
        {4, "4"},
        {0, "0"},
        {16, "16"},
        {3.75, "3.8"},
        {15.8203, "15.8"},
        {1234.56, "1234.6"},
        {0.004, "0.00"},
        {0.097, "0.10"},
        {100000, "100000"},
        {-3, "-3"},
        // Just below 1 the one decimal rounds up to the whole number.
        {0.96, "1.0"},
        // Negative amounts keep their sign in front.
        {-2.5, "-2.5"},
        {-0.05, "-0.05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_float_number(c.x), QString::fromUtf8(c.text)) << c.x;
    // The float rounding of 8/3 (2.6666667) must still print as 2.7.
    EXPECT_EQ(format_float_number(double(float(8.0 / 3))), QStringLiteral("2.7"));
    // Negative zero prints without a sign.
    EXPECT_EQ(IntegerText(-0.0), QStringLiteral("0"));
    // The fraction is dropped rather than rounded: 816.52 gives 816.
    EXPECT_EQ(IntegerText(816.52), QStringLiteral("816"));
}
