// The real program started for a path (vyrel.exe /path, as VYRELPATH.BAT
// starts it) against itself started for a line: along any path its output
// is the outputs along the path's legs one after another, each leg drawn as
// the line from its start to its end with the same entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/layout.h"
#include "tests/e2e/png.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

struct PathPoint {
  int number;  // the tag's number: hp<number>
  double x, y;
};

// A number as the host writes it, every digit of the double.
std::string Coordinate(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// What the program writes after the inputs and the draw command; nullopt if
// it wrote nothing or did not end.
std::optional<std::string> Draw(const std::string& exchange, const std::vector<Input>& inputs,
                                const std::wstring& arguments) {
  return DrawnBy(VyrelExe(), exchange, inputs, arguments, 60s);
}

struct PathCase {
  const char* what;
  std::vector<Input> inputs;
  std::vector<PathPoint> points;
  bool dashes = true;  // the tags after the first carry the host's "-" for a temporary line
};

// The points as jww writes them: "hp1", three blanks, x, y; after the first,
// "hpN-" and two blanks, so that the numbers stand in one column.
std::string PathExchange(const PathCase& c) {
  std::string text = "hq\r\ncv 1 0\r\nss 1 1 1\r\n";
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    const PathPoint& p = c.points[i];
    const bool dash = c.dashes && i > 0;
    text += "hp" + std::to_string(p.number) + (dash ? "-  " : "   ") + Coordinate(p.x) + " " + Coordinate(p.y) +
            "\r\n";
  }
  return text + "hz\r\n";
}

std::vector<PathPoint> Numbered(const std::vector<std::pair<double, double>>& xy) {
  std::vector<PathPoint> points;
  for (const auto& [x, y] : xy) points.push_back({static_cast<int>(points.size()) + 1, x, y});
  return points;
}

// 99 points round a triangle 33 times: any point read out of its place
// breaks the round, and the three legs take three runs along a line.
std::vector<PathPoint> NinetyNinePoints() {
  const std::pair<double, double> corners[] = {{0, 0}, {60, 0}, {30, 50}};
  std::vector<std::pair<double, double>> xy;
  for (int i = 0; i < 99; ++i) xy.push_back(corners[i % 3]);
  return Numbered(xy);
}

TEST(Path, EachLegIsDrawnAsItsLine) {
  const PathCase cases[] = {
      {"an L, plain", {}, Numbered({{0, 0}, {300, 0}, {300, 200}})},
      {"a U, 3 copies from the centre",
       {{Check(22)}, {Text(3), L"3"}, {Option(5)}},
       Numbered({{0, 200}, {0, 0}, {250, 0}, {250, 200}})},
      {"a zigzag through every quadrant, uniform along from the top left, W 70",
       {{Check(23)}, {Text(1), L"70"}, {Option(1)}},
       Numbered({{0, 0}, {120, 90}, {-60, 170}, {-200, -40}, {30, -150}})},
      {"a vertical leg, uniform along and across from the top centre, W 45",
       {{Check(23)}, {Check(24)}, {Text(1), L"45"}, {Option(4)}},
       Numbered({{0, 0}, {0, 250}, {200, 250}, {200, 0}})},
      {"a leg of zero length in the middle, from the bottom left",
       {{Option(3)}},
       Numbered({{10, 10}, {210, 10}, {210, 10}, {210, -190}})},
      {"back to its start, 7 copies of 33.3 x 12.7 from the bottom centre",
       {{Check(22)}, {Text(3), L"7"}, {Text(1), L"33.3"}, {Text(2), L"12.7"}, {Option(6)}},
       Numbered({{0, 0}, {150, 0}, {150, 150}, {0, 0}})},
      {"twelve points, hp10 to hp12 among them, tags without a dash, W 50",
       {{Text(1), L"50"}},
       Numbered({{0, 0}, {100, 0}, {100, 100}, {200, 100}, {200, 0}, {300, 0}, {300, 100}, {400, 100},
                 {400, 0}, {500, 0}, {500, 100}, {600, 100}}),
       false},
      {"point 3 missing, the others in the file out of order",
       {},
       {{4, 100, 200}, {1, 0, 0}, {2, 200, 0}}},
      {"99 points, one copy of 20 x 20 along each leg", {{Check(22)}, {Text(1), L"20"}, {Text(2), L"20"}},
       NinetyNinePoints()},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The legs in the order of the points' numbers.
    std::vector<PathPoint> ordered = c.points;
    std::sort(ordered.begin(), ordered.end(),
              [](const PathPoint& a, const PathPoint& b) { return a.number < b.number; });
    std::string expected;
    std::map<std::string, std::string> lines;  // the output along each line drawn so far
    for (std::size_t i = 1; i < ordered.size(); ++i) {
      const PathPoint& from = ordered[i - 1];
      const PathPoint& to = ordered[i];
      if (from.x == to.x && from.y == to.y) continue;
      const std::string exchange =
          ExchangeFile(Coordinate(from.x), Coordinate(from.y), Coordinate(to.x), Coordinate(to.y));
      auto line = lines.find(exchange);
      if (line == lines.end()) {
        const auto leg = Draw(exchange, c.inputs, L"");
        ASSERT_TRUE(leg.has_value()) << "leg " << i << ": no temp.txt";
        line = lines.emplace(exchange, *leg).first;
      }
      expected += line->second;
    }
    ASSERT_FALSE(expected.empty());
    const auto path = Draw(PathExchange(c), c.inputs, L"/path");
    ASSERT_TRUE(path.has_value()) << "the path: no temp.txt";
    EXPECT_EQ(*path, expected);
  }
}

