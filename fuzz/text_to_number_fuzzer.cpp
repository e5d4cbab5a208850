// TextToNumber on any bytes, and FormatNumber on what it gives: the text must
// read back to the same value within 15 significant digits and format again
// to the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "run/number.h"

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
  if (!std::isfinite(value) || std::fabs(value) > kLargestReadBack) return 0;

  const std::string formatted = vyrel::FormatNumber(value);
  Check(!formatted.empty() && formatted.size() <= 22);
  const double back = vyrel::TextToNumber(formatted);
  Check(back == value || std::fabs(back - value) <= std::fabs(value) * 5e-15);
  Check(vyrel::FormatNumber(back) == formatted);
  return 0;
}
