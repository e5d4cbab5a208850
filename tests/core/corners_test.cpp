// The corners of a path mitred (留め) or butted (突付け), held to a model of
// their own: each leg's lattice of copies laid from the rules of its ends
// choice, endless towards a corner, and cut by the corner's lines as the
// rules put them (the bisector; the far edges of the neighbouring band), the
// later leg's line exclusive; every segment clipped and every round sampled
// point by point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figure/corners.h"
#include "figure/leg.h"
#include "host/record_lines.h"
#include "run/drawing_run.h"
#include "run/exchange.h"
#include "run/user_texts.h"
#include "text/number.h"
#include "tests/core/directions.h"
#include "tests/core/leg_output.h"
#include "tests/core/line_cover.h"
#include "tests/core/recording_view.h"
#include "tests/core/working_dir.h"

namespace vyrel {
namespace {

constexpr double kMatch = 1e-6;    // a program's record and the model's alike
constexpr double kBeyond = 1e-9;   // nothing drawn lies farther past a cut line
constexpr double kOnLine = 1e-7;   // the model's tolerance of a point on a line

Point Plus(Point p, Point q) { return {p.x + q.x, p.y + q.y}; }
Point Minus(Point p, Point q) { return {p.x - q.x, p.y - q.y}; }
Point Times(double t, Point p) { return {t * p.x, t * p.y}; }
double Dot(Point p, Point q) { return p.x * q.x + p.y * q.y; }
double Cross(Point p, Point q) { return p.x * q.y - p.y * q.x; }
Point Normal(Point u) { return {-u.y, u.x}; }
Point UnitOf(Point p) { return Times(1 / std::hypot(p.x, p.y), p); }

// ---- The model -------------------------------------------------------------

// A line of a leg's cut: the kept side is where (p - point) . inward >= 0.
struct ModelLine {
  Point point;
  Point inward;
  bool inclusive = true;
};

double Depth(const std::vector<ModelLine>& lines, Point p) {
  double depth = INFINITY;
  for (const ModelLine& line : lines) depth = std::min(depth, Dot(Minus(p, line.point), line.inward));
  return depth;
}

struct Pattern {
  const char* what;
  double w, h;
  std::vector<int> slots;  // 21 the circle or ellipse
};

struct Setting {
  int base;  // 1, 2, 3: the top, middle, bottom row of the left side
  Ends ends;
  double joint;
  Corners corners;
};

// One leg of the model: where its copies lie and what cuts them.
struct ModelLeg {
  Point from, u, n;
  double length = 0;
  double first = 0;  // copy 1's left side, along from `from`
  double pitch = 0;
  double top = 0;  // the top side's distance across, along n
  double bandLow = 0, bandHigh = 0;  // the band of all its rows, across
  std::int64_t lowest = 1, highest = 1;  // the copies of the lattice
  std::vector<ModelLine> lines;
  std::optional<ModelLine> endCorner;  // its line at the corner it arrives at
};

struct ModelSegment {
  Point from, to;
};

// The model's clip of a segment to the lines: a line kept whole that only
// reaches a line from inside or lies on an inclusive one; nothing when it
// lies outside, only touches a line from outside, or lies on an exclusive one.
std::optional<ModelSegment> Clip(const std::vector<ModelLine>& lines, Point p, Point q) {
  double t0 = 0;
  double t1 = 1;
  for (const ModelLine& line : lines) {
    const double dp = Dot(Minus(p, line.point), line.inward);
    const double dq = Dot(Minus(q, line.point), line.inward);
    if (std::max(dp, dq) < kOnLine && std::min(dp, dq) < -kOnLine) return std::nullopt;
    if (std::max(dp, dq) <= kOnLine && !line.inclusive) return std::nullopt;
    if (dp >= -kOnLine && dq >= -kOnLine) continue;
    const double t = dp / (dp - dq);
    if (dp < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  const Point a = Plus(p, Times(t0, Minus(q, p)));
  const Point b = Plus(p, Times(t1, Minus(q, p)));
  if (!(t0 < t1) || std::hypot(b.x - a.x, b.y - a.y) < kOnLine) return std::nullopt;
  return ModelSegment{a, b};
}

// Copy 1's left side along a leg of the given length, from the rules of the
// ends choice: at the start point (the centre column half a copy before it);
// 振分: the whole copies centred, a joint and a piece of half a copy to a
// whole one at each end, unless the whole ones fit to within a joint.
double FirstLeftSide(const Pattern& pattern, const Setting& s, double length) {
  if (s.ends != Ends::Centred) return s.base >= 4 ? -pattern.w / 2 : 0;
  const double w = pattern.w;
  const double j = s.joint;
  const double whole = std::floor((length + j) / (w + j));
  if (whole < 1) return (length - w) / 2;
  const double rest = length - (whole * w + (whole - 1) * j);
  if (rest / 2 <= j) return rest / 2;
  const double fewer = whole - 1;
  return (length - (fewer * w + (fewer - 1) * j)) / 2 - (w + j);
}

// The band's top side across the line: the base point on the top row puts
// it on the line, the middle row half a height above, the bottom a height.
double TopAcross(const Pattern& pattern, int base) {
  const int row = (base - 1) % 3;
  return row * pattern.h / 2;
}

// The top side of row r (0 on) across the line: each row a height and the
// rows' joint on from the one before, towards the pattern's bottom side, or
// its top when the base point is on the bottom row.
double RowTop(const Pattern& pattern, int base, int r, double rowJoint) {
  const double away = r * (pattern.h + rowJoint);
  return TopAcross(pattern, base) + ((base - 1) % 3 == 2 ? away : -away);
}

// The model's legs, each with the band of `rows` rows; the rows themselves
// are the leg at RowTop.
std::vector<ModelLeg> Model(const Pattern& pattern, const Setting& s, const std::vector<Point>& points, int rows = 1,
                            double rowJoint = 0) {
  std::vector<ModelLeg> legs;
  for (std::size_t i = 1; i < points.size(); ++i) {
    ModelLeg leg;
    leg.from = points[i - 1];
    const Point d = Minus(points[i], points[i - 1]);
    leg.length = std::hypot(d.x, d.y);
    leg.u = UnitOf(d);
    leg.n = Normal(leg.u);
    leg.first = FirstLeftSide(pattern, s, leg.length);
    leg.pitch = pattern.w + s.joint;
    leg.top = TopAcross(pattern, s.base);
    const double last = RowTop(pattern, s.base, rows - 1, rowJoint);
    leg.bandHigh = std::max(leg.top, last);
    leg.bandLow = std::min(leg.top, last) - pattern.h;
    legs.push_back(leg);
  }
  const bool closed = points.front().x == points.back().x && points.front().y == points.back().y;
  const std::size_t count = legs.size();
  const std::size_t corners = count - 1 + (closed ? 1 : 0);
  std::vector<bool> startCut(count, false), endCut(count, false);
  for (std::size_t c = 0; c < corners; ++c) {
    ModelLeg& earlier = legs[c];
    ModelLeg& later = legs[(c + 1) % count];
    const Point p = later.from;
    const Point a = earlier.u;
    const Point b = later.u;
    if (std::fabs(Cross(a, b)) < 1e-12) {
      // Going on straight: the line square to both.
      earlier.lines.push_back({p, Times(-1, a), true});
      earlier.endCorner = earlier.lines.back();
      later.lines.push_back({p, a, false});
    } else if (s.corners == Corners::Mitre) {
      // The line through the corner halving the angle between the way back
      // and the way on.
      const Point along = UnitOf(Minus(b, a));
      Point inward = Normal(along);
      if (Dot(Times(-1, a), inward) < 0) inward = Times(-1, inward);
      earlier.lines.push_back({p, inward, true});
      earlier.endCorner = earlier.lines.back();
      later.lines.push_back({p, Times(-1, inward), false});
    } else {
      // Each band's two edges: where they cross the other leg's line.
      const auto farthest = [&](Point edgeAlong, double high, double low, Point legAlong) {
        double best = -INFINITY;
        Point bestPoint{};
        for (const double across : {high, low}) {
          const Point on = Plus(p, Times(across, Normal(edgeAlong)));
          // p + s legAlong = on + t edgeAlong
          const double at = Cross(Minus(on, p), edgeAlong) / Cross(legAlong, edgeAlong);
          if (at > best) {
            best = at;
            bestPoint = on;
          }
        }
        return bestPoint;
      };
      const Point laterEdge = farthest(b, later.bandHigh, later.bandLow, a);
      Point inward = Normal(b);
      if (Dot(a, inward) > 0) inward = Times(-1, inward);  // back along a is kept
      earlier.lines.push_back({laterEdge, inward, true});
      earlier.endCorner = earlier.lines.back();
      const Point earlierEdge = farthest(a, earlier.bandHigh, earlier.bandLow, b);
      Point onward = Normal(a);
      if (Dot(b, onward) < 0) onward = Times(-1, onward);
      later.lines.push_back({earlierEdge, onward, false});
    }
    endCut[c] = true;
    startCut[(c + 1) % count] = true;
  }
  for (std::size_t i = 0; i < count; ++i) {
    ModelLeg& leg = legs[i];
    const double plainCount = std::floor((leg.length + s.joint) / leg.pitch + 0.9);
    const bool cutEnds = s.ends != Ends::Plain;
    if (!startCut[i] && cutEnds) leg.lines.push_back({leg.from, leg.u, true});
    if (!endCut[i] && cutEnds) leg.lines.push_back({Plus(leg.from, Times(leg.length, leg.u)), Times(-1, leg.u), true});
    const auto reach = static_cast<std::int64_t>(std::ceil(leg.length / leg.pitch)) + 20;
    leg.lowest = startCut[i] || cutEnds ? -20 : 1;
    leg.highest = endCut[i] || cutEnds ? reach : static_cast<std::int64_t>(plainCount);
  }
  return legs;
}

// Grid point g (1 to 9) of copy k.
Point GridPoint(const ModelLeg& leg, const Pattern& pattern, std::int64_t k, int g) {
  const int column = (g - 1) / 3;
  const int row = (g - 1) % 3;
  const double along = leg.first + static_cast<double>(k - 1) * leg.pitch + column * pattern.w / 2;
  const double across = leg.top - row * pattern.h / 2;
  return Plus(leg.from, Plus(Times(along, leg.u), Times(across, leg.n)));
}

// The area of copy k's rectangle inside the leg's lines (the rectangle
// clipped line by line as a polygon).
double AreaInside(const ModelLeg& leg, const Pattern& pattern, std::int64_t k) {
  std::vector<Point> polygon{GridPoint(leg, pattern, k, 1), GridPoint(leg, pattern, k, 3),
                             GridPoint(leg, pattern, k, 9), GridPoint(leg, pattern, k, 7)};
  for (const ModelLine& line : leg.lines) {
    std::vector<Point> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const Point p = polygon[i];
      const Point q = polygon[(i + 1) % polygon.size()];
      const double dp = Dot(Minus(p, line.point), line.inward);
      const double dq = Dot(Minus(q, line.point), line.inward);
      if (dp >= 0) kept.push_back(p);
      if ((dp < 0) != (dq < 0)) kept.push_back(Plus(p, Times(dp / (dp - dq), Minus(q, p))));
    }
    polygon = kept;
  }
  double area = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) area += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
  return std::fabs(area) / 2;
}

// The copies laid: those of the lattice that reach into the leg's lines.
bool Laid(const ModelLeg& leg, const Pattern& pattern, std::int64_t k) {
  return AreaInside(leg, pattern, k) > kOnLine * pattern.h;
}

std::vector<ModelSegment> ModelSegments(const ModelLeg& leg, const Pattern& pattern) {
  std::vector<ModelSegment> kept;
  for (std::int64_t k = leg.lowest; k <= leg.highest; ++k) {
    if (!Laid(leg, pattern, k)) continue;
    for (const int slot : pattern.slots) {
      if (slot > 20) continue;
      const Segment seg = SegmentTable[static_cast<std::size_t>(slot)];
      if (const auto piece = Clip(leg.lines, GridPoint(leg, pattern, k, seg.from), GridPoint(leg, pattern, k, seg.to))) {
        kept.push_back(*piece);
      }
    }
  }
  return kept;
}

// The point of copy k's round at the angle t (radians) from along the leg.
Point RoundPoint(const ModelLeg& leg, const Pattern& pattern, std::int64_t k, double t) {
  const Point centre = GridPoint(leg, pattern, k, kCentrePoint);
  return Plus(centre, Plus(Times(pattern.w / 2 * std::cos(t), leg.u), Times(pattern.h / 2 * std::sin(t), leg.n)));
}

// ---- The program's records, read back --------------------------------------

struct LegRecords {
  std::vector<ModelSegment> segments;
  std::vector<host::Arc> rounds;  // whole ones as arcs of 0 to 360
};

LegRecords ReadLeg(const std::string& text) {
  const host::RecordFile file = host::ReadRecordFile(text);
  EXPECT_EQ(file.error, "");
  LegRecords r;
  for (const host::Segment& s : file.drawing.segments) r.segments.push_back({{s.from.x, s.from.y}, {s.to.x, s.to.y}});
  for (const host::Circle& c : file.drawing.circles) r.rounds.push_back({c.centre, c.radius, 0, 360, 1, 0});
  for (const host::Ellipse& e : file.drawing.ellipses) r.rounds.push_back({e.centre, e.radius, 0, 360, e.flatness, e.tilt});
  for (const host::Arc& a : file.drawing.arcs) r.rounds.push_back(a);
  return r;
}

// Whether the record's round passes through q, and its arc holds it.
bool Draws(const host::Arc& round, Point q) {
  const double tilt = test::Radians(round.tilt);
  const double dx = q.x - round.centre.x;
  const double dy = q.y - round.centre.y;
  const double lx = (dx * std::cos(tilt) + dy * std::sin(tilt)) / round.radius;
  const double ly = (-dx * std::sin(tilt) + dy * std::cos(tilt)) / (round.radius * round.flatness);
  if (std::fabs(std::hypot(lx, ly) - 1) > 1e-6) return false;
  if (round.end - round.start == 360) return true;
  double angle = std::atan2(ly, lx) * 180 / test::kPi;
  if (angle < 0) angle += 360;
  const double sweep = round.end > round.start ? round.end - round.start : round.end + 360 - round.start;
  double from = angle - round.start;
  if (from < -1e-5) from += 360;
  return from <= sweep + 1e-5 || from >= 360 - 1e-5;
}

bool Alike(const ModelSegment& p, const ModelSegment& q) {
  const auto near = [](Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y) <= kMatch; };
  return (near(p.from, q.from) && near(p.to, q.to)) || (near(p.from, q.to) && near(p.to, q.from));
}

// Whether two segments lie on one line and share more than a point.
bool Overlap(const ModelSegment& p, const ModelSegment& q) {
  const Point d = Minus(p.to, p.from);
  const double length = std::hypot(d.x, d.y);
  const Point u = Times(1 / length, d);
  if (std::fabs(Cross(u, Minus(q.from, p.from))) > kBeyond || std::fabs(Cross(u, Minus(q.to, p.from))) > kBeyond) {
    return false;
  }
  const double a = Dot(u, Minus(q.from, p.from));
  const double b = Dot(u, Minus(q.to, p.from));
  return std::min(std::max(a, b), length) - std::max(std::min(a, b), 0.0) > kBeyond;
}

// The pairs of segments of different legs that overlap.
int OverlappingPairs(const std::vector<LegRecords>& legs) {
  int pairs = 0;
  for (std::size_t i = 0; i < legs.size(); ++i) {
    for (std::size_t j = i + 1; j < legs.size(); ++j) {
      for (const ModelSegment& p : legs[i].segments) {
        for (const ModelSegment& q : legs[j].segments) pairs += Overlap(p, q) ? 1 : 0;
      }
    }
  }
  return pairs;
}

// ---- The runs ----------------------------------------------------------------

struct PathCase {
  const char* what;
  std::vector<Point> points;
};

std::vector<PathCase> Paths() {
  const Point sharp = Plus({3000, 0}, test::Turned(150, 3000));
  return {
      {"an L", {{0, 0}, {3000, 0}, {3000, 2100}}},
      {"a U", {{0, 2000}, {0, 0}, {3600, 0}, {3600, 2000}}},
      {"the closed room", {{0, 0}, {3600, 0}, {3600, 2700}, {0, 2700}, {0, 0}}},
      {"a closed room with a concave corner",
       {{0, 0}, {3000, 0}, {3000, 1500}, {1500, 1500}, {1500, 3000}, {0, 3000}, {0, 0}}},
      {"30 degrees between two legs", {{0, 0}, {3000, 0}, sharp}},
      {"a zigzag", {{0, 0}, {1500, 800}, {3000, 0}, {4500, 800}, {6000, 0}}},
      {"a corner going on straight", {{0, 0}, {1000, 0}, {2000, 0}, {2000, 1000}}},
      // 8.05 W: the plain count of 8 would stop 15 short of the corner.
      {"an L whose first leg the plain count leaves short", {{0, 0}, {2415, 0}, {2415, 2000}}},
  };
}

const Pattern kPatterns[] = {
    {"300 x 150, sides and centre lines", 300, 150, {1, 2, 3, 4, 15, 16}},
    {"300 x 150, sides, a diagonal and the ellipse", 300, 150, {1, 2, 3, 4, 6, 21}},
    {"150 x 150, sides, both diagonals and the circle", 150, 150, {1, 2, 3, 4, 5, 6, 21}},
};

LegOptions OptionsOf(const Pattern& pattern, const Setting& s, bool join = false) {
  LegOptions options = LegOptionsOf({}, pattern.w, pattern.h, s.base, s.ends, s.joint, join);
  for (const int slot : pattern.slots) options.switches[static_cast<std::size_t>(slot)] = 1;
  options.corners = s.corners;
  return options;
}

// The legs as the run lays them out along the points and cuts them at the
// corners.
struct LaidLegs {
  std::vector<Leg> legs;
  std::vector<LegLine> lines;
  std::optional<std::size_t> fault;
};

LaidLegs LayOut(const LegOptions& options, const std::vector<Point>& points) {
  LaidLegs laid;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::optional<Leg> leg = LayOutLeg(options, points[i - 1], points[i]);
    EXPECT_TRUE(leg);
    laid.legs.push_back(*leg);
    laid.lines.push_back({points[i - 1], points[i]});
  }
  laid.fault = CutCorners(options, laid.lines, laid.legs);
  return laid;
}

