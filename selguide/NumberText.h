// How the calculator reads numbers typed into its boxes and writes numbers into its labels.
// Everything is done in double precision without integer conversions, so no text, however
// long or odd, can overflow.
#pragma once

#include <QString>

// The number a text starts with: blanks anywhere are skipped, then an optional sign, digits,
// a decimal point with digits and an exponent (e/E with optional sign and digits) are taken up
// to the first character that cannot continue the number. A text without a number gives 0;
// a number too large for a double gives an infinity of its sign.
double LeadingNumber(const QString& text);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double x);

// The integer a box holds: its leading number rounded halves to even.
double ReadInteger(const QString& text);

// The value a box is corrected to after every change: 1 for an empty text, 99999 for a number
// above 99999, otherwise the leading number of the text.
double text_input_check(const QString& text);

// The text a box shows after the correction (12abc -> 12, 123456 -> 99999, "" -> 1).
QString CheckedInputText(const QString& text);

// A number as a label shows it: a whole number plainly, below 0.1 with two decimals, otherwise
// with one decimal, always with a digit before the point (0.05, 0.5, 31.9, 4). Decimals are
// rounded halves away from zero. A negative number shows as the minus sign before its amount.
QString format_float_number(double x);

// A whole number (or the integer a computation produced) as plain digits; -0 shows as 0.
QString IntegerText(double x);
