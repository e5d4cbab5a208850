// The draw command: from the dialog's entries to temp.txt. It talks to the
// window only through RunView, so that tests can drive it in-process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <optional>

#include "figure/leg.h"
#include "figure/switches.h"
#include "run/entries.h"
#include "run/exchange.h"

namespace vyrel {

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
  // Asked after each item (a copy, or a joined line) while the output is
  // written: true once the user has asked to stop the run. A view that
  // cannot be stopped needs no own answer.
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

// The checks of the entries (FirstFault), a failed one told by its warning;
// then, for each number entry whose text holds a comma between digits
// ("1,500", read as 1), the question whether that value was meant. The
// values, read once, when the entries may be used; nothing once a warning
// was shown or a question answered no, the entry at fault named for the
// window.
std::optional<EntryValues> CheckEntries(const DialogEntries& entries, RunView& view);

// The options of every leg for the values as the checks read them: the
// pattern, the ends, the joint and the ways of writing, the rows (their
// ends, joint and count), the stagger and the corners.
LegOptions LegOptionsOf(const EntryValues& values);

// Runs the draw command on the points read from jwc_temp.txt when the program
// started (ReadPickedPoints).
RunOutcome DrawingRun(const DialogEntries& entries, const ReadResult& picked, RunView& view);

// The draw command along a path of points (ReadPathPoints): each leg from a
// point to the next is laid out exactly as DrawingRun lays out the line from
// the one to the other, with the same entries, and the legs' copies follow
// one another in one temp.txt. A leg of two coinciding points is left out;
// when all are, temp.txt holds the message of coinciding points. The checks
// of the free space and the question before a flood take the whole output;
// the progress bar counts every copy of every leg. With the corners mitred
// or butted (LegOptions::corners) the legs are cut where they meet
// (CutCorners); a corner too sharp for the band is told and the dialog
// stays open.
RunOutcome DrawingRunAlongPath(const DialogEntries& entries, const PathResult& path, RunView& view);

// The draw command over an area (the start argument /area): rows laid along
// the line from the first picked point to the second, stacked across up to
// the line through the third one, parallel to it. `picked` holds the three
// points as read from jwc_temp.txt.
RunOutcome DrawingRunOverArea(const DialogEntries& entries, const PathResult& picked, RunView& view);

}  // namespace vyrel
