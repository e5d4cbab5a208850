#include "figure/strip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/directions.h"
#include "text/number.h"

namespace vyrel {
namespace {

// The directions the strips run in: along +x, an odd angle, straight up
// (where the cosine is a residue), back along -x and one in the third
// quadrant.
constexpr double kAngles[] = {0, 16.7, 90, 180, 250};

// The point at `s` along the strip's line and `n` to its left.
Point At(const Region& strip, double s, double n) {
  const Point u = strip.planes[0].along;
  const Point o = strip.planes[0].origin;
  return {o.x + (u.x * s - u.y * n), o.y + (u.y * s + u.x * n)};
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
Region Leg(double angle) { return StripAlong({12.5, -40}, angle, 0, 100, 200); }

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
    const Region strip = Leg(angle);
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
      EXPECT_NEAR(Along(strip.planes[0], piece->from), c.cutS1, kOnLine);
      EXPECT_NEAR(Along(strip.planes[0], piece->to), c.cutS2, kOnLine);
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
    const Point step = test::Turned(angle, w);
    const PointTable placed = PlaceFigure(BuildFramePoints(w, h, 2), 2, base.x, base.y, angle);
    const auto pieces = [&](double length, std::int64_t k) {
      const Region strip = StripAlong(base, angle, 0, length, length + w + h);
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
        EXPECT_NEAR(Along(cutStrip.planes[0], cut[s]->from), 2100, 1e-9 * 2150);
        EXPECT_NEAR(Along(cutStrip.planes[0], cut[s]->to), 2150, 1e-9 * 2150);
      }
    }

    const auto last = pieces(2100, 7).second;
    for (std::size_t s = 1; s <= 20; ++s) EXPECT_TRUE(last[s].has_value()) << s;
    const auto beyond = pieces(2100, 8).second;
    for (std::size_t s = 1; s <= 20; ++s) EXPECT_EQ(beyond[s].has_value(), s == 2) << s;
  }
}

