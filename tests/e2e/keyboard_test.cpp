// The keyboard: the Tab order, and that neither Enter nor Esc acts as a
// default or cancel button, while Enter on the focused draw command draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/control_ids.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

// With the copy switch on, the copy count field joins the round and the two
// uniform switches, greyed, leave it.
std::vector<int> TabCycle(bool copyOn) {
  std::vector<int> cycle = {Option(2), Text(1), Text(2), Command(1), Command(2)};
  for (int n = 1; n <= 17; ++n) cycle.push_back(Check(n));
  if (copyOn) cycle.push_back(Text(3));
  for (int n : {19, 18, 20, 21, 22}) cycle.push_back(Check(n));
  if (!copyOn) {
    cycle.push_back(Check(23));
    cycle.push_back(Check(24));
  }
  return cycle;
}

// The ids that Tab visits, starting from the current focus, one full round
// and one step more.
std::vector<int> TabRound(const Vyrel& v, size_t length) {
  std::vector<int> seen = {v.FocusId()};
  for (size_t i = 0; i < length; ++i) {
    HWND before = v.Focus();
    v.PressKey(VK_TAB);
    WaitUntil([&] { return v.Focus() != before; }, 1s);
    seen.push_back(v.FocusId());
  }
  return seen;
}

class Keyboard : public VyrelTest {
 protected:
  void SetUp() override {
    VyrelTest::SetUp();
    StartWithPoints("0", "0", "200", "0");
  }
};

TEST_F(Keyboard, TabVisitsTheControlsInTheirOrder) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  const struct {
    const char* name;
    bool copyOn;
  } cases[] = {{"copy switch off: copy count field skipped", false},
               {"copy switch on: copy count field after Check17, uniform switches skipped", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.copyOn) vyrel_->Click(Check(22));
    std::vector<int> cycle = TabCycle(c.copyOn);
    ASSERT_TRUE(vyrel_->TabTo(Option(2))) << "Tab never reaches Option2";
    std::vector<int> seen = TabRound(*vyrel_, cycle.size());
    std::vector<int> want = cycle;
    want.push_back(cycle.front());
    EXPECT_EQ(seen, want);
  }
}

TEST_F(Keyboard, EnterAndEscStartNothingOutsideTheDrawCommand) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  const struct {
    int focus;
    UINT key;
  } cases[] = {
      {Text(1), VK_RETURN}, {Text(2), VK_RETURN}, {Check(1), VK_RETURN}, {Check(7), VK_RETURN},
      {Option(2), VK_RETURN}, {Text(1), VK_ESCAPE}, {Check(22), VK_ESCAPE}, {Command(1), VK_ESCAPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("control " + std::to_string(c.focus) + (c.key == VK_RETURN ? ", Enter" : ", Esc"));
    ASSERT_TRUE(vyrel_->TabTo(c.focus));
    vyrel_->PressKey(c.key);
    vyrel_->Settle();
    Sleep(200);
    ASSERT_TRUE(vyrel_->Running()) << "the program ended";
    EXPECT_FALSE(vyrel_->FindWarningBox(0ms).has_value());
    EXPECT_FALSE(dir_.Exists("temp.txt"));
  }
  ExpectControls(*vyrel_, StartState(), "after the keys");
}

TEST_F(Keyboard, EnterOnTheFocusedDrawCommandDraws) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  ASSERT_TRUE(vyrel_->TabTo(Command(1)));
  vyrel_->PressKey(VK_RETURN);
  auto code = vyrel_->WaitForExit(10s);
  ASSERT_TRUE(code.has_value()) << "still running after Enter on the draw command";
  EXPECT_EQ(*code, 0u);
  auto out = dir_.Read("temp.txt");
  ASSERT_TRUE(out.has_value());
  // Two copies of the default 100 x 100 pattern along the x axis.
  EXPECT_EQ(*out, ExpectedRecords({100, 2, DefaultSwitches(), 0, 0, 2}));
}

}  // namespace
}  // namespace e2e
