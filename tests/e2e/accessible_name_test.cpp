// What a screen reader hears: every control that takes the focus, read from
// this process through MSAA, has a name of its own that says what it is, and
// the rest of what the reader asks still comes from the system.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <set>
#include <string>

#include "app/control_ids.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace vyrel::ids;

struct Named {
  int id;
  const wchar_t* name;
};

const Named kNames[] = {
    {Check(1), L"線 左上から右上"},  {Check(2), L"線 左上から左下"},  {Check(3), L"線 左下から右下"},
    {Check(4), L"線 右上から右下"},  {Check(5), L"線 左下から右上"},  {Check(6), L"線 左上から右下"},
    {Check(7), L"線 左下から右中"},  {Check(8), L"線 左上から右中"},  {Check(9), L"線 左中から右上"},
    {Check(10), L"線 左中から右下"}, {Check(11), L"線 左上から中下"}, {Check(12), L"線 中下から右上"},
    {Check(13), L"線 左下から中上"}, {Check(14), L"線 中上から右下"}, {Check(15), L"線 左中から右中"},
    {Check(16), L"線 中上から中下"}, {Check(17), L"線 左中から中上"}, {Check(18), L"線 左中から中下"},
    {Check(19), L"線 中下から右中"}, {Check(20), L"線 中上から右中"}, {Check(21), L"円"},
    {Check(22), L"コピー"},          {Check(23), L"均等変形 作図方向"}, {Check(24), L"均等変形 直行方向"},
    {Option(1), L"基準点 左上"},     {Option(2), L"基準点 左中"},     {Option(3), L"基準点 左下"},
    {Option(4), L"基準点 中上"},     {Option(5), L"基準点 中央"},     {Option(6), L"基準点 中下"},
    {Text(1), L"幅 (mm)"},           {Text(2), L"高さ (mm)"},         {Text(3), L"コピー回数"},
    {Command(1), L"作　　図"},       {Command(2), L"中　　止"},
};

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
    std::set<int> listed;
    for (const Named& n : kNames) listed.insert(n.id);
    EXPECT_EQ(FocusableControls(vyrel_->window()), listed) << "a control that takes the focus is not in the list";
    Apartment com;
    std::set<std::wstring> heard;
    for (const Named& n : kNames) {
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
