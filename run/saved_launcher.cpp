#include "run/saved_launcher.h"

#include <algorithm>
#include <array>

#include "launcher_sources.h"
#include "run/pattern_argument.h"

namespace vyrel {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9: Windows opens the device for
// such a name, with or without an extension.
bool IsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), Upper);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}

// The lines of a text with LF line ends, each without its end.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

constexpr std::string_view kArgumentMark = "@ARGUMENT@";

}  // namespace

std::optional<std::string> LauncherNameFault(std::string_view name, bool (*fitsCodePage932)(std::string_view utf8)) {
  if (name.empty()) return std::string("名前を入力してください。");
  constexpr std::string_view kForbidden = "\\/:*?\"<>|";
  for (const char c : name) {
    if (kForbidden.find(c) != std::string_view::npos) {
      std::string fault = "名前に「";
      fault += c;
      return fault += "」は使えません（\\ / : * ? \" < > | はファイル名に使えない文字です）。";
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::string("名前に制御文字は使えません。");
    if (c == '%') return std::string("名前に「%」は使えません（バッチファイルでは変数の始まりになります）。");
  }
  if (name.back() == '.' || name.back() == ' ') return std::string("名前の終わりに「.」や空白は使えません。");
  if (IsDeviceName(name)) {
    return "「" + std::string(name) + "」は Windows の装置名のため、ファイル名に使えません。";
  }
  if (!fitsCodePage932(name)) {
    return std::string("名前に jww のファイル選択で表示できない文字（シフト JIS にない文字）があります。");
  }
  return std::nullopt;
}

std::string LauncherFileName(std::string_view name) { return std::string(name) + ".BAT"; }

std::string SavedLauncherText(std::string_view name, bool alongPath, const EntryValues& values) {
  const std::string_view head = alongPath ? launcher_sources::kPathHead : launcher_sources::kTwoPointHead;
  const std::string ownArgument = alongPath ? " /path" : "";
  std::string text;
  const auto line = [&](std::string_view words) {
    text += words;
    text += "\r\n";
  };
  bool memo = true;
  for (const std::string_view l : Lines(head)) {
    if (memo) {
      line("REM " + std::string(name) + "（Vyrel）");
      memo = false;
    } else {
      line(l);
    }
  }
  for (const std::string_view l : Lines(launcher_sources::kCommonBody)) {
    const std::size_t mark = l.find(kArgumentMark);
    if (mark == std::string_view::npos) {
      line(l);
      continue;
    }
    for (const std::string& help : PatternHelpLines(kLauncherLineColumns - 4)) line("rem " + help);
    line(std::string(l.substr(0, mark)) + ownArgument + " \"" + PatternArgument(values) + "\"" +
         std::string(l.substr(mark + kArgumentMark.size())));
  }
  return text;
}

}  // namespace vyrel
