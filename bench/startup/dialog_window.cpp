// The second yardstick for the start-up time of vyrel.exe: the same dialog
// built the way a Win32 developer usually builds one. The controls come from
// a DIALOGEX template (dialog_window.rc) through DialogBoxParamW; the dialog
// procedure sets their start states, the bold font of the text boxes and the
// label's tooltip, and paints the same preview as VyrelForm.
#include <windows.h>

#include <commctrl.h>

#include <utility>

#include "app/controls.h"
#include "app/preview.h"

namespace {

using vyrel::app::PaintPreview;
using vyrel::app::PreviewState;

constexpr int kDialogId = 1;

PreviewState g_preview;
HFONT g_large = nullptr;  // the table's "ＭＳ Ｐゴシック" 9.75 pt, for the (mm) labels
HFONT g_bold = nullptr;   // the same, bold, for the text boxes

UINT DialogDpi(HWND dialog) {
  HDC dc = GetDC(dialog);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(dialog, dc);
  return static_cast<UINT>(dpi);
}

void OnInitDialog(HWND dialog) {
  g_preview = vyrel::app::StartPreview();
  const int height = -MulDiv(975, static_cast<int>(DialogDpi(dialog)), 7200);
  for (auto [font, weight] : {std::pair{&g_large, FW_NORMAL}, std::pair{&g_bold, FW_BOLD}}) {
    *font = CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, vyrel::app::kFontFace);
  }
  for (const vyrel::app::ControlDef& def : vyrel::app::kControls) {
    if (def.kind == vyrel::app::ControlKind::CheckBox) {
      CheckDlgButton(dialog, def.id, vyrel::app::StartValue(def) ? BST_CHECKED : BST_UNCHECKED);
    } else if (def.kind == vyrel::app::ControlKind::TextBox) {
      SetDlgItemTextW(dialog, def.id, vyrel::app::ControlText(def).c_str());
      SendDlgItemMessageW(dialog, def.id, EM_LIMITTEXT, static_cast<WPARAM>(vyrel::app::StartValue(def)), 0);
    }
    HFONT font = def.font == vyrel::app::FontKind::LargeBold ? g_bold
                 : def.font == vyrel::app::FontKind::Large   ? g_large
                                                             : nullptr;
    if (font) SendDlgItemMessageW(dialog, def.id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  CheckRadioButton(dialog, vyrel::ids::Option(1), vyrel::ids::Option(6), vyrel::ids::Option(2));

  HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, vyrel::ids::Label(6)));
  tool.lpszText = const_cast<wchar_t*>(vyrel::app::kLabel6Tooltip);
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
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
      if (LOWORD(wParam) == vyrel::ids::Command(2)) EndDialog(dialog, 0);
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
  const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(kDialogId), nullptr, DialogProc, 0);
  for (HFONT font : {g_large, g_bold}) {
    if (font) DeleteObject(font);
  }
  return static_cast<int>(result);
}
