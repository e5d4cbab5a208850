// The draw command: from the dialog's entries to temp.txt. It talks to the
// window only through RunView, so that tests can drive it in-process.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "figure/figure.h"
#include "figure/leg.h"
#include "run/exchange.h"

namespace vyrel {

// What the draw command reads of the dialog, as plain values.
struct DialogEntries {
  std::string widthText;      // Text1, UTF-8
  std::string heightText;     // Text2
  std::string copyCountText;  // Text3
  SwitchStates switches{};    // the values of Check1 to Check24, by slot
  int basePointChoice = kDefaultBasePoint;  // the selected option button, 1 to kBasePointChoices
};

// The entry of the dialog that a warning is about, for the window to put the
// focus there.
enum class Entry { None, Width, Height, CopyCount };

// The window's side of a run.
class RunView {
 public:
  // A modal warning box with the message (UTF-8); returns once it is closed.
  // atFault is the entry the user has to correct, if the warning is about one.
  virtual void ShowWarning(std::string_view message, Entry atFault) = 0;
  // A modal question (UTF-8) that the user answers yes or no, no being the
  // default; true for yes.
  virtual bool Confirm(std::string_view question) = 0;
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

// The warnings, UTF-8.
namespace warning {
inline constexpr std::string_view kSizeNotPositive = "幅または高さが0以下です";
inline constexpr std::string_view kNoLineSelected = "線が選択されていません。";
inline constexpr std::string_view kAcrossAlone = "直行方向のみは選択できません。";
inline constexpr std::string_view kBadCopyCount = "コピー回数が不正です。";
// A width or height beyond the range of a double ("1E999").
inline constexpr std::string_view kSizeTooLarge = "幅または高さの値が大きすぎます。";
// jwc_temp.txt is missing, unreadable or lacks one of the two picked points.
inline constexpr std::string_view kCannotReadExchange = "jwc_temp.txt を読み込めません。";
inline constexpr std::string_view kNoBasePoint = "jwc_temp.txt に基準点（hp1）がありません。";
inline constexpr std::string_view kNoDirectionPoint = "jwc_temp.txt に方向点（hp2）がありません。";
inline constexpr std::string_view kShortBasePoint =
    "jwc_temp.txt の基準点（hp1）の行の項目が足りません。";
inline constexpr std::string_view kShortDirectionPoint =
    "jwc_temp.txt の方向点（hp2）の行の項目が足りません。";
// temp.txt could not be created, written or closed; nothing is drawn.
inline constexpr std::string_view kCannotWrite = "temp.txt に書き込めません。作図は出力されませんでした。";
// Another program (a virus scanner, an indexer, a sync client) keeps
// temp.txt open beyond the retries: the whole output waits for a retry.
inline constexpr std::string_view kOutputHeld =
    "temp.txt が別のプログラムで使用中のため、作図を出力できません。そのプログラムが temp.txt を閉じてから［再試行］を押してください。［キャンセル］を押すと、作図は出力されません。";
// Another program keeps the working file beside temp.txt open beyond the
// retries (with the folder held, a scanner or a sync client on one left
// behind, or a Vyrel of a version that took no lock); nothing was changed.
inline constexpr std::string_view kWorkingFileHeld =
    "temp.txt.tmp が別のプログラムで使用中のため、作図を始められません。そのプログラムが temp.txt.tmp を閉じてから、もう一度［作図］を押してください。";
}  // namespace warning

// A run that would write more records than this asks first (FloodQuestion):
// jww has to load every one of them into the open drawing.
inline constexpr std::int64_t kRecordsWithoutQuestion = 100000;

// The question before such a run: the copies, the records and about how many
// MB (or GB) the output takes.
std::string FloodQuestion(std::int64_t copies, std::int64_t records, double outputBytes);

// The warning when the output may not fit on the disk: the most it can take
// (rounded up) and the free space (rounded down), each in MB or, from 1024 MB
// on, in GB of 1024 MB, with one decimal.
std::string NoRoomWarning(double outputBytes, std::uint64_t freeBytes);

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
