// ParsePickedPoints and ParseAreaPoints on any content of jwc_temp.txt: they
// must never read out of bounds, and their status must agree with what the
// content holds: the area's points are three, and only with lines of the
// points 1, 2 and 3.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "run/exchange.h"

namespace {

// Whether the content holds a tag of point n as the path's reader takes it:
// "hp", the number (after any zeros) and no further digit.
bool HoldsTag(std::string_view content, char n) {
  for (std::size_t at = content.find("hp"); at != std::string_view::npos; at = content.find("hp", at + 1)) {
    std::size_t digit = at + 2;
    while (digit < content.size() && content[digit] == '0') ++digit;
    if (digit < content.size() && content[digit] == n &&
        (digit + 1 == content.size() || content[digit + 1] < '0' || content[digit + 1] > '9')) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const vyrel::ReadResult result = vyrel::ParsePickedPoints(content);
  if ((result.status == vyrel::ReadStatus::NoLines) != content.empty()) std::abort();
  if (result.status == vyrel::ReadStatus::Points &&
      (content.find("hp1") == std::string_view::npos || content.find("hp2") == std::string_view::npos)) {
    std::abort();
  }
  const vyrel::PathResult area = vyrel::ParseAreaPoints(content);
  if ((area.status == vyrel::ReadStatus::NoLines) != content.empty()) std::abort();
  if (area.status == vyrel::ReadStatus::Points ? area.points.size() != 3 : !area.points.empty()) std::abort();
  if (area.status == vyrel::ReadStatus::Points &&
      !(HoldsTag(content, '1') && HoldsTag(content, '2') && HoldsTag(content, '3'))) {
    std::abort();
  }
  return 0;
}
