// The batch file of an external program, read as the host reads it: the
// first line is the memo shown in the host's file list, and the "REM #..."
// lines up to "REM #e" tell the host what to do before it runs the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vyrel::host {

// "REM #2-方向点を指示してください": the host asks for point 2 with that
// prompt and, for the "-", shows a temporary line from the previous point.
struct PointPrompt {
  int number = 0;
  bool temporaryLine = false;
  std::string prompt;  // UTF-8
};

struct BatchFile {
  std::string memo;        // the first line without its "REM ", UTF-8
  bool jww = false;        // REM #jww: a program for this host (required)
  bool currentDir = false; // REM #cd: the exchange happens in the batch file's folder
  bool drawingPath = false; // REM #hf: JWC_TEMP.TXT names the open drawing ("file=")
  std::vector<PointPrompt> points;
  // REM #99# after the numbered points: the host goes on asking for points,
  // numbered on from the last one and with its temporary line, up to this
  // number, until the user ends the picking (点指示終了); 0 without it.
  int continuesTo = 0;
};

// Reads the batch file's bytes (code page 932, CR LF). False with a reason
// when a line is not CR LF ended or not code page 932, "REM #jww" or "REM #e"
// is missing, the points are not numbered 1, 2, ... in order, a continuation
// does not follow them or reaches past 99, or a directive is one the
// stand-in does not know.
bool ParseBatch(std::string_view bytes, BatchFile& batch, std::string& error);

// The prompts of the first `count` points the host picks for the batch file:
// its numbered points, then the continued ones. Empty when the batch file
// cannot take that many, or more numbered points than that are asked for
// without a continuation that the user may end early.
std::vector<PointPrompt> PickPrompts(const BatchFile& batch, std::size_t count);

}  // namespace vyrel::host
