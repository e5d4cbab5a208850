#include "text/number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

struct FormattedText {
  const char* begin;
  const char* end;
};

// The text of value made from std::to_chars' (whose general format with a
// precision follows exactly the rule of %.15G: exponent form below 1E-04 and
// from 10^15 up, trailing zeros dropped) with the few changes our text asks
// for: no zero before the point, an uppercase E, and "0" for negative zero.
// It serves every value, but spends most of its time on the exact decimal
// expansion; FormatInto below takes it only where its own shortcut cannot.
FormattedText FormatGeneral(char (&buf)[NumberText::kCapacity], double value) {
  char* const end = std::to_chars(buf, buf + NumberText::kCapacity, value, std::chars_format::general, 15).ptr;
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

// The powers of ten that are doubles exactly.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The shortcut takes values whose first digit stands at 10^-8 to 10^14: then
// 10^(14 - exponent) is exact, and so is the product below.
constexpr int kLowestExponent = -8;
constexpr int kHighestExponent = 14;

// The nearest doubles to 10^-8 .. 10^15, for guessing the decimal exponent.
constexpr double kPow10FromLowest[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                                       1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

constexpr double kDigits15Low = 1e14;   // the smallest integer of 15 digits
constexpr double kDigits15High = 1e15;  // the smallest of 16

// a * b == hi + lo exactly (Dekker's product with Veltkamp's split). Every
// operation must be rounded on its own: the build forbids contracting them
// into fused multiply-adds.
struct ExactProduct {
  double hi;
  double lo;
};

ExactProduct Multiply(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double ca = kSplitter * a;
  const double aHigh = ca - (ca - a);
  const double aLow = a - aHigh;
  const double cb = kSplitter * b;
  const double bHigh = cb - (cb - b);
  const double bLow = b - bHigh;
  const double hi = a * b;
  const double lo = (((aHigh * bHigh - hi) + aHigh * bLow) + aLow * bHigh) + aLow * bLow;
  return {hi, lo};
}

// The first 15 significant digits of magnitude (finite, > 0) rounded half to
// even, as an integer of 15 digits, and the decimal exponent of the first of
// them; the same digits as the exact decimal expansion that %.15G rounds.
// False outside the exponents the shortcut covers.
bool RoundToFifteenDigits(double magnitude, std::uint64_t& digits, int& exponent) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int binaryExponent = static_cast<int>(bits >> 52) - 1023;  // magnitude >= 2^binaryExponent
  // floor(binaryExponent * log10(2)) is the decimal exponent or one below it.
  int e = (binaryExponent * 78913) >> 18;
  if (e + 1 - kLowestExponent >= 0 && e + 1 <= kHighestExponent + 1 &&
      magnitude >= kPow10FromLowest[e + 1 - kLowestExponent]) {
    ++e;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (e < kLowestExponent || e > kHighestExponent) return false;
    // magnitude * 10^(14 - e) = hi + lo, to be rounded to an integer.
    const ExactProduct p = Multiply(magnitude, kExactPow10[kHighestExponent - e]);
    // The guess is checked on the exact product: hi is below 10^14 (or at
    // least 10^15) exactly when hi + lo is, as both bounds are doubles.
    if (p.hi < kDigits15Low) {
      --e;
      continue;
    }
    if (p.hi >= kDigits15High) {
      ++e;
      continue;
    }
    // hi is below 2^50, so its fraction and the distance of that fraction
    // from one half are exact multiples of hi's last place, which is larger
    // than |lo|: the sign of the distance decides unless it is 0, and then lo
    // does, and only a true tie goes to the even integer.
    const double whole = std::floor(p.hi);
    const double fromHalf = (p.hi - whole) - 0.5;
    std::uint64_t n = static_cast<std::uint64_t>(whole);
    if (fromHalf > 0 || (fromHalf == 0 && (p.lo > 0 || (p.lo == 0 && (n & 1) != 0)))) ++n;
    if (n == static_cast<std::uint64_t>(kDigits15High)) {  // 999999999999999.5 and up
      n /= 10;
      ++e;
    }
    digits = n;
    exponent = e;
    return true;
  }
  return false;
}

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// value (below 10^8) as exactly eight digits.
void WriteEightDigits(char* out, std::uint32_t value) {
  const std::uint32_t high = value / 10000;
  const std::uint32_t low = value % 10000;
  std::memcpy(out, kTwoDigits + 2 * (high / 100), 2);
  std::memcpy(out + 2, kTwoDigits + 2 * (high % 100), 2);
  std::memcpy(out + 4, kTwoDigits + 2 * (low / 100), 2);
  std::memcpy(out + 6, kTwoDigits + 2 * (low % 100), 2);
}

// %.15G's layout of the 15 digits (the first nonzero) and their exponent,
// with our changes: no zero before the point, an uppercase E.
char* LayOut(char* out, bool negative, std::uint64_t digits, int exponent) {
  // Two groups of eight digits, the first with a leading zero, so that the
  // divisions do not form one long chain.
  char sixteen[16];
  WriteEightDigits(sixteen, static_cast<std::uint32_t>(digits / 100000000));
  WriteEightDigits(sixteen + 8, static_cast<std::uint32_t>(digits % 100000000));
  const char* const d = sixteen + 1;
  int count = 15;
  while (d[count - 1] == '0') --count;

  if (negative) *out++ = '-';
  if (exponent >= -4 && exponent < 15) {
    if (exponent >= 0) {
      const int whole = exponent + 1;
      for (int i = 0; i < whole; ++i) *out++ = i < count ? d[i] : '0';
      if (count > whole) {
        *out++ = '.';
        for (int i = whole; i < count; ++i) *out++ = d[i];
      }
    } else {
      *out++ = '.';
      for (int i = -1; i > exponent; --i) *out++ = '0';
      for (int i = 0; i < count; ++i) *out++ = d[i];
    }
    return out;
  }
  *out++ = d[0];
  if (count > 1) {
    *out++ = '.';
    for (int i = 1; i < count; ++i) *out++ = d[i];
  }
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  const int a = exponent < 0 ? -exponent : exponent;
  if (a >= 100) *out++ = static_cast<char>('0' + a / 100);
  *out++ = static_cast<char>('0' + a / 10 % 10);
  *out++ = static_cast<char>('0' + a % 10);
  return out;
}

// %.15G with our changes. Coordinates nearly always take the shortcut, which
// rounds the exact value to 15 digits with integer and exact double
// arithmetic; zero, very large and very small magnitudes, infinities and NaN
// take std::to_chars' exact expansion.
FormattedText FormatInto(char (&buf)[NumberText::kCapacity], double value) {
  if (value == 0) {
    buf[0] = '0';
    return {buf, buf + 1};
  }
  std::uint64_t digits;
  int exponent;
  if (std::isfinite(value) && RoundToFifteenDigits(std::fabs(value), digits, exponent)) {
    return {buf, LayOut(buf, value < 0, digits, exponent)};
  }
  return FormatGeneral(buf, value);
}

}  // namespace