std::vector<LegRecords> Records(const LaidLegs& laid) {
  std::vector<LegRecords> records;
  for (const Leg& leg : laid.legs) records.push_back(ReadLeg(LegOutput(leg)));
  return records;
}

// Each leg writes what the model's leg keeps: its segments one for one, and
// its rounds the points of the model's rounds inside its lines and none
// outside; nothing lies beyond its lines.
void ExpectAsTheModel(const Pattern& pattern, const std::vector<ModelLeg>& model, const std::vector<LegRecords>& legs) {
  ASSERT_EQ(model.size(), legs.size());
  for (std::size_t i = 0; i < legs.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "leg " << i + 1);
    const ModelLeg& m = model[i];
    const LegRecords& r = legs[i];
    for (const ModelSegment& s : r.segments) {
      EXPECT_GE(Depth(m.lines, s.from), -kBeyond) << s.from.x << " " << s.from.y;
      EXPECT_GE(Depth(m.lines, s.to), -kBeyond) << s.to.x << " " << s.to.y;
    }
    std::vector<ModelSegment> expected = ModelSegments(m, pattern);
    std::vector<bool> matched(expected.size(), false);
    for (const ModelSegment& s : r.segments) {
      std::size_t j = 0;
      while (j < expected.size() && (matched[j] || !Alike(s, expected[j]))) ++j;
      if (j == expected.size()) {
        ADD_FAILURE() << "a record the model has not: " << s.from.x << " " << s.from.y << " " << s.to.x << " " << s.to.y;
        continue;
      }
      matched[j] = true;
    }
    for (std::size_t j = 0; j < expected.size(); ++j) {
      if (!matched[j]) {
        ADD_FAILURE() << "a record of the model missing: " << expected[j].from.x << " " << expected[j].from.y << " "
                      << expected[j].to.x << " " << expected[j].to.y;
      }
    }
    if (std::find(pattern.slots.begin(), pattern.slots.end(), 21) == pattern.slots.end()) {
      EXPECT_TRUE(r.rounds.empty());
      continue;
    }
    for (std::int64_t k = m.lowest; k <= m.highest; ++k) {
      if (!Laid(m, pattern, k)) continue;
      for (int step = 0; step < 720; ++step) {
        const Point q = RoundPoint(m, pattern, k, step * test::kPi / 360);
        const double depth = Depth(m.lines, q);
        const Point centre = GridPoint(m, pattern, k, kCentrePoint);
        const auto drawn = std::count_if(r.rounds.begin(), r.rounds.end(), [&](const host::Arc& a) {
          return std::hypot(a.centre.x - centre.x, a.centre.y - centre.y) <= kMatch && Draws(a, q);
        });
        if (depth > 1e-6) {
          EXPECT_EQ(drawn, 1) << "copy " << k << " at " << q.x << " " << q.y;
        } else if (depth < -1e-6) {
          EXPECT_EQ(drawn, 0) << "copy " << k << " beyond its lines at " << q.x << " " << q.y;
        }
      }
    }
  }
}

