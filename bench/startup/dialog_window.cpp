// The second yardstick for the start-up time of vyrel.exe: the same dialog
// built the way a Win32 developer usually builds one, from a dialog template
// shown by a dialog box. The template is the one a DIALOGEX resource compiles
// to, with one item for each row of the form's control table (app/controls.h),
// made in memory at start so that it has every control the form has, and
// shown through DialogBoxIndirectParamW. The dialog procedure sets the start
// states, the fonts of the text boxes and the (mm) labels, and the form's
// tooltips, and paints the same preview as VyrelForm.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/preview.h"
#include "app/unicode.h"
#include "run/user_texts.h"

namespace {

using vyrel::app::ControlDef;
using vyrel::app::ControlKind;
using vyrel::app::PaintPreview;
using vyrel::app::PreviewState;
using vyrel::app::Twips;

PreviewState g_preview;
HFONT g_large = nullptr;  // the table's "ＭＳ Ｐゴシック" 9.75 pt, for the (mm) labels
HFONT g_bold = nullptr;   // the same, bold, for the text boxes
std::vector<vyrel::app::Tooltip> g_tips;

// The template, as the resource compiler lays out a DIALOGEX: WORDs, each
// item on a DWORD boundary.
class Template {
 public:
  void Word(std::uint16_t w) { words_.push_back(w); }
  void Dword(std::uint32_t d) {
    Word(static_cast<std::uint16_t>(d & 0xFFFF));
    Word(static_cast<std::uint16_t>(d >> 16));
  }
  void Text(const wchar_t* text) {
    for (const wchar_t* c = text; *c; ++c) Word(static_cast<std::uint16_t>(*c));
    Word(0);
  }
  void AlignToDword() {
    if (words_.size() % 2) Word(0);
  }
  void Box(const Twips& box) {
    // Dialog units of MS Shell Dlg 8 pt: 1.5 pixels across and 1.625 down at
    // 96 dots per inch, 22.5 and 24.375 twips, rounded.
    for (int v : {Across(box.left), Down(box.top), Across(box.width), Down(box.height)}) {
      Word(static_cast<std::uint16_t>(v));
    }
  }
  static int Across(int twips) { return (twips * 2 + 22) / 45; }
  static int Down(int twips) { return (twips * 8 + 97) / 195; }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }
  std::uint16_t* CountAt(std::size_t at) { return &words_[at]; }
  std::size_t size() const { return words_.size(); }

 private:
  std::vector<std::uint16_t> words_;
};

// What a resource script would say for the row: the class (an atom for the
// predefined ones) and the style of LTEXT, EDITTEXT, PUSHBUTTON, GROUPBOX or
// a CONTROL of the class.
struct Item {
  std::uint16_t atom;  // 0x80 button, 0x81 edit, 0x82 static; 0 for a named class
  DWORD style;
  DWORD exStyle;
};