bool BeginsWithNumber(std::string_view text) {
  NumberScanner scan(text);
  if (const char c = scan.Peek(); c == '-' || c == '+') scan.Advance();
  if (IsDigit(scan.Peek())) return true;
  if (scan.Peek() != '.') return false;
  scan.Advance();
  return IsDigit(scan.Peek());
}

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

std::string NumberPart(std::string_view text) {
  NumberScanner scan(text);
  std::string part;
  const auto take = [&](char c) {
    part += c;
    scan.Advance();
  };
  if (const char c = scan.Peek(); c == '-' || c == '+') take(c);
  bool anyDigit = false;
  for (char c = scan.Peek(); IsDigit(c); c = scan.Peek()) {
    anyDigit = true;
    take(c);
  }
  if (scan.Peek() == '.') {
    take('.');
    for (char c = scan.Peek(); IsDigit(c); c = scan.Peek()) {
      anyDigit = true;
      take(c);
    }
  }
  if (!anyDigit) return {};
  // The exponent only with its digits, as it counts only then.
  if (const char c = scan.Peek(); c == 'E' || c == 'e') {
    std::string exponent(1, c);
    scan.Advance();
    if (const char s = scan.Peek(); s == '-' || s == '+') {
      exponent += s;
      scan.Advance();
    }
    const std::size_t letters = exponent.size();
    for (char d = scan.Peek(); IsDigit(d); d = scan.Peek()) {
      exponent += d;
      scan.Advance();
    }
    if (exponent.size() > letters) part += exponent;
  }
  return part;
}

std::string FormatNumber(double value) {
  char buf[NumberText::kCapacity];
  const FormattedText text = FormatInto(buf, value);
  return std::string(text.begin, static_cast<std::size_t>(text.end - text.begin));
}

NumberText FormatNumberText(double value) {
  char buf[NumberText::kCapacity];
  const FormattedText text = FormatInto(buf, value);
  NumberText t{};  // zeros beyond the text, so that whole copies copy no garbage
  t.size = static_cast<std::uint8_t>(text.end - text.begin);
  std::memcpy(t.chars, text.begin, t.size);
  return t;
}

}  // namespace vyrel
