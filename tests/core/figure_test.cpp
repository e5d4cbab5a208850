#include "figure/figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/core/directions.h"
#include "tests/core/reference_records.h"

namespace vyrel {
namespace {

// The dialog's start state: the four sides, both diagonals, both centre lines
// and the circle.
SwitchStates DefaultSwitches() {
  SwitchStates s{};
  for (int slot : {1, 2, 3, 4, 5, 6, 15, 16, 21}) s[static_cast<std::size_t>(slot)] = 1;
  return s;
}

// The first copy's points.
PointTable Place(double w, double h, int choice, double x1, double y1, double angle) {
  return PlaceFigure(BuildFramePoints(w, h, choice), choice, x1, y1, angle);
}

// One copy's block as the run builds it, from a plan and a cache of texts.
std::string Block(const PointTable& points, const SwitchStates& switches, double w, double h,
                  double angle) {
  std::string block;
  NumberTextCache texts;
  AppendCopyBlock(block, points, PlanCopyBlock(switches, w, h, angle), texts);
  return block;
}

void ExpectPoint(const Point& actual, double x, double y, const char* what) {
  EXPECT_EQ(actual.x, x) << what;
  EXPECT_EQ(actual.y, y) << what;
}

// W = 100, H = 50, base point choice 2 on (10, 20), direction 0, the dialog's
// default switches.
TEST(PatternFigure, WorkedExampleAlongPlusX) {
  const PointTable p = Place(100, 50, 2, 10, 20, 0);
  const Point expected[10] = {{},        {10, 45},  {10, 20}, {10, -5}, {60, 45},
                              {60, 20},  {60, -5},  {110, 45}, {110, 20}, {110, -5}};
  for (std::size_t i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    ExpectPoint(p[i], expected[i].x, expected[i].y, "placed");
  }
  EXPECT_EQ(Block(p, DefaultSwitches(), 100, 50, 0),
            "10 45 110 45\r\n"
            "10 45 10 -5\r\n"
            "10 -5 110 -5\r\n"
            "110 45 110 -5\r\n"
            "10 -5 110 45\r\n"
            "10 45 110 -5\r\n"
            "10 20 110 20\r\n"
            "60 45 60 -5\r\n"
            "ci 60 20 50 0 0 .5 0\r\n");
}

// The longer side decides the ellipse's radius and tilt, the tilt is not
// normalised, and equal sides make a circle whose record ends after the
// radius. The centre choice keeps the centre on the base point at any angle.
TEST(PatternFigure, CircleOrEllipseByComparingWidthAndHeight) {
  const struct {
    double w, h, angle;
    const char* record;
  } cases[] = {
      {100, 50, 0, "ci 10 20 50 0 0 .5 0\r\n"},
      {50, 100, 0, "ci 10 20 50 0 0 .5 -90\r\n"},
      {100, 100, 0, "ci 10 20 50\r\n"},
      {100, 100, 45, "ci 10 20 50\r\n"},
      {50, 100, 30, "ci 10 20 50 0 0 .5 -60\r\n"},
      {40, 100, 10, "ci 10 20 50 0 0 .4 -80\r\n"},
      {100, 40, 250, "ci 10 20 50 0 0 .4 250\r\n"},
  };
  SwitchStates circleOnly{};
  circleOnly[21] = 1;
  for (const auto& c : cases) {
    const PointTable p = Place(c.w, c.h, 5, 10, 20, c.angle);
    EXPECT_EQ(Block(p, circleOnly, c.w, c.h, c.angle), c.record)
        << c.w << " x " << c.h << " at " << c.angle;
  }
}

// With only one slot on, each slot gives exactly its own segment, start point
// first. W = 4, H = 2, choice 1 on the origin: the corners are (0, 0), (0, -2),
// (4, 0), (4, -2).
TEST(PatternFigure, EachSegmentSlotJoinsItsTwoGridPoints) {
  const char* const expected[21] = {
      nullptr,
      "0 0 4 0\r\n",    // 1 top side
      "0 0 0 -2\r\n",   // 2 left side
      "0 -2 4 -2\r\n",  // 3 bottom side
      "4 0 4 -2\r\n",   // 4 right side
      "0 -2 4 0\r\n",   // 5 bottom left to top right
      "0 0 4 -2\r\n",   // 6 top left to bottom right
      "0 -2 4 -1\r\n",  // 7 bottom left to middle right
      "0 0 4 -1\r\n",   // 8 top left to middle right
      "0 -1 4 0\r\n",   // 9 middle left to top right
      "0 -1 4 -2\r\n",  // 10 middle left to bottom right
      "0 0 2 -2\r\n",   // 11 top left to middle bottom
      "2 -2 4 0\r\n",   // 12 middle bottom to top right
      "0 -2 2 0\r\n",   // 13 bottom left to middle top
      "2 0 4 -2\r\n",   // 14 middle top to bottom right
      "0 -1 4 -1\r\n",  // 15 centre line along
      "2 0 2 -2\r\n",   // 16 centre line across
      "0 -1 2 0\r\n",   // 17 middle left to middle top
      "0 -1 2 -2\r\n",  // 18 middle left to middle bottom
      "2 -2 4 -1\r\n",  // 19 middle bottom to middle right
      "2 0 4 -1\r\n",   // 20 middle top to middle right
  };
  const PointTable p = Place(4, 2, 1, 0, 0, 0);
  for (std::size_t slot = 1; slot <= 20; ++slot) {
    SwitchStates one{};
    one[slot] = 1;
    EXPECT_EQ(Block(p, one, 4, 2, 0), expected[slot]) << "slot " << slot;
  }
}

// Records come in ascending slot order with the circle last, whatever order
// the switches were set in; a slot holding anything but 1 adds nothing.
TEST(PatternFigure, RecordOrderAndOnlyOneCountsAsOn) {
  const PointTable p = Place(4, 2, 1, 0, 0, 0);
  SwitchStates s{};
  s[21] = 1;
  s[20] = 1;
  s[2] = 1;
  s[7] = 2;
  s[8] = -1;
  EXPECT_EQ(Block(p, s, 4, 2, 0), "0 0 0 -2\r\n2 0 4 -1\r\nci 2 -1 2 0 0 .5 0\r\n");

  s[21] = 2;
  EXPECT_EQ(Block(p, s, 4, 2, 0), "0 0 0 -2\r\n2 0 4 -1\r\n");
}

TEST(PatternFigure, AppendCopyBlockAddsToTheBlock) {
  const PointTable p = Place(4, 2, 1, 0, 0, 0);
  SwitchStates s{};
  s[1] = 1;
  std::string block = "x\r\n";
  NumberTextCache texts;
  AppendCopyBlock(block, p, PlanCopyBlock(s, 4, 2, 0), texts);
  EXPECT_EQ(block, "x\r\n0 0 4 0\r\n");
}

// Each choice's grid point is the local origin exactly and lands exactly on
// the picked base point at any angle; the base offset is grid point 1.
TEST(PatternFigure, ChosenGridPointSitsOnTheBasePoint) {
  const double w = 30;
  const double h = 10;
  const struct {
    int choice;
    double x0, y0;
  } cases[] = {
      {1, 0, 0}, {2, 0, 5}, {3, 0, 10}, {4, -15, 0}, {5, -15, 5}, {6, -15, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    const PointTable local = BuildFramePoints(w, h, c.choice);
    const auto chosen = static_cast<std::size_t>(c.choice);
    ExpectPoint(local[chosen], 0, 0, "local origin");
    ExpectPoint(local[1], c.x0, c.y0, "base offset");
    ExpectPoint(local[9], c.x0 + w, c.y0 - h, "bottom right corner");
    for (double angle : {0.0, 37.5, 90.0, 180.0, 270.0, 333.3}) {
      const PointTable p = Place(w, h, c.choice, 12.34, -56.78, angle);
      ExpectPoint(p[chosen], 12.34, -56.78, "placed");
    }
  }
}

// At 90 degrees the cosine is not 0 but the double nearest to it, and its
// residue travels into the coordinates unchanged.
TEST(PatternFigure, StraightUpKeepsTheCosineResidue) {
  const PointTable p = Place(100, 50, 1, 0, 0, 90);
  // Volatile, so that the compiler cannot fold the cosine at build time and the
  // expectation comes from the same run-time library as the figure's.
  volatile double angle = 90;
  EXPECT_EQ(p[4].x, test::Turned(angle, 50).x);
  EXPECT_GT(p[4].x, 0);
  EXPECT_LT(p[4].x, 1e-14);
  EXPECT_EQ(p[4].y, 50);
  EXPECT_EQ(p[7].y, 100);
}

// A half turn puts the top side below the line.
TEST(PatternFigure, HalfTurnMirrorsTheWorkedExample) {
  const PointTable p = Place(100, 50, 2, 10, 20, 180);
  const struct {
    std::size_t point;
    double x, y;
  } cases[] = {{1, 10, -5}, {3, 10, 45}, {7, -90, -5}, {9, -90, 45}, {5, -40, 20}};
  for (const auto& c : cases) {
    EXPECT_NEAR(p[c.point].x, c.x, 1e-13) << c.point;
    EXPECT_NEAR(p[c.point].y, c.y, 1e-13) << c.point;
  }
  SwitchStates circleOnly{};
  circleOnly[21] = 1;
  const std::string block = Block(p, circleOnly, 100, 50, 180);
  EXPECT_TRUE(block.ends_with(" 0 0 .5 180\r\n")) << block;
}

// Every copy is computed from the first: copy 1 is the placed figure itself,
// and copy k is not the sum of k - 1 single steps (0.1 added ten times is not 1).
TEST(PatternFigure, CopyKIsTheFirstCopyMovedByKMinusOneSteps) {
  const PointTable p = Place(100, 50, 2, 10, 20, 33);
  const Point step{0.1, -0.7};
  PointTable copy = CopyFigure(p, 1, step);
  for (std::size_t i = 1; i <= 9; ++i) ExpectPoint(copy[i], p[i].x, p[i].y, "k=1");

  for (std::int64_t k : {2, 11, 1000001}) {
    copy = CopyFigure(p, k, step);
    const double n = static_cast<double>(k - 1);
    for (std::size_t i = 1; i <= 9; ++i) {
      SCOPED_TRACE(k);
      ExpectPoint(copy[i], p[i].x + step.x * n, p[i].y + step.y * n, "copy k");
    }
  }
  // Grid point 1 on the origin: ten steps of 0.1 summed give 0.9999999999999999.
  EXPECT_EQ(CopyFigure(Place(100, 50, 1, 0, 0, 0), 11, step)[1].x, 1);
}

// A run's worth of copies, each block built both ways: by the reference
// writer from the doubles, and from the plan and the texts cached over the
// copies before.
void ExpectSameBlocks(const PointTable& frame, Point step, const std::vector<std::int64_t>& copies,
                      const SwitchStates& switches, double w, double h, double angle) {
  const CopyPlan plan = PlanCopyBlock(switches, w, h, angle);
  NumberTextCache texts;
  for (std::int64_t k : copies) {
    const PointTable copy = CopyFigure(frame, k, step);
    std::string fast;
    AppendCopyBlock(fast, copy, plan, texts);
    ASSERT_EQ(fast, reference::CopyBlock(copy, switches, w, h, angle)) << "copy " << k;
    ASSERT_LE(fast.size(), LongestCopyBlock(plan, kWidestNumber)) << "copy " << k;
  }
}

// Copy numbers: a run's first copies, then some far along it, where the
// offsets are large and the texts long.
std::vector<std::int64_t> CopyNumbers() {
  std::vector<std::int64_t> k;
  for (std::int64_t i = 1; i <= 30; ++i) k.push_back(i);
  for (std::int64_t start : {std::int64_t{1} << 20, std::int64_t{1} << 40,
                             (std::int64_t{1} << 53) - 4}) {
    for (std::int64_t i = 0; i < 4; ++i) k.push_back(start + i);
  }
  return k;
}

// Random drawings: any switch set (with values other than 1 that must count
// as off), every base point choice, exact and arbitrary directions, sizes
// from tiny to huge, and base points near the ends of the plain number form.
TEST(PatternFigure, BlockFromTextsFormattedOnceMatchesTheReference) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<int> anyChoice(1, 6);
  std::uniform_real_distribution<double> unit(0, 1);
  auto pick = [&](std::initializer_list<double> list) {
    std::uniform_int_distribution<std::size_t> i(0, list.size() - 1);
    return *(list.begin() + static_cast<std::ptrdiff_t>(i(random)));
  };
  for (int drawing = 0; drawing < 400; ++drawing) {
    SwitchStates switches{};
    for (std::size_t s = 1; s <= 21; ++s) switches[s] = static_cast<std::int16_t>(coin(random));
    if (drawing % 7 == 0) switches[static_cast<std::size_t>(anyChoice(random))] = 2;
    if (drawing % 11 == 0) switches[21] = -1;
    const int choice = anyChoice(random);
    const double angle = pick({0, 90, 180, 270, 360 * unit(random), 360 * unit(random)});
    const double w = pick({100, 0.1, 1.0 / 3, 1e-4, 1e14, 1000 * unit(random) + 1e-3});
    const double h = pick({w, 50, 1e-5, 2 * w, 1000 * unit(random) + 1e-3});
    const double x1 = pick({0, -0.0, 12.5, 1e15 - 100, -9.99999e14, 1e-4, 2e6 * unit(random) - 1e6});
    const double y1 = pick({0, -0.0, -40, 1e-4, 9.9999e-5, 2e6 * unit(random) - 1e6});
    const Point step = pick({0, 1}) != 0 ? test::Turned(angle, w) : Point{angle < 180 ? -w : w, -0.0};
    SCOPED_TRACE(::testing::Message() << "drawing " << drawing << ": " << w << " x " << h
                                      << ", choice " << choice << " on (" << x1 << ", " << y1
                                      << ") at " << angle);
    const PointTable p = Place(w, h, choice, x1, y1, angle);
    ExpectSameBlocks(p, step, CopyNumbers(), switches, w, h, angle);
  }
}

// Grid points chosen by hand: values with different bits and the same text
// (0 and -0), values on both sides of the ends of the plain form (1E+15 and
// 1E-04) and of a rounding carry, residues, and a row that repeats.
TEST(PatternFigure, BlockFromTextsFormattedOnceAtTheEdgesOfTheNumberForms) {
  const double below1e15 = std::nextafter(1e15, 0.0);
  const double below1e4 = std::nextafter(1e-4, 0.0);
  const PointTable tables[] = {
      {{{}, {0, -0.0}, {-0.0, 0}, {-0.0, -0.0}, {0, 0}, {-0.0, 1e-300}, {0, -0.0}, {1e15, below1e15},
        {below1e15, 1e15}, {-1e15, -below1e15}}},
      {{{}, {1e-4, below1e4}, {below1e4, 1e-4}, {-1e-4, -below1e4}, {1e-5, 99999.99999999999},
        {999999999999999.4, 999999999999999.6}, {3.0616169978683831e-15, -1.2246467991473532e-14},
        {0.5, -0.5}, {60.000000000000007, 60}, {std::numeric_limits<double>::max(),
                                                std::numeric_limits<double>::denorm_min()}}},
  };
  SwitchStates all{};
  for (std::size_t s = 1; s <= 21; ++s) all[s] = 1;
  for (const PointTable& frame : tables) {
    for (double h : {50.0, 100.0, 200.0}) {
      SCOPED_TRACE(h);
      // Steps of -0, 0 and an exact whole number: the copies reuse the
      // texts of the copy before or of its own other points.
      ExpectSameBlocks(frame, {-0.0, 0}, {1, 2, 3}, all, 100, h, 37);
      ExpectSameBlocks(frame, {1, -0.0}, {1, 2, 3}, all, 100, h, 270);
    }
  }
}

}  // namespace
}  // namespace vyrel
