#include "run/pattern_argument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "text/full_width.h"
#include "text/number.h"

namespace vyrel {
namespace {

using Fault = std::optional<std::string>;

// A fault in words: the item as written, then what is wrong with it.
std::string Item(std::string_view key, std::string_view value) {
  return "「" + std::string(key) + "=" + std::string(value) + "」";
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A switch: "0" or "1".
std::optional<std::int16_t> SwitchValue(std::string_view value) {
  if (value == "0") return 0;
  if (value == "1") return 1;
  return std::nullopt;
}

// A number alone, as NumberPart writes it, of at most maxChars characters.
Fault NumberFault(std::string_view key, std::string_view name, std::string_view value, std::size_t maxChars,
                  double least, bool leastIncluded, std::string_view range) {
  if (value.empty() || NumberPart(value) != value) return Item(key, value) + "：" + std::string(name) + "が数ではありません。";
  if (value.size() > maxChars) {
    return Item(key, value) + "：" + std::string(name) + "が " + std::to_string(maxChars) + " 文字を超えています。";
  }
  const double number = TextToNumber(value);
  if (!std::isfinite(number)) return Item(key, value) + "：" + std::string(name) + "が大きすぎます。";
  if (leastIncluded ? number < least : number <= least) {
    return Item(key, value) + "：" + std::string(name) + "は" + std::string(range) + "です。";
  }
  return std::nullopt;
}

// The rows' parts, by kind.

template <std::size_t Slot>
Fault ParseSwitch(std::string_view value, DialogEntries& entries) {
  const auto on = SwitchValue(value);
  if (!on) return std::string("0 か 1 で指定します。");
  entries.switches[Slot] = *on;
  return std::nullopt;
}
template <std::size_t Slot>
std::string FormatSwitch(const DialogEntries& entries) {
  return entries.switches[Slot] != 0 ? "1" : "0";
}
template <std::size_t Slot>
void ApplySwitch(const DialogEntries& entries, PatternControls& controls) {
  controls.SetSwitch(Slot, entries.switches[Slot] != 0);
}

Fault ParseLines(std::string_view value, DialogEntries& entries) {
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) entries.switches[s] = 0;
  if (value.empty()) return std::nullopt;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = value.find(',', from);
    const std::string_view number = value.substr(from, comma == std::string_view::npos ? comma : comma - from);
    int n = 0;
    if (IsDigits(number) && number.size() <= 2) {
      for (const char d : number) n = n * 10 + (d - '0');
    }
    if (n < 1 || n > static_cast<int>(kSegmentSlots)) {
      return Item("lines", value) + "：線の番号「" + std::string(number) + "」は 1 から 20 の数ではありません。";
    }
    if (entries.switches[static_cast<std::size_t>(n)] != 0) {
      return Item("lines", value) + "：線の番号 " + std::to_string(n) + " が2度あります。";
    }
    entries.switches[static_cast<std::size_t>(n)] = 1;
    if (comma == std::string_view::npos) return std::nullopt;
    from = comma + 1;
  }
}
std::string FormatLines(const DialogEntries& entries) {
  std::string text;
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    if (entries.switches[s] == 0) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(s);
  }
  return text;
}
void ApplyLines(const DialogEntries& entries, PatternControls& controls) {
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) controls.SetSwitch(s, entries.switches[s] != 0);
}

// The fields keep at most as many characters as they take.
constexpr std::size_t kSizeChars = 8;
constexpr std::size_t kCountChars = 2;

Fault ParseWidth(std::string_view value, DialogEntries& entries) {
  if (auto fault = NumberFault("w", "幅", value, kSizeChars, 0, false, "0 より大きい数")) return fault;
  entries.widthText = value;
  return std::nullopt;
}
Fault ParseHeight(std::string_view value, DialogEntries& entries) {
  if (auto fault = NumberFault("h", "高さ", value, kSizeChars, 0, false, "0 より大きい数")) return fault;
  entries.heightText = value;
  return std::nullopt;
}
Fault ParseCount(std::string_view value, DialogEntries& entries) {
  if (auto fault = NumberFault("count", "コピー回数", value, kCountChars, 1, true, "1 以上")) return fault;
  entries.copyCountText = value;
  return std::nullopt;
}
// The number a field's text stands for, in no more characters than it has.
std::string FieldNumber(const std::string& text) { return NumberPart(FoldFullWidth(text)); }
std::string FormatWidth(const DialogEntries& entries) { return FieldNumber(entries.widthText); }
std::string FormatHeight(const DialogEntries& entries) { return FieldNumber(entries.heightText); }
// Without the copy switch the field is locked at "1", whatever was typed.
std::string FormatCount(const DialogEntries& entries) {
  return entries.switches[kCopySlot] != 0 ? FieldNumber(entries.copyCountText) : "1";
}
void ApplyWidth(const DialogEntries& entries, PatternControls& controls) {
  controls.SetText(Entry::Width, entries.widthText);
}
void ApplyHeight(const DialogEntries& entries, PatternControls& controls) {
  controls.SetText(Entry::Height, entries.heightText);
}
// After the copy switch, which opens the field.
void ApplyCount(const DialogEntries& entries, PatternControls& controls) {
  if (entries.switches[kCopySlot] != 0) controls.SetText(Entry::CopyCount, entries.copyCountText);
}

