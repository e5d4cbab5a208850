// The dialog's entries beyond the pattern's switches and its base point, one
// row each: the width, the height, the copy count, the joint (目地), the ends
// (端部), 線をまとめる and 切断線; then those of the rows, their ends (段の端部),
// their joint (段の目地) and their count (段数), the stagger (ずらし) and the
// corners of a path (角). A row holds everything there is to know of its
// entry: its control, its name in messages, tooltips and the screen reader's
// description, its text limit and start value, its argument key and help
// line, its range and its fault texts. The window, the draw command's
// checks, the pattern argument and the tooltips all read these rows.
//
// Each entry is read once: ReadEntryValues folds and parses the texts and
// checks them, and everything after it (the run, the argument writer, the
// tooltips) takes the values it gives.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "figure/switches.h"
#include "run/user_texts.h"

namespace vyrel {

// What the draw command reads of the dialog, as the controls hold it: the
// texts as typed (UTF-8), the switches, the option buttons and the boxes.
struct DialogEntries {
  std::string widthText;           // Text1
  std::string heightText;          // Text2
  std::string copyCountText;       // Text3
  SwitchStates switches{};         // the values of Check1 to Check24, by slot
  int basePointChoice = kDefaultBasePoint;  // the selected option button, 1 to kBasePointChoices
  bool joinLines = false;          // 線をまとめる: each straight line once along a leg
  bool cutLines = false;           // 切断線: a cut copy closed by a line along the end line
  Ends ends = Ends::Plain;         // the selected one of 通常, 切断 and 振分
  std::string jointText = "0";     // the joint field, Text4
  Ends rowEnds = Ends::Plain;      // 段の端部: how the rows end across, as `ends` along
  std::string rowJointText = "0";  // 段の目地, Text5
  std::string rowCountText = "1";  // 段数, Text6
  Stagger stagger = Stagger::None;       // ずらし
  Corners corners = Corners::Overlap;    // 角
};

// The entry a warning or a question is about, for the window to put the
// focus there: a row of the table, or the uniform-across switch, which the
// check of the repetition modes names.
enum class Entry {
  None,
  Width,
  Height,
  CopyCount,
  AcrossSwitch,  // Check24, the uniform-across switch
  Joint,
  Ends,
  JoinLines,
  CutLines,
  RowEnds,
  RowJoint,
  RowCount,
  Stagger,
  Corners,
};

// A control of the dialog by its numbered name, as the window's table of
// controls numbers them: Text1, Option7, Check25.
struct NumberedControl {
  enum class Kind { Text, Option, Check } kind;
  int number;
};

// A number entry's text as the run reads it, once: folded to half-width
// (the input method's full-width digits are digits), the number it begins
// with and that number's own characters, which the argument writes.
struct NumberReading {
  std::string folded;
  double value = 0;
  std::string number;           // NumberPart of the folded text: "" when it begins with none
  bool beginsWithNumber = false;  // a text without a number reads as 0 too
  bool commaBetweenDigits = false;  // "1,500", read as 1
};
NumberReading ReadNumberText(std::string_view typed);

// The entries as the run takes them, each read once and checked.
struct EntryValues {
  NumberReading width, height, copyCount, joint, rowJoint, rowCount;
  SwitchStates switches{};
  int basePointChoice = kDefaultBasePoint;
  Ends ends = Ends::Plain;
  bool joinLines = false;
  bool cutLines = false;
  Ends rowEnds = Ends::Plain;
  vyrel::Stagger stagger = vyrel::Stagger::None;
  vyrel::Corners corners = vyrel::Corners::Overlap;

  // The reading of a number row.
  const NumberReading& Number(Entry entry) const;
};

enum class EntryKind {
  Number,  // a text field read as a number
  Choice,  // a group of option buttons, one word each
  Switch,  // a check box
};

// One option button of a choice: its caption, which is also its word in the
// argument unless it has one of its own, and the hint its tooltip shows.
struct EntryChoice {
  std::string_view word;
  std::string_view tip;
  std::string_view argument = {};  // the word in the argument where not the caption ("0" for なし)

