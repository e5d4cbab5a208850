// What a screen reader hears: every control that takes the focus, read from
// this process through MSAA, has a name of its own that says what it is, and
// the rest of what the reader asks still comes from the system.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <set>
#include <string>
#include <vector>

#include "app/controls.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {


struct Named {
  int id;
  std::wstring name;
};

// Every control of the program's table that can take the focus, with the
// name the table gives it; app_tests hold the names of the switches and
// option buttons to the segments and grid points they name.
std::vector<Named> NamedControls() {
  using enum vyrel::app::ControlKind;
  std::vector<Named> named;
  for (const vyrel::app::ControlDef& def : vyrel::app::kControls) {
    if (def.kind == CheckBox || def.kind == OptionButton || def.kind == TextBox || def.kind == PushButton) {
      named.push_back({def.id, vyrel::app::AccessibleName(def)});
    }
  }
  return named;
}

struct Answers {
  HRESULT object = E_FAIL, name = E_FAIL, location = E_FAIL;
  std::wstring text;
  RECT place{};
  HWND window = nullptr;
};

// What the control's client object says of itself, as a screen reader asks.
Answers Ask(HWND control) {
  Answers a;
  IAccessible* object = nullptr;
  // __uuidof: mingw's import library of oleacc has IID_IAccessible as a function.
  a.object = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object));
  if (FAILED(a.object) || !object) return a;
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  a.name = object->get_accName(self, &name);
  if (name) {
    a.text = name;
    SysFreeString(name);
  }
  LONG left = 0, top = 0, width = 0, height = 0;
  a.location = object->accLocation(&left, &top, &width, &height, self);
  a.place = {left, top, left + width, top + height};
  WindowFromAccessibleObject(object, &a.window);
  object->Release();
  return a;
}

BOOL CALLBACK CollectFocusable(HWND hwnd, LPARAM param) {
  wchar_t className[32] = {};
  GetClassNameW(hwnd, className, 32);
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  // The frames are buttons too, and take no focus.
  const bool button = _wcsicmp(className, L"Button") == 0 && (style & BS_TYPEMASK) != BS_GROUPBOX;
  if (button || _wcsicmp(className, L"Edit") == 0) reinterpret_cast<std::set<int>*>(param)->insert(GetDlgCtrlID(hwnd));
  return TRUE;
}

// The ids of the window's buttons and text boxes: every control that can take
// the focus.
std::set<int> FocusableControls(HWND window) {
  std::set<int> ids;
  EnumChildWindows(window, CollectFocusable, reinterpret_cast<LPARAM>(&ids));
  return ids;
}

class AccessibleName : public VyrelTest {};

TEST_F(AccessibleName, EveryStopIsNamedForWhatItIs) {
  for (DWORD dpi : {96, 144}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    vyrel_.reset();
    LogPixels setting(dpi);
    StartWithPoints("0", "0", "200", "0");
    VYREL_REQUIRE_STARTED(*vyrel_);
    ASSERT_EQ(vyrel_->Dpi(), dpi);
    const std::vector<Named> named = NamedControls();
    std::set<int> listed;
    for (const Named& n : named) listed.insert(n.id);
    EXPECT_EQ(FocusableControls(vyrel_->window()), listed) << "a control that takes the focus is not in the list";
    Apartment com;
    std::set<std::wstring> heard;
    for (const Named& n : named) {
      SCOPED_TRACE("control " + std::to_string(n.id) + ", " + Narrow(n.name));
      HWND control = vyrel_->Control(n.id);
      ASSERT_NE(control, nullptr);
      const Answers a = Ask(control);
      ASSERT_EQ(a.object, S_OK);
      EXPECT_EQ(a.name, S_OK);
      EXPECT_EQ(a.text, n.name);
      EXPECT_FALSE(a.text.empty());
      EXPECT_TRUE(heard.insert(a.text).second) << "a second control named " << Narrow(a.text);
      // The system's object answers the rest: where the control's client
      // area is on the screen, and which window it belongs to.
      RECT client{};
      GetClientRect(control, &client);
      MapWindowPoints(control, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
      EXPECT_EQ(a.location, S_OK);
      EXPECT_TRUE(EqualRect(&a.place, &client)) << "reported at (" << a.place.left << "," << a.place.top
                                                << ")-(" << a.place.right << "," << a.place.bottom << ")";
      EXPECT_EQ(a.window, control);
    }
  }
}

}  // namespace
}  // namespace e2e
