// The dialog's layout on the screen: at 96 dots per inch every control in its
// place in the control table; at 144 the whole dialog half as large again, the client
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

// At 96 dots per inch every control sits where the control table puts it, within a
// pixel of its box in twips; at 144 the whole dialog is half as large again.
TEST_F(Dpi, ControlsSitWhereTheTablePutsThemAndScaleAt144) {
  Measured normal = Measure(96);
  Measured large = Measure(144);
  ASSERT_EQ(normal.dpi, 96u);
  ASSERT_EQ(large.dpi, 144u);
  // 11085 twips: the first release's 6120, the column 割付 and the columns
  // of the rows and of the stagger and the corners.
  EXPECT_EQ(normal.client.cx, 739);
  EXPECT_EQ(normal.client.cy, 328);
  EXPECT_EQ(large.client.cx, 1109);
  EXPECT_EQ(large.client.cy, 492);
  for (const ControlPlace& c : ControlPlaces()) {
    auto at96 = normal.boxes.find(c.id);
    if (at96 == normal.boxes.end()) continue;  // reported as missing below
    const RECT& r = at96->second;
    const RECT want{c.box.left / 15, c.box.top / 15, (c.box.left + c.box.width) / 15,
                    (c.box.top + c.box.height) / 15};
    EXPECT_TRUE(std::abs(r.left - want.left) <= 1 && std::abs(r.top - want.top) <= 1 &&
                std::abs(r.right - want.right) <= 1 && std::abs(r.bottom - want.bottom) <= 1)
        << c.name << ": (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << "), in the table ("
        << want.left << "," << want.top << ")-(" << want.right << "," << want.bottom << ")";
  }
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
