// What the end-to-end tests take from the program rather than type again:
// the texts its boxes show, in UTF-16 as a window gives them, and the name
// of its working file; and the earlier drawing the tests leave in temp.txt.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "run/output_file.h"
#include "run/user_texts.h"

namespace e2e {

inline std::wstring Wide(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  std::wstring out(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

// The caption of the window and of its boxes.
inline const std::wstring kCaption = Wide(vyrel::kCaption);

// temp.txt.tmp, where the output is written before it takes temp.txt's place.
inline constexpr const char* kWorkingFile = vyrel::kWorkingName;

// A temp.txt that an earlier run left: one segment and the empty line.
inline const std::string kEarlier = "0 0 10 -2.5\r\n\r\n";

}  // namespace e2e
