// The whole command line on any bytes, as a user may edit a launcher's start
// line: every argument is read by a row, joined to the pattern as a piece of
// it or named as unknown, and what the dialog gets is the pattern's entries,
// the start box's text or neither, never both; no line of the box is wider
// than the cut echoes allow, and the box holds no more than a few lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "run/pattern_argument.h"
#include "run/user_texts.h"
#include "text/columns.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const vyrel::StartArguments arguments = vyrel::ReadStartArguments(line);
  for (const std::string& unknown : arguments.unknown) {
    Check(!unknown.empty());
    // An unknown argument read again alone is unknown again.
    Check(vyrel::ReadStartArguments("\"" + unknown + "\"").unknown.size() == 1);
  }
  Check(!arguments.patternInPieces || !arguments.patterns.empty());
  const vyrel::PatternReading read = vyrel::ReadStartPattern(arguments);
  Check(!(read.entries && !read.fault.empty()));
  const bool plain = arguments.unknown.empty() && !arguments.patternInPieces && arguments.patterns.size() == 1;
  if (plain) Check(read.entries.has_value() == vyrel::ReadPattern(arguments.patterns.front()).entries.has_value());
  if (!arguments.unknown.empty() || arguments.patternInPieces || arguments.patterns.size() > 1) Check(!read.entries);
  // Lower than the screen: the few lines of the texts, five named arguments.
  Check(std::count(read.fault.begin(), read.fault.end(), '\n') < 24);
  for (std::size_t from = 0; from <= read.fault.size();) {
    const std::size_t end = std::min(read.fault.find('\n', from), read.fault.size());
    Check(vyrel::Cp932Columns(std::string_view(read.fault).substr(from, end - from)) <= 5 * vyrel::kEchoedColumns + 3);
    from = end + 1;
  }
  return 0;
}