// The legend under the preview in the path run names its points, 始点 and
// 次の点, each whole in its box at 96 and 144 dpi; a picture of the legend at
// each goes to the artifacts (path-legend-96.png, path-legend-144.png).
TEST(Path, TheLegendNamesThePathsPoints) {
  const PathCase c{"a U", {}, Numbered({{20, 330}, {20, 30}, {420, 30}, {420, 330}})};
  for (const DWORD dpi : {96u, 144u}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    LogPixels setting(dpi);
    TempDir dir;
    dir.Write("jwc_temp.txt", PathExchange(c));
    Vyrel v(dir.path(), VyrelExe(), true, L"/path");
    VYREL_REQUIRE_STARTED(v);
    ASSERT_EQ(v.Dpi(), dpi);
    EXPECT_EQ(v.Text(kBasePointLegend), L"始点");
    EXPECT_EQ(v.Text(kDirectionPointLegend), L"次の点");
    v.Settle();
    // The strip under the preview, from the window's left edge past the
    // second label, with a margin of a few pixels.
    const RECT first = ClientRectOf(v.window(), v.Control(kBasePointLegend));
    const RECT second = ClientRectOf(v.window(), v.Control(kDirectionPointLegend));
    const LONG margin = static_cast<LONG>(MulDiv(6, static_cast<int>(dpi), 96));
    const RECT strip{0, first.top - margin, second.right + margin, first.bottom + margin};
    const Picture legend = Screenshot(v.window()).Region(strip);
    ASSERT_GT(legend.width, 0);
    const auto file = ArtifactDir() / ("path-legend-" + std::to_string(dpi) + ".png");
    ASSERT_TRUE(WritePng(file, legend.width, legend.height, legend.pixels));
    std::printf("screenshot: %s\n", Narrow(file.wstring()).c_str());
  }
}

// The area run (/area, three points): its caption says that it lays an
// area, the legend names the third point, 段数 (the third point gives the
// rows) and 角 (a path's) are disabled; a picture of the whole dialog at 96
// and 144 dpi goes to the artifacts (area-dialog-96.png, area-dialog-144.png).
TEST(Path, TheAreaRunSaysSoAndNamesItsThirdPoint) {
  const PathCase c{"a room", {}, Numbered({{0, 0}, {3600, 0}, {3600, 2700}})};
  for (const DWORD dpi : {96u, 144u}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    LogPixels setting(dpi);
    TempDir dir;
    dir.Write("jwc_temp.txt", PathExchange(c));
    Vyrel v(dir.path(), VyrelExe(), true, L"/area");
    VYREL_REQUIRE_STARTED(v);
    wchar_t caption[128] = {};
    GetWindowTextW(v.window(), caption, 128);
    EXPECT_NE(std::wstring(caption).find(L"面に割付"), std::wstring::npos) << Narrow(caption);
    EXPECT_EQ(v.Text(kBasePointLegend), L"基準点");
    EXPECT_EQ(v.Text(kDirectionPointLegend), L"方向点");
    EXPECT_NE(v.Text(kDepthPointLegend).find(L"奥行き"), std::wstring::npos);
    EXPECT_FALSE(v.Enabled(kRowCountField));
    EXPECT_FALSE(v.Enabled(Option(kFirstCornersOption)));
    v.Settle();
    const Screenshot dialog(v.window());
    ASSERT_TRUE(dialog.valid());
    const auto file = ArtifactDir() / ("area-dialog-" + std::to_string(dpi) + ".png");
    dialog.SavePng(file);
    std::printf("screenshot: %s\n", Narrow(file.wstring()).c_str());
  }
}

}  // namespace
}  // namespace e2e
