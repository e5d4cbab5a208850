// The window's side of a drawing run: the warning boxes and the questions
// over the window, the progress bar, and the cancel command and Esc, which
// the run looks for while it writes the copies.
#pragma once

#include <windows.h>

#include <string_view>

#include "run/drawing_run.h"

namespace vyrel::app {

class FormRunView final : public RunView {
 public:
  // Over the window `form`, its boxes with its caption; focusEntry(form, entry) puts the
  // focus on the field that a warning is about.
  FormRunView(HWND form, const wchar_t* caption, void (*focusEntry)(HWND form, Entry));

  void ShowWarning(std::string_view message, Entry atFault) override;
  bool Confirm(std::string_view question, Entry onNo) override;
  bool AskRetry(std::string_view message) override;
  void ShowProgress(float maximum) override;
  void SetProgressValue(float value) override;
  bool CancelRequested() override;

 private:
  static constexpr int kSteps = 10000;
  static constexpr ULONGLONG kPaintInterval = 30;  // milliseconds

  static void ShowPressed(HWND button, bool pressed);
  void SetPosition(int position);

  HWND form_;
  const wchar_t* caption_;
  void (*focusEntry_)(HWND form, Entry);
  double maximum_ = 0;
  int position_ = -1;
  ULONGLONG lastPaint_ = 0;
  ULONGLONG lastInputCheck_ = 0;
  bool cancelHeld_ = false;  // the left button went down on the cancel command
};

}  // namespace vyrel::app
