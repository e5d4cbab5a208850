#include "host/svg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"

namespace vyrel::host {
namespace {

// The four numbers of the viewBox attribute: left, top, width, height.
struct ViewBox {
  double left = 0, top = 0, width = 0, height = 0;
};

ViewBox ReadViewBox(const std::string& svg) {
  const std::string key = "viewBox=\"";
  const size_t at = svg.find(key);
  EXPECT_NE(at, std::string::npos);
  ViewBox v;
  std::sscanf(svg.c_str() + at + key.size(), "%lf %lf %lf %lf", &v.left, &v.top, &v.width, &v.height);
  return v;
}

TEST(RenderSvg, RecordsBecomeElementsWithYUp) {
  const struct {
    Drawing drawing;
    const char* element;
  } cases[] = {
      {{{{{0, 0}, {10, -2.5}}}, {}, {}, 1},
       "<line class=\"segment\" x1=\"0\" y1=\"0\" x2=\"10\" y2=\"2.5\"/>"},
      {{{}, {{{5, 5}, 5}}, {}, 1}, "<circle class=\"circle\" cx=\"5\" cy=\"-5\" r=\"5\"/>"},
      // Counter-clockwise in the drawing is clockwise on the SVG page.
      {{{}, {}, {{{0, 0}, 50, 0.5, 30}}, 1},
       "<ellipse class=\"ellipse\" cx=\"0\" cy=\"0\" rx=\"50\" ry=\"25\" transform=\"rotate(-30 0 0)\"/>"},
      {{{}, {}, {{{10, 20}, 50, 0.5, -90}}, 1},
       "<ellipse class=\"ellipse\" cx=\"10\" cy=\"-20\" rx=\"50\" ry=\"25\" transform=\"rotate(90 10 -20)\"/>"},
      // A residue of a rotation travels unchanged into the picture.
      {{{{{3.061616997868383e-15, 50}, {-50, 1e-16}}}, {}, {}, 1},
       "<line class=\"segment\" x1=\"3.061616997868383e-15\" y1=\"-50\" x2=\"-50\" y2=\"-1e-16\"/>"},
  };
  for (const auto& c : cases) {
    const std::string svg = RenderSvg(c.drawing, {10, 20}, {110, 20});
    EXPECT_NE(svg.find(c.element), std::string::npos) << c.element << "\n" << svg;
  }
}

TEST(RenderSvg, MarksThePickedPointsAndTheirLine) {
  const std::string svg = RenderSvg({}, {10, 20}, {110, -30});
  for (const char* element : {"<line class=\"picked\" x1=\"10\" y1=\"-20\" x2=\"110\" y2=\"30\"",
                              "<circle class=\"base\" cx=\"10\" cy=\"-20\"",
                              "<circle class=\"direction\" cx=\"110\" cy=\"30\"", ">基準点</text>",
                              ">方向点</text>", "<g class=\"scale\""}) {
    EXPECT_NE(svg.find(element), std::string::npos) << element;
  }
}

// Along a path each leg is a picked line; the start is the base point, every
// further point a direction point, and the two ends are named.
TEST(RenderSvg, MarksEveryLegOfAPath) {
  const std::string svg = RenderSvg({}, std::vector<Pt>{{0, 0}, {100, 0}, {100, 80}});
  for (const char* element : {"<line class=\"picked\" x1=\"0\" y1=\"0\" x2=\"100\" y2=\"0\"",
                              "<line class=\"picked\" x1=\"100\" y1=\"0\" x2=\"100\" y2=\"-80\"",
                              "<circle class=\"base\" cx=\"0\" cy=\"0\"",
                              "<circle class=\"direction\" cx=\"100\" cy=\"0\"",
                              "<circle class=\"direction\" cx=\"100\" cy=\"-80\"", ">始点</text>", ">終点</text>"}) {
    EXPECT_NE(svg.find(element), std::string::npos) << element;
  }
  EXPECT_EQ(svg.find(">基準点</text>"), std::string::npos);
}

TEST(RenderSvg, ViewBoxHoldsTurnedEllipsesAndThePoints) {
  // An ellipse stood on end reaches 50 above and below its centre, although
  // its radius runs along x before the turn; the points lie apart from it.
  Drawing d;
  d.ellipses.push_back({{0, 0}, 50, 0.2, 90});
  d.segments.push_back({{-5, 0}, {5, 0}});
  const ViewBox v = ReadViewBox(RenderSvg(d, {-200, 3}, {-150, 3}));
  EXPECT_LT(v.top, -50);               // y = 50 is SVG y -50
  EXPECT_GT(v.top + v.height, 50);
  EXPECT_LT(v.left, -200);
  EXPECT_GT(v.left + v.width, 10);    // the ellipse is 10 wide (2 * 50 * 0.2)
  EXPECT_LT(v.left + v.width, 60);    // but not 100: its radius is turned to y
}

TEST(RenderSvg, ImageMagickReadsThePicture) {
  const auto dir = std::filesystem::temp_directory_path() / ("vyrel-svg-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  Drawing d;
  d.segments.push_back({{0, 0}, {100, 50}});
  d.ellipses.push_back({{50, 25}, 50, 0.5, 26.5});
  const std::string svg = (dir / "p.svg").string();
  const std::string png = (dir / "p.png").string();
  ASSERT_TRUE(WriteFile(svg, RenderSvg(d, {0, 25}, {100, 25})));
  std::string why;
  if (!ConvertToPng(svg, png, why) && why.rfind("no converter", 0) == 0) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << why;
  }
  std::string bytes;
  ASSERT_TRUE(ReadFile(png, bytes)) << why;
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vyrel::host
