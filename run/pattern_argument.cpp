#include "run/pattern_argument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "run/user_texts.h"
#include "text/full_width.h"
#include "text/number.h"
#include "text/columns.h"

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

// What a switch's value must be, and the base point's.
constexpr std::string_view kSwitchFault = "0 か 1 で指定します。";

std::string BaseFault() { return "1 から " + std::to_string(kBasePointChoices) + " で指定します。"; }

// A switch: "0" or "1".
std::optional<std::int16_t> SwitchValue(std::string_view value) {
  if (value == "0") return 0;
  if (value == "1") return 1;
  return std::nullopt;
}

// The pattern's own items: the segment switches, the circle, the base point
// and the repetition switches.

template <std::size_t Slot>
Fault ParseSwitch(std::string_view value, DialogEntries& entries) {
  const auto on = SwitchValue(value);
  if (!on) return std::string(kSwitchFault);
  entries.switches[Slot] = *on;
  return std::nullopt;
}
template <std::size_t Slot>
std::string FormatSwitch(const EntryValues& values) {
  return values.switches[Slot] != 0 ? "1" : "0";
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
      return Item("lines", value) + "：線の番号「" + std::string(number) + "」は 1 から " +
             std::to_string(kSegmentSlots) + " の数ではありません。";
    }
    if (entries.switches[static_cast<std::size_t>(n)] != 0) {
      return Item("lines", value) + "：線の番号 " + std::to_string(n) + " が2度あります。";
    }
    entries.switches[static_cast<std::size_t>(n)] = 1;
    if (comma == std::string_view::npos) return std::nullopt;
    from = comma + 1;
  }
}
std::string FormatLines(const EntryValues& values) {
  std::string text;
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    if (values.switches[s] == 0) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(s);
  }
  return text;
}
void ApplyLines(const DialogEntries& entries, PatternControls& controls) {
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) controls.SetSwitch(s, entries.switches[s] != 0);
}

Fault ParseBase(std::string_view value, DialogEntries& entries) {
  if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kBasePointChoices) return BaseFault();
  entries.basePointChoice = value[0] - '0';
  return std::nullopt;
}
std::string FormatBase(const EntryValues& values) { return std::to_string(values.basePointChoice); }
void ApplyBase(const DialogEntries& entries, PatternControls& controls) {
  controls.SelectBasePoint(entries.basePointChoice);
}

// The dialog's entries, each by its row of the entries' table.

// A number alone, as NumberPart writes it, within the row's limit and range.
template <Entry E>
Fault ParseNumber(std::string_view value, DialogEntries& entries) {
  constexpr const EntryDef& row = EntryRow(E);
  const std::string name(row.name);
  if (value.empty() || NumberPart(value) != value) return Item(row.key, value) + "：" + name + "が数ではありません。";
  if (value.size() > row.limit) {
    return Item(row.key, value) + "：" + name + "が " + std::to_string(row.limit) + " 文字を超えています。";
  }
  const double number = TextToNumber(value);
  if (!std::isfinite(number)) return Item(row.key, value) + "：" + name + "が大きすぎます。";
  if (!InRange(row, number)) {
    return Item(row.key, value) + "：" + name + "は" + std::string(row.range.words) + "です。";
  }
  entries.*row.text = value;
  return std::nullopt;
}
// The number a field's text stands for, in no more characters than it has.
template <Entry E>
std::string FormatNumberEntry(const EntryValues& values) {
  return values.Number(E).number;
}
template <Entry E>
void ApplyNumber(const DialogEntries& entries, PatternControls& controls) {
  controls.SetText(E, entries.*EntryRow(E).text);
}
// Without the copy switch the field is locked at its start text, whatever
// was typed; it is set after the copy switch, which opens it.
std::string FormatCount(const EntryValues& values) {
  return values.switches[kCopySlot] != 0 ? values.copyCount.number : std::string(EntryRow(Entry::CopyCount).start);
}
void ApplyCount(const DialogEntries& entries, PatternControls& controls) {
  if (entries.switches[kCopySlot] != 0) ApplyNumber<Entry::CopyCount>(entries, controls);
}