Item ItemOf(const ControlDef& def) {
  switch (def.kind) {
    case ControlKind::CheckBox: return {0x80, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    case ControlKind::OptionButton: return {0x80, BS_AUTORADIOBUTTON, 0};
    case ControlKind::TextBox: return {0x81, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0};
    case ControlKind::Static: return {0x82, SS_LEFT | WS_GROUP, 0};
    case ControlKind::PushButton: return {0x80, BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::GroupBox: return {0x80, BS_GROUPBOX, 0};
    case ControlKind::ProgressBar: return {0, 0, 0};
  }
  return {0x82, 0, 0};
}

// The template of the form's controls: the frames first, as a template
// usually lists them, then the rest in keyboard order.
Template MakeTemplate() {
  Template t;
  t.Word(1);       // dlgVer
  t.Word(0xFFFF);  // signature: DLGTEMPLATEEX
  t.Dword(0);      // helpID
  t.Dword(0);      // exStyle
  t.Dword(DS_SHELLFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_VISIBLE);
  const std::size_t countAt = t.size();
  t.Word(0);  // the number of items, set below
  t.Box({0, 0, vyrel::app::kClientWidth, vyrel::app::kClientHeight});
  t.Word(0);  // no menu
  t.Word(0);  // the dialog class
  t.Text(vyrel::app::Utf16(vyrel::kCaption).c_str());
  t.Word(8);  // points
  t.Word(FW_NORMAL);
  t.Word(0);  // italic, charset
  t.Text(L"MS Shell Dlg");

  std::vector<const ControlDef*> order;
  for (bool frames : {true, false}) {
    std::vector<const ControlDef*> part;
    for (const ControlDef& def : vyrel::app::kControls) {
      if ((def.kind == ControlKind::GroupBox) == frames) part.push_back(&def);
    }
    std::stable_sort(part.begin(), part.end(),
                     [](const ControlDef* a, const ControlDef* b) { return a->tabOrder < b->tabOrder; });
    order.insert(order.end(), part.begin(), part.end());
  }
  int previousOption = -1;
  for (const ControlDef* def : order) {
    const Item item = ItemOf(*def);
    DWORD style = WS_CHILD | item.style | def->style;
    if (def->kind != ControlKind::ProgressBar) style |= WS_VISIBLE;
    // Each run of option buttons is a group of its own.
    const int option = def->kind == ControlKind::OptionButton ? def->id : -1;
    if (option >= 0 && option != previousOption + 1) style |= WS_GROUP | WS_TABSTOP;
    previousOption = option;
    t.AlignToDword();
    t.Dword(0);  // helpID
    t.Dword(item.exStyle);
    t.Dword(style);
    t.Box(def->box);
    t.Dword(static_cast<DWORD>(def->id));
    if (item.atom) {
      t.Word(0xFFFF);
      t.Word(item.atom);
    } else {
      t.Text(PROGRESS_CLASSW);
    }
    t.Text(vyrel::app::ControlText(*def).c_str());
    t.Word(0);  // no creation data
  }
  *t.CountAt(countAt) = static_cast<std::uint16_t>(order.size());
  return t;
}

UINT DialogDpi(HWND dialog) {
  HDC dc = GetDC(dialog);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(dialog, dc);
  return static_cast<UINT>(dpi);
}

void AddTool(HWND tooltip, HWND dialog, int control, const wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, control));
  tool.lpszText = const_cast<wchar_t*>(text);
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void OnInitDialog(HWND dialog) {
  g_preview = vyrel::app::StartPreview();
  const UINT dpi = DialogDpi(dialog);
  const int height = -MulDiv(975, static_cast<int>(dpi), 7200);
  for (auto [font, weight] : {std::pair{&g_large, FW_NORMAL}, std::pair{&g_bold, FW_BOLD}}) {
    *font = CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, vyrel::app::kFontFace);
  }
  for (const ControlDef& def : vyrel::app::kControls) {
    if (def.kind == ControlKind::CheckBox || def.kind == ControlKind::OptionButton) {
      CheckDlgButton(dialog, def.id, vyrel::app::StartValue(def) ? BST_CHECKED : BST_UNCHECKED);
    } else if (def.kind == ControlKind::TextBox) {
      SendDlgItemMessageW(dialog, def.id, EM_LIMITTEXT, static_cast<WPARAM>(vyrel::app::StartValue(def)), 0);
    }
    HFONT font = def.font == vyrel::app::FontKind::LargeBold ? g_bold
                 : def.font == vyrel::app::FontKind::Large   ? g_large
                                                             : nullptr;
    if (font) SendDlgItemMessageW(dialog, def.id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  // The form's tooltips on one tooltip window: the fixed ones and the value
  // tips of the number fields.
  HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, vyrel::app::Px(vyrel::app::kTooltipWidth, dpi));
  g_tips = vyrel::app::StartTooltips();
  for (const vyrel::app::Tooltip& tip : g_tips) AddTool(tooltip, dialog, tip.control, tip.text.c_str());
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return TRUE;
    // The preview covers every pixel, as on VyrelForm.
    case WM_ERASEBKGND: SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1); return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(dialog, &paint);
      PaintPreview(dc, paint.rcPaint, g_preview, DialogDpi(dialog));
      EndPaint(dialog, &paint);
      return TRUE;
    }
    case WM_PRINTCLIENT: {
      RECT clip;
      GetClipBox(reinterpret_cast<HDC>(wParam), &clip);
      PaintPreview(reinterpret_cast<HDC>(wParam), clip, g_preview, DialogDpi(dialog));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == vyrel::ids::kCancelCommand) EndDialog(dialog, 0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS;
  InitCommonControlsEx(&controls);
  const Template dialog = MakeTemplate();
  const INT_PTR result = DialogBoxIndirectParamW(instance, dialog.get(), nullptr, DialogProc, 0);
  for (HFONT font : {g_large, g_bold}) {
    if (font) DeleteObject(font);
  }
  return static_cast<int>(result);
}
