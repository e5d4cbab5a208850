// Control ids of VyrelForm, in runs per kind: control N of a kind has the
// kind's base + N. The window procedure and the tests that drive the program
// from outside share these. No id is IDOK (1) or IDCANCEL (2): IsDialogMessage
// turns Enter and Esc into those, and neither must start a command.
#pragma once

#include <cstddef>

#include "run/entries.h"

namespace vyrel::ids {

inline constexpr int kCheckBase = 100;    // Check1..Check26: 101..126
inline constexpr int kOptionBase = 200;   // Option1..Option19: 201..219
inline constexpr int kTextBase = 300;     // Text1..Text6: 301..306
inline constexpr int kCommandBase = 400;  // Command1..Command3: 401..403
inline constexpr int kFrameBase = 500;    // Frame1..Frame12: 501..512
inline constexpr int kLabelBase = 600;    // Label1..Label11: 601..611
inline constexpr int kProgressBar1 = 701;

constexpr int Check(int n) { return kCheckBase + n; }
// The check box of a slot of SwitchStates (figure/switches.h): CheckN for slot N.
constexpr int Check(std::size_t slot) { return kCheckBase + static_cast<int>(slot); }
constexpr int Option(int n) { return kOptionBase + n; }
constexpr int Text(int n) { return kTextBase + n; }
constexpr int Command(int n) { return kCommandBase + n; }
constexpr int Frame(int n) { return kFrameBase + n; }
constexpr int Label(int n) { return kLabelBase + n; }

// The id of a control by its numbered name, as the entries' table names
// the control of each entry (run/entries.h).
constexpr int IdOf(NumberedControl control) {
  switch (control.kind) {
    case NumberedControl::Kind::Text: return Text(control.number);
    case NumberedControl::Kind::Option: return Option(control.number);
    case NumberedControl::Kind::Check: return Check(control.number);
  }
  return 0;
}
// The control of an entry: its field, the first of its option buttons, or its box.
constexpr int EntryControl(Entry entry) { return IdOf(EntryRow(entry).control); }

// The roles of the controls that the code acts on by role.
inline constexpr int kWidthField = EntryControl(Entry::Width);
inline constexpr int kHeightField = EntryControl(Entry::Height);
inline constexpr int kCopyCountField = EntryControl(Entry::CopyCount);
inline constexpr int kJointField = EntryControl(Entry::Joint);  // 目地
// The option buttons of the ends (端部), 通常, 切断 and 振分: Option7 for
// Ends::Plain and on, a group of their own beside the base points'
// (Option1 to Option6, Option N for base point choice N).
inline constexpr int kFirstEndsOption = EntryRow(Entry::Ends).control.number;  // its N in Option(N)
inline constexpr int kPlainEndsOption = Option(kFirstEndsOption);          // 通常
// The rows' fields and choices: 段の目地 and 段数; the option buttons of 段の
// 端部 (Option10 to Option12), ずらし (Option13 to Option16, なし first) and
// 角 (Option17 to Option19, 重ね first), each a group of its own.
inline constexpr int kRowJointField = EntryControl(Entry::RowJoint);
inline constexpr int kRowCountField = EntryControl(Entry::RowCount);
inline constexpr int kFirstRowEndsOption = EntryRow(Entry::RowEnds).control.number;
inline constexpr int kFirstStaggerOption = EntryRow(Entry::Stagger).control.number;
inline constexpr int kFirstCornersOption = EntryRow(Entry::Corners).control.number;
inline constexpr int kDrawCommand = Command(1);
inline constexpr int kCancelCommand = Command(2);
inline constexpr int kSaveCommand = Command(3);  // 登録…: the pattern as a launcher of its own
// The legend under the preview: what the run's points are called (LegendOf).
inline constexpr int kBasePointLegend = Label(3);       // the first point, by the white dot
inline constexpr int kDirectionPointLegend = Label(4);  // the next, by the red dot
inline constexpr int kDepthPointLegend = Label(11);     // the third over an area
inline constexpr int kAlongCaption = Label(5);   // 作図方向, the caption of the uniform-along switch
inline constexpr int kAcrossCaption = Label(6);  // 直行方向, of the uniform-across switch
// 線をまとめる: not a switch of the pattern (no slot of SwitchStates), but a
// way of writing it, which the run gets as a value of its own.
inline constexpr int kJoinLinesBox = EntryControl(Entry::JoinLines);
inline constexpr int kJoinLinesCaption = Label(8);
// 切断線: a way of writing the cut copies, as 線をまとめる is one of writing
// the lines.
inline constexpr int kCutLinesBox = EntryControl(Entry::CutLines);
inline constexpr int kCutLinesCaption = Label(9);

// The window class of VyrelForm, so that a test can find the window.
inline constexpr wchar_t kWindowClass[] = L"VyrelForm";

}  // namespace vyrel::ids