// A choice (端部, 段の端部, ずらし, 角) by the argument's words of its option
// buttons: their captions, or the word of their own ("0" for なし).
template <Entry E>
Fault ParseChoice(std::string_view value, DialogEntries& entries) {
  constexpr const EntryDef& row = EntryRow(E);
  for (std::size_t i = 0; i < row.choices.size(); ++i) {
    if (value == row.choices[i].ArgumentWord()) {
      row.choice.select(entries, static_cast<int>(i));
      return std::nullopt;
    }
  }
  std::string words;
  for (std::size_t i = 0; i < row.choices.size(); ++i) {
    words += std::string(i == 0 ? "" : "、") + std::string(row.choices[i].ArgumentWord());
  }
  return words + "のどれかで指定します。";
}
template <Entry E>
std::string FormatChoice(const EntryValues& values) {
  constexpr const EntryDef& row = EntryRow(E);
  return std::string(row.choices[static_cast<std::size_t>(SelectedChoice(row, values))].ArgumentWord());
}
template <Entry E>
void ApplyChoice(const DialogEntries& entries, PatternControls& controls) {
  controls.SelectChoice(E, SelectedChoice(EntryRow(E), entries));
}

// A switch entry (線をまとめる, 切断線): "0" or "1", into its flag.
template <bool DialogEntries::*Flag>
Fault ParseFlag(std::string_view value, DialogEntries& entries) {
  const auto on = SwitchValue(value);
  if (!on) return std::string(kSwitchFault);
  entries.*Flag = *on != 0;
  return std::nullopt;
}
template <bool EntryValues::*Flag>
std::string FormatFlag(const EntryValues& values) {
  return values.*Flag ? "1" : "0";
}
void ApplyJoin(const DialogEntries& entries, PatternControls& controls) { controls.SetJoinLines(entries.joinLines); }
void ApplyCutLines(const DialogEntries& entries, PatternControls& controls) { controls.SetCutLines(entries.cutLines); }

// An option of a row of the entries' table: its key, name and whether it
// must be there, from the row, and its help "key=name" with the unit
// ("w=幅mm") or a choice's words ("ends=端部（通常 切断 振分）",
// "stagger=ずらし（0=なし 1/2 1/3 1/4）").
PatternOption EntryOption(Entry entry, PatternOption option) {
  const EntryDef& row = EntryRow(entry);
  option.key = row.key;
  option.name = row.name;
  option.help = std::string(row.key) + "=" + std::string(row.name) + std::string(row.unit);
  if (row.kind == EntryKind::Choice) {
    option.help += "（";
    for (std::size_t i = 0; i < row.choices.size(); ++i) {
      // A word of its own says which button it stands for ("0=なし").
      const EntryChoice& choice = row.choices[i];
      option.help += std::string(i == 0 ? "" : " ") + std::string(choice.ArgumentWord());
      if (!choice.argument.empty()) option.help += "=" + std::string(choice.word);
    }
    option.help += "）";
  }
  option.required = row.required;
  return option;
}

