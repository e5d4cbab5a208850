#include "text/number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/core/exact_expansion.h"

namespace vyrel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

void ExpectSameDouble(double got, double expected, const std::string& text) {
  EXPECT_EQ(got, expected) << '"' << text << '"';
  EXPECT_EQ(std::signbit(got), std::signbit(expected)) << "sign of \"" << text << '"';
}

TEST(TextToNumber, LenientSyntax) {
  const struct {
    const char* in;
    double out;
  } cases[] = {
      {"100", 100},
      {"1 20", 120},          // blanks between digits are skipped
      {"\t-\n3.5e1", -35},    // so are tabs and line feeds, also after the sign
      {"  42  ", 42},
      {"1 2 . 5 E 1", 125},
      {"100mm", 100},
      {"12.5mm", 12.5},
      {"1,5", 1},             // only "." is a decimal point
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5},
      {"+7", 7},
      {"1.2.3", 1.2},
      {"007", 7},
      {"0.000125", 0.000125},
      {"1E3", 1000},
      {"1e-2", 0.01},
      {"2.5E+2x", 250},
      {"1E", 1},              // an exponent letter without digits is not part of the number
      {"1E+", 1},
      {"1e-x", 1},
      {"1EE5", 1},
      {"3\r4", 3},            // a carriage return is not skipped
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"+", 0},
      {".", 0},
      {"-.", 0},
      {"--5", 0},
      {"E5", 0},
      {"mm100", 0},
      {"0", 0},
      {"-0", -0.0},
      {"-0.000", -0.0},
      {"0e999999", 0},
  };
  for (const auto& c : cases) ExpectSameDouble(TextToNumber(c.in), c.out, c.in);
}

// The characters a lenient entry's number is read from: TextToNumber gives
// the same value from them as from the whole text, and they are their own
// number part.
TEST(NumberPart, TheCharactersTextToNumberReads) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"100", "100"},         {"100mm", "100"},     {"1 20", "120"},        {"\t-\n3.5e1", "-3.5e1"},
      {"1 2 . 5 E 1", "12.5E1"}, {"1,500", "1"},    {"5.", "5."},           {".5", ".5"},
      {"-.25", "-.25"},       {"+7", "+7"},         {"1.2.3", "1.2"},       {"007", "007"},
      {"1E", "1"},            {"1E+", "1"},         {"1e-x", "1"},          {"2.5E+2x", "2.5E+2"},
      {"1e8mm", "1e8"},       {"-0", "-0"},         {"1E999", "1E999"},     {"3\r4", "3"},
      {"", ""},               {"abc", ""},          {"-", ""},              {".", ""},
      {"-.", ""},             {"E5", ""},           {"mm100", ""},
  };
  for (const auto& c : cases) {
    const std::string part = NumberPart(c.in);
    EXPECT_EQ(part, c.out) << '"' << c.in << '"';
    ExpectSameDouble(TextToNumber(part), TextToNumber(c.in), c.in);
    EXPECT_EQ(NumberPart(part), part) << '"' << c.in << '"';
  }
}

// Whether a text holds a number at all, where TextToNumber's 0 cannot tell:
// a zero typed is one, a text that gives 0 for want of a number is none.
TEST(BeginsWithNumber, ZeroTypedOrNoNumber) {
  const struct {
    const char* in;
    bool number;
  } cases[] = {
      {"0", true},      {"-0", true},      {" 0 ", true},    {"0e999999", true}, {".5", true},
      {"-.5", true},    {"+ 3", true},     {"3mm", true},    {"1,5", true},      {"\t\n7", true},
      {"", false},      {"   ", false},    {"abc", false},   {"-", false},       {"+", false},
      {".", false},     {"-.", false},     {"--5", false},   {"E5", false},      {"mm100", false},
      {"\r3", false},   {". 5", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BeginsWithNumber(c.in), c.number) << '"' << c.in << '"';
    // Where there is no number, TextToNumber reads 0.
    if (!c.number) {
      EXPECT_EQ(TextToNumber(c.in), 0) << '"' << c.in << '"';
    }
  }
}

