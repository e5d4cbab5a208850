// VyrelForm's tooltips: the fixed ones of the table (FixedTooltips) and
// those of the number fields, which show the field's value as read; and the
// number fields' texts as they lose the focus.
#include "app/form_state.h"

#include <commctrl.h>

#include <string>

#include "app/controls.h"
#include "app/unicode.h"
#include "run/user_texts.h"
#include "text/full_width.h"

namespace vyrel::app {
namespace {

// The tooltip of a control of the window, by its handle.
TTTOOLINFOW ToolOf(const FormState& state, HWND control, const wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_SUBCLASS: the tooltip watches the control's mouse messages itself,
  // so the message loop need not relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = state.form;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(text);
  return tool;
}

}  // namespace

// A number field's tooltip: its value as read now, so that a text wider than
// the field is seen whole, with the entry's hint.
void UpdateNumberTip(const FormState& state, const EntryDef& row) {
  const int id = ids::IdOf(row.control);
  const std::wstring tip = Utf16(NumberTip(row, ReadNumberText(Utf8(EditText(state, id)))));
  TTTOOLINFOW tool = ToolOf(state, Control(state, id), tip.c_str());
  SendMessageW(state.tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The fixed tooltips and those of the number fields, on one tooltip window.
// They wrap at kTooltipWidth; each text breaks its own lines, narrower than that.
void CreateTooltips(FormState& state) {
  HWND hwnd = state.form;
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
  state.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                                  instance, nullptr);
  SendMessageW(state.tooltip, TTM_SETMAXTIPWIDTH, 0, Px(kTooltipWidth, state.dpi));
  for (const Tooltip& tip : FixedTooltips()) {
    // The tooltip keeps a copy of the text.
    TTTOOLINFOW tool = ToolOf(state, Control(state, tip.control), tip.text.c_str());
    SendMessageW(state.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  for (const EntryDef& row : kEntryDefs) {
    if (row.kind != EntryKind::Number) continue;
    TTTOOLINFOW tool = ToolOf(state, Control(state, ids::IdOf(row.control)), L"");
    SendMessageW(state.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    UpdateNumberTip(state, row);
  }
}

// A number field that loses the focus shows its text in half-width forms,
// which read as the same number and take half the room ("１２．５" is
// "12.5"), and the start of it, where a number too long for the field
// begins, rather than its end.
void ShowStartOfText(const FormState& state, HWND edit) {
  const std::wstring text = EditText(state, GetDlgCtrlID(edit));
  const std::wstring folded = Utf16(FoldFullWidth(Utf8(text)));
  if (folded != text) SetWindowTextW(edit, folded.c_str());
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace vyrel::app
