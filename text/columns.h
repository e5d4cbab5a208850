// How wide a text shows where the program's texts are read in code page 932
// (the launchers in Notepad, the boxes' lines): one column for an ASCII
// character, two for any other (the half-width katakana aside, which no
// text of the program uses).
#pragma once

#include <cstddef>
#include <string_view>

namespace vyrel {

// The columns of the UTF-8 character whose first byte is `lead`.
constexpr std::size_t Cp932Width(unsigned char lead) { return lead < 0x80 ? 1 : 2; }

// The columns of a UTF-8 text.
constexpr std::size_t Cp932Columns(std::string_view utf8) {
  std::size_t columns = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) columns += Cp932Width(byte);  // not a continuation byte
  }
  return columns;
}

}  // namespace vyrel
