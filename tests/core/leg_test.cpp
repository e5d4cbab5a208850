#include "figure/leg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/record_lines.h"
#include "tests/core/directions.h"
#include "text/number.h"

namespace vyrel {
namespace {

// The direction rows: vertical lines get exact angles and a step of W whatever
// step the count gave; the others take their signs from the quadrant.
TEST(ComputeDirection, AngleAndStepForEachRow) {
  const struct {
    const char* what;
    double dx, dy, sx, sy;
    double angle, tolerance;
    Point step;
  } cases[] = {
      {"up", 0, 5, 7, 7, 90, 0, {0, 10}},
      {"down", 0, -5, 7, 7, 270, 0, {0, -10}},
      {"left", -5, 0, 10, 0, 180, 0, {-10, 0}},
      {"right", 5, 0, 10, 0, 0, 0, {10, 0}},
      {"quadrant 2", -3, 4, 6, 8, 126.86989764584402, 1e-12, {-6, 8}},
      {"quadrant 1", 3, 4, 6, 8, 53.13010235415598, 1e-12, {6, 8}},
      {"quadrant 3", -3, -4, 6, 8, 233.13010235415598, 1e-12, {-6, -8}},
      {"quadrant 4", 3, -4, 6, 8, 306.86989764584405, 1e-12, {6, -8}},
  };
  for (const auto& c : cases) {
    const Direction d = ComputeDirection(c.dx, c.dy, c.sx, c.sy, 10);
    EXPECT_NEAR(d.angle, c.angle, c.tolerance) << c.what;
    EXPECT_EQ(d.step.x, c.step.x) << c.what;
    EXPECT_EQ(d.step.y, c.step.y) << c.what;
  }
}


// ---------------------------------------------------------------------------
// The ends and the joint, against a model of the tiles in the line's own
// terms: along (s, from the base point towards the direction point) and
// across (n, to the left).

struct Local {
  double s;
  double n;
};

struct LocalSegment {
  Local from;
  Local to;
};

// A leg's line: its start, its unit direction and its length.
struct Line {
  Point from;
  Point u;
  double length;

