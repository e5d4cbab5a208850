#include "run/saved_launcher.h"

#include <algorithm>
#include <array>

#include "launcher_sources.h"
#include "run/pattern_argument.h"
#include "run/user_texts.h"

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

// Whether two ASCII texts are the same letters in any case.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

bool StartsWithLetters(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && SameLetters(text.substr(0, start.size()), start);
}

// The last part of a path, after its last slash of either kind.
std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The first line after the commands of a saved launcher.
constexpr std::string_view kPatternTailNote =
    "以下は vyrel.exe が読むパターン。登録し直すと、ここから下だけが変わる。";

}  // namespace

std::optional<std::string> LauncherNameFault(std::string_view name, bool (*fitsCodePage932)(std::string_view utf8)) {
  if (name.empty()) return std::string("名前を入力してください。");
  for (const std::string_view shipped : kShippedLauncherNames) {
    if (SameLetters(name, shipped)) {
      return "「" + std::string(name) + "」は Vyrel に付いているランチャーの名前です。\n別の名前にしてください。";
    }
  }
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

std::string_view ShippedLauncherName(RunKind kind) {
  switch (kind) {
    case RunKind::AlongPath: return kShippedLauncherNames[1];
    case RunKind::OverArea: return kShippedLauncherNames[2];
    case RunKind::TwoPoints: break;
  }
  return kShippedLauncherNames[0];
}

std::string AssembleLauncher(RunKind kind, std::string_view memo, std::string_view arguments,
                             const std::vector<std::string>& tail) {
  const std::string_view head = kind == RunKind::AlongPath  ? launcher_sources::kPathHead
                                : kind == RunKind::OverArea ? launcher_sources::kAreaHead
                                                            : launcher_sources::kTwoPointHead;
  std::string text;
  const auto line = [&](std::string_view words) {
    text += words;
    text += "\r\n";
  };
  const std::vector<std::string_view> headLines = Lines(head);
  for (std::size_t i = 0; i < headLines.size(); ++i) line(i == 0 && !memo.empty() ? memo : headLines[i]);
  for (const std::string_view l : Lines(launcher_sources::kCommonBody)) {
    const std::size_t mark = l.find(kArgumentMark);
    if (mark == std::string_view::npos) {
      line(l);
    } else {
      line(std::string(l.substr(0, mark)) + std::string(arguments) +
           std::string(l.substr(mark + kArgumentMark.size())));
    }
  }
  for (const std::string& l : tail) line(l);
  return text;
}

namespace {

// What the launcher of a run starts the program with before anything else.
std::string_view RunArgument(RunKind kind) {
  switch (kind) {
    case RunKind::AlongPath: return " /path";
    case RunKind::OverArea: return " /area";
    case RunKind::TwoPoints: break;
  }
  return "";
}

}  // namespace

std::string ShippedLauncherText(RunKind kind) { return AssembleLauncher(kind, {}, RunArgument(kind), {}); }

namespace {

// A saved launcher with `tail` after its last command.
std::string SavedLauncherWithTail(std::string_view name, RunKind kind, const std::vector<std::string>& tail) {
  const std::string arguments =
      std::string(RunArgument(kind)) + " \"" + std::string(kLauncherPrefix) + "%~f0\"";
  return AssembleLauncher(kind, "REM " + std::string(name) + "（Vyrel）", arguments, tail);
}

}  // namespace

std::string SavedLauncherText(std::string_view name, RunKind kind, const EntryValues& values) {
  std::vector<std::string> tail{"rem " + std::string(kPatternTailNote)};
  for (const std::string& help : PatternHelpLines(kLauncherLineColumns - 4)) tail.push_back("rem " + help);
  tail.push_back("rem " + PatternArgument(values));
  return SavedLauncherWithTail(name, kind, tail);
}

std::string SavedLauncherCommands(std::string_view name, RunKind kind) {
  return SavedLauncherWithTail(name, kind, {});
}

std::optional<std::string> PatternOfLauncher(std::string_view text) {
  std::optional<std::string> pattern;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view l = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!StartsWithLetters(l, "rem ")) continue;
    l.remove_prefix(4);
    while (!l.empty() && l.front() == ' ') l.remove_prefix(1);
    // Not the help line "/pattern: の項目…", whose colon a blank follows.
    if (StartsWithLetters(l, kPatternPrefix) && l.find(' ') != kPatternPrefix.size()) {
      pattern = std::string(l.substr(kPatternPrefix.size()));
    }
  }
  return pattern;
}

std::string LauncherNameOfPath(std::string_view path) {
  std::string_view name = FileNameOf(path);
  const std::string_view extension = name.size() > 4 ? name.substr(name.size() - 4) : std::string_view();
  if (SameLetters(extension, ".bat") || SameLetters(extension, ".cmd")) name.remove_suffix(4);
  return std::string(name);
}

std::string LauncherWithoutPattern(std::string_view path) {
  return "「" + std::string(FileNameOf(path)) + "」を\n読めないか、その最後の\n「rem /pattern:…」の行がありません。";
}

PatternReading StartPatternOf(StartArguments arguments, const std::optional<std::string>& launcherPattern) {
  if (!arguments.launcher.empty()) {
    if (!launcherPattern) {
      const std::string fault = LauncherWithoutPattern(arguments.launcher);
      if (arguments.unknown.empty()) return {std::nullopt, PatternWarning(fault)};
      return {std::nullopt, StartWarning(arguments.unknown, std::string(kLauncherInPieces) + "\n\n" + fault)};
    }
    arguments.patterns.push_back(*launcherPattern);
  }
  return ReadStartPattern(arguments);
}

std::string SuggestedLauncherName(const EntryValues& values) {
  std::string name = values.width.number;
  name += "×";
  name += values.height.number;
  if (values.ends != Ends::Plain) {
    name += ' ';
    name += EndsWord(values.ends);
  }
  if (values.joint.value != 0) {
    name += ' ';
    name += EntryRow(Entry::Joint).name;
    name += values.joint.number;
  }
  return name;
}

}  // namespace vyrel
