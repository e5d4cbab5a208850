// The draw command: from the dialog's entries to temp.txt. It talks to the
// window only through RunView, so that tests can drive it in-process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "figure/switches.h"
#include "run/exchange.h"

namespace vyrel {

// What the draw command reads of the dialog, as plain values.
struct DialogEntries {
  std::string widthText;      // Text1, UTF-8
  std::string heightText;     // Text2
  std::string copyCountText;  // Text3
  SwitchStates switches{};    // the values of Check1 to Check24, by slot
  int basePointChoice = kDefaultBasePoint;  // the selected option button, 1 to kBasePointChoices
  bool joinLines = false;     // 線をまとめる: each straight line once along a leg
  Ends ends = Ends::Plain;      // the selected one of 通常, 切断 and 振分
  std::string jointText = "0";  // the joint field, Text4
};

// The entry of the dialog that a warning or a question is about, for the
// window to put the focus there.
enum class Entry {
  None,
  Width,
  Height,
  CopyCount,
  AcrossSwitch,  // Check24, the uniform-across switch
  Joint,         // Text4, the joint field
};

// The window's side of a run.
class RunView {
 public:
  // A modal warning box with the message (UTF-8); returns once it is closed.
  // atFault is the entry the user has to correct, if the warning is about one.
  virtual void ShowWarning(std::string_view message, Entry atFault) = 0;
  // A modal question (UTF-8) that the user answers yes or no, no being the
  // default; true for yes. After no the user corrects onNo, if not None.
  virtual bool Confirm(std::string_view question, Entry onNo) = 0;
  // Shows the progress bar with its minimum 0 and this maximum.
  virtual void ShowProgress(float maximum) = 0;
  virtual void SetProgressValue(float value) = 0;
  // Asked once per copy while the copies are written: true once the user has
  // asked to stop the run. A view that cannot be stopped needs no own answer.
  virtual bool CancelRequested() { return false; }
  // A modal question with the message (UTF-8) and the buttons 再試行 and
  // キャンセル: true for 再試行. A view that cannot ask gives up.
  virtual bool AskRetry(std::string_view) { return false; }

 protected:
  ~RunView() = default;
};

enum class RunOutcome {
  BackToDialog,        // a warning before anything was written: the dialog stays open
  EndedWithOutput,     // temp.txt was written (a pattern, possibly empty, or a message)
  EndedWithoutOutput,  // the process ends and temp.txt is as it was (or left empty after a failed write)
  Cancelled,           // the user stopped the copies: temp.txt is as it was, the process ends
};

// A run that would write more records than this asks first (FloodQuestion,
// run/user_texts.h):
// jww has to load every one of them into the open drawing.
inline constexpr std::int64_t kRecordsWithoutQuestion = 100000;

// The checks of the entries, before anything is read or written, in their
// order: the width and the height above 0 and within a double's range, a
// segment or the circle switched on, the uniform-across switch not alone, a
// copy count of 1 or more; then, for each field whose text holds a comma
// between digits ("1,500", read as 1), the question whether that value was
// meant. True when the entries may be used; false once a warning was shown
// or a question answered no, the entry at fault named for the window.
bool EntriesPassTheChecks(const DialogEntries& entries, RunView& view);

// Runs the draw command on the points read from jwc_temp.txt when the program
// started (ReadPickedPoints).
RunOutcome DrawingRun(const DialogEntries& entries, const ReadResult& picked, RunView& view);

// The draw command along a path of points (ReadPathPoints): each leg from a
// point to the next is laid out exactly as DrawingRun lays out the line from
// the one to the other, with the same entries, and the legs' copies follow
// one another in one temp.txt. A leg of two coinciding points is left out;
// when all are, temp.txt holds the message of coinciding points. The checks
// of the free space and the question before a flood take the whole output;
// the progress bar counts every copy of every leg.
RunOutcome DrawingRunAlongPath(const DialogEntries& entries, const PathResult& path, RunView& view);

}  // namespace vyrel
