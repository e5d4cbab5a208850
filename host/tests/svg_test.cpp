#include "host/svg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/e2e/png.h"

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
      {{{{{0, 0}, {10, -2.5}}}, {}, {}, 1, {}},
       "<line class=\"segment\" x1=\"0\" y1=\"0\" x2=\"10\" y2=\"2.5\"/>"},
      {{{}, {{{5, 5}, 5}}, {}, 1, {}}, "<circle class=\"circle\" cx=\"5\" cy=\"-5\" r=\"5\"/>"},
      // Counter-clockwise in the drawing is clockwise on the SVG page.
      {{{}, {}, {{{0, 0}, 50, 0.5, 30}}, 1, {}},
       "<ellipse class=\"ellipse\" cx=\"0\" cy=\"0\" rx=\"50\" ry=\"25\" transform=\"rotate(-30 0 0)\"/>"},
      {{{}, {}, {{{10, 20}, 50, 0.5, -90}}, 1, {}},
       "<ellipse class=\"ellipse\" cx=\"10\" cy=\"-20\" rx=\"50\" ry=\"25\" transform=\"rotate(90 10 -20)\"/>"},
      // An arc as a polyline from its start, counter-clockwise: up the page.
      {{{}, {}, {}, 1, {{{5, 0}, 10, 0, 90, 1, 0}}},
       "<polyline class=\"arc\" points=\"15,0 "},
      // A residue of a rotation travels unchanged into the picture.
      {{{{{3.061616997868383e-15, 50}, {-50, 1e-16}}}, {}, {}, 1, {}},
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

// Over an area its three points are named as what they are, not as a
// path's start and end.
TEST(RenderSvg, NamesTheThreePointsOfAnArea) {
  const std::string svg = RenderSvg({}, std::vector<Pt>{{0, 0}, {3600, 0}, {3600, 2700}}, false, true);
  for (const char* element : {">基準点</text>", ">方向点</text>", ">奥行き</text>",
                              "<circle class=\"direction\" cx=\"3600\" cy=\"-2700\""}) {
    EXPECT_NE(svg.find(element), std::string::npos) << element;
  }
  EXPECT_EQ(svg.find(">始点</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">終点</text>"), std::string::npos);
}

// Asked for, each segment record is drawn a little short of its ends, in
// place of the segments, and the records are counted: two records that
// meet end to end leave a gap between them. Neither otherwise.
TEST(RenderSvg, RecordsShownOnlyWhenAskedFor) {
  const Drawing pieces{{{{0, 0}, {50, 0}}, {{50, 0}, {100, 0}}}, {{{{50, 20}, 5}}}, {}, 1};
  const std::vector<Pt> line = {{0, 0}, {100, 0}};
  const std::string shown = RenderSvg(pieces, line, true);
  const std::string opening = "<line class=\"record\" x1=\"";
  std::vector<std::pair<double, double>> spans;
  for (std::size_t at = 0; (at = shown.find(opening, at)) != std::string::npos; ++at) {
    const std::size_t x2 = shown.find("x2=\"", at) + 4;
    spans.emplace_back(std::stod(shown.substr(at + opening.size())), std::stod(shown.substr(x2)));
  }
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_GT(spans[0].first, 0);
  EXPECT_LT(spans[0].second, 50);
  EXPECT_GT(spans[1].first, 50) << "no gap between the two records";
  EXPECT_LT(spans[1].second, 100);
  EXPECT_EQ(shown.find("class=\"segment\""), std::string::npos);
  EXPECT_NE(shown.find(">線 2 本</text>"), std::string::npos);
  EXPECT_NE(shown.find("<circle class=\"circle\""), std::string::npos);
  const std::string plain = RenderSvg(pieces, line);
  EXPECT_EQ(plain.find("class=\"record\""), std::string::npos);
  EXPECT_EQ(plain.find("本</text>"), std::string::npos);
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

// The picture of an ellipse tilted 30 degrees, its centre away from the
// origin: its outline where the ellipse is, and nothing where a renderer
// would put it that turned it about the origin (as ImageMagick's own does
// with rotate(a cx cy)), the other way, or not at all.
TEST(RenderSvg, TheConverterDrawsATiltedEllipseInItsPlace) {
  const auto dir = std::filesystem::temp_directory_path() / ("vyrel-svg-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const Ellipse tilted{{150, 80}, 100, 0.4, 30};
  Drawing d;
  d.ellipses.push_back(tilted);
  const std::string svg = RenderSvg(d, {0, -60}, {300, -60});
  const std::string svgFile = (dir / "p.svg").string();
  const std::string pngFile = (dir / "p.png").string();
  ASSERT_TRUE(WriteFile(svgFile, svg));
  std::string why, used;
  if (!ConvertToPng(svgFile, pngFile, why, &used) && why.rfind("no converter", 0) == 0) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << why;
  }
  ASSERT_TRUE(why.empty()) << why;
  std::string error;
  const auto png = e2e::ReadPng(pngFile, error);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(png.has_value()) << error;
  SCOPED_TRACE("rendered by " + used);

  // Drawing units to the picture's pixels, through the viewBox.
  const ViewBox v = ReadViewBox(svg);
  const auto pixelOf = [&](Pt p) {
    return Pt{(p.x - v.left) * png->width / v.width, (-p.y - v.top) * png->height / v.height};
  };
  const auto on = [](const Ellipse& e, double degrees) {
    const double t = e.tilt * std::acos(-1.0) / 180, a = degrees * std::acos(-1.0) / 180;
    const double u = e.radius * std::cos(a), w = e.radius * e.flatness * std::sin(a);
    return Pt{e.centre.x + u * std::cos(t) - w * std::sin(t), e.centre.y + u * std::sin(t) + w * std::cos(t)};
  };
  // The darkest of the pixels within one of the point, 0 black to 255 white;
  // -1 off the picture.
  const auto darkest = [&](Pt pixel) {
    int least = -1;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = static_cast<int>(pixel.x) + dx, y = static_cast<int>(pixel.y) + dy;
        if (x < 0 || y < 0 || x >= png->width || y >= png->height) return -1;
        const unsigned p = png->pixels[static_cast<size_t>(y) * static_cast<size_t>(png->width) + static_cast<size_t>(x)];
        const int grey = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
        least = least < 0 ? grey : std::min(least, grey);
      }
    }
    return least;
  };
  for (int degrees = 0; degrees < 360; degrees += 15) {
    EXPECT_LT(darkest(pixelOf(on(tilted, degrees))), 128) << "no outline at " << degrees << " degrees";
  }

  const double t = 30 * std::acos(-1.0) / 180;
  const Ellipse elsewhere[] = {
      {{150 * std::cos(t) - 80 * std::sin(t), 150 * std::sin(t) + 80 * std::cos(t)}, 100, 0.4, 30},
      {{150, 80}, 100, 0.4, -30},
      {{150, 80}, 100, 0.4, 0},
  };
  int looked = 0;
  for (const Ellipse& e : elsewhere) {
    for (int degrees = 0; degrees < 360; degrees += 10) {
      const Pt p = on(e, degrees);
      if (p.y < -40) continue;  // the picked line and its labels
      const Pt pixel = pixelOf(p);
      double nearest = INFINITY;
      for (int k = 0; k < 720; ++k) {
        const Pt q = pixelOf(on(tilted, k / 2.0));
        nearest = std::min(nearest, std::hypot(q.x - pixel.x, q.y - pixel.y));
      }
      const int shade = darkest(pixel);
      if (nearest < 6 || shade < 0) continue;
      ++looked;
      EXPECT_GT(shade, 200) << "an outline at (" << p.x << ", " << p.y << ")";
    }
  }
  EXPECT_GE(looked, 20);
}

}  // namespace
}  // namespace vyrel::host
