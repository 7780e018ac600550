#include "selguide/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits of `x` rounded to `decimals` places, halves away from zero; x >= 0.
QString FixedText(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return QString::number(std::round(x * scale) / scale, 'f', decimals);
}

} // namespace

double LeadingNumber(const QString& text)
{
    // The blanks are dropped first, so "1 2" reads as 12 and " -5" as -5.
    std::string number;
    int i = 0;
    const int n = int(text.size());
    auto next = [&]() -> QChar {
        while (i < n && IsBlank(text[i]))
            ++i;
        return i < n ? text[i] : QChar();
    };
    auto takeSign = [&](std::string& into) {
        if (QChar c = next(); c == u'+' || c == u'-') {
            into += char(c.unicode());
            ++i;
        }
    };
    auto takeDigits = [&](std::string& into) {
        bool any = false;
        for (; IsDigit(next()); any = true)
            into += char(text[i++].unicode());
        return any;
    };
    takeSign(number);
    bool digits = takeDigits(number);
    if (next() == u'.') {
        number += '.';
        ++i;
        digits = takeDigits(number) || digits;
    }
    if (!digits)
        return 0.0;
    if (QChar e = next(); e == u'e' || e == u'E') {
        // The exponent counts only when digits follow it ("1e" reads as 1).
        std::string exponent = "e";
        ++i;
        takeSign(exponent);
        if (takeDigits(exponent))
            number += exponent;
    }
    // Read in the C locale whatever the user's locale: strtod_l gives an infinity of the sign
    // for a number beyond the range of a double and 0 for one too small for it.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

double RoundHalfEven(double x)
{
    // The default floating-point rounding mode rounds to nearest, ties to even.
    return std::nearbyint(x);
}

double ReadInteger(const QString& text)
{
    return RoundHalfEven(LeadingNumber(text));
}

double text_input_check(const QString& text)
{
    if (text.isEmpty())
        return 1.0;
    const double value = LeadingNumber(text);
    return value > 99999.0 ? 99999.0 : value;
}

QString CheckedInputText(const QString& text)
{
    return QString::number(text_input_check(text), 'g', 15);
}

QString format_float_number(double x)
{
    if (x == std::trunc(x))
        return IntegerText(x);
    if (x < 0)
        return QStringLiteral("-") + format_float_number(-x);
    return FixedText(x, x < 0.1 ? 2 : 1);
}

QString IntegerText(double x)
{
    return QString::number(std::trunc(x) + 0.0, 'f', 0);
}
