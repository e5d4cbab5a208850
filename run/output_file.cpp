#include "run/output_file.h"

namespace vyrel {

RemoveStatus RemoveEarlierOutput() { return RemoveOrEmpty(kOutputName); }

int ExitCodeWithoutOutput() { return HoldsAnything(kOutputName) ? kExitEarlierOutput : kExitDone; }

OutputFile::~OutputFile() { Abandon(); }

OpenStatus OutputFile::Open() {
  if (file_.IsOpen()) return OpenStatus::Failed;
  failed_ = false;
  return file_.Open(kWorkingName);
}

bool OutputFile::Write(std::string_view text) {
  if (!file_.IsOpen() || failed_) return false;
  failed_ = !file_.Write(text.data(), text.size());
  return !failed_;
}

ReplaceStatus OutputFile::Close() {
  if (!file_.IsOpen()) return ReplaceStatus::Failed;
  if (failed_) {
    file_.Remove();
    return ReplaceStatus::Failed;
  }
  return file_.MoveOver(kOutputName);
}

void OutputFile::Abandon() { file_.Remove(); }

void OutputFile::Discard() {
  Abandon();
  EmptyFile(kOutputName);
}

}  // namespace vyrel
