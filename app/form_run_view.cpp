#include "app/form_run_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "app/control_ids.h"
#include "app/unicode.h"

namespace vyrel::app {

FormRunView::FormRunView(HWND form, const wchar_t* caption, void (*focusEntry)(HWND form, Entry))
    : form_(form), caption_(caption), focusEntry_(focusEntry) {}

void FormRunView::ShowWarning(std::string_view message, Entry atFault) {
  MessageBoxW(form_, Utf16(message).c_str(), caption_, MB_OK | MB_ICONEXCLAMATION);
  if (atFault != Entry::None) focusEntry_(form_, atFault);
}

bool FormRunView::Confirm(std::string_view question, Entry onNo) {
  const bool yes =
      MessageBoxW(form_, Utf16(question).c_str(), caption_, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  if (!yes && onNo != Entry::None) focusEntry_(form_, onNo);
  return yes;
}

bool FormRunView::AskRetry(std::string_view message) {
  return MessageBoxW(form_, Utf16(message).c_str(), caption_, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
}

void FormRunView::ShowProgress(float maximum) {
  maximum_ = maximum;
  HWND bar = GetDlgItem(form_, ids::kProgressBar1);
  SendMessageW(bar, PBM_SETRANGE32, 0, kSteps + 1);
  ShowWindow(bar, SW_SHOW);
  SetPosition(0);
}

void FormRunView::SetProgressValue(float value) {
  int position = 0;
  if (maximum_ > 0) {
    const double share = std::clamp(static_cast<double>(value) / maximum_, 0.0, 1.0);
    position = static_cast<int>(std::lround(share * kSteps));
  }
  // Painting a themed bar costs far more than a copy, so it is repainted
  // at most every kPaintInterval: often enough to look smooth.
  if (position == position_) return;
  const ULONGLONG now = GetTickCount64();
  if (now - lastPaint_ < kPaintInterval) return;
  lastPaint_ = now;
  SetPosition(position);
}

// The two inputs the copies listen to: a press and release of the left
// button on the cancel command, and Esc, looked for as often as the bar is
// repainted. Every other mouse and key message is taken from the queue and
// dropped undispatched, so that a click on a switch or a key changes
// nothing. The button looks pressed while it is held, as it would outside
// a run.
bool FormRunView::CancelRequested() {
  const ULONGLONG now = GetTickCount64();
  if (now - lastInputCheck_ < kPaintInterval) return false;
  lastInputCheck_ = now;
  HWND cancel = GetDlgItem(form_, ids::kCancelCommand);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return true;
  }
  while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    const bool onCancel = msg.hwnd == cancel;
    switch (msg.message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        cancelHeld_ = onCancel;
        ShowPressed(cancel, onCancel);
        break;
      case WM_MOUSEMOVE:
        if (cancelHeld_) ShowPressed(cancel, onCancel);
        break;
      case WM_LBUTTONUP:
        if (cancelHeld_ && onCancel) return true;
        cancelHeld_ = false;
        ShowPressed(cancel, false);
        break;
      default: break;
    }
  }
  return false;
}

void FormRunView::ShowPressed(HWND button, bool pressed) {
  SendMessageW(button, BM_SETSTATE, pressed ? TRUE : FALSE, 0);
  UpdateWindow(button);
}

// A themed progress bar animates a move forward over a few hundred
// milliseconds with timers, which never fire while the run keeps the thread;
// a move backward it draws at once. So step one past the place, then back.
// UpdateWindow paints it now, since the run does not return to the loop.
void FormRunView::SetPosition(int position) {
  HWND bar = GetDlgItem(form_, ids::kProgressBar1);
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position + 1), 0);
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  UpdateWindow(bar);
  position_ = position;
}

}  // namespace vyrel::app
