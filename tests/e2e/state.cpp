#include "tests/e2e/state.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/control_ids.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

COLORREF LineColour(const Expected& e, int n) {
  for (auto [line, colour] : e.lines) {
    if (line == n) return colour;
  }
  return Line(n).startsOn ? GetSysColor(COLOR_WINDOWTEXT) : kLineOff;
}

// Mismatches between the capture and the expected preview, one per line.
std::string PreviewMismatches(const Screenshot& shot, const Expected& e, UINT dpi) {
  std::string out;
  const COLORREF lineColours[] = {GetSysColor(COLOR_WINDOWTEXT), kLineOn, kLineOff};
  for (int n = 1; n <= 20; ++n) {
    COLORREF want = LineColour(e, n);
    std::vector<POINT> probes = LineProbes(n, dpi);
    if (probes.empty()) out += "Line" + std::to_string(n) + ": no place to look at\n";
    for (POINT p : probes) {
      bool ok = shot.NearClient(p, want);
      for (COLORREF other : lineColours) {
        if (other != want && shot.NearClient(p, other)) ok = false;
      }
      if (!ok) {
        out += "Line" + std::to_string(n) + " at (" + std::to_string(p.x) + "," + std::to_string(p.y) +
               "): want " + Hex(want) + ", pixel " + Hex(shot.AtClient(p)) + "\n";
      }
    }
  }
  COLORREF circle = Contains(e.on, 21) ? kCircleOn : kLineOff;
  COLORREF notCircle = Contains(e.on, 21) ? kLineOff : kCircleOn;
  std::vector<POINT> circleProbes = CircleProbes(dpi);
  if (circleProbes.size() < 2) out += "circle: too few places to look at\n";
  for (POINT p : circleProbes) {
    if (!shot.NearClient(p, circle) || shot.NearClient(p, notCircle)) {
      out += "circle at (" + std::to_string(p.x) + "," + std::to_string(p.y) + "): want " + Hex(circle) +
             ", pixel " + Hex(shot.AtClient(p)) + "\n";
    }
  }
  for (int g : {7, 8, 9}) {
    POINT p = MarkerProbe(g, dpi);
    bool red = shot.AtClient(p) == kMarkerRed;
    if (red != (g == e.marker)) {
      out += "marker at grid point " + std::to_string(g) + (red ? " shown" : " hidden") + ", pixel " +
             Hex(shot.AtClient(p)) + "\n";
    }
  }
  return out;
}

}  // namespace

std::string ExpectedRecords(const SquareDrawing& d) {
  // Grid points 1..9 in the pattern's frame with grid point 1 at (0, 0), then
  // moved so that the chosen point sits on the origin.
  const int s = d.side, half = s / 2;
  const int gx[10] = {0, 0, 0, 0, half, half, half, s, s, s};
  const int gy[10] = {0, 0, -half, -s, 0, -half, -s, 0, -half, -s};
  const int segments[21][2] = {{0, 0}, {1, 7}, {1, 3}, {3, 9}, {7, 9}, {3, 7}, {1, 9}, {3, 8},
                               {1, 8}, {2, 7}, {2, 9}, {1, 6}, {6, 7}, {3, 4}, {4, 9}, {2, 8},
                               {4, 6}, {2, 4}, {2, 6}, {6, 8}, {4, 8}};
  EXPECT_EQ(s % 2, 0) << "an odd side would give halves";
  std::string out;
  for (int k = 0; k < d.copies; ++k) {
    auto x = [&](int g) { return std::to_string(gx[g] - gx[d.choice] + d.x1 + k * s); };
    auto y = [&](int g) { return std::to_string(gy[g] - gy[d.choice] + d.y1); };
    for (int slot : d.on) {
      if (slot > 20) continue;
      int a = segments[slot][0], b = segments[slot][1];
      out += x(a) + " " + y(a) + " " + x(b) + " " + y(b) + "\r\n";
    }
    if (std::find(d.on.begin(), d.on.end(), 21) != d.on.end()) {
      out += "ci " + x(5) + " " + y(5) + " " + std::to_string(half) + "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

const std::vector<int>& DefaultSwitches() {
  static const std::vector<int> on = {1, 2, 3, 4, 5, 6, 15, 16, 21};
  return on;
}

std::vector<int> DefaultSwitchesWith(std::vector<int> added, std::vector<int> removed) {
  std::vector<int> on;
  for (int n : DefaultSwitches()) {
    if (!Contains(removed, n)) on.push_back(n);
  }
  for (int n : added) on.push_back(n);
  std::sort(on.begin(), on.end());
  return on;
}

Expected StartState() {
  Expected e;
  e.on = DefaultSwitches();
  e.disabled = {Text(3)};
  return e;
}

void ExpectControls(const Vyrel& v, const Expected& e, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(v.Text(Text(1)), e.text1);
  EXPECT_EQ(v.Text(Text(2)), e.text2);
  EXPECT_EQ(v.Text(Text(3)), e.text3);
  for (int n = 1; n <= 24; ++n) {
    EXPECT_EQ(v.Checked(Check(n)), Contains(e.on, n)) << "Check" << n;
  }
  for (int id : {Text(3), Check(22), Check(23), Check(24)}) {
    EXPECT_EQ(v.Enabled(id), !Contains(e.disabled, id)) << "enabled state of control " << id;
  }
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(v.Checked(Option(n)), n == e.option) << "Option" << n;
  }
  EXPECT_FALSE(v.Visible(kProgressBar1));
}

Screenshot ExpectPreview(const Vyrel& v, const Expected& e, const std::string& where) {
  SCOPED_TRACE(where);
  UINT dpi = v.Dpi();
  std::string mismatches;
  auto deadline = std::chrono::steady_clock::now() + 2s;
  for (;;) {
    Screenshot shot(v.window());
    mismatches = shot.valid() ? PreviewMismatches(shot, e, dpi) : "no capture of the window\n";
    if (mismatches.empty() || std::chrono::steady_clock::now() > deadline) {
      EXPECT_EQ(mismatches, "");
      return shot;
    }
    Sleep(50);
  }
}

void VyrelTest::SetUp() {
  // Away from every control, so that no hover shows anything.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

void VyrelTest::StartWithPoints(const std::string& x1, const std::string& y1, const std::string& x2,
                                const std::string& y2) {
  dir_.Write("jwc_temp.txt", ExchangeFile(x1, y1, x2, y2));
  vyrel_ = std::make_unique<Vyrel>(dir_.path());
}

void VyrelTest::WaitUntilPartWay(const std::string& workingFile) {
  constexpr std::uintmax_t kPartWay = 4 << 20;
  ASSERT_TRUE(WaitUntil([&] { return dir_.Size(workingFile) >= kPartWay || !vyrel_->Running(); }, 10s))
      << "no 4 MiB written";
  ASSERT_TRUE(vyrel_->Running()) << "the run ended before it could be stopped: too short for this machine";
}

}  // namespace e2e
