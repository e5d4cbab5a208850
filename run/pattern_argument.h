// The dialog's entries as one argument of the program, the one a saved
// launcher starts it with, so that a pattern the user keeps opens as it was
// saved. The argument is "/pattern:" and items "key=value" between blanks,
// one for each row of the table of options:
//
//   /pattern:lines=1,2,3,4 circle=0 w=300 h=300 base=2 copy=0 count=1 along=0 across=0 ends=通常 joint=0 join=0 cutline=0
//            rows=通常 rowjoint=0 rowcount=1 stagger=0 corners=重ね   (on one line)
//
//   key     the entry                      value
//   lines   the segment switches 1 to 20   the numbers of those on, in any order,
//                                          each once, between commas; empty: none
//   circle  the circle switch              0 or 1
//   w, h    the width and the height       a number alone, above 0, of at most
//                                          8 characters, as in the field
//   base    the base point choice          1 to 6
//   copy    the copy switch                0 or 1
//   count   the copy count                 a number alone, 1 or more, of at most
//                                          2 characters; drawn only with copy=1
//   along   the uniform-along switch       0 or 1 (0 with copy=1)
//   across  the uniform-across switch      0 or 1 (0 with copy=1)
//   ends    端部                            通常, 切断 or 振分; left out: 通常
//   joint   目地, in millimetres            a number alone, 0 or more, of at
//                                          most 8 characters; left out: 0
//   join    線をまとめる                    0 or 1; left out: 0
//   cutline 切断線                          0 or 1; left out: 0
//   rows    段の端部                        通常, 切断 or 振分; left out: 通常
//   rowjoint 段の目地, in millimetres       a number alone, 0 or more, of at
//                                          most 8 characters; left out: 0
//   rowcount 段数                           a whole number alone, 1 or more, of
//                                          at most 2 characters; left out: 1
//   stagger ずらし                          0 (なし), 1/2, 1/3 or 1/4; left out: 0
//   corners 角                              重ね, 留め or 突付け; left out: 重ね
//
// Keys are ASCII in any case; full-width forms read as their ASCII
// characters, as the dialog's fields read them. Every key of the dialog's
// entries must be there, each once, so that an argument cut short is told;
// a key added later may be left out, for the launchers saved before it,
// and its control then keeps its start state.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/entries.h"

namespace vyrel {

inline constexpr std::string_view kPatternPrefix = "/pattern:";

// The dialog as an argument sets it. Each call acts as the user's click or
// typing would: a switch's handler runs, so that the preview and the
// interlocks follow.
class PatternControls {
 public:
  virtual void SetSwitch(std::size_t slot, bool on) = 0;                // CheckN of slot N
  virtual void SetText(Entry field, std::string_view utf8) = 0;         // Text1 to Text6
  virtual void SelectBasePoint(int choice) = 0;                         // Option1..Option6
  // Option button `index` (0 on) of a choice entry: 端部, 段の端部, ずらし, 角.
  virtual void SelectChoice(Entry choice, int index) = 0;
  virtual void SetJoinLines(bool on) = 0;                               // 線をまとめる
  virtual void SetCutLines(bool on) = 0;                                // 切断線

 protected:
  ~PatternControls() = default;
};

// One option of the argument: one row for each.
// The dialog's entries (run/entries.h) are rows of their own, their key,
// name, help and range taken from their row of the entries' table.
struct PatternOption {
  std::string key;
  std::string name;  // what a fault calls it, as the dialog does
  std::string help;  // its words in the saved launcher's rem lines; empty: none
  bool required;     // an argument without it is cut short
  // Reads the value into the entries; the fault in words when it is not one
  // the option takes.
  std::optional<std::string> (*parse)(std::string_view value, DialogEntries& entries);
  // The value's text for the entries; nullptr for an option known but not
  // applied here, which is neither written nor applied.
  std::string (*format)(const EntryValues& values);
  void (*apply)(const DialogEntries& entries, PatternControls& controls);
};

// Every option, in the order the argument writes them and applies them.
std::span<const PatternOption> PatternOptions();

// The argument for the entries as the checks read them (CheckEntries).
std::string PatternArgument(const EntryValues& values);

// The entries an argument's text after kPatternPrefix gives (UTF-8), or the
// fault in words: which item, and what is wrong with it.
struct PatternReading {
  std::optional<DialogEntries> entries;
  std::string fault;
};
PatternReading ReadPattern(std::string_view text);

// Sets the dialog to the entries, option by option.
void ApplyPattern(const DialogEntries& entries, PatternControls& controls);

// The help of the options that are written, as rem lines of the launcher
// (without "rem "), none wider than `columns` as code page 932 shows them.
std::vector<std::string> PatternHelpLines(std::size_t columns);

// The argument a saved launcher starts the program with, before its own path
// (run/saved_launcher.h).
inline constexpr std::string_view kLauncherPrefix = "/launcher:";

// What the program's command line asks for. Each argument is read by a row
// of the table of start arguments, or is a piece of a pattern argument that
// came apart, or is named as unknown: none is passed over in silence.
struct StartArguments {
  bool alongPath = false;             // "/path"
  bool overArea = false;              // "/area"
  std::vector<std::string> patterns;  // the text after each "/pattern:"
  // Items of the last pattern argument that came as arguments of their own,
  // as cmd splits an argument at its blanks when its double quotes are
  // missing; joined to that argument's text, one blank apart.
  bool patternInPieces = false;
  std::vector<std::string> unknown;   // every other argument, as written, quotes dropped
  std::string launcher;  // "/launcher:PATH" of a saved launcher: PATH, the launcher's own file
};

// Which run the start arguments ask for: the line from a base point to a
// direction point (no argument), along a path ("/path", VYRELPATH.BAT), or
// over an area ("/area", VYRELAREA.BAT). "/area" decides wherever it stands,
// also beside "/path": its launcher asks for the three points that the area
// needs, and a path launcher never starts the program with it.
enum class RunKind { TwoPoints, AlongPath, OverArea };
RunKind RunKindOf(const StartArguments& arguments);

// One argument the program knows: one row each, the argument and what it
// does. The argument is matched in any case, quoted or not; a name that ends
// in ':' takes the rest of the argument as its value, any other is the whole
// argument.
struct StartArgument {
  std::string_view name;
  void (*read)(std::string_view value, StartArguments& arguments);
};
std::span<const StartArgument> StartArgumentTable();

// The command line (UTF-8, after the program's name) read argument by
// argument. Arguments are separated by blanks (spaces, tabs, and any other
// control character, which reads as a blank within quotes too) outside
// double quotes, which group and are dropped; a U+FEFF before an argument, which no
// editor shows, is dropped with them, and an argument left empty is none.
StartArguments ReadStartArguments(std::string_view commandLine);

// What the start arguments give the dialog: the entries of the pattern
// argument, or, where an argument is unknown or the pattern cannot be read,
// no entries and the text of the box that says so (UTF-8), in which the
// dialog opens in its start state. Neither: no pattern, the start state.
PatternReading ReadStartPattern(const StartArguments& arguments);

}  // namespace vyrel