// Every option, in the order the argument writes them and applies them.
const std::vector<PatternOption>& Options() {
  static const std::vector<PatternOption> options{
      {"lines", "線", "lines=オンの線（番号 1～" + std::to_string(kSegmentSlots) + " をコンマ区切り）", true, ParseLines,
       FormatLines, ApplyLines},
      {"circle", "円", "circle=円", true, ParseSwitch<kCircleSlot>, FormatSwitch<kCircleSlot>,
       ApplySwitch<kCircleSlot>},
      EntryOption(Entry::Width, {{}, {}, {}, true, ParseNumber<Entry::Width>, FormatNumberEntry<Entry::Width>,
                                 ApplyNumber<Entry::Width>}),
      EntryOption(Entry::Height, {{}, {}, {}, true, ParseNumber<Entry::Height>, FormatNumberEntry<Entry::Height>,
                                  ApplyNumber<Entry::Height>}),
      {"base", "基準点", "base=基準点（1 左上 2 左中 3 左下 4 中上 5 中央 6 中下）", true, ParseBase, FormatBase,
       ApplyBase},
      {"copy", "コピー", "copy=コピー", true, ParseSwitch<kCopySlot>, FormatSwitch<kCopySlot>, ApplySwitch<kCopySlot>},
      EntryOption(Entry::CopyCount, {{}, {}, {}, true, ParseNumber<Entry::CopyCount>, FormatCount, ApplyCount}),
      {"along", "均等変形 作図方向", "along=均等変形・作図方向", true, ParseSwitch<kAlongSlot>, FormatSwitch<kAlongSlot>,
       ApplySwitch<kAlongSlot>},
      {"across", "均等変形 直行方向", "across=均等変形・直行方向", true, ParseSwitch<kAcrossSlot>,
       FormatSwitch<kAcrossSlot>, ApplySwitch<kAcrossSlot>},
      EntryOption(Entry::Ends, {{}, {}, {}, false, ParseChoice<Entry::Ends>, FormatChoice<Entry::Ends>,
                                ApplyChoice<Entry::Ends>}),
      EntryOption(Entry::Joint, {{}, {}, {}, false, ParseNumber<Entry::Joint>, FormatNumberEntry<Entry::Joint>,
                                 ApplyNumber<Entry::Joint>}),
      EntryOption(Entry::JoinLines, {{}, {}, {}, false, ParseFlag<&DialogEntries::joinLines>,
                                     FormatFlag<&EntryValues::joinLines>, ApplyJoin}),
      EntryOption(Entry::CutLines, {{}, {}, {}, false, ParseFlag<&DialogEntries::cutLines>,
                                    FormatFlag<&EntryValues::cutLines>, ApplyCutLines}),
      EntryOption(Entry::RowEnds, {{}, {}, {}, false, ParseChoice<Entry::RowEnds>, FormatChoice<Entry::RowEnds>,
                                   ApplyChoice<Entry::RowEnds>}),
      EntryOption(Entry::RowJoint, {{}, {}, {}, false, ParseNumber<Entry::RowJoint>,
                                    FormatNumberEntry<Entry::RowJoint>, ApplyNumber<Entry::RowJoint>}),
      EntryOption(Entry::RowCount, {{}, {}, {}, false, ParseNumber<Entry::RowCount>,
                                    FormatNumberEntry<Entry::RowCount>, ApplyNumber<Entry::RowCount>}),
      EntryOption(Entry::Stagger, {{}, {}, {}, false, ParseChoice<Entry::Stagger>, FormatChoice<Entry::Stagger>,
                                   ApplyChoice<Entry::Stagger>}),
      EntryOption(Entry::Corners, {{}, {}, {}, false, ParseChoice<Entry::Corners>, FormatChoice<Entry::Corners>,
                                   ApplyChoice<Entry::Corners>}),
  };
  return options;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}


}  // namespace

std::span<const PatternOption> PatternOptions() { return Options(); }

std::string PatternArgument(const EntryValues& values) {
  std::string argument(kPatternPrefix);
  bool first = true;
  for (const PatternOption& option : Options()) {
    if (!option.format) continue;
    if (!first) argument += ' ';
    first = false;
    argument += option.key + "=" + option.format(values);
  }
  return argument;
}

PatternReading ReadPattern(std::string_view text) {
  const std::string folded = FoldFullWidth(text);
  const std::vector<PatternOption>& options = Options();
  DialogEntries entries;
  std::vector<bool> seen(options.size());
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
    const auto row = std::find_if(options.begin(), options.end(),
                                  [&](const PatternOption& option) { return SameLetters(option.key, key); });
    if (row == options.end()) return fail("「" + std::string(key) + "」という項目はありません。");
    const auto index = static_cast<std::size_t>(row - options.begin());
    if (seen[index]) return fail("「" + std::string(row->key) + "」（" + std::string(row->name) + "）が2度あります。");
    seen[index] = true;
    if (auto fault = row->parse(value, entries)) {
      // A fault that names the item itself, or one that says only what is wrong.
      return fail(fault->rfind("「", 0) == 0 ? *fault : Item(row->key, value) + "：" + std::string(row->name) + "は" + *fault);
    }
  }
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i].required && !seen[i]) {
      return fail("「" + options[i].key + "」（" + options[i].name + "）がありません。");
    }
  }
  // The copy switch locks the uniform switches off, and the count field at 1
  // when off.
  if (entries.switches[kCopySlot] != 0 && (entries.switches[kAlongSlot] != 0 || entries.switches[kAcrossSlot] != 0)) {
    return fail("コピー（copy=1）と均等変形（along=1、across=1）は同時に指定できません。");
  }
  if (entries.switches[kCopySlot] == 0) entries.copyCountText = EntryRow(Entry::CopyCount).start;
  return {entries, {}};
}

void ApplyPattern(const DialogEntries& entries, PatternControls& controls) {
  for (const PatternOption& option : Options()) {
    if (option.apply) option.apply(entries, controls);
  }
}

std::vector<std::string> PatternHelpLines(std::size_t columns) {
  std::vector<std::string> lines{""};
  const auto add = [&](std::string_view words) {
    std::string& line = lines.back();
    if (!line.empty() && Cp932Columns(line) + 1 + Cp932Columns(words) > columns) {
      lines.emplace_back(words);
    } else {
      if (!line.empty()) line += ' ';
      line += words;
    }
  };
  add("/pattern: の項目（項目=値を空白で区切る。0 オフ、1 オン）:");
  for (const PatternOption& option : Options()) {
    if (!option.help.empty()) add(option.help);
  }
  return lines;
}

