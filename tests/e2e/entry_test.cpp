// The entries as a user makes them: full-width digits pasted from the
// clipboard, the focus left on the field a warning is about, the captions of
// the uniform switches clicked instead of their boxes, and the hint of the
// across switch read by a screen reader.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/controls.h"
#include "host/record_lines.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

// The clipboard holds `text`, as after a copy in another program.
bool PutOnClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool put = false;
  if (memory) {
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!put) GlobalFree(memory);
  }
  CloseClipboard();
  return put;
}

// Ctrl+V from the keyboard, to the program's window in front.
void PressPaste(const Vyrel& v) {
  SetForegroundWindow(v.window());
  WaitUntil([&] { return GetForegroundWindow() == v.window(); }, 1s);
  INPUT keys[4] = {};
  const WORD codes[4] = {VK_CONTROL, 'V', 'V', VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(codes[i], MAPVK_VK_TO_VSC));
    keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
  }
  SendInput(4, keys, sizeof(INPUT));
}

// The start and end of an edit's selection (EM_GETSEL packs both into its
// result, which comes back across processes).
std::pair<int, int> Selection(HWND edit) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(edit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
  return {LOWORD(result), HIWORD(result)};
}

class Entry : public VyrelTest {
 protected:
  // A fresh program on the line (0, 0) to (246, 0): two copies of W = 123.
  void Start() {
    vyrel_.reset();
    StartWithPoints("0", "0", "246", "0");
    ASSERT_TRUE(vyrel_->started());
  }

  // What the draw command writes now; nullopt if the program did not end.
  std::optional<std::string> Draw() {
    vyrel_->PostClick(kDrawCommand);
    if (!vyrel_->WaitForExit(10s)) return std::nullopt;
    return dir_.Read("temp.txt");
  }
};

