// The only conversions between numbers and text. Neither follows the locale:
// "." is the decimal point everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vyrel {

// The value of the number the text begins with, read leniently: blanks, tabs
// and line feeds are skipped anywhere, a comma or a unit ends the number
// ("100mm" is 100, "1,5" is 1, ".5" is 0.5), and a text that does not begin
// with a number is 0. A number too large for a double gives +-infinity.
double TextToNumber(std::string_view text);

// The value with at most 15 significant digits: no zero before the point
// (".5", "-.25"), no point for whole values, and the exponent form ("1E+15",
// "1.5E-16") from 1E+15 up and below 1E-04. Negative zero is "0".
std::string FormatNumber(double value);

// The longest text FormatNumber gives for a finite value: a sign, 15 digits,
// the point, "E", the exponent's sign and three digits ("-1.23456789012345E-308").
inline constexpr std::size_t kWidestNumber = 22;

// Appends FormatNumber(value) to out.
void AppendNumber(std::string& out, double value);

}  // namespace vyrel