namespace {

// The rows of the start arguments.

// VYRELPATH.BAT: along the path of every point picked, not along the line
// from the base point to the direction point.
void ReadPath(std::string_view, StartArguments& arguments) { arguments.alongPath = true; }
// VYRELAREA.BAT: rows laid along the line from the base point to the
// direction point, stacked up to the line through the third point.
void ReadArea(std::string_view, StartArguments& arguments) { arguments.overArea = true; }
// A launcher saved by release 1.2.0: the dialog's entries.
void ReadPatternText(std::string_view text, StartArguments& arguments) { arguments.patterns.emplace_back(text); }
// A launcher the user saved (登録…): its own file, whose last line holds
// the dialog's entries.
void ReadLauncher(std::string_view path, StartArguments& arguments) { arguments.launcher = path; }

constexpr StartArgument kStartArguments[] = {
    {"/path", ReadPath},
    {"/area", ReadArea},
    {kPatternPrefix, ReadPatternText},
    {kLauncherPrefix, ReadLauncher},
};

constexpr std::string_view kInvisibleMark = "\xEF\xBB\xBF";  // U+FEFF in UTF-8

// The row that reads the argument, or nullptr.
const StartArgument* StartArgumentFor(std::string_view argument) {
  for (const StartArgument& row : kStartArguments) {
    const bool takesValue = row.name.ends_with(':');
    if (takesValue ? SameLetters(argument.substr(0, row.name.size()), row.name) : SameLetters(argument, row.name)) {
      return &row;
    }
  }
  return nullptr;
}

// An item of a pattern argument, as cmd leaves one when it splits the
// argument at its blanks: "key=value", not an argument of its own.
bool IsPatternPiece(std::string_view argument) {
  return argument.find('=') != std::string_view::npos && !argument.starts_with('/');
}

// A blank or a control character (a line break, which only a program that
// starts this one can put on its command line): between arguments, a blank;
// within quotes, a blank too, so that no echo of it breaks the box's lines.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::span<const StartArgument> StartArgumentTable() { return kStartArguments; }

RunKind RunKindOf(const StartArguments& arguments) {
  if (arguments.overArea) return RunKind::OverArea;
  return arguments.alongPath ? RunKind::AlongPath : RunKind::TwoPoints;
}

StartArguments ReadStartArguments(std::string_view commandLine) {
  StartArguments arguments;
  std::size_t at = 0;
  while (at < commandLine.size()) {
    if (IsSpace(commandLine[at])) {
      ++at;
      continue;
    }
    std::string argument;
    bool quoted = false;
    for (; at < commandLine.size() && (quoted || !IsSpace(commandLine[at])); ++at) {
      if (commandLine[at] == '"') {
        quoted = !quoted;
      } else {
        argument += IsSpace(commandLine[at]) ? ' ' : commandLine[at];
      }
    }
    std::string_view text = argument;
    while (text.starts_with(kInvisibleMark)) text.remove_prefix(kInvisibleMark.size());
    if (text.empty()) continue;
    if (const StartArgument* row = StartArgumentFor(text)) {
      row->read(text.substr(row->name.ends_with(':') ? row->name.size() : text.size()), arguments);
    } else if (!arguments.patterns.empty() && IsPatternPiece(text)) {
      arguments.patterns.back() += ' ';
      arguments.patterns.back() += text;
      arguments.patternInPieces = true;
    } else {
      arguments.unknown.emplace_back(text);
    }
  }
  return arguments;
}

PatternReading ReadStartPattern(const StartArguments& arguments) {
  std::string fault;
  std::optional<DialogEntries> entries;
  if (arguments.patterns.size() > 1) {
    fault = kTwoPatterns;
  } else if (!arguments.patterns.empty()) {
    PatternReading read = ReadPattern(arguments.patterns.front());
    entries = std::move(read.entries);
    if (arguments.patternInPieces) {
      // The pieces read together, so that an item is never missed for being
      // in a piece of its own; what is wrong in one is still told.
      fault = std::string(kPatternInPieces) + (read.fault.empty() ? "" : "\n\n" + read.fault);
    } else {
      fault = std::move(read.fault);
    }
  }
  if (fault.empty() && arguments.unknown.empty()) return {std::move(entries), {}};
  return {std::nullopt, StartWarning(arguments.unknown, fault)};
}

}  // namespace vyrel
