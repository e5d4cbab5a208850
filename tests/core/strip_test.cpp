#include "figure/strip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vyrel {
namespace {

// The directions the strips run in: along +x, an odd angle, straight up
// (where the cosine is a residue), back along -x and one in the third
// quadrant.
constexpr double kAngles[] = {0, 16.7, 90, 180, 250};

// The point at `s` along the strip's line and `n` to its left.
Point At(const Strip& strip, double s, double n) {
  const Point u = strip.along;
  return {strip.origin.x + (u.x * s - u.y * n), strip.origin.y + (u.y * s + u.x * n)};
}

// The distance of p to the left of the line through the segment.
double Across(PlacedSegment line, Point p) {
  const double dx = line.to.x - line.from.x;
  const double dy = line.to.y - line.from.y;
  return (dx * (p.y - line.from.y) - dy * (p.x - line.from.x)) / std::hypot(dx, dy);
}

std::string Describe(double angle, const char* what) {
  return std::string(what) + " at " + std::to_string(angle) + " degrees";
}

// A strip 100 long from a base point off the origin, as a leg of a run has it.
Strip Leg(double angle) { return StripAlong({12.5, -40}, angle, 0, 100, 200); }

constexpr double kScale = 200;             // the size of the numbers in these strips
constexpr double kOnLine = 1e-9 * kScale;  // a point this near an end line lies on it

// Segments given in the strip's own terms (along, across) at each angle:
// inside, reaching or lying on an end line, crossing one or both (either way
// round), and missing or touching from outside.
TEST(ClipSegment, KeepsCutsOrDropsAtEachEndLine) {
  enum Outcome { Whole, Cut, Nothing };
  const struct {
    const char* what;
    double s1, n1, s2, n2;
    Outcome outcome;
    double cutS1, cutS2;  // the piece's ends along, when cut
  } cases[] = {
      {"inside", 10, 5, 90, -5, Whole, 0, 0},
      {"reaching the far end line", 50, 5, 100, 5, Whole, 0, 0},
      {"reaching the near end line", 0, -3, 60, 8, Whole, 0, 0},
      {"lying on the far end line", 100, -20, 100, 20, Whole, 0, 0},
      {"lying on the near end line", 0, 20, 0, -20, Whole, 0, 0},
      {"spanning the strip exactly", 0, 1, 100, 1, Whole, 0, 0},
      {"a rounding's width past the far end line", 50, 0, 100 + 1e-13, 0, Whole, 0, 0},
      {"crossing the far end line", 80, 0, 130, 10, Cut, 80, 100},
      {"crossing it the other way", 130, 10, 80, 0, Cut, 100, 80},
      {"a hundredth past the far end line", 50, 0, 100.01, 0, Cut, 50, 100},
      {"crossing the near end line", -30, 4, 20, -4, Cut, 0, 20},
      {"crossing it the other way", 20, -4, -30, 4, Cut, 20, 0},
      {"crossing both end lines", -10, 1, 110, 7, Cut, 0, 100},
      {"crossing both the other way", 120, -3, -20, 3, Cut, 100, 0},
      {"steep across the far end line", 99, -50, 101, 50, Cut, 99, 100},
      {"beyond the far end line", 101, 0, 150, 9, Nothing, 0, 0},
      {"touching the far end line from outside", 100, 0, 140, 3, Nothing, 0, 0},
      {"touching the near end line from outside", -40, 2, 0, 2, Nothing, 0, 0},
      {"before the near end line", -50, 0, -1, 30, Nothing, 0, 0},
      {"square to the line beyond it", 120, -5, 120, 5, Nothing, 0, 0},
  };
  for (double angle : kAngles) {
    const Strip strip = Leg(angle);
    for (const auto& c : cases) {
      SCOPED_TRACE(Describe(angle, c.what));
      const PlacedSegment segment{At(strip, c.s1, c.n1), At(strip, c.s2, c.n2)};
      const auto piece = ClipSegment(strip, segment);
      if (c.outcome == Nothing) {
        EXPECT_FALSE(piece.has_value());
        continue;
      }
      ASSERT_TRUE(piece.has_value());
      if (c.outcome == Whole) {
        // Unchanged to the bit, so that an uncut record reads as before.
        EXPECT_EQ(piece->from.x, segment.from.x);
        EXPECT_EQ(piece->from.y, segment.from.y);
        EXPECT_EQ(piece->to.x, segment.to.x);
        EXPECT_EQ(piece->to.y, segment.to.y);
        continue;
      }
      EXPECT_NEAR(Along(strip, piece->from), c.cutS1, kOnLine);
      EXPECT_NEAR(Along(strip, piece->to), c.cutS2, kOnLine);
      // The piece is part of the segment, not some other line.
      EXPECT_NEAR(Across(segment, piece->from), 0, kOnLine);
      EXPECT_NEAR(Across(segment, piece->to), 0, kOnLine);
    }
  }
}

// A wall of 2,150 laid with tiles 300 wide: the eighth copy is cut at the end
// line. Laid to 2,100, which the tiles fill exactly, the seventh copy ends on
// the end line with the placement's residues and stays whole, and of an
// eighth only its left side, lying on the end line, remains.
TEST(ClipSegment, CopiesOfAPlacedFigureAtTheEnd) {
  const double w = 300;
  const double h = 200;
  const Point base{1000, 2000};
  for (double angle : {0.0, 16.7, 90.0, 180.0}) {
    SCOPED_TRACE(angle);
    const double t = (angle * (4 * std::atan(1.0))) / 180;
    const Point step{std::cos(t) * w, std::sin(t) * w};
    const PointTable placed = PlaceFigure(BuildFramePoints(w, h, 2), 2, base.x, base.y, angle);
    const auto pieces = [&](double length, std::int64_t k) {
      const Strip strip = StripAlong(base, angle, 0, length, length + w + h);
      const PointTable p = CopyFigure(placed, k, step);
      std::vector<std::optional<PlacedSegment>> out(21);
      for (std::size_t s = 1; s <= 20; ++s) {
        const Segment seg = SegmentTable[s];
        out[s] = ClipSegment(
            strip, {p[static_cast<std::size_t>(seg.from)], p[static_cast<std::size_t>(seg.to)]});
      }
      return std::make_pair(strip, out);
    };

    // Copy 8 spans 2,100 to 2,400: its left side stays, whatever starts at
    // the centre line or the right side goes, the rest ends on the end line.
    const auto [cutStrip, cut] = pieces(2150, 8);
    for (std::size_t s = 1; s <= 20; ++s) {
      SCOPED_TRACE(s);
      const Segment seg = SegmentTable[s];
      const bool startsLeft = seg.from <= 3;
      if (s == 2) {
        EXPECT_TRUE(cut[s].has_value());
      } else if (!startsLeft) {
        EXPECT_FALSE(cut[s].has_value());
      } else {
        ASSERT_TRUE(cut[s].has_value());
        EXPECT_NEAR(Along(cutStrip, cut[s]->from), 2100, 1e-9 * 2150);
        EXPECT_NEAR(Along(cutStrip, cut[s]->to), 2150, 1e-9 * 2150);
      }
    }

    const auto last = pieces(2100, 7).second;
    for (std::size_t s = 1; s <= 20; ++s) EXPECT_TRUE(last[s].has_value()) << s;
    const auto beyond = pieces(2100, 8).second;
    for (std::size_t s = 1; s <= 20; ++s) EXPECT_EQ(beyond[s].has_value(), s == 2) << s;
  }
}

}  // namespace
}  // namespace vyrel
