// temp.txt, the output that the host reads after we have ended, in the
// current working directory, and what the exit code tells the launchers of it.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace vyrel {

// temp.txt is never written in place. The output goes to the working file
// temp.txt.tmp beside it, which one run at a time can hold, and takes the
// place of temp.txt in one step once every byte of it has been written: the
// host finds the earlier temp.txt or the whole new one, never a part of it,
// even when the process is killed or the power fails half way.
inline constexpr const char* kOutputName = "temp.txt";
inline constexpr const char* kWorkingName = "temp.txt.tmp";

// A temp.txt that an earlier run left must never reach the host as this
// run's drawing, however this one ends (中　　止, Esc, a failed write). The
// program removes it as it starts, once it holds the folder, waiting out a
// scanner's brief hold, or empties it where it cannot be removed; the
// launchers copy back only a temp.txt with something in it.
RemoveStatus RemoveEarlierOutput();

// What the program tells the launchers (VYREL.BAT, VYRELPATH.BAT) by its
// exit code. kExitDone: temp.txt is this run's output, or holds nothing, or
// is not there. kExitFolderTaken: another Vyrel holds the folder, and the
// files there are its own. kExitEarlierOutput: temp.txt still holds an
// earlier drawing that could be neither removed nor emptied (a program holds
// it sharing nothing, or it is read-only). For 2 and 3, and for any other
// code (a program that was killed or crashed), the launchers tell the host
// that nothing changed.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFolderTaken = 2;
inline constexpr int kExitEarlierOutput = 3;

// The exit code of a process that ends without having put this run's output
// in place of temp.txt: kExitEarlierOutput while temp.txt holds anything.
int ExitCodeWithoutOutput();

// What follows every copy's block in temp.txt, so that an empty line ends it.
inline constexpr std::string_view kBlockEnd = "\r\n";

// The output of a run. Open takes the working file, Write adds text (the
// message record, or the copies' blocks, each followed by kBlockEnd) and
// Close puts the whole file in place of temp.txt, waiting a while for
// another program that holds temp.txt (Held: the output is kept whole and
// open, and Close may be called again). Each reports failure. After a
// failure, Discard removes the working file and empties temp.txt where it
// can, so that the host finds no pattern at all; Abandon only removes the
// working file and leaves temp.txt as it was. The destructor abandons a file
// that was not closed. Text goes to the file as it comes, unbuffered: the
// copy loop hands over batches of whole copies, which are large already.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  OpenStatus Open();
  bool Write(std::string_view text);
  ReplaceStatus Close();
  void Abandon();
  void Discard();

 private:
  ExclusiveFile file_;
  bool failed_ = false;  // a write failed: the output is spoilt
};

}  // namespace vyrel
