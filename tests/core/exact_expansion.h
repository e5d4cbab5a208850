// The standard that FormatNumber's own rounding and layout are checked
// against: std::to_chars' exact expansion to 15 significant digits, with the
// changes of our text (uppercase E, no zero before the point, "0" for
// negative zero), written as plainly as possible.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>

namespace vyrel {

inline std::string ExactExpansionText(double value) {
  char buf[64];
  char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
  std::string text(buf, end);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  const std::size_t digits = text[0] == '-' ? 1 : 0;
  if (text.compare(digits, 2, "0.") == 0) text.erase(digits, 1);
  if (text == "-0") text = "0";
  return text;
}

}  // namespace vyrel