std::string Described(const Setting& s) {
  const char* ends = s.ends == Ends::Plain ? "通常" : s.ends == Ends::Cut ? "切断" : "振分";
  return std::string(s.corners == Corners::Mitre ? "留め" : "突付け") + ", base " + std::to_string(s.base) + ", " +
         ends + ", joint " + std::to_string(static_cast<int>(s.joint));
}

// The property over paths, base points, ends, joints and patterns: each
// leg's records are its lattice cut at its lines, the later leg leaving
// what lies on a shared line to the earlier, so that nothing overlaps and
// nothing is left open.
TEST(Corners, EachLegIsItsLatticeCutAtItsCornersLines) {
  for (const PathCase& path : Paths()) {
    for (const Pattern& pattern : kPatterns) {
      for (const Corners corners : {Corners::Mitre, Corners::Butt}) {
        for (const int base : {1, 2, 3}) {
          for (const Ends ends : {Ends::Plain, Ends::Cut, Ends::Centred}) {
            for (const double joint : {0.0, 3.0}) {
              const Setting s{base, ends, joint, corners};
              SCOPED_TRACE(::testing::Message() << path.what << "; " << pattern.what << "; " << Described(s));
              const LaidLegs laid = LayOut(OptionsOf(pattern, s), path.points);
              ASSERT_FALSE(laid.fault) << "corner " << *laid.fault;
              const std::vector<LegRecords> records = Records(laid);
              ExpectAsTheModel(pattern, Model(pattern, s, path.points), records);
              // What the run plans with before the first byte follows what
              // the cuts keep.
              for (const Leg& leg : laid.legs) {
                const std::string text = LegOutput(leg);
                EXPECT_EQ(LegRecordCount(leg), static_cast<double>(host::ReadRecordFile(text).records.size()));
                EXPECT_GE(MostLegBytes(leg, kWidestNumber, kBlockEnd.size()), static_cast<double>(text.size()));
              }
              EXPECT_EQ(OverlappingPairs(records), 0);
            }
          }
        }
      }
    }
  }
}