  Local ToLocal(Point p) const {
    const double x = p.x - from.x;
    const double y = p.y - from.y;
    return {x * u.x + y * u.y, y * u.x - x * u.y};
  }
};

// What a leg wrote, read back from its records.
struct Written {
  std::vector<LocalSegment> segments;
  std::vector<Point> roundPoints;  // points along every circle, ellipse and arc written
  std::vector<Local> arcEnds;      // the two ends of every arc
  std::size_t records = 0;
};

Point PointOf(host::Pt p) { return {p.x, p.y}; }

// Read as the host reads the records (host/record_lines.h), a round's
// points where the host draws them.
Written ReadBack(const std::string& block, const Line& line) {
  const host::RecordFile file = host::ReadRecordFile(block);
  EXPECT_EQ(file.error, "");
  const host::Drawing& d = file.drawing;
  Written w;
  w.records = file.records.size();
  for (const host::Segment& g : d.segments) {
    w.segments.push_back({line.ToLocal(PointOf(g.from)), line.ToLocal(PointOf(g.to))});
  }
  // Circles and ellipses as arcs round the whole of them.
  std::vector<host::Arc> rounds(d.arcs.begin(), d.arcs.end());
  for (const host::Circle& c : d.circles) rounds.push_back({c.centre, c.radius, 0, 360, 1, 0, c.attributes});
  for (const host::Ellipse& e : d.ellipses) rounds.push_back({e.centre, e.radius, 0, 360, e.flatness, e.tilt, e.attributes});
  for (std::size_t r = 0; r < rounds.size(); ++r) {
    const host::Arc& arc = rounds[r];
    if (r < d.arcs.size()) {
      w.arcEnds.push_back(line.ToLocal(PointOf(host::ArcPoint(arc, arc.start))));
      w.arcEnds.push_back(line.ToLocal(PointOf(host::ArcPoint(arc, arc.end))));
    }
    for (int i = 0; i <= 90; ++i) {
      w.roundPoints.push_back(PointOf(host::ArcPoint(arc, arc.start + host::ArcSweep(arc) * i / 90)));
    }
  }
  return w;
}

// The tile model: the copy whose left side lies at `left` along, its grid
// points from the frame of the base point, its segments clipped to [0, L]
// in the line's terms.
void AddModelCopy(std::vector<LocalSegment>& out, const SwitchStates& switches, const PointTable& frame,
                  double left, double length) {
  const auto local = [&](int i) {
    return Local{left + (frame[static_cast<std::size_t>(i)].x - frame[1].x), frame[static_cast<std::size_t>(i)].y};
  };
  constexpr double kTouch = 1e-9;
  for (std::size_t slot = 1; slot <= kSegmentSlots; ++slot) {
    if (switches[slot] != 1) continue;
    LocalSegment g{local(SegmentTable[slot].from), local(SegmentTable[slot].to)};
    const double lo = std::min(g.from.s, g.to.s);
    const double hi = std::max(g.from.s, g.to.s);
    // Outside, or touching an end line from outside; one lying on it is inside.
    if ((hi < kTouch && lo < -kTouch) || (lo > length - kTouch && hi > length + kTouch)) continue;
    const auto at = [&](double s) {
      const double t = (s - g.from.s) / (g.to.s - g.from.s);
      return Local{s, g.from.n + (g.to.n - g.from.n) * t};
    };
    LocalSegment piece = g;
    if (g.from.s < -kTouch) piece.from = at(0);
    if (g.from.s > length + kTouch) piece.from = at(length);
    if (g.to.s < -kTouch) piece.to = at(0);
    if (g.to.s > length + kTouch) piece.to = at(length);
    out.push_back(piece);
  }
}

bool Near(LocalSegment a, LocalSegment b, double tolerance) {
  return std::fabs(a.from.s - b.from.s) <= tolerance && std::fabs(a.from.n - b.from.n) <= tolerance &&
         std::fabs(a.to.s - b.to.s) <= tolerance && std::fabs(a.to.n - b.to.n) <= tolerance;
}

// Every expected segment written once, and nothing else.
void ExpectSameSegments(std::vector<LocalSegment> expected, const std::vector<LocalSegment>& written,
                        double tolerance) {
  EXPECT_EQ(written.size(), expected.size());
  for (const LocalSegment& g : written) {
    const auto match = std::find_if(expected.begin(), expected.end(),
                                    [&](const LocalSegment& e) { return Near(e, g, tolerance); });
    if (match == expected.end()) {
      ADD_FAILURE() << "a segment the tiles do not have: (" << g.from.s << ", " << g.from.n << ") to ("
                    << g.to.s << ", " << g.to.n << ")";
      continue;
    }
    expected.erase(match);
  }
}

struct Pattern {
  const char* what;
  std::initializer_list<int> slots;
  double w, h;
};

const Pattern kPatterns[] = {
    {"sides, diagonals and centre lines", {1, 2, 3, 4, 5, 6, 15, 16}, 300, 200},
    {"an ellipse in its sides", {1, 2, 3, 4, 21}, 300, 200},
    {"a circle in a diamond", {1, 3, 17, 18, 19, 20, 21}, 300, 300},
};

// The copies a leg writes, each block apart, read back in the line's terms.
std::vector<std::string> Blocks(const Leg& leg) {
  std::vector<std::string> blocks;
  NumberTextCache texts;
  for (std::int64_t k = 1; k <= leg.copyCount; ++k) {
    std::string block;
    AppendLegCopy(block, leg, k, texts);
    blocks.push_back(block);
  }
  return blocks;
}

// 切断 and 振分 over patterns, base points, directions, joints and lengths (the
// tiles fitting exactly, a small and a large remainder, the wall of 2,150):
// the records are the tile model's, every record lies between the end lines,
// every arc ends on one, the end pieces are as the mode lays them, and the
// counts the run plans with are those written.
TEST(LayOutLeg, CutEndsMatchTheTilesBetweenTheEndLines) {
  const Point base{1234.5, -678.25};
  for (const Pattern& pattern : kPatterns) {
    SwitchStates switches{};
    for (int slot : pattern.slots) switches[static_cast<std::size_t>(slot)] = 1;
    for (double joint : {0.0, 3.0}) {
      const double pitch = pattern.w + joint;
      const double exact = 7 * pattern.w + 6 * joint;
      for (double length : {exact, exact + 20, exact + 250, 2150.0}) {
        for (double angle : {0.0, 16.7, 90.0, 180.0}) {
          for (int choice = 1; choice <= kBasePointChoices; ++choice) {
            for (Ends ends : {Ends::Cut, Ends::Centred}) {
              const Point to = test::Towards(base, angle, length);
              const test::Heading heading = test::HeadingOf(base, to);
              const double l = heading.length;
              const Line line{base, heading.u, l};
              SCOPED_TRACE(std::string(pattern.what) + (ends == Ends::Cut ? ", cut" : ", centred") +
                           ", joint " + std::to_string(joint) + ", length " + std::to_string(length) +
                           ", angle " + std::to_string(angle) + ", base point " + std::to_string(choice));
              LegOptions options{pattern.w, pattern.h, 1, switches, choice, ends, joint};
              const std::optional<Leg> leg = LayOutLeg(options, base, to);
              ASSERT_TRUE(leg.has_value());
              const double tolerance = 1e-9 * (std::fabs(base.x) + std::fabs(base.y) + l);

              // The model's tiles: from the base point, or centred with equal
              // ends: as many whole tiles as fit, or, when that leaves more
              // than two joints, one fewer and a piece at each end.
              const PointTable frame = BuildFramePoints(pattern.w, pattern.h, choice);
              std::vector<double> lefts;
              if (ends == Ends::Cut) {
                for (double left = frame[1].x; left < l - 1e-6; left += pitch) lefts.push_back(left);
              } else {
                double whole = std::floor((l + joint) / pitch + 1e-9);
                double rest = l - (whole * pattern.w + (whole - 1) * joint);
                const bool pieces = rest > 2 * joint + 1e-9;
                if (pieces) {
                  whole -= 1;
                  rest += pitch;
                }
                for (double m = pieces ? -1 : 0; m < (pieces ? whole + 1 : whole); ++m) {
                  lefts.push_back(rest / 2 + m * pitch);
                }
              }
              std::vector<LocalSegment> model;
              for (double left : lefts) AddModelCopy(model, switches, frame, left, l);

              std::string all;
              std::size_t longest = 0;
              for (const std::string& block : Blocks(*leg)) {
                all += block;
                longest = std::max(longest, block.size());
              }
              const Written written = ReadBack(all, line);
              ASSERT_EQ(leg->copyCount, static_cast<std::int64_t>(lefts.size()));
              ExpectSameSegments(model, written.segments, tolerance);
              EXPECT_EQ(LegRecordCount(*leg), static_cast<double>(written.records));
              EXPECT_LE(longest, LongestLegCopy(*leg, kWidestNumber));

              for (const Point& p : written.roundPoints) {
                const double s = line.ToLocal(p).s;
                EXPECT_TRUE(s >= -tolerance && s <= l + tolerance) << "a round reaches out to " << s;
              }
              for (const Local& e : written.arcEnds) {
                EXPECT_TRUE(std::fabs(e.s) <= tolerance || std::fabs(e.s - l) <= tolerance)
                    << "an arc ends off the end lines, at " << e.s;
              }

              // Neighbouring copies a pitch apart; the first and the last
              // copy end where the mode says.
              const PointTable first = CopyFigure(leg->placed, 1, leg->step);
              const PointTable last = CopyFigure(leg->placed, leg->copyCount, leg->step);
              if (leg->copyCount > 1) {
                const PointTable second = CopyFigure(leg->placed, 2, leg->step);
                EXPECT_NEAR(line.ToLocal(second[1]).s - line.ToLocal(first[1]).s, pitch, tolerance);
              }
              const double lastEnd = line.ToLocal(last[7]).s;
              if (ends == Ends::Cut) {
                EXPECT_NEAR(line.ToLocal(first[1]).s, frame[1].x, tolerance);
                // The last copy reaches the end line, unless the rest beyond
                // the last whole one is no more than a joint.
                if (lastEnd >= l - tolerance) {
                  double most = 0;
                  for (const LocalSegment& g : written.segments) most = std::max({most, g.from.s, g.to.s});
                  EXPECT_NEAR(most, l, tolerance);
                }
              } else {
                EXPECT_NEAR(line.ToLocal(first[1]).s, l - lastEnd, tolerance) << "the ends differ";
              }
            }
          }
        }
      }
    }
  }
}

// The joint in the plain run and with uniform along: copies W + joint apart;
// uniform along shrinks W so that the copies and their joints fill the line
// exactly, W' = (L - (n - 1) joint) / n; copy mode keeps its typed count.
TEST(LayOutLeg, TheJointIsTheGapBetweenCopies) {
  const struct {
    const char* what;
    int mode;  // 0 plain, kCopySlot or kAlongSlot
    double length, joint;
    std::int64_t copies;
    double width;  // W as laid
  } cases[] = {
      {"plain, the wall of 2,150", 0, 2150, 3, 8, 300},  // floor(2153 / 303 + 0.9)
      {"plain, the design's count without a joint", 0, 2150, 0, 8, 300},
      {"uniform along, the wall of 2,150", kAlongSlot, 2150, 3, 7, (2150 - 6 * 3) / 7.0},
      {"uniform along, a joint wider than the tile", kAlongSlot, 1000, 400, 2, 300},
      {"uniform along, too short for two copies and a joint", kAlongSlot, 350, 300, 1, 350},
      {"copy mode keeps its count", kCopySlot, 2150, 3, 3, 300},
  };
  for (const auto& c : cases) {
    for (double angle : {0.0, 16.7, 90.0, 180.0}) {
      SCOPED_TRACE(std::string(c.what) + ", angle " + std::to_string(angle));
      SwitchStates switches{};
      for (int slot : {1, 2, 3, 4}) switches[static_cast<std::size_t>(slot)] = 1;
      if (c.mode != 0) switches[static_cast<std::size_t>(c.mode)] = 1;
      const Point base{-40, 25};
      const Point to = test::Towards(base, angle, c.length);
      const test::Heading heading = test::HeadingOf(base, to);
      const double l = heading.length;
      const Line line{base, heading.u, l};
      const std::optional<Leg> leg = LayOutLeg({300, 200, 3, switches, 1, Ends::Plain, c.joint}, base, to);
      ASSERT_TRUE(leg.has_value());
      ASSERT_EQ(leg->copyCount, c.copies);
      const double tolerance = 1e-9 * (100 + l);
      for (std::int64_t k = 1; k <= leg->copyCount; ++k) {
        const PointTable copy = CopyFigure(leg->placed, k, leg->step);
        EXPECT_NEAR(line.ToLocal(copy[1]).s, static_cast<double>(k - 1) * (c.width + c.joint), tolerance);
        EXPECT_NEAR(line.ToLocal(copy[7]).s - line.ToLocal(copy[1]).s, c.width, tolerance);
      }
      if (c.mode == kAlongSlot) {
        const PointTable last = CopyFigure(leg->placed, leg->copyCount, leg->step);
        EXPECT_NEAR(line.ToLocal(last[7]).s, l, tolerance) << "the last copy ends on the direction point";
      }
    }
  }
}

}  // namespace
}  // namespace vyrel
