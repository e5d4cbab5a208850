// What an input method makes of the characters of a number: the full-width
// forms of ASCII and the ideographic space.
#pragma once

#include <string>
#include <string_view>

namespace vyrel {

// The text with every full-width form of an ASCII character (U+FF01 to
// U+FF5E: "１", "．", "－", "Ｅ", ...) replaced by that character and every
// ideographic space (U+3000) by a blank. Every other byte stays as it was,
// also where the text is not valid UTF-8. UTF-8 in and out.
std::string FoldFullWidth(std::string_view utf8);

}  // namespace vyrel
