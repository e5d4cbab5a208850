// At 144 dots per inch the whole dialog is half as large again: the client
// area and every control's box, measured against the same controls at 96.
// Wine reads the setting when a process starts, so a new vyrel.exe picks up
// a changed registry value without restarting the wine server; the test
// process itself keeps the DPI it started with.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/control_ids.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace vyrel::ids;

struct Measured {
  UINT dpi = 0;
  SIZE client{};
  std::map<int, RECT> boxes;
};

Measured Measure(DWORD dpi) {
  LogPixels setting(dpi);
  TempDir dir;
  dir.Write("jwc_temp.txt", ExchangeFile("0", "0", "200", "0"));
  Vyrel v(dir.path());
  Measured m;
  if (!v.started()) return m;
  m.dpi = v.Dpi();
  RECT client{};
  GetClientRect(v.window(), &client);
  m.client = {client.right, client.bottom};
  for (const ControlPlace& c : ControlPlaces()) {
    if (HWND control = v.Control(c.id)) m.boxes[c.id] = ClientRectOf(v.window(), control);
  }
  return m;
}

class Dpi : public VyrelTest {};

TEST_F(Dpi, At144EverythingScalesByOneAndAHalf) {
  Measured normal = Measure(96);
  Measured large = Measure(144);
  ASSERT_EQ(normal.dpi, 96u);
  ASSERT_EQ(large.dpi, 144u);
  EXPECT_EQ(large.client.cx, 612);
  EXPECT_EQ(large.client.cy, 492);
  auto within = [](LONG got, LONG at96) { return std::abs(got - static_cast<double>(at96) * 1.5) <= 1.0; };
  for (const ControlPlace& c : ControlPlaces()) {
    auto a = normal.boxes.find(c.id);
    auto b = large.boxes.find(c.id);
    if (a == normal.boxes.end() || b == large.boxes.end()) {
      ADD_FAILURE() << c.name << " missing";
      continue;
    }
    const RECT& r96 = a->second;
    const RECT& r144 = b->second;
    EXPECT_TRUE(within(r144.left, r96.left) && within(r144.top, r96.top) && within(r144.right, r96.right) &&
                within(r144.bottom, r96.bottom))
        << c.name << ": (" << r96.left << "," << r96.top << ")-(" << r96.right << "," << r96.bottom
        << ") at 96, (" << r144.left << "," << r144.top << ")-(" << r144.right << "," << r144.bottom << ") at 144";
  }
}

TEST_F(Dpi, At144ThePreviewIsDrawnToScale) {
  LogPixels setting(144);
  StartWithPoints("0", "0", "200", "0");
  VYREL_REQUIRE_STARTED(*vyrel_);
  ASSERT_EQ(vyrel_->Dpi(), 144u);
  ExpectPreview(*vyrel_, StartState(), "start state at 144 dpi");
}

}  // namespace
}  // namespace e2e