// The closed room's border, 300 x 150 of sides and centre lines inside:
// laid over each other at every corner, four pairs of records overlap at
// each; mitred or butted, none.
TEST(Corners, TheClosedRoomsBorderOverlapsOnlyLaidOver) {
  const PathCase room = Paths()[2];
  const Pattern& pattern = kPatterns[0];
  const struct {
    Corners corners;
    int pairs;
  } cases[] = {{Corners::Overlap, 16}, {Corners::Mitre, 0}, {Corners::Butt, 0}};
  for (const auto& c : cases) {
    for (const bool join : {false, true}) {
      const LaidLegs laid = LayOut(OptionsOf(pattern, {3, Ends::Plain, 0, c.corners}, join), room.points);
      EXPECT_EQ(OverlappingPairs(Records(laid)), c.pairs) << static_cast<int>(c.corners) << (join ? " joined" : "");
    }
  }
}

// 線をまとめる on the closed room, mitred: at every corner the lines along
// both legs (the top, the centre line and the bottom) end on the bisector
// at the same point, to the last digit of its text, and no two records of
// the whole border overlap.
TEST(Corners, TheJoinedLinesOfAMitredRoomMeetPointToPoint) {
  const PathCase room = Paths()[2];
  const Pattern& pattern = kPatterns[0];
  for (const int base : {1, 2, 3}) {
    SCOPED_TRACE(::testing::Message() << "base " << base);
    const Setting s{base, Ends::Plain, 0, Corners::Mitre};
    const LaidLegs laid = LayOut(OptionsOf(pattern, s, true), room.points);
    ASSERT_FALSE(laid.fault);
    const std::vector<ModelLeg> model = Model(pattern, s, room.points);
    std::vector<ReadBack> legs;
    ReadBack all;
    for (const Leg& leg : laid.legs) {
      legs.push_back(ReadRecords(LegOutput(leg)));
      all.segments.insert(all.segments.end(), legs.back().segments.begin(), legs.back().segments.end());
    }
    for (std::size_t i = 0; i < all.segments.size(); ++i) {
      for (std::size_t j = i + 1; j < all.segments.size(); ++j) {
        const auto& p = all.segments[i];
        const auto& q = all.segments[j];
        EXPECT_FALSE(Overlap({p.from, p.to}, {q.from, q.to})) << Shown(p) << " and " << Shown(q);
      }
    }
    // The ends on the corner's bisector of the lines along the leg.
    const auto endsOnCorner = [&](std::size_t leg, const ModelLine& bisector) {
      std::vector<std::string> ends;
      const Point u = model[leg].u;
      for (const SegmentLine& line : legs[leg].segments) {
        const Point d = Minus(line.to, line.from);
        if (std::fabs(Cross(u, d)) > kBeyond * std::hypot(d.x, d.y)) continue;
        for (const auto& [p, text] : {std::pair{line.from, line.fromText}, std::pair{line.to, line.toText}}) {
          if (std::fabs(Dot(Minus(p, bisector.point), bisector.inward)) <= kBeyond) ends.push_back(text);
        }
      }
      std::sort(ends.begin(), ends.end());
      return ends;
    };
    for (std::size_t corner = 0; corner < 4; ++corner) {
      const std::size_t later = (corner + 1) % 4;
      const ModelLine& bisector = *model[corner].endCorner;
      const std::vector<std::string> arriving = endsOnCorner(corner, bisector);
      EXPECT_EQ(arriving.size(), 3u) << "corner " << corner + 1;
      EXPECT_EQ(arriving, endsOnCorner(later, bisector)) << "corner " << corner + 1;
    }
  }
}

