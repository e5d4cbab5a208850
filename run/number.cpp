#include "run/number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

namespace vyrel {

namespace {

// ---- Reading -------------------------------------------------------------

// Digits beyond this many significant ones cannot change the nearest double:
// a value halfway between two doubles has at most 767 significant digits, so
// the first 780 digits and one nonzero "sticky" digit for any nonzero rest
// round exactly as the whole text does.
constexpr std::size_t kKeptDigits = 780;

// The exponent of the text is read up to this magnitude; anything beyond is
// out of the range of doubles whatever the digits are, and the sum with a
// digit count of any text length still fits in 64 bits.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 40;

// Decimal exponents of the first significant digit beyond which a double is
// certainly infinite or zero (the largest is 1.8E+308, the smallest nonzero
// 4.9E-324), so that the conversion need not even be tried.
constexpr std::int64_t kSureOverflow = 400;
constexpr std::int64_t kSureUnderflow = -400;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without the blanks, tabs and line feeds that may stand anywhere in
// a number, one character at a time.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) {}

  // The next character that is not skipped, or '\0' at the end of the text.
  char Peek() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n')) {
      ++pos_;
    }
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void Advance() { ++pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The significant digits of a number in scientific form d.ddd × 10^exponent.
struct Significand {
  std::array<char, kKeptDigits> digits{};
  std::size_t count = 0;  // digits kept
  bool sticky = false;    // a nonzero digit was dropped after the kept ones

  void Add(char digit) {
    if (count < kKeptDigits) {
      digits[count++] = digit;
    } else if (digit != '0') {
      sticky = true;
    }
  }
};

double SignedInfinity(bool negative) {
  return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

double SignedZero(bool negative) { return negative ? -0.0 : 0.0; }

// ---- Writing -------------------------------------------------------------

// Room for the longest text: "-1.23456789012346e-308" is 22 characters.
constexpr std::size_t kFormatBuffer = 32;

struct FormattedText {
  const char* begin;
  const char* end;
};

// %.15G's text of value, made of std::to_chars' (whose general format with a
// precision follows exactly the rule of %G: exponent form below 1E-04 and from
// 10^precision up, trailing zeros dropped) with the few changes our text asks
// for: no zero before the point, an uppercase E, and "0" for negative zero.
FormattedText FormatInto(char (&buf)[kFormatBuffer], double value) {
  char* const end = std::to_chars(buf, buf + kFormatBuffer, value, std::chars_format::general, 15).ptr;
  char* begin = buf;
  const bool negative = *begin == '-';
  char* const first = begin + negative;
  if (first[0] == '0') {
    if (first + 1 == end) return {first, end};  // "0", and "-0" without its sign
    if (first[1] == '.') {  // "0.5" -> ".5", "-0.25" -> "-.25"
      begin = first;
      if (negative) *begin = '-';
      else ++begin;
    }
  } else if (!IsDigit(first[0])) {  // "inf", "nan": as %G writes them
    for (char* p = first; p != end; ++p) *p = static_cast<char>(*p - 'a' + 'A');
    return {begin, end};
  }
  // The exponent, when there is one, is "e+dd" or "e+ddd" at the end.
  const std::ptrdiff_t length = end - buf;
  if (length >= 5 && end[-4] == 'e') end[-4] = 'E';
  else if (length >= 6 && end[-5] == 'e') end[-5] = 'E';
  return {begin, end};
}

}  // namespace

double TextToNumber(std::string_view text) {
  NumberScanner scan(text);
  bool negative = false;
  if (const char c = scan.Peek(); c == '-' || c == '+') {
    negative = c == '-';
    scan.Advance();
  }

  Significand significand;
  bool anyDigit = false;
  // Decimal exponent of the first significant digit, before the text's own
  // exponent: integer digits from the first nonzero one count up, zeros
  // between the point and the first nonzero digit count down.
  std::int64_t exponent = -1;
  for (char c = scan.Peek(); IsDigit(c); c = scan.Peek()) {
    anyDigit = true;
    if (significand.count > 0 || c != '0') {
      significand.Add(c);
      ++exponent;
    }
    scan.Advance();
  }
  if (scan.Peek() == '.') {
    scan.Advance();
    for (char c = scan.Peek(); IsDigit(c); c = scan.Peek()) {
      anyDigit = true;
      if (significand.count > 0 || c != '0') {
        significand.Add(c);
      } else {
        --exponent;
      }
      scan.Advance();
    }
  }
  if (!anyDigit) return 0;

  // An exponent letter without digits after it ("1E", "1E+") is not part of
  // the number.
  if (const char c = scan.Peek(); c == 'E' || c == 'e') {
    scan.Advance();
    bool negativeExponent = false;
    if (const char s = scan.Peek(); s == '-' || s == '+') {
      negativeExponent = s == '-';
      scan.Advance();
    }
    std::int64_t written = 0;
    for (char d = scan.Peek(); IsDigit(d); d = scan.Peek()) {
      if (written < kExponentCap) written = written * 10 + (d - '0');
      scan.Advance();
    }
    exponent += negativeExponent ? -written : written;
  }

  if (significand.count == 0) return SignedZero(negative);
  if (exponent > kSureOverflow) return SignedInfinity(negative);
  if (exponent < kSureUnderflow) return SignedZero(negative);

  // The number again as "-d.ddd1e-123" for the locale-free conversion.
  std::array<char, kKeptDigits + 32> clean;
  char* out = clean.data();
  if (negative) *out++ = '-';
  *out++ = significand.digits[0];
  *out++ = '.';
  for (std::size_t i = 1; i < significand.count; ++i) *out++ = significand.digits[i];
  if (significand.sticky) *out++ = '1';
  *out++ = 'e';
  out = std::to_chars(out, clean.data() + clean.size(), exponent).ptr;

  double value = 0;
  const auto result = std::from_chars(clean.data(), out, value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves value as it was; which way it left the range follows
    // from the exponent.
    return exponent > 0 ? SignedInfinity(negative) : SignedZero(negative);
  }
  return value;
}

std::string FormatNumber(double value) {
  char buf[kFormatBuffer];
  const FormattedText text = FormatInto(buf, value);
  return std::string(text.begin, text.end);
}

void AppendNumber(std::string& out, double value) {
  char buf[kFormatBuffer];
  const FormattedText text = FormatInto(buf, value);
  out.append(text.begin, text.end);
}

}  // namespace vyrel