// Full-width digits, pasted into the width field with Ctrl+V, or pasted after
// ASCII ones typed on the keyboard, draw what the same number in ASCII does:
// "10０" is 100, not 10.
TEST_F(Entry, PastedFullWidthDigitsDrawAsTyped) {
  const struct {
    const wchar_t* typed;   // typed on the keyboard first
    const wchar_t* pasted;  // then pasted
    const wchar_t* ascii;   // the same number in ASCII
  } cases[] = {
      {L"", L"１２３", L"123"},
      {L"10", L"０", L"100"},
      {L"", L"１２．５", L"12.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(std::wstring(c.typed) + c.pasted));
    Start();
    vyrel_->Type(Text(2), L"50");
    vyrel_->MouseClick(Text(1));
    ASSERT_TRUE(WaitUntil([&] { return vyrel_->FocusId() == Text(1); }, 2s));
    // The whole of "100", so that what comes replaces it.
    SendMessageW(vyrel_->Control(Text(1)), EM_SETSEL, 0, -1);
    for (const wchar_t* key = c.typed; *key; ++key) vyrel_->TypeKey(static_cast<UINT>(*key));
    ASSERT_TRUE(PutOnClipboard(c.pasted));
    PressPaste(*vyrel_);
    const std::wstring shown = std::wstring(c.typed) + c.pasted;
    ASSERT_TRUE(WaitUntil([&] { return vyrel_->Text(Text(1)) == shown; }, 3s))
        << "the field shows " << Narrow(vyrel_->Text(Text(1)));
    const auto fullWidth = Draw();
    ASSERT_TRUE(fullWidth.has_value()) << "no drawing";

    Start();
    vyrel_->Type(Text(1), c.ascii);
    vyrel_->Type(Text(2), L"50");
    const auto ascii = Draw();
    ASSERT_TRUE(ascii.has_value());
    EXPECT_FALSE(ascii->empty());
    EXPECT_EQ(*fullWidth, *ascii);
  }
}

// After a warning about the width, the height or the copy count the focus is
// on that field with its text selected, so that what the user types next
// replaces it, and so after no to the question of a comma in a field; after
// the warning of the across switch alone, on that switch; after any other
// warning it is back on the draw command.
TEST_F(Entry, EachWarningLeavesTheFocusOnItsField) {
  const struct {
    const char* name;
    std::vector<std::pair<int, const wchar_t*>> typed;  // field, text
    bool copyMode;
    bool nothingOn;
    const wchar_t* message;
    int focus;
    bool acrossAlone = false;
    bool question = false;  // answered no
  } cases[] = {
      {"across alone", {}, false, false, L"直行方向のみは選択できません。", Check(24), true},
      {"a comma in the height", {{Text(2), L"1,500"}}, false, false, nullptr, Text(2), false, true},
      {"zero width", {{Text(1), L"0"}}, false, false, L"幅または高さが0以下です", Text(1)},
      {"zero height", {{Text(2), L"-5"}}, false, false, L"幅または高さが0以下です", Text(2)},
      {"both zero", {{Text(1), L"0"}, {Text(2), L"0"}}, false, false, L"幅または高さが0以下です", Text(1)},
      {"width too large", {{Text(1), L"1E999"}}, false, false, L"幅または高さの値が大きすぎます。", Text(1)},
      {"height too large", {{Text(2), L"1E999"}}, false, false, L"幅または高さの値が大きすぎます。", Text(2)},
      {"copy count 0", {{Text(3), L"0"}}, true, false, L"コピー回数が不正です。", Text(3)},
      {"row joint below 0", {{Text(5), L"-1"}}, false, false, L"段の目地の値が不正です。\n0 以上の数値を入力してください。",
       Text(5)},
      {"row count 0, full-width", {{Text(6), L"０"}}, false, false,
       L"段数の値が不正です。\n1 以上の整数を入力してください。", Text(6)},
      {"row count below 1", {{Text(6), L".5"}}, false, false, L"段数の値が不正です。\n1 以上の整数を入力してください。",
       Text(6)},
      {"no switch on", {}, false, true, L"線が選択されていません。", kDrawCommand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Vyrel& v = *vyrel_;
    if (c.copyMode) v.Click(Check(22));
    if (c.nothingOn) {
      for (int n : DefaultSwitches()) v.Click(Check(n));
    }
    if (c.acrossAlone) v.Click(Check(24));
    for (const auto& [field, text] : c.typed) v.Type(field, text);
    v.PostClick(kDrawCommand);
    auto box = v.FindWarningBox(5s);
    ASSERT_TRUE(box.has_value()) << "no warning box";
    if (c.question) {
      EXPECT_EQ(box->text.rfind(L"高さの「1,500」は", 0), 0u) << Narrow(box->text);
      ASSERT_TRUE(v.PressBoxButton(*box, IDNO));
    } else {
      EXPECT_EQ(box->text, c.message);
      ASSERT_TRUE(v.CloseWarningBox(*box));
    }
    v.Settle();
    ASSERT_TRUE(WaitUntil([&] { return v.FocusId() == c.focus; }, 2s)) << "the focus is on " << v.FocusId();
    EXPECT_TRUE(v.Running()) << "back to the dialog";
    if (c.focus == kDrawCommand || c.acrossAlone) continue;
    HWND edit = v.Control(c.focus);
    const int length = static_cast<int>(v.Text(c.focus).size());
    EXPECT_EQ(Selection(edit), std::make_pair(0, length)) << "not the whole text selected";
    // A correction typed now replaces the text.
    v.TypeKey('7');
    EXPECT_TRUE(WaitUntil([&] { return v.Text(c.focus) == L"7"; }, 2s)) << Narrow(v.Text(c.focus));
  }
}

// A click on the words 作図方向, 直行方向 or 線をまとめる is a click on the box
// beside them, handler and all; a box that is greyed takes none.
TEST_F(Entry, ACaptionClickTicksItsBox) {
  Start();
  Vyrel& v = *vyrel_;
  const struct {
    int label;
    int box;
    bool lockedByCopy;  // greyed in copy mode
  } captions[] = {{kAlongCaption, Check(23), true}, {kAcrossCaption, Check(24), true}, {kJoinLinesCaption, kJoinLinesBox, false},
                  {kCutLinesCaption, kCutLinesBox, false}};
  for (const auto& c : captions) {
    SCOPED_TRACE("Label" + std::to_string(c.label - Label(0)));
    for (bool ticked : {true, false}) {
      v.MouseClick(c.label);
      EXPECT_TRUE(WaitUntil([&] { return v.Checked(c.box) == ticked; }, 2s)) << "not ticked: " << ticked;
      v.Settle();
    }
    EXPECT_EQ(v.FocusId(), c.box);
  }

  // Greyed by the copy switch, the uniform boxes take no click of their
  // captions; 線をまとめる, which copy mode leaves open, does.
  v.Click(Check(22));
  for (const auto& c : captions) {
    v.MouseClick(c.label);
    v.Settle();
    Sleep(200);
    EXPECT_EQ(v.Checked(c.box), !c.lockedByCopy) << "Label" << c.label - Label(0) << " in copy mode";
  }
  v.Click(Check(22));

  // Both ticked through their captions, the uniform modes draw: W 90 over
  // 300 becomes three copies 100 wide, and the height follows the width,
  // which only the across switch's own handler makes happen.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  vyrel_.reset();
  StartWithPoints("0", "0", "300", "0");
  ASSERT_TRUE(vyrel_->started());
  vyrel_->Type(Text(1), L"90");
  vyrel_->Type(Text(2), L"30");
  for (const auto& c : captions) {
    if (!c.lockedByCopy) continue;
    vyrel_->MouseClick(c.label);
    ASSERT_TRUE(WaitUntil([&] { return vyrel_->Checked(c.box); }, 2s));
  }
  vyrel_->Settle();
  EXPECT_EQ(Draw(), ExpectedRecords({100, 2, DefaultSwitches(), 0, 0, 3}));
}

// The records of a temp.txt as the host reads them, one a line, without the
// blank lines between blocks.
std::vector<std::string> Records(const std::string& text) {
  const vyrel::host::RecordFile file = vyrel::host::ReadRecordFile(text);
  EXPECT_EQ(file.error, "");
  return {file.records.begin(), file.records.end()};
}

// Ticked through its caption, 線をまとめる reaches the run: three copies of the
// default pattern, W = H = 100 on (0, 0) to (300, 0), write their top, their
// bottom and their centre line along each as one record over the whole row,
// and the left side of the second and third copy not at all; the rest, the
// circles among them, as without it.
TEST_F(Entry, JoinLinesTickedDrawsEachLineOnce) {
  const auto drawn = [&](bool joinLines) {
    vyrel_.reset();
    StartWithPoints("0", "0", "300", "0");
    EXPECT_TRUE(vyrel_->started());
    if (joinLines) {
      vyrel_->MouseClick(kJoinLinesCaption);
      EXPECT_TRUE(WaitUntil([&] { return vyrel_->Checked(kJoinLinesBox); }, 2s));
      vyrel_->Settle();
    }
    return Records(Draw().value_or(""));
  };
  const std::vector<std::string> off = drawn(false);
  const std::vector<std::string> on = drawn(true);
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  ASSERT_EQ(off.size(), 27u) << "nine records a copy";
  EXPECT_EQ(on.size(), 27u - 2 - 3 * 3 + 3);
  const auto count = [&](const std::string& record) { return std::count(on.begin(), on.end(), record); };
  for (const char* line : {"0 50 300 50", "0 -50 300 -50", "0 0 300 0"}) EXPECT_EQ(count(line), 1) << line;
  for (const char* piece : {"100 50 200 50", "100 50 100 -50", "200 50 200 -50"}) {
    EXPECT_EQ(count(piece), std::string(piece) == "100 50 200 50" ? 0 : 1) << piece;
  }
  for (const std::string& record : off) {
    if (record.starts_with("ci ")) {
      EXPECT_EQ(count(record), 1) << record;
    }
  }
}

// What a screen reader reads after the name of a control.
std::optional<std::wstring> Description(HWND control) {
  IAccessible* object = nullptr;
  // __uuidof: mingw's import library of oleacc has IID_IAccessible as a function.
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&object))) ||
      !object) {
    return std::nullopt;
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  std::wstring description;
  if (object->get_accDescription(self, &text) == S_OK && text) description = text;
  SysFreeString(text);
  object->Release();
  return description;
}

