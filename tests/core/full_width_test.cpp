#include "text/full_width.h"

#include <gtest/gtest.h>

#include <string>

namespace vyrel {
namespace {

// The UTF-8 bytes of one code point of the Basic Multilingual Plane.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Every full-width form, U+FF01 "！" to U+FF5E "～", is its ASCII character,
// U+0021 to U+007E, alone and among others.
TEST(FoldFullWidth, EveryFullWidthFormIsItsAsciiCharacter) {
  for (char32_t ascii = 0x21; ascii <= 0x7E; ++ascii) {
    const std::string fullWidth = Utf8(ascii + 0xFEE0);
    const std::string plain(1, static_cast<char>(ascii));
    EXPECT_EQ(FoldFullWidth(fullWidth), plain) << "U+" << std::hex << ascii + 0xFEE0;
    EXPECT_EQ(FoldFullWidth("1" + fullWidth + "2"), "1" + plain + "2") << "U+" << std::hex << ascii + 0xFEE0;
  }
}

TEST(FoldFullWidth, WhatTheInputMethodTypesInANumber) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"０１２３４５６７８９", "0123456789"},
      {"１２３", "123"},
      {"10０", "100"},  // the input method switched on within the number
      {"－１２．５", "-12.5"},
      {"＋．５", "+.5"},
      {"１Ｅ３", "1E3"},
      {"２ｅ－３", "2e-3"},
      {"１　２", "1 2"},  // the ideographic space, U+3000
      {"　１００　", " 100 "},
      {"１，５", "1,5"},
      {"１００ｍｍ", "100mm"},
      // Nothing to fold.
      {"", ""},
      {"100", "100"},
      {"-12.5E+3mm", "-12.5E+3mm"},
      // Other characters outside ASCII stay: not full-width forms of it.
      {"１００㎜", "100㎜"},       // U+339C, the square mm
      {"￥１００", "￥100"},       // U+FFE5, the full-width yen
      {"１−２", "1−2"},            // U+2212, the minus sign
      {"〇、。", "〇、。"},         // U+3007, U+3001, U+3002: beside U+3000
      {"｟｠ｱ", "｟｠ｱ"},          // U+FF5F, U+FF60 and a half-width katakana, beyond U+FF5E
      {"\xEF\xBC\x80", "\xEF\xBC\x80"},  // U+FF00, just before U+FF01 (unassigned)
      {"幅１００", "幅100"},
      // Bytes that are no whole character stay as they are.
      {"1\xEF\xBC", "1\xEF\xBC"},
      {"\xEF\xBC\x91\xE3\x80", "1\xE3\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldFullWidth(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vyrel
