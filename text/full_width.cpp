#include "text/full_width.h"

namespace vyrel {

std::string FoldFullWidth(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // The three bytes from i, when there are three; 0xEF and 0xE3 are lead
    // bytes only, so a match always starts a character.
    const auto byte = [&](std::size_t k) {
      return i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0u;
    };
    const unsigned lead = byte(0), second = byte(1), third = byte(2);
    char ascii = 0;
    if (lead == 0xEF && second == 0xBC && third >= 0x81 && third <= 0xBF) {
      ascii = static_cast<char>(third - 0x81 + 0x21);  // U+FF01..U+FF3F: "！" to "＿"
    } else if (lead == 0xEF && second == 0xBD && third >= 0x80 && third <= 0x9E) {
      ascii = static_cast<char>(third - 0x80 + 0x60);  // U+FF40..U+FF5E: "｀" to "～"
    } else if (lead == 0xE3 && second == 0x80 && third == 0x80) {
      ascii = ' ';  // U+3000
    }
    if (ascii != 0) {
      out += ascii;
      i += 3;
    } else {
      out += utf8[i++];
    }
  }
  return out;
}

}  // namespace vyrel