// A corner too sharp for the band, or a leg too short for its two cuts, is
// named, and the legs stay as they were laid out.
TEST(Corners, ACutLineCrossingTheLegsOtherOneNamesItsCorner) {
  const Point sharp = Plus({1000, 0}, test::Turned(150, 1000));
  const struct {
    const char* what;
    std::vector<Point> points;
    double h;
    int base;
    Ends ends;
    std::size_t corner;
    bool mitreOnly = false;  // butted, the cuts only meet
  } cases[] = {
      {"a U whose middle leg is shorter than the band inside", {{0, 1000}, {0, 0}, {100, 0}, {100, 1000}}, 150, 3,
       Ends::Plain, 2},
      {"a path turning back", {{0, 0}, {1000, 0}, {500, 0}}, 150, 2, Ends::Plain, 1},
      {"a path of two legs closed on itself", {{0, 0}, {1000, 0}, {0, 0}}, 150, 2, Ends::Plain, 1},
      {"30 degrees, a band too deep for the legs' cut ends", {{0, 0}, {1000, 0}, sharp}, 600, 2, Ends::Cut, 1},
      {"a closed path whose last leg is too short for the mitres inside",
       {{0, 0}, {1000, 0}, {1000, 1000}, {0, 250}, {0, 0}}, 200, 3, Ends::Plain, 4, true},
  };
  for (const auto& c : cases) {
    for (const Corners corners : {Corners::Mitre, Corners::Butt}) {
      if (c.mitreOnly && corners == Corners::Butt) continue;
      SCOPED_TRACE(::testing::Message() << c.what << (corners == Corners::Mitre ? ", 留め" : ", 突付け"));
      const Pattern pattern{"", 300, c.h, {1, 2, 3, 4}};
      const LegOptions options = OptionsOf(pattern, {c.base, c.ends, 0, corners});
      LaidLegs laid = LayOut(options, c.points);
      EXPECT_EQ(laid.fault, c.corner);
      for (std::size_t i = 0; i < laid.legs.size(); ++i) {
        const std::optional<Leg> asLaid = LayOutLeg(options, laid.lines[i].from, laid.lines[i].to);
        EXPECT_EQ(LegOutput(laid.legs[i]), LegOutput(*asLaid)) << "leg " << i + 1;
      }
    }
  }
}

