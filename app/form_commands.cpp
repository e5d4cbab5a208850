// VyrelForm's commands: draw (Command1), cancel (Command2), save (Command3)
// and Enter on a command button; with the dialog's entries as the commands
// read them, the focus on an entry a warning is about, and the entries of a
// pattern argument set as the user's clicks would set them.
#include "app/form_state.h"

#include <string>

#include "app/controls.h"
#include "app/form_run_view.h"
#include "app/save_command.h"
#include "app/unicode.h"
#include "run/drawing_run.h"
#include "run/output_file.h"
#include "run/pattern_argument.h"

namespace vyrel::app {
namespace {

// The control of an entry the run warns or asks about: its row's, or the
// uniform-across switch.
int EntryId(Entry entry) {
  if (entry == Entry::None) return 0;
  if (entry == Entry::AcrossSwitch) return ids::Check(kAcrossSlot);
  return ids::EntryControl(entry);
}

// The focus on the control of an entry, a field with its whole text
// selected, as Tab leaves it, so that the user types the correction over it;
// kept there when the window is activated again (RestoreFocus).
void FocusEntry(HWND form, Entry entry) {
  FormState* state = StateOf(form);
  if (!state) return;
  HWND control = Control(*state, EntryId(entry));
  if (!control || !IsWindowEnabled(control)) return;
  state->focusWhenInactive = control;
  SetFocus(control);
  if (entry != Entry::AcrossSwitch && EntryRow(entry).kind == EntryKind::Number) {
    SendMessageW(control, EM_SETSEL, 0, -1);
  }
}

// The end of the window, which ends the message loop and so the process with
// exitCode; no command of the window runs after it.
void EndForm(FormState& state, int exitCode) {
  state.exitCode = exitCode;
  DestroyWindow(state.form);
}

// After a command that lets messages through (the run looks for the cancel
// click, the save command shows its dialog): whether the window was
// destroyed meanwhile. Its WM_NCDESTROY then left the state to the command,
// which deletes it here; the process's exit code went with WM_DESTROY.
bool WindowWentMeanwhile(FormState& state) {
  state.drawing = false;
  if (state.form) return false;
  delete &state;
  return true;
}

// The dialog as a pattern argument sets it: through the handlers of a
// user's clicks and typing, so that the preview and the interlocks follow.
class FormControls final : public PatternControls {
 public:
  explicit FormControls(FormState& state) : state_(state) {}
  void SetSwitch(std::size_t slot, bool on) override { SetCheckValue(state_, slot, on ? 1 : 0); }
  void SetText(Entry entry, std::string_view utf8) override {
    SetWindowTextW(Control(state_, EntryId(entry)), Utf16(utf8).c_str());
  }
  void SelectBasePoint(int choice) override { OnOptionClick(state_, choice); }
  void SelectChoice(Entry choice, int index) override { OnOptionClick(state_, EntryRow(choice).control.number + index); }
  void SetJoinLines(bool on) override {
    SendMessageW(Control(state_, ids::kJoinLinesBox), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  void SetCutLines(bool on) override {
    SendMessageW(Control(state_, ids::kCutLinesBox), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  }

 private:
  FormState& state_;
};

}  // namespace

DialogEntries ReadEntries(const FormState& state) {
  DialogEntries entries;
  for (const EntryDef& row : kEntryDefs) {
    if (row.kind == EntryKind::Number) entries.*row.text = Utf8(EditText(state, ids::IdOf(row.control)));
  }
  for (std::size_t n = 1; n <= kAcrossSlot; ++n) {
    entries.switches[n] = static_cast<std::int16_t>(CheckValue(state, n));
  }
  entries.basePointChoice = state.selectedOption;
  entries.joinLines = SendMessageW(Control(state, ids::kJoinLinesBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
  entries.cutLines = SendMessageW(Control(state, ids::kCutLinesBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
  // A choice: the one of its option buttons that is checked.
  for (const EntryDef& row : kEntryDefs) {
    if (row.kind != EntryKind::Choice) continue;
    for (std::size_t i = 0; i < row.choices.size(); ++i) {
      HWND option = Control(state, ids::Option(row.control.number + static_cast<int>(i)));
      if (SendMessageW(option, BM_GETCHECK, 0, 0) == BST_CHECKED) row.choice.select(entries, static_cast<int>(i));
    }
  }
  return entries;
}

void ApplyPatternToForm(FormState& state, const DialogEntries& entries) {
  FormControls controls(state);
  ApplyPattern(entries, controls);
  for (const EntryDef& row : kEntryDefs) {
    if (row.kind == EntryKind::Number) ShowStartOfText(state, Control(state, ids::IdOf(row.control)));
  }
}

// The draw command, Command1. A warning brings the dialog back with every
// entry kept; any other end of the run, a cancel during the copies included,
// ends the window, the run having closed its files, with the exit code that
// tells the launcher whether temp.txt may go back to the host.
void OnDrawCommand(FormState& state) {
  FormRunView view(state.form, state.caption.c_str(), FocusEntry);
  state.drawing = true;
  const DialogEntries entries = ReadEntries(state);
  const RunOutcome outcome = !state.path      ? DrawingRun(entries, state.picked, view)
                             : state.overArea ? DrawingRunOverArea(entries, *state.path, view)
                                              : DrawingRunAlongPath(entries, *state.path, view);
  if (WindowWentMeanwhile(state) || outcome == RunOutcome::BackToDialog) return;
  EndForm(state, outcome == RunOutcome::EndedWithOutput ? kExitDone : ExitCodeWithoutOutput());
}

// The cancel command, Command2: ends at once, writing nothing.
void OnCancelCommand(FormState& state) { EndForm(state, ExitCodeWithoutOutput()); }

// The save command, Command3: the entries held to the draw command's checks,
// with its warnings and questions, then kept as a launcher under a name the
// user gives. The window stays open.
void OnSaveCommand(FormState& state) {
  FormRunView view(state.form, state.caption.c_str(), FocusEntry);
  const DialogEntries entries = ReadEntries(state);
  state.drawing = true;
  if (const std::optional<EntryValues> values = CheckEntries(entries, view)) {
    const RunKind kind = !state.path ? RunKind::TwoPoints : state.overArea ? RunKind::OverArea : RunKind::AlongPath;
    SaveLauncher(state.form, state.caption.c_str(), *values, kind, state.launcher);
  }
  WindowWentMeanwhile(state);
}

// IsDialogMessage turns Enter into IDOK, whatever has the focus, because no
// button of this window is a default push button. A command button with the
// focus is pressed, as on any dialog; elsewhere Enter does nothing.
void OnEnterKey(FormState& state) {
  HWND focus = GetFocus();
  if (!focus || GetParent(focus) != state.form) return;
  const int id = GetDlgCtrlID(focus);
  if (id == ids::kDrawCommand) OnDrawCommand(state);
  if (id == ids::kCancelCommand) OnCancelCommand(state);
  if (id == ids::kSaveCommand) OnSaveCommand(state);
}

}  // namespace vyrel::app