TEST(TextToNumber, RangeLimits) {
  const struct {
    const char* in;
    double out;
  } cases[] = {
      {"1E999", kInf},
      {"-1E999", -kInf},
      {"1.8E308", kInf},
      {"1.7976931348623157E308", std::numeric_limits<double>::max()},
      {"1E-999", 0},
      {"-1E-999", -0.0},
      {"2E-324", 0},  // rounds to zero: below half the smallest subnormal
      {"3E-324", std::numeric_limits<double>::denorm_min()},
      {"1E-310", 1e-310},
      {"2.2250738585072014E-308", std::numeric_limits<double>::min()},
      {"1E99999999999999999999999", kInf},   // exponent digits beyond any integer type
      {"1E-99999999999999999999999", 0},
  };
  for (const auto& c : cases) ExpectSameDouble(TextToNumber(c.in), c.out, c.in);
}

TEST(TextToNumber, LongTexts) {
  const std::string zeros(1000, '0');
  const struct {
    std::string in;
    double out;
  } cases[] = {
      {"1" + std::string(400, '0'), kInf},
      {"1" + std::string(300, '0'), 1e300},
      {"0." + std::string(400, '0') + "1", 0},
      {"0." + std::string(330, '0') + "1E400", 1e69},
      {"1" + std::string(400, '0') + "E-400", 1},
      {std::string(100000, '9') + "E-99999", 10},
      {std::string(2000000, ' ') + "5", 5},
      {std::string(2000000, '0') + "5", 5},
      // 2^53 + 1 lies halfway between two doubles: exactly halfway it rounds to
      // even, but a nonzero digit a thousand places on must round it up, though
      // it lies beyond every digit that is otherwise kept.
      {"9007199254740993." + zeros, 9007199254740992.0},
      {"9007199254740993." + zeros + "1", 9007199254740994.0},
  };
  for (const auto& c : cases) {
    ExpectSameDouble(TextToNumber(c.in), c.out, c.in.substr(0, 40) + "... (" + std::to_string(c.in.size()) + " chars)");
  }
}

TEST(FormatNumber, PlainAndExponentForms) {
  const struct {
    double in;
    const char* out;
  } cases[] = {
      {100, "100"},
      {12.5, "12.5"},
      {0, "0"},
      {-0.0, "0"},
      {0.5, ".5"},
      {-0.5, "-.5"},
      {-0.25, "-.25"},
      {-12.345, "-12.345"},
      {1.0 / 3, ".333333333333333"},
      {-2.0 / 3, "-.666666666666667"},
      {0.1 + 0.2, ".3"},
      {1e15, "1E+15"},
      {-1e15, "-1E+15"},
      {999999999999999.9, "1E+15"},  // rounds up to 16 digits, so the exponent form
      {999999999999999, "999999999999999"},
      {99999999999999.99, "100000000000000"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {1e100, "1E+100"},
      {1.5e-16, "1.5E-16"},
      {3.0616169978683831e-16, "3.06161699786838E-16"},
      {-3e-15, "-3E-15"},
      {0.0001, ".0001"},
      {-0.0001, "-.0001"},
      {0.00001, "1E-05"},
      {9.9999999999999999e-5, ".0001"},  // rounded to 15 digits first, then the form is chosen
      {1e-100, "1E-100"},
      {60.000000000000007, "60"},
      {83.333333333333343, "83.3333333333333"},
      {124.5, "124.5"},
      {100000000000000.5, "100000000000000"},  // ties go to the even digit
      {100000000000001.5, "100000000000002"},
      {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.in), c.out) << c.in;
    EXPECT_EQ(FormatNumberText(c.in).View(), c.out) << c.in;
  }
}

