// The window's side of a drawing run as the tests of the run stand in for
// it: what it is told and asked, recorded, and the answers it gives.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run/drawing_run.h"

namespace vyrel {

class RecordingView final : public RunView {
 public:
  void ShowWarning(std::string_view message, Entry atFault) override {
    warnings.emplace_back(message);
    entries.push_back(atFault);
  }
  bool Confirm(std::string_view question, Entry onNo) override {
    questions.emplace_back(question);
    questionEntries.push_back(onNo);
    return answer;
  }
  void ShowProgress(float maximum) override { maxima.push_back(maximum); }
  void SetProgressValue(float value) override { values.push_back(value); }
  bool CancelRequested() override { return cancelAtCopy != 0 && values.size() >= cancelAtCopy; }
  bool AskRetry(std::string_view message) override {
    retryQuestions.emplace_back(message);
    return retry && retry();
  }

  std::vector<std::string> warnings;
  std::vector<Entry> entries;  // the entry at fault of each warning
  std::vector<std::string> questions;  // asked before a large output or of a comma
  std::vector<Entry> questionEntries;  // the entry each names for a no
  bool answer = true;                  // to each of them
  std::vector<float> maxima;
  std::vector<float> values;
  std::size_t cancelAtCopy = 0;  // the user stops the run once this copy is written; 0: never
  std::vector<std::string> retryQuestions;  // asked while temp.txt is held
  std::function<bool()> retry;              // the answer: true for 再試行; none: キャンセル
};

}  // namespace vyrel