Fault ParseBase(std::string_view value, DialogEntries& entries) {
  if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kBasePointChoices) {
    return std::string("1 から 6 で指定します。");
  }
  entries.basePointChoice = value[0] - '0';
  return std::nullopt;
}
std::string FormatBase(const DialogEntries& entries) { return std::to_string(entries.basePointChoice); }
void ApplyBase(const DialogEntries& entries, PatternControls& controls) {
  controls.SelectBasePoint(entries.basePointChoice);
}

Fault ParseJoin(std::string_view value, DialogEntries& entries) {
  const auto on = SwitchValue(value);
  if (!on) return std::string("0 か 1 で指定します。");
  entries.joinLines = *on != 0;
  return std::nullopt;
}
std::string FormatJoin(const DialogEntries& entries) { return entries.joinLines ? "1" : "0"; }
void ApplyJoin(const DialogEntries& entries, PatternControls& controls) { controls.SetJoinLines(entries.joinLines); }

// The ends by the words of their option buttons, Ends::Plain on.
constexpr std::string_view kEndsWords[] = {"通常", "切断", "振分"};
static_assert(std::size(kEndsWords) == kEndsChoices);

Fault ParseEnds(std::string_view value, DialogEntries& entries) {
  for (std::size_t i = 0; i < std::size(kEndsWords); ++i) {
    if (value == kEndsWords[i]) {
      entries.ends = static_cast<Ends>(static_cast<int>(i) + 1);
      return std::nullopt;
    }
  }
  return std::string("通常、切断、振分のどれかで指定します。");
}
std::string FormatEnds(const DialogEntries& entries) {
  return std::string(kEndsWords[static_cast<std::size_t>(static_cast<int>(entries.ends) - 1)]);
}
void ApplyEnds(const DialogEntries& entries, PatternControls& controls) { controls.SelectEnds(entries.ends); }

Fault ParseJoint(std::string_view value, DialogEntries& entries) {
  if (auto fault = NumberFault("joint", "目地", value, kSizeChars, 0, true, "0 以上")) return fault;
  entries.jointText = value;
  return std::nullopt;
}
std::string FormatJoint(const DialogEntries& entries) { return FieldNumber(entries.jointText); }
void ApplyJoint(const DialogEntries& entries, PatternControls& controls) {
  controls.SetText(Entry::Joint, entries.jointText);
}

constexpr PatternOption kOptions[] = {
    {"lines", "線", "lines=オンの線（番号 1～20 をコンマ区切り）", true, ParseLines, FormatLines, ApplyLines},
    {"circle", "円", "circle=円", true, ParseSwitch<kCircleSlot>, FormatSwitch<kCircleSlot>,
     ApplySwitch<kCircleSlot>},
    {"w", "幅", "w=幅mm", true, ParseWidth, FormatWidth, ApplyWidth},
    {"h", "高さ", "h=高さmm", true, ParseHeight, FormatHeight, ApplyHeight},
    {"base", "基準点", "base=基準点（1 左上 2 左中 3 左下 4 中上 5 中央 6 中下）", true, ParseBase, FormatBase,
     ApplyBase},
    {"copy", "コピー", "copy=コピー", true, ParseSwitch<kCopySlot>, FormatSwitch<kCopySlot>, ApplySwitch<kCopySlot>},
    {"count", "コピー回数", "count=コピー回数", true, ParseCount, FormatCount, ApplyCount},
    {"along", "均等変形 作図方向", "along=均等変形・作図方向", true, ParseSwitch<kAlongSlot>, FormatSwitch<kAlongSlot>,
     ApplySwitch<kAlongSlot>},
    {"across", "均等変形 直行方向", "across=均等変形・直行方向", true, ParseSwitch<kAcrossSlot>,
     FormatSwitch<kAcrossSlot>, ApplySwitch<kAcrossSlot>},
    {"ends", "端部", "ends=端部（通常 切断 振分）", false, ParseEnds, FormatEnds, ApplyEnds},
    {"joint", "目地", "joint=目地mm", false, ParseJoint, FormatJoint, ApplyJoint},
    {"join", "線をまとめる", "join=線をまとめる", false, ParseJoin, FormatJoin, ApplyJoin},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// What code page 932 shows of a UTF-8 text: one column for an ASCII
// character, two for the rest (the half-width katakana aside, which the
// help does not use).
std::size_t Columns(std::string_view utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      ++columns;
    } else if ((byte & 0xC0) != 0x80) {
      columns += 2;
    }
  }
  return columns;
}

}  // namespace

