// ParsePickedPoints on any content of jwc_temp.txt: it must never read out of
// bounds, and its status must agree with what the content holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "run/exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const vyrel::ReadResult result = vyrel::ParsePickedPoints(content);
  if ((result.status == vyrel::ReadStatus::NoLines) != content.empty()) std::abort();
  if (result.status == vyrel::ReadStatus::Points &&
      (content.find("hp1") == std::string_view::npos || content.find("hp2") == std::string_view::npos)) {
    std::abort();
  }
  return 0;
}