// Rows and corners together: every row of a leg is cut at the same corner
// lines, those of 突付け at the edges of the whole band, and each row is its
// lattice cut there, as the rows of one leg lie one after another.
TEST(Corners, EveryRowIsCutAtTheCornersLines) {
  const int rows = 3;
  const double rowJoint = 5;
  for (const PathCase& path : {Paths()[2], Paths()[3], Paths()[4]}) {
    for (const Corners corners : {Corners::Mitre, Corners::Butt}) {
      for (const int base : {1, 3}) {
        const Pattern& pattern = kPatterns[1];
        const Setting s{base, Ends::Plain, 0, corners};
        SCOPED_TRACE(::testing::Message() << path.what << "; " << Described(s));
        const LegOptions options = OptionsOf(pattern, s);
        const std::vector<ModelLeg> model = Model(pattern, s, path.points, rows, rowJoint);
        // Row r as the run lays it: row 0's leg moved across.
        LaidLegs laid;
        std::vector<ModelLeg> modelRows;
        for (std::size_t i = 1; i < path.points.size(); ++i) {
          const ModelLeg& leg = model[i - 1];
          for (int r = 0; r < rows; ++r) {
            const Point off = Times(RowTop(pattern, base, r, rowJoint) - leg.top, leg.n);
            const std::optional<Leg> row = LayOutLeg(options, Plus(path.points[i - 1], off), Plus(path.points[i], off));
            ASSERT_TRUE(row);
            laid.legs.push_back(*row);
            laid.lines.push_back({path.points[i - 1], path.points[i]});
            ModelLeg modelRow = leg;
            modelRow.top = RowTop(pattern, base, r, rowJoint);
            modelRows.push_back(modelRow);
          }
        }
        ASSERT_FALSE(CutCorners(options, laid.lines, laid.legs));
        ExpectAsTheModel(pattern, modelRows, Records(laid));
      }
    }
  }
}

