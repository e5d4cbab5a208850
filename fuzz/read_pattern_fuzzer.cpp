// ReadPattern on any bytes, as a user may edit a saved launcher: it gives
// entries or a fault, never both; entries it gives are written back by
// PatternArgument to an argument that reads to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "run/pattern_argument.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vyrel::PatternReading read = vyrel::ReadPattern(text);
  Check(read.entries.has_value() == read.fault.empty());
  if (!read.entries) return 0;
  const std::string argument = vyrel::PatternArgument(vyrel::ValuesOf(*read.entries));
  const vyrel::PatternReading again = vyrel::ReadPattern(std::string_view(argument).substr(vyrel::kPatternPrefix.size()));
  Check(again.entries.has_value());
  Check(again.entries->switches == read.entries->switches);
  Check(again.entries->basePointChoice == read.entries->basePointChoice);
  Check(vyrel::PatternArgument(vyrel::ValuesOf(*again.entries)) == argument);
  return 0;
}