// The hint that the tooltip of 直行方向 shows the mouse reaches the keyboard
// and a screen reader too, as the description of the across switch; and
// what 線をまとめる does, as the description of its box.
TEST_F(Entry, TheAcrossSwitchIsDescribedByItsHint) {
  Start();
  Apartment com;
  EXPECT_EQ(Description(vyrel_->Control(Check(24))), L"直行方向単独では指定できません。");
  EXPECT_EQ(Description(vyrel_->Control(kJoinLinesBox)),
            L"隣り合うコピーの重なる辺を1本にし、\n作図方向に続く線をつなげて1本で出力します。");
  EXPECT_EQ(Description(vyrel_->Control(kCutLinesBox)), L"切断した図形の端を、\n端部の線に沿った線で閉じます。");
  const auto along = Description(vyrel_->Control(Check(23)));
  ASSERT_TRUE(along.has_value());
  EXPECT_EQ(along->find(L"直行方向"), std::wstring::npos) << Narrow(*along);
  // So are the choices of the tile layout.
  for (const vyrel::app::Tooltip& tip : vyrel::app::FixedTooltips()) {
    if (tip.control == kAcrossCaption || tip.control == kJoinLinesCaption || tip.control == kCutLinesCaption) continue;  // captions: their box is described
    EXPECT_EQ(Description(vyrel_->Control(tip.control)), tip.text) << "control " << tip.control;
  }
}

}  // namespace
}  // namespace e2e