// Values where rounding to 15 digits is hardest: halfway and next to halfway
// between two 15-digit numbers, next to powers of ten, and just below the
// carry into another digit (999999999999999.5).
std::vector<double> HardRoundingCases() {
  std::vector<double> values;
  std::mt19937_64 random(42);
  std::uniform_int_distribution<std::uint64_t> fifteen(100000000000000, 999999999999999);
  std::uniform_int_distribution<int> exponent(-12, 18);
  auto around = [&](double v) {
    values.push_back(v);
    values.push_back(std::nextafter(v, 0.0));
    values.push_back(std::nextafter(v, HUGE_VAL));
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string text = std::to_string(fifteen(random)) + "5E" + std::to_string(exponent(random) - 15);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    around(v);
  }
  // Exact ties: 15 digits and a half, in every binade where that is a double.
  for (int i = 0; i < 2000; ++i) {
    const double half = static_cast<double>(fifteen(random)) + 0.5;
    for (int k = 0; k < 30; k += 3) around(std::ldexp(half, -k));
  }
  for (int k = -12; k <= 18; ++k) {
    around(std::pow(10.0, k));
    around(9.999999999999995 * std::pow(10.0, k));
  }
  return values;
}

TEST(FormatNumber, MatchesTheExactExpansion) {
  for (double v : HardRoundingCases()) {
    ASSERT_EQ(FormatNumber(v), ExactExpansionText(v)) << std::hexfloat << v;
    ASSERT_EQ(FormatNumber(-v), ExactExpansionText(-v)) << std::hexfloat << -v;
  }
  std::mt19937_64 random(777);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_real_distribution<double> decade(-10, 17);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t b = bits(random);
    double any;
    std::memcpy(&any, &b, sizeof any);
    const double coordinate = (b & 1 ? -1 : 1) * std::pow(10.0, decade(random));
    for (double v : {any, coordinate}) {
      if (std::isnan(v)) continue;
      ASSERT_EQ(FormatNumber(v), ExactExpansionText(v)) << std::hexfloat << v;
    }
  }
}

// glibc's printf is an independent source of %.15G; only the leading zero and
// negative zero need changing. Not on Windows, whose C runtimes have written
// three exponent digits.
#ifndef _WIN32
TEST(FormatNumber, AgreesWithPrintfG) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string expected = buf;
    const std::size_t digits = expected[0] == '-' ? 1 : 0;
    if (expected.compare(digits, 2, "0.") == 0) expected.erase(digits, 1);
    if (expected == "-0") expected = "0";
    ASSERT_EQ(FormatNumber(value), expected) << value;
  }
}
#endif

// Whether a value is met again at once, after others, or after so many that
// its slot has been taken, the cache gives FormatNumber's text of it. Runs of
// neighbouring doubles differ in their last bits alone, and some of them in
// their texts; 0 and -0 share a text but not their bits.
TEST(NumberTextCache, GivesTheTextOfEveryValueNewOrMetAgain) {
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> coordinate(-2000, 2000);
  std::vector<double> seen = {0.0, -0.0, 1e15, std::nextafter(1e15, 0.0), 1e-4,
                              std::nextafter(1e-4, 0.0), 1.5e-16, -60.000000000000007};
  for (int i = 0; i < 3000; ++i) seen.push_back(coordinate(random));
  for (double start : {0.1, -1234.5678, 1e14 + 0.5}) {
    for (double v = start, n = 0; n < 2000; ++n, v = std::nextafter(v, HUGE_VAL)) seen.push_back(v);
  }
  NumberTextCache cache;
  std::uniform_int_distribution<std::size_t> back(0, 40);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const double recent = seen[i - std::min(i, back(random))];
    for (double v : {seen[i], recent, seen[i], -0.0, 0.0}) {
      ASSERT_EQ(cache.Text(v).View(), FormatNumber(v)) << std::hexfloat << v;
    }
  }
}

TEST(FormatNumber, ReadsBackWithinFifteenDigits) {
  std::mt19937_64 random(6789);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t b = bits(random);
    double value;
    static_assert(sizeof value == sizeof b);
    std::memcpy(&value, &b, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = FormatNumber(value);
    const double back = TextToNumber(text);
    // Up to 5E-15 of the value from rounding to 15 digits, and a little more
    // from reading the text back.
    ASSERT_LE(std::fabs(back - value), std::fabs(value) * 5.2e-15) << text;
    ASSERT_EQ(FormatNumber(back), text) << value;
  }
}

}  // namespace
}  // namespace vyrel
