// The only conversions between numbers and text. Neither follows the locale:
// "." is the decimal point everywhere.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vyrel {

// The value of the number the text begins with, read leniently: blanks, tabs
// and line feeds are skipped anywhere, a comma or a unit ends the number
// ("100mm" is 100, "1,5" is 1, ".5" is 0.5), and a text that does not begin
// with a number is 0. A number too large for a double gives +-infinity.
double TextToNumber(std::string_view text);

// The characters of the number the text begins with, as TextToNumber reads
// them, without the blanks, tabs and line feeds skipped among them: "100mm"
// gives "100", " 1 20" "120", "1,5" "1", "1E" "1"; a text that does not begin
// with a number gives "". TextToNumber reads the same value from it, so it is
// the number a lenient entry stands for, in as few characters as were typed.
std::string NumberPart(std::string_view text);

// True when the text begins with a number that TextToNumber reads ("3",
// "-.5", " 3mm"); false when it gives 0 for want of one ("", "abc", "-",
// ".", "E3").
bool BeginsWithNumber(std::string_view text);

// The value with at most 15 significant digits: no zero before the point
// (".5", "-.25"), no point for whole values, and the exponent form ("1E+15",
// "1.5E-16") from 1E+15 up and below 1E-04. Negative zero is "0".
std::string FormatNumber(double value);

// The longest text FormatNumber gives for a finite value: a sign, 15 digits,
// the point, "E", the exponent's sign and three digits ("-1.23456789012345E-308").
inline constexpr std::size_t kWidestNumber = 22;

// FormatNumber's text held by value, for a number that is formatted once and
// written into several records.
struct NumberText {
  // The room for a number's text here and wherever one is put together:
  // beyond the widest text, so that a text and its size make 32 bytes.
  static constexpr std::size_t kCapacity = 31;
  static_assert(kCapacity >= kWidestNumber);

  // Declared so that braces of numbers, {0, 0}, make a Point and never a text.
  NumberText() = default;

  char chars[kCapacity];  // the first size of them are the text
  std::uint8_t size = 0;

  std::string_view View() const { return {chars, size}; }
};

NumberText FormatNumberText(double value);

// The texts of the numbers formatted lately, found again by the value's bit
// pattern, so that a coordinate met again (in a row of grid points, or in the
// next copy along a horizontal line) is not formatted again. Equal bits are
// the same double, so a text found is always FormatNumber's text of the value;
// a new value takes the place of whichever value shares its slot.
class NumberTextCache {
 public:
  NumberTextCache() {
    // Every slot starts as a true entry, 0 and its text.
    const NumberText zero = FormatNumberText(0.0);
    for (Entry& e : entries_) e = {std::bit_cast<std::uint64_t>(0.0), zero};
  }

  // FormatNumber's text of value. The reference holds only until the next call.
  const NumberText& Text(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Entry& e = entries_[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits))];
    if (e.bits != bits) e = {bits, FormatNumberText(value)};
    return e.text;
  }

 private:
  static constexpr int kSlotBits = 7;
  struct Entry {
    std::uint64_t bits;
    NumberText text;
  };
  std::array<Entry, std::size_t{1} << kSlotBits> entries_;
};

}  // namespace vyrel