std::span<const PatternOption> PatternOptions() { return kOptions; }

std::string PatternArgument(const DialogEntries& entries) {
  std::string argument(kPatternPrefix);
  bool first = true;
  for (const PatternOption& option : kOptions) {
    if (!option.format) continue;
    if (!first) argument += ' ';
    first = false;
    argument += std::string(option.key) + "=" + option.format(entries);
  }
  return argument;
}

PatternReading ReadPattern(std::string_view text) {
  const std::string folded = FoldFullWidth(text);
  DialogEntries entries;
  std::array<bool, std::size(kOptions)> seen{};
  const auto fail = [](std::string fault) { return PatternReading{std::nullopt, std::move(fault)}; };
  std::string_view rest = folded;
  while (true) {
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) break;
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    const std::string_view item = rest.substr(0, end);
    rest.remove_prefix(end);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) return fail("「" + std::string(item) + "」に「=」がありません。");
    const std::string_view key = item.substr(0, equals);
    const std::string_view value = item.substr(equals + 1);
    const auto row = std::find_if(std::begin(kOptions), std::end(kOptions),
                                  [&](const PatternOption& option) { return SameLetters(option.key, key); });
    if (row == std::end(kOptions)) return fail("「" + std::string(key) + "」という項目はありません。");
    const auto index = static_cast<std::size_t>(row - std::begin(kOptions));
    if (seen[index]) return fail("「" + std::string(row->key) + "」（" + std::string(row->name) + "）が2度あります。");
    seen[index] = true;
    if (auto fault = row->parse(value, entries)) {
      // A fault that names the item itself, or one that says only what is wrong.
      return fail(fault->rfind("「", 0) == 0 ? *fault : Item(row->key, value) + "：" + std::string(row->name) + "は" + *fault);
    }
  }
  for (std::size_t i = 0; i < std::size(kOptions); ++i) {
    if (kOptions[i].required && !seen[i]) {
      return fail("「" + std::string(kOptions[i].key) + "」（" + std::string(kOptions[i].name) + "）がありません。");
    }
  }
  // The copy switch locks the uniform switches off, and the count field at 1
  // when off.
  if (entries.switches[kCopySlot] != 0 && (entries.switches[kAlongSlot] != 0 || entries.switches[kAcrossSlot] != 0)) {
    return fail("コピー（copy=1）と均等変形（along=1、across=1）は同時に指定できません。");
  }
  if (entries.switches[kCopySlot] == 0) entries.copyCountText = "1";
  return {entries, {}};
}

void ApplyPattern(const DialogEntries& entries, PatternControls& controls) {
  for (const PatternOption& option : kOptions) {
    if (option.apply) option.apply(entries, controls);
  }
}

std::vector<std::string> PatternHelpLines(std::size_t columns) {
  std::vector<std::string> lines{""};
  const auto add = [&](std::string_view words) {
    std::string& line = lines.back();
    if (!line.empty() && Columns(line) + 1 + Columns(words) > columns) {
      lines.emplace_back(words);
    } else {
      if (!line.empty()) line += ' ';
      line += words;
    }
  };
  add("/pattern: の項目（項目=値を空白で区切る。0 オフ、1 オン）:");
  for (const PatternOption& option : kOptions) {
    if (!option.help.empty()) add(option.help);
  }
  return lines;
}

StartArguments ReadStartArguments(std::string_view commandLine) {
  StartArguments arguments;
  std::string rest;
  std::size_t at = 0;
  while (at < commandLine.size()) {
    if (commandLine[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t start = at;
    std::string argument;
    bool quoted = false;
    for (; at < commandLine.size() && (quoted || commandLine[at] != ' '); ++at) {
      if (commandLine[at] == '"') {
        quoted = !quoted;
      } else {
        argument += commandLine[at];
      }
    }
    // A saved launcher's own path ("/launcher:%~f0"), which holds its pattern.
    if (argument.size() >= kLauncherPrefix.size() && SameLetters(argument.substr(0, kLauncherPrefix.size()), kLauncherPrefix)) {
      arguments.launcher = argument.substr(kLauncherPrefix.size());
      continue;
    }
    if (argument.size() >= kPatternPrefix.size() && SameLetters(argument.substr(0, kPatternPrefix.size()), kPatternPrefix)) {
      arguments.patterns.push_back(argument.substr(kPatternPrefix.size()));
    } else {
      if (!rest.empty()) rest += ' ';
      rest += commandLine.substr(start, at - start);
    }
  }
  arguments.alongPath = SameLetters(rest, "/path");
  return arguments;
}

}  // namespace vyrel
