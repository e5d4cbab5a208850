// The keyboard of the real program: a real Enter on the focused draw command,
// given through the system's input queue as a user's key press is, draws and
// ends the process. The Tab order and that Enter and Esc start nothing
// elsewhere are the in-process tests' (app/tests/form_test.cpp), which pass the
// keys on as the program's message loop does; that real Tab presses reach
// every stop the FocusCue group shows.
#include <gtest/gtest.h>

#include "app/control_ids.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

class Keyboard : public VyrelTest {
 protected:
  void SetUp() override {
    VyrelTest::SetUp();
    StartWithPoints("0", "0", "200", "0");
  }
};

TEST_F(Keyboard, EnterOnTheFocusedDrawCommandDraws) {
  VYREL_REQUIRE_STARTED(*vyrel_);
  ASSERT_TRUE(vyrel_->TypeTabTo(kDrawCommand));
  vyrel_->TypeKey(VK_RETURN);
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
