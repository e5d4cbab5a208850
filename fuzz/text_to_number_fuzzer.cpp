// TextToNumber on any bytes, and FormatNumber on what it gives: the text must
// be std::to_chars' exact expansion to 15 digits (with our changes), read back
// to the same value within 15 significant digits and format again alike.
// NumberPart of the bytes must read as the same double and be its own part.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "text/number.h"
#include "tests/core/exact_expansion.h"

namespace {

// The largest 15-digit text that still reads back as a finite double; above
// it, 15 digits of a finite value round up past the largest double.
constexpr double kLargestReadBack = 1.79769313486231E+308;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = vyrel::TextToNumber(text);
  Check(!std::isnan(value));
  const std::string part = vyrel::NumberPart(text);
  const double fromPart = vyrel::TextToNumber(part);
  Check(std::memcmp(&fromPart, &value, sizeof value) == 0);
  Check(vyrel::NumberPart(part) == part);
  if (!std::isfinite(value)) return 0;

  const std::string formatted = vyrel::FormatNumber(value);
  Check(formatted == vyrel::ExactExpansionText(value));
  if (std::fabs(value) > kLargestReadBack) return 0;
  const double back = vyrel::TextToNumber(formatted);
  // Rounding to 15 digits moves a value by up to 5E-15 of itself (at a
  // mantissa just above 1), and reading the text back rounds once more.
  Check(back == value || std::fabs(back - value) <= std::fabs(value) * 5.2e-15);
  Check(vyrel::FormatNumber(back) == formatted);
  return 0;
}