  constexpr std::string_view ArgumentWord() const { return argument.empty() ? word : argument; }
};

// Where a choice keeps its selected button (0 on) in the entries and in
// their values: each choice is an enum, 1 on, in a field of both.
struct ChoiceField {
  int (*selected)(const DialogEntries& entries);
  void (*select)(DialogEntries& entries, int index);
  int (*value)(const EntryValues& values);
};
template <auto InEntries, auto InValues>
inline constexpr ChoiceField kChoiceField{
    [](const DialogEntries& entries) { return static_cast<int>(entries.*InEntries) - 1; },
    [](DialogEntries& entries, int index) {
      entries.*InEntries = static_cast<std::remove_cvref_t<decltype(entries.*InEntries)>>(index + 1);
    },
    [](const EntryValues& values) { return static_cast<int>(values.*InValues) - 1; },
};

// The range a number entry takes: above `least`, or `least` and above, and
// whole numbers only where `whole` says so.
struct NumberRange {
  double least = 0;
  bool leastIncluded = false;
  std::string_view words;  // the range as the argument's faults say it
  bool whole = false;
};

struct EntryDef {
  Entry entry;
  EntryKind kind;
  NumberedControl control;  // the field, the first option button, or the box
  std::string_view name;    // 幅, 高さ, ...: in messages, tooltips and the screen reader's name
  std::string_view unit;    // "mm" for a length, else ""
  std::size_t limit;        // the most characters the field takes
  std::string_view start;   // the start text, or "0"/"1"; a choice starts on its first button
  std::string_view key;     // the argument's key
  bool required;            // every argument has it; keys added later may be left out
  NumberRange range;
  // The draw command's warning when the text is out of range (a number), and
  // when it is beyond a double's range where that is a fault of its own;
  // empty where the check lets it pass or the first says it.
  std::string_view fault;
  std::string_view tooLargeFault;
  std::string_view tip;     // the hint of its tooltip and screen reader's description
  std::span<const EntryChoice> choices;  // a choice's buttons, the enum's first on
  std::string DialogEntries::*text;      // a number's text in DialogEntries
  NumberReading EntryValues::*reading;   // and its reading in EntryValues
  ChoiceField choice = {};               // a choice's field in both
};

namespace entries_table {
// The fields keep at most as many characters as they take.
inline constexpr std::size_t kSizeChars = 8;
inline constexpr std::size_t kCountChars = 2;

inline constexpr EntryChoice kEndsChoicesTable[] = {
    {"通常", "基準点から方向点に届くまで並べます。\n最後の 1 個は方向点を越えることがあります。"},
    {"切断", "基準点から並べ、\n方向点の位置で最後の 1 個を切断します。"},
    {"振分", "二点の間の中央に並べ、\n両端に同じ長さの切り物を振り分けます。"},
};
static_assert(std::size(kEndsChoicesTable) == kEndsChoices);

// The same three across, for the rows over an area.
inline constexpr EntryChoice kRowEndsChoicesTable[] = {
    {"通常", "奥行きの点に届くまで段を重ねます。\n最後の段は奥行きの点を越えることがあります。"},
    {"切断", "基準線から段を重ね、\n奥行きの点の位置で最後の段を切断します。"},
    {"振分", "二本の線の間の中央に段を並べ、\n両側に同じ幅の切り物を振り分けます。"},
};
static_assert(std::size(kRowEndsChoicesTable) == kEndsChoices);

inline constexpr EntryChoice kStaggerChoicesTable[] = {
    {"なし", "段をずらさずに重ねます。", "0"},
    {"1/2", "段ごとに 1/2 個ずつ\n作図方向にずらします（馬踏み）。"},
    {"1/3", "段ごとに 1/3 個ずつ\n作図方向にずらします。"},
    {"1/4", "段ごとに 1/4 個ずつ\n作図方向にずらします。"},
};
static_assert(std::size(kStaggerChoicesTable) == kStaggerChoices);

inline constexpr EntryChoice kCornersChoicesTable[] = {
    {"重ね", "経路の角で、各区間をそれぞれに並べます。\n帯が重なることがあります。"},
    {"留め", "経路の角で、二つの区間の帯を\n角の二等分線で切断します。"},
    {"突付け", "経路の角で、前の区間を通して延ばし、\n次の区間をその縁に突き付けます。"},
};
static_assert(std::size(kCornersChoicesTable) == kCornersChoices);

using enum EntryKind;
using Control = NumberedControl;
using enum NumberedControl::Kind;

// entry, kind, control, name, unit, limit, start, key, required (a key
// added after the first release may be left out), range, fault,
// tooLargeFault, tip, choices, text, reading, choice.
inline constexpr EntryDef kEntries[] = {
    {Entry::Width, Number, Control{Text, 1}, "幅", "mm", kSizeChars, "100", "w", true,
     {0, false, "0 より大きい数"}, warning::kSizeNotPositive, warning::kSizeTooLarge, "", {},
     &DialogEntries::widthText, &EntryValues::width},
    {Entry::Height, Number, Control{Text, 2}, "高さ", "mm", kSizeChars, "100", "h", true,
     {0, false, "0 より大きい数"}, warning::kSizeNotPositive, warning::kSizeTooLarge, "", {},
     &DialogEntries::heightText, &EntryValues::height},
    {Entry::CopyCount, Number, Control{Text, 3}, "コピー回数", "", kCountChars, "1", "count", true,
     {1, true, "1 以上"}, warning::kBadCopyCount, "", "", {},
     &DialogEntries::copyCountText, &EntryValues::copyCount},
    {Entry::Ends, Choice, Control{Option, 7}, "端部", "", 0, "", "ends", false,
     {}, "", "", "", kEndsChoicesTable, nullptr, nullptr,
     kChoiceField<&DialogEntries::ends, &EntryValues::ends>},
    {Entry::Joint, Number, Control{Text, 4}, "目地", "mm", kSizeChars, "0", "joint", false,
     {0, true, "0 以上"}, warning::kBadJoint, "", "隣り合う図形の間の目地の幅 (mm)。\n0 で目地なし。", {},
     &DialogEntries::jointText, &EntryValues::joint},
    {Entry::JoinLines, Switch, Control{Check, 25}, "線をまとめる", "", 0, "0", "join", false,
     {}, "", "", "隣り合うコピーの重なる辺を1本にし、\n作図方向に続く線をつなげて1本で出力します。", {}, nullptr, nullptr},
    {Entry::CutLines, Switch, Control{Check, 26}, "切断線", "", 0, "0", "cutline", false,
     {}, "", "", "切断した図形の端を、\n端部の線に沿った線で閉じます。", {}, nullptr, nullptr},
    {Entry::RowEnds, Choice, Control{Option, 10}, "段の端部", "", 0, "", "rows", false,
     {}, "", "", "", kRowEndsChoicesTable, nullptr, nullptr,
     kChoiceField<&DialogEntries::rowEnds, &EntryValues::rowEnds>},
    {Entry::RowJoint, Number, Control{Text, 5}, "段の目地", "mm", kSizeChars, "0", "rowjoint", false,
     {0, true, "0 以上"}, warning::kBadRowJoint, "", "隣り合う段の間の目地の幅 (mm)。\n0 で目地なし。", {},
     &DialogEntries::rowJointText, &EntryValues::rowJoint},
    {Entry::RowCount, Number, Control{Text, 6}, "段数", "", kCountChars, "1", "rowcount", false,
     {1, true, "1 以上の整数", true}, warning::kBadRowCount, "",
     "作図方向と直角に重ねる段の数。\n面に割付けるときは奥行きの点で決まります。", {},
     &DialogEntries::rowCountText, &EntryValues::rowCount},
    {Entry::Stagger, Choice, Control{Option, 13}, "ずらし", "", 0, "", "stagger", false,
     {}, "", "", "", kStaggerChoicesTable, nullptr, nullptr,
     kChoiceField<&DialogEntries::stagger, &EntryValues::stagger>},
    {Entry::Corners, Choice, Control{Option, 17}, "角", "", 0, "", "corners", false,
     {}, "", "", "", kCornersChoicesTable, nullptr, nullptr,
     kChoiceField<&DialogEntries::corners, &EntryValues::corners>},
};

}  // namespace entries_table

// Every row.
inline constexpr std::span<const EntryDef> kEntryDefs = entries_table::kEntries;

// The row of an entry; one of the rows' entries only.
constexpr const EntryDef& EntryRow(Entry entry) {
  for (const EntryDef& row : kEntryDefs) {
    if (row.entry == entry) return row;
  }
  return kEntryDefs.front();  // not reached for a row's entry
}

// The tooltip of a number field: the value as it reads now, in its unit
// ("幅 1234.567 mm"), then the entry's hint, if it has one.
std::string NumberTip(const EntryDef& row, const NumberReading& reading);

// Whether a number lies in the row's range: above its least value, or at it
// when it is included, and whole where the row takes whole numbers alone.
// NaN lies in no range.
bool InRange(const EntryDef& row, double value);

// The ends' words, Ends::Plain on: the captions of their option buttons.
std::string_view EndsWord(Ends ends);

// The selected button of a choice row (0 on), in the entries or their values.
inline int SelectedChoice(const EntryDef& row, const DialogEntries& entries) { return row.choice.selected(entries); }
inline int SelectedChoice(const EntryDef& row, const EntryValues& values) { return row.choice.value(values); }

// A check that failed: the warning and the entry to correct.
struct EntryFault {
  std::string_view message;
  Entry entry;
};

// The entries read, each text once, before any check.
EntryValues ValuesOf(const DialogEntries& entries);

// The checks of the entries, before anything is read or written, in their
// order: the width and the height above 0, then within a double's range; a
// segment or the circle switched on; the uniform-across switch not alone;
// a copy count of 1 or more; a joint of 0 or more; then the rows' joint of
// 0 or more and a whole row count of 1 or more. The first that fails.
std::optional<EntryFault> FirstFault(const EntryValues& values);

}  // namespace vyrel
