// The draw command: from the dialog's entries to temp.txt. It talks to the
// window only through RunView, so that tests can drive it in-process.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "figure/figure.h"

namespace vyrel {

// What the draw command reads of the dialog, as plain values.
struct DialogEntries {
  std::string widthText;      // Text1, UTF-8
  std::string heightText;     // Text2
  std::string copyCountText;  // Text3
  std::array<std::int16_t, 25> checks{};  // values of Check1..Check24 at 1..24
  int basePointChoice = 2;                // the selected option button, 1..6
};

// The window's side of a run.
class RunView {
 public:
  // A modal warning box with the message (UTF-8); returns once it is closed.
  virtual void ShowWarning(std::string_view message) = 0;
  // Shows the progress bar with its minimum 0 and this maximum.
  virtual void ShowProgress(float maximum) = 0;
  virtual void SetProgressValue(float value) = 0;

 protected:
  ~RunView() = default;
};

enum class RunOutcome {
  BackToDialog,        // a warning about the entries: the dialog stays open
  EndedWithOutput,     // temp.txt was written (a pattern, possibly empty, or a message)
  EndedWithoutOutput,  // the process ends and temp.txt is as it was (or left empty after a failed write)
};

// The warnings, UTF-8.
namespace warning {
inline constexpr std::string_view kSizeNotPositive = "幅または高さが0以下です";
inline constexpr std::string_view kNoLineSelected = "線が選択されていません。";
inline constexpr std::string_view kAcrossAlone = "直行方向のみは選択できません。";
inline constexpr std::string_view kBadCopyCount = "コピー回数が不正です。";
}  // namespace warning

// Runs the draw command. switchStates is the dialog's: slots 1 to 23 are stored
// again from entries.checks; slot 24 is taken as the dialog keeps it.
RunOutcome DrawingRun(const DialogEntries& entries, SwitchStates& switchStates, RunView& view);

}  // namespace vyrel