// The path run with its corners chosen: the closed room's border, 線をまとめる
// on, writes no two records that overlap once mitred or butted (16 pairs
// laid over); a corner too sharp is told by its number, nothing is written
// and the dialog stays open.
class CornersRun : public InFreshWorkingDirectory {
 protected:
  static RunOutcome Run(Corners corners, const std::vector<Point>& points, const char* height,
                        RecordingView& view, const char* rowCount = "1") {
    ClearDirectory();
    std::string exchange = "hq\r\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
      exchange += "hp" + std::to_string(i + 1) + (i == 0 ? "   " : "-  ") + FormatNumber(points[i].x) + " " +
                  FormatNumber(points[i].y) + "\r\n";
    }
    WriteFile("jwc_temp.txt", exchange);
    DialogEntries e;
    e.widthText = "300";
    e.heightText = height;
    e.copyCountText = "1";
    for (const int slot : {1, 2, 3, 4, 15, 16}) e.switches[static_cast<std::size_t>(slot)] = 1;
    e.basePointChoice = 3;
    e.joinLines = true;
    e.corners = corners;
    e.rowCountText = rowCount;
    return DrawingRunAlongPath(e, ReadPathPoints(), view);
  }
};

TEST_F(CornersRun, TheRoomsBorderAndATooSharpCorner) {
  const std::vector<Point> room = Paths()[2].points;
  const struct {
    Corners corners;
    int pairs;
    const char* rows;
  } cases[] = {{Corners::Overlap, 16, "1"}, {Corners::Mitre, 0, "1"}, {Corners::Butt, 0, "1"},
               {Corners::Mitre, 0, "2"}, {Corners::Butt, 0, "2"}};
  for (const auto& c : cases) {
    RecordingView view;
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(Run(c.corners, room, "150", view, c.rows), RunOutcome::EndedWithOutput) << (view.warnings.empty() ? "" : view.warnings[0]);
    const std::optional<std::string> written = ReadFile("temp.txt");
    ASSERT_TRUE(written);
    // Joined, no leg overlaps itself: every pair is of two legs.
    const LegRecords all = ReadLeg(*written);
    int pairs = 0;
    for (std::size_t i = 0; i < all.segments.size(); ++i) {
      for (std::size_t j = i + 1; j < all.segments.size(); ++j) pairs += Overlap(all.segments[i], all.segments[j]) ? 1 : 0;
    }
    EXPECT_EQ(pairs, c.pairs) << static_cast<int>(c.corners);
  }
  for (const Corners corners : {Corners::Mitre, Corners::Butt}) {
    RecordingView view;
    // The second corner of a U whose middle leg is shorter than the band.
    EXPECT_EQ(Run(corners, {{0, 1000}, {0, 0}, {100, 0}, {100, 1000}}, "150", view), RunOutcome::BackToDialog);
    ASSERT_EQ(view.warnings.size(), 1u);
    EXPECT_EQ(view.warnings[0], CornerTooSharpWarning(2));
    EXPECT_TRUE(view.warnings[0].starts_with("2 番目の角で"));
    EXPECT_FALSE(ReadFile("temp.txt")) << "nothing written";
  }
}

}  // namespace
}  // namespace vyrel
