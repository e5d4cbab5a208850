// VyrelForm's window procedure and its message handlers: the state made
// before CreateWindowEx and attached at WM_NCCREATE, the commands and
// notifications routed to their handlers, painting, the change of DPI, the
// focus kept across deactivation; and the window's functions for main and
// the tests (vyrel_form.h).
#include "app/vyrel_form.h"

#include <commctrl.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "app/controls.h"
#include "app/focus_cue.h"
#include "app/form_state.h"
#include "app/resource.h"
#include "app/unicode.h"
#include "run/output_file.h"
#include "run/user_texts.h"

namespace vyrel::app {

FormState* StateOf(HWND form) {
  wchar_t className[std::size(ids::kWindowClass) + 1] = {};
  if (!form || GetClassNameW(form, className, static_cast<int>(std::size(className))) == 0 ||
      std::wstring_view(className) != ids::kWindowClass) {
    return nullptr;
  }
  return reinterpret_cast<FormState*>(GetWindowLongPtrW(form, GWLP_USERDATA));
}

HWND Control(const FormState& state, int id) { return GetDlgItem(state.form, id); }

int CheckValue(const FormState& state, std::size_t n) {
  return SendMessageW(Control(state, ids::Check(n)), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void EnableControl(const FormState& state, int id, bool enabled) {
  EnableWindow(Control(state, id), enabled ? TRUE : FALSE);
}

std::wstring EditText(const FormState& state, int id) {
  HWND edit = Control(state, id);
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

namespace {

// ---------------------------------------------------------------------------
// The window's messages.

// WM_NCCREATE: the state that CreateVyrelForm made, handed over in lpParam,
// goes onto the window, which owns it from here on; StateOf finds it.
void OnNcCreate(HWND hwnd, const CREATESTRUCTW& create) {
  FormState* state = static_cast<std::unique_ptr<FormState>*>(create.lpCreateParams)->release();
  state->form = hwnd;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
}

void OnCreate(FormState& state) {
  state.dpi = WindowDpi(state.form);
  state.preview = StartPreview();
  CreateFonts(state, state.dpi);
  CreateControls(state);
  CreateTooltips(state);
  HideFocusCuesAtStart(state);
}

LRESULT OnNotify(FormState& state, const NMHDR& header, LPARAM lParam) {
  if (header.code == NM_CUSTOMDRAW) {
    return OnCustomDraw(state, *reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
  }
  return DefWindowProcW(state.form, WM_NOTIFY, static_cast<WPARAM>(header.idFrom), lParam);
}

void OnCommand(FormState& state, int id, UINT code) {
  // While the copies are written the run looks for messages to find the
  // cancel click, and a message sent by another program is handled then; no
  // command may run inside the draw command, nor once a command has ended
  // the window (its controls still report losing the focus as they go).
  if (state.drawing || !state.form) return;
  if (id == IDOK) return OnEnterKey(state);
  if (id == IDCANCEL) return;  // Esc: the window has no cancel button
  for (const EntryDef& row : kEntryDefs) {
    if (row.kind != EntryKind::Number || id != ids::IdOf(row.control)) continue;
    if (code == EN_CHANGE) UpdateNumberTip(state, row);
    if (code == EN_KILLFOCUS) ShowStartOfText(state, Control(state, id));
    return;
  }
  for (const Caption& caption : kCaptions) {
    if (id == caption.label && (code == STN_CLICKED || code == STN_DBLCLK)) {
      return OnCaptionClick(state, caption.box);
    }
  }
  if (code != BN_CLICKED) return;
  if (id > ids::kCheckBase && id <= ids::Check(kAcrossSlot)) {
    return RunCheckHandler(state, static_cast<std::size_t>(id - ids::kCheckBase));
  }
  if (id > ids::kOptionBase && id < ids::kTextBase && IsOptionOfAGroup(id - ids::kOptionBase)) {
    return OnOptionClick(state, id - ids::kOptionBase);
  }
  if (id == ids::kDrawCommand) return OnDrawCommand(state);
  if (id == ids::kCancelCommand) return OnCancelCommand(state);
  if (id == ids::kSaveCommand) return OnSaveCommand(state);
}

// Painted into a memory bitmap and copied in one go, so that a repainted line
// never shows the background for a moment.
void OnPaint(const FormState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(state.form, &paint);
  const RECT& area = paint.rcPaint;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width > 0 && height > 0) {
    const MemoryDc memory(dc);
    const Bitmap bitmap(CreateCompatibleBitmap(dc, width, height));
    const SelectGuard selectBitmap(memory.get(), bitmap.get());
    SetViewportOrgEx(memory.get(), -area.left, -area.top, nullptr);
    PaintPreview(memory.get(), area, state.preview, state.dpi);
    BitBlt(dc, area.left, area.top, width, height, memory.get(), area.left, area.top, SRCCOPY);
  }
  EndPaint(state.form, &paint);
}

void OnPrintClient(const FormState& state, HDC dc) {
  RECT client;
  GetClientRect(state.form, &client);
  // A themed control asks for the background under itself alone, through a
  // DC clipped to it.
  RECT clip;
  switch (GetClipBox(dc, &clip)) {
    case NULLREGION: return;
    case ERROR: break;
    default: IntersectRect(&client, &client, &clip); break;
  }
  PaintPreview(dc, client, state.preview, state.dpi);
}

// The window moved to a monitor of another density: new fonts, every control
// to its new place, and the window to the size the system suggests, whose
// client area keeps the same size in twips.
void OnDpiChanged(FormState& state, UINT dpi, const RECT& suggested) {
  state.dpi = dpi;
  // The old fonts go only once no control uses them any more, at the end.
  const std::array<Font, 3> old = std::move(state.fonts);
  CreateFonts(state, dpi);
  LayoutControls(state);
  const SIZE size = WindowSizeAt(state.form, dpi);
  SetWindowPos(state.form, nullptr, suggested.left, suggested.top, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(state.form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// A dialog box keeps the focus of its controls across deactivation; this
// window is not one, so it does the same itself (after a warning box, the
// focus is back on the draw command).
void RestoreFocus(const FormState& state) {
  HWND focus = state.focusWhenInactive;
  if (!focus || !IsWindow(focus) || !IsWindowEnabled(focus) || !IsWindowVisible(focus)) {
    focus = FirstTabStop(state.form);
  }
  if (focus) SetFocus(focus);
}

void OnActivate(FormState& state, bool active) {
  if (active) return RestoreFocus(state);
  HWND focus = GetFocus();
  if (focus && IsChild(state.form, focus)) state.focusWhenInactive = focus;
}

void OnDestroy(FormState& state) {
  state.form = nullptr;
  PostQuitMessage(state.exitCode.value_or(ExitCodeWithoutOutput()));
}

// WM_NCDESTROY, the window's last message: its state goes with it, unless a
// command that lets messages through is still running on it; that command
// deletes it as it returns (form_commands.cpp).
void OnNcDestroy(HWND hwnd, FormState* state) {
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (!state->drawing) delete state;
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) OnNcCreate(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
  FormState* state = StateOf(hwnd);
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) go to DefWindowProc.
  if (!state) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: OnCreate(*state); return 0;
    case WM_COMMAND: OnCommand(*state, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_NOTIFY: return OnNotify(*state, *reinterpret_cast<const NMHDR*>(lParam), lParam);
    // Then on to DefWindowProc, which tells the controls.
    case WM_UPDATEUISTATE: OnUpdateUiState(*state, wParam); break;
    case WM_PAINT: OnPaint(*state); return 0;
    case WM_PRINTCLIENT: OnPrintClient(*state, reinterpret_cast<HDC>(wParam)); return 0;
    // OnPaint covers every pixel; erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_DPICHANGED:
      OnDpiChanged(*state, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_ACTIVATE: OnActivate(*state, LOWORD(wParam) != WA_INACTIVE); return 0;
    case WM_SETFOCUS: RestoreFocus(*state); return 0;
    case WM_DESTROY: OnDestroy(*state); return 0;
    case WM_NCDESTROY: OnNcDestroy(hwnd, state); break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The icon resource of the executable (see vyrel.rc).
constexpr int kIconId = VYREL_ICON;

}  // namespace

HWND CreateVyrelForm(HINSTANCE instance, const ReadResult& picked,
                     const std::optional<PathResult>& path, const std::string& launcher, bool overArea) {
  static const ATOM windowClass = [instance] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconId));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = ids::kWindowClass;
    return RegisterClassExW(&wc);
  }();
  if (!windowClass) return nullptr;
  auto state = std::make_unique<FormState>();
  state->picked = picked;
  state->path = path;
  state->overArea = overArea && path.has_value();
  state->caption = Utf16(state->overArea ? kAreaCaption : path ? kPathCaption : kCaption);
  state->launcher = launcher;
  // A caption without WS_SYSMENU: no system menu, no close, minimise or
  // maximise box; no WS_THICKFRAME: the window cannot be resized.
  const DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
  // The window takes the state at WM_NCCREATE and deletes it at
  // WM_NCDESTROY, also when its creation fails after WM_NCCREATE; a window
  // that never got that far leaves it here.
  const std::wstring caption = state->caption;
  HWND form = CreateWindowExW(0, ids::kWindowClass, caption.c_str(), style, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                              &state);
  if (form) CentreOnWorkArea(form, StateOf(form)->dpi);
  return form;
}

const wchar_t* FormCaption(HWND form) {
  const FormState* state = StateOf(form);
  return state ? state->caption.c_str() : L"";
}


void ShowVyrelForm(HWND form, int showCommand) {
  ShowWindow(form, showCommand);
  UpdateWindow(form);
  if (HWND first = FirstTabStop(form)) SetFocus(first);
}

bool TranslateFormMessage(HWND form, MSG& msg) {
  // Messages left in the queue once the window has ended go nowhere.
  FormState* state = StateOf(form);
  if (!state || !state->form) return false;
  ShowFocusCuesOnKeyboardUse(*state, msg);
  if (HandleOptionArrowKey(*state, msg)) return true;
  return IsDialogMessageW(form, &msg);
}

int RunMessageLoop(HWND form) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (TranslateFormMessage(form, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void ApplyStartPattern(HWND form, const DialogEntries& entries) {
  if (FormState* state = StateOf(form)) ApplyPatternToForm(*state, entries);
}


DialogEntries FormEntries(HWND form) {
  const FormState* state = StateOf(form);
  return state ? ReadEntries(*state) : DialogEntries{};
}

const PreviewState& FormPreview(HWND form) {
  static const PreviewState none{};
  const FormState* state = StateOf(form);
  return state ? state->preview : none;
}

UINT FormDpi(HWND form) {
  const FormState* state = StateOf(form);
  return state ? state->dpi : 96;
}


}  // namespace vyrel::app