// Hand-worked cases along +x, in a strip from 0 to 100 or from 0 to 10: where
// an end line cuts a circle or an ellipse, and the angles, from the tilt, of
// the arcs inside.
TEST(ClipRound, WorkedCasesAlongPlusX) {
  using Kind = RoundPart::Kind;
  const struct {
    const char* what;
    double to, cx, radius, flatness, tilt;
    Kind kind;
    std::vector<ArcAngles> arcs;
  } cases[] = {
      {"circle inside", 100, 50, 10, 1, 0, Kind::Whole, {}},
      {"circle touching the far line inside", 100, 90, 10, 1, 0, Kind::Whole, {}},
      {"circle touching the near line inside", 100, 10, 10, 1, 0, Kind::Whole, {}},
      {"circle touching the far line outside", 100, 110, 10, 1, 0, Kind::Nothing, {}},
      {"circle touching the near line outside", 100, -10, 10, 1, 0, Kind::Nothing, {}},
      {"circle beyond", 100, 150, 10, 1, 0, Kind::Nothing, {}},
      {"circle centred on the far line", 100, 100, 10, 1, 0, Kind::Arcs, {{90, 270}}},
      {"circle centred on the near line", 100, 0, 10, 1, 0, Kind::Arcs, {{270, 90}}},
      {"circle crossing the far line", 100, 95, 10, 1, 0, Kind::Arcs, {{60, 300}}},
      {"circle across both lines", 10, 5, 10, 1, 0, Kind::Arcs, {{60, 120}, {240, 300}}},
      {"ellipse centred on the far line", 100, 100, 20, .5, 0, Kind::Arcs, {{90, 270}}},
      {"ellipse crossing the far line", 100, 90, 20, .5, 0, Kind::Arcs, {{60, 300}}},
      {"upright ellipse inside", 100, 90, 20, .5, 90, Kind::Whole, {}},
      {"upright ellipse centred on the far line", 100, 100, 20, .5, 90, Kind::Arcs, {{0, 180}}},
      {"upright ellipse crossing the far line", 100, 95, 20, .5, 90, Kind::Arcs, {{330, 210}}},
      {"reversed ellipse centred on the far line", 100, 100, 20, .5, 180, Kind::Arcs, {{270, 90}}},
      {"reversed ellipse across both", 10, 5, 10, .5, 180, Kind::Arcs, {{240, 300}, {60, 120}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Region strip = StripAlong({0, 0}, 0, 0, c.to, 200);
    const RoundPart part = ClipRound(strip, {c.cx, 0}, c.radius, c.flatness, c.tilt);
    EXPECT_EQ(part.kind, c.kind);
    ASSERT_EQ(part.arcCount, c.arcs.size());
    for (std::size_t i = 0; i < part.arcCount; ++i) {
      EXPECT_NEAR(part.arcs[i].start, c.arcs[i].start, 1e-12) << i;
      EXPECT_NEAR(part.arcs[i].end, c.arcs[i].end, 1e-12) << i;
    }
  }
}

// True when the angle (degrees) lies on the arc, which runs counter-clockwise
// from its start to its end.
bool OnArc(ArcAngles arc, double angle) {
  const auto from = [&](double a) {
    return std::fmod(std::fmod(a - arc.start, 360.0) + 360, 360.0);
  };
  return from(angle) <= from(arc.end);
}

// A circle and an ellipse at offsets from inside to beyond both end lines,
// the ellipse tilted 0, 16.7, 90 and 180 degrees, along every strip
// direction, in a strip wider than the rounds and in one they reach across.
// Held against the round itself, walked point by point: whole means every
// point inside, nothing none, and the arcs hold exactly the points inside.
// Each arc's ends, computed from its angles as written in the record, lie on
// the end lines.
TEST(ClipRound, ArcsHoldThePointsInsideAndEndOnTheEndLines) {
  const struct {
    double radius, flatness, tilt;
  } rounds[] = {{20, 1, 0}, {30, .4, 0}, {30, .4, 16.7}, {30, .4, 90}, {30, .4, 180}};
  const struct {
    double length;
    std::vector<double> offsets;
  } strips[] = {
      {100, {-35, -10, 0, 5, 12, 50, 88, 100, 104, 115, 140}},
      {20, {-45, -12, 0, 3, 10, 20, 26, 60}},
  };
  constexpr int kSteps = 720;
  for (double angle : kAngles) {
    for (const auto& st : strips) {
      const double length = st.length;
      const Region strip = StripAlong({-30, 55}, angle, 0, length, 200);
      for (const auto& r : rounds) {
        for (double s : st.offsets) {
          SCOPED_TRACE(Describe(angle, "strip") + " " + std::to_string(length) +
                       " long, round tilted " + std::to_string(r.tilt) + ", flatness " +
                       std::to_string(r.flatness) + ", centre at " + std::to_string(s));
          const Point centre = At(strip, s, 7);
          const RoundPart part = ClipRound(strip, centre, r.radius, r.flatness, r.tilt);
          // Formatted as the record writes them, read back as jww reads them.
          std::vector<ArcAngles> arcs;
          for (std::size_t i = 0; i < part.arcCount; ++i) {
            const ArcAngles a = part.arcs[i];
            arcs.push_back(
                {TextToNumber(FormatNumber(a.start)), TextToNumber(FormatNumber(a.end))});
            EXPECT_GE(a.start, 0);
            EXPECT_LT(a.start, 360);
            EXPECT_GE(a.end, 0);
            EXPECT_LT(a.end, 360);
          }
          EXPECT_EQ(part.kind == RoundPart::Kind::Arcs, !arcs.empty());
          for (const ArcAngles& a : arcs) {
            for (double end : {a.start, a.end}) {
              const double along =
                  Along(strip.planes[0], PointOnRound(centre, r.radius, r.flatness, r.tilt, end));
              EXPECT_TRUE(std::fabs(along) <= kOnLine || std::fabs(along - length) <= kOnLine)
                  << along;
            }
          }
          for (int k = 0; k < kSteps; ++k) {
            const double a = (360.0 * k) / kSteps;
            const double along =
                Along(strip.planes[0], PointOnRound(centre, r.radius, r.flatness, r.tilt, a));
            const bool inside = along > 1e-6 && along < length - 1e-6;
            const bool outside = along < -1e-6 || along > length + 1e-6;
            if (!inside && !outside) continue;  // on an end line: either will do
            bool drawn = part.kind == RoundPart::Kind::Whole;
            for (const ArcAngles& arc : arcs) drawn = drawn || OnArc(arc, a);
            EXPECT_EQ(drawn, inside) << "at " << a << " degrees, " << along << " along";
          }
        }
      }
    }
  }
}

// The reading of an arc's angles that the arcs are written for: the
// eccentric angle from the tilt, counter-clockwise.
TEST(PointOnRound, EccentricAngleFromTheTilt) {
  const double sin30 = std::sin(test::Radians(30));
  const double cos30 = std::cos(test::Radians(30));
  const struct {
    double tilt, angle, x, y;
  } cases[] = {
      {0, 0, 11, 2},
      {0, 90, 1, 7},
      {0, 180, -9, 2},
      {0, 270, 1, -3},
      {90, 0, 1, 12},
      {90, 90, -4, 2},
      {180, 90, 1, -3},
      {30, 0, 1 + 10 * cos30, 2 + 10 * sin30},
      {30, 90, 1 - 5 * sin30, 2 + 5 * cos30},
  };
  for (const auto& c : cases) {
    const Point p = PointOnRound({1, 2}, 10, .5, c.tilt, c.angle);
    EXPECT_NEAR(p.x, c.x, 1e-12) << c.tilt << " " << c.angle;
    EXPECT_NEAR(p.y, c.y, 1e-12) << c.tilt << " " << c.angle;
  }
}

// The default pattern, 100 x 50 from the middle of its left side at the
// origin along +x, cut at 50: what lies beyond goes, the centre line across
// lies on the end line and stays, the ellipse becomes its left half.
TEST(AppendCutCopyBlock, WorkedExampleCutAtHalfItsWidth) {
  SwitchStates switches{};
  for (int slot : {1, 2, 3, 4, 5, 6, 15, 16, 21}) switches[static_cast<std::size_t>(slot)] = 1;
  const PointTable p = PlaceFigure(BuildFramePoints(100, 50, 2), 2, 0, 0, 0);
  const CopyPlan plan = PlanCopyBlock(switches, 100, 50, 0);
  NumberTextCache texts;
  std::string block;
  AppendCutCopyBlock(block, p, plan, StripAlong({0, 0}, 0, 0, 50, 200), texts);
  EXPECT_EQ(block,
            "0 25 50 25\r\n"      // the top side, cut
            "0 25 0 -25\r\n"      // the left side, whole
            "0 -25 50 -25\r\n"    // the bottom side, cut; the right side is gone
            "0 -25 50 0\r\n"      // the diagonals, each to the middle of the end line
            "0 25 50 0\r\n"
            "0 0 50 0\r\n"        // the centre line along
            "50 25 50 -25\r\n"    // the centre line across, on the end line
            "ci 50 0 50 90 270 .5 0\r\n");

  // Reaching past both end lines a circle leaves two arcs.
  switches = {};
  switches[kCircleSlot] = 1;
  const PointTable q = PlaceFigure(BuildFramePoints(20, 20, 5), 5, 5, 0, 0);
  block.clear();
  AppendCutCopyBlock(block, q, PlanCopyBlock(switches, 20, 20, 0), StripAlong({0, 0}, 0, 0, 10, 200), texts);
  EXPECT_EQ(block, "ci 5 0 10 60 120\r\nci 5 0 10 240 300\r\n");
}

// A copy wholly inside the strip, or only reaching its end lines, keeps
// exactly the records it has uncut, for every pattern and direction: a cut
// run changes nothing of the copies between its ends.
TEST(AppendCutCopyBlock, ACopyInsideIsTheUncutCopy) {
  const struct {
    const char* what;
    double w, h;
    std::vector<int> slots;
  } patterns[] = {
      {"every segment and the ellipse", 300, 200, {}},
      {"a taller ellipse and the diagonals", 120, 300, {5, 6, 21}},
      {"a circle and the centre lines", 250, 250, {15, 16, 21}},
  };
  for (double angle : kAngles) {
    for (const auto& pattern : patterns) {
      for (int choice = 1; choice <= kBasePointChoices; ++choice) {
        SCOPED_TRACE(Describe(angle, pattern.what) + ", base point " + std::to_string(choice));
        SwitchStates switches{};
        for (std::size_t s = 1; s <= kCircleSlot; ++s) switches[s] = pattern.slots.empty() ? 1 : 0;
        for (int s : pattern.slots) switches[static_cast<std::size_t>(s)] = 1;
        const Point base{1234.5, -678.25};
        const PointTable placed =
            PlaceFigure(BuildFramePoints(pattern.w, pattern.h, choice), choice, base.x, base.y, angle);
        const CopyPlan plan = PlanCopyBlock(switches, pattern.w, pattern.h, angle);
        // The copy's left side lies at 0 or half a width behind the base point.
        const double left = choice <= 3 ? 0 : -pattern.w / 2;
        for (double to : {left + pattern.w, left + pattern.w + 40}) {
          NumberTextCache texts;
          std::string uncut, cut;
          AppendCopyBlock(uncut, placed, plan, texts);
          AppendCutCopyBlock(cut, placed, plan, StripAlong(base, angle, left, to, 2000), texts);
          EXPECT_EQ(cut, uncut) << "strip to " << to;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vyrel
