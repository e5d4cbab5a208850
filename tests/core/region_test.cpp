// The region a cut keeps, an intersection of half-planes, checked against a
// slow model of its own: each region described by lines through a point
// with the normal into the kept side, and what of a segment or a round lies
// inside found by testing many points of it one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "figure/strip.h"
#include "tests/core/directions.h"

namespace vyrel {
namespace {

using test::kPi;

constexpr double kOutside = 1e-9;  // nothing kept lies farther outside than this
constexpr double kSlack = 1e-10;   // the slack of the regions built here

// A line of the model: through `point`, `inward` the unit normal into the
// side kept.
struct ModelLine {
  Point point;
  Point inward;
  bool inclusive = true;
};

struct ModelRegion {
  const char* what;
  std::vector<ModelLine> lines;
  Region region;  // the same region as the program builds it
};

Point Unit(double degrees) { return {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)}; }

// The model's distance of p inside the line: below 0 outside.
double Inside(const ModelLine& line, Point p) {
  return (p.x - line.point.x) * line.inward.x + (p.y - line.point.y) * line.inward.y;
}

// How far inside the region p lies: the least over its lines.
double Depth(const std::vector<ModelLine>& lines, Point p) {
  double depth = INFINITY;
  for (const ModelLine& line : lines) depth = std::min(depth, Inside(line, p));
  return depth;
}

// Whether the model keeps p: inside every line, on an inclusive one counting
// as inside and on an exclusive one as outside.
bool Kept(const std::vector<ModelLine>& lines, Point p) {
  for (const ModelLine& line : lines) {
    const double d = Inside(line, p);
    if (line.inclusive ? d < -kOutside : d <= kOutside) return false;
  }
  return true;
}

Region Built(const std::vector<ModelLine>& lines) {
  Region region;
  region.slack = kSlack;
  for (const ModelLine& line : lines) {
    AddHalfPlane(region, {line.point, line.inward, 0, HalfPlane::Keep::Above, line.inclusive});
  }
  return region;
}

ModelRegion Described(const char* what, std::vector<ModelLine> lines) {
  const Region region = Built(lines);
  return {what, std::move(lines), region};
}

// The region of a leg from (0, 0) along +x that meets the next leg at the
// corner (100, 0), `between` degrees apart: its start line square to it and
// the corner's bisector, the leg's side of it kept.
ModelRegion Mitred(const char* what, double between) {
  const Point corner{100, 0};
  const Point back{-1, 0};
  const Point next = Unit(180 - between);  // the next leg's direction from the corner
  const double bx = back.x + next.x;
  const double by = back.y + next.y;
  const double bl = std::hypot(bx, by);
  Point normal{-by / bl, bx / bl};  // square to the bisector
  if (normal.x * (0 - corner.x) + normal.y * (0 - corner.y) < 0) normal = {-normal.x, -normal.y};
  return Described(what, {{{0, 0}, {1, 0}}, {corner, normal}});
}

std::vector<ModelRegion> Regions() {
  std::vector<ModelRegion> regions;
  // Today's strip, as StripAlong builds it: the model's lines through its
  // two ends.
  {
    const Point o{12.5, -40};
    const Point u = test::Turned(16.7, 1);
    const Region strip = StripAlong(o, 16.7, 0, 100, 200);
    regions.push_back({"two square end lines",
                       {{o, u}, {{o.x + 100 * u.x, o.y + 100 * u.y}, {-u.x, -u.y}}},
                       strip});
  }
  regions.push_back(Described("one oblique line", {{{30, 10}, Unit(120)}}));
  regions.push_back(Mitred("a bisector of 30 degrees", 30));
  regions.push_back(Mitred("a bisector of 90 degrees", 90));
  regions.push_back(Mitred("a bisector of 150 degrees", 150));
  {
    // 80 x 50 about (50, 5), turned 25 degrees.
    const Point c{50, 5};
    const Point u = Unit(25);
    const Point n = Unit(115);
    const auto at = [&](double s, double t) { return Point{c.x + s * u.x + t * n.x, c.y + s * u.y + t * n.y}; };
    regions.push_back(Described("a rectangle of four lines", {{at(-40, 0), u},
                                                              {at(40, 0), {-u.x, -u.y}},
                                                              {at(0, -25), n},
                                                              {at(0, 25), {-n.x, -n.y}}}));
  }
  regions.push_back(Described("an exclusive line", {{{0, 0}, {1, 0}}, {{100, 0}, Unit(135), false}}));
  return regions;
}

// Segments over the regions' part of the plane: from a fixed sequence, and
// those that lie on or touch the lines.
std::vector<PlacedSegment> Segments(const ModelRegion& r) {
  std::vector<PlacedSegment> segments;
  unsigned state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) % 100000) / 100000 * 260 - 80;
  };
  for (int i = 0; i < 300; ++i) segments.push_back({{next(), next()}, {next(), next()}});
  for (const ModelLine& line : r.lines) {
    const Point along{-line.inward.y, line.inward.x};
    const auto on = [&](double s, double t) {
      return Point{line.point.x + s * along.x + t * line.inward.x, line.point.y + s * along.y + t * line.inward.y};
    };
    segments.push_back({on(-30, 0), on(40, 0)});    // lying on it
    segments.push_back({on(-5, 0), on(-5, 30)});    // reaching it from inside
    segments.push_back({on(-5, 0), on(-5, -30)});   // touching it from outside
    segments.push_back({on(10, -20), on(15, 25)});  // crossing it
    segments.push_back({on(15, 25), on(10, -20)});  // crossing it the other way
  }
  return segments;
}

Point OnSegment(PlacedSegment s, double t) {
  return {s.from.x + (s.to.x - s.from.x) * t, s.from.y + (s.to.y - s.from.y) * t};
}

// Where along the segment (0 to 1) the point lies, and how far off its line.
double FractionOf(PlacedSegment s, Point p) {
  const double dx = s.to.x - s.from.x;
  const double dy = s.to.y - s.from.y;
  return ((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / (dx * dx + dy * dy);
}
double OffLine(PlacedSegment s, Point p) {
  const double dx = s.to.x - s.from.x;
  const double dy = s.to.y - s.from.y;
  return std::fabs(dx * (p.y - s.from.y) - dy * (p.x - s.from.x)) / std::hypot(dx, dy);
}

std::string Shown(PlacedSegment s) {
  std::ostringstream out;
  out << "(" << s.from.x << ", " << s.from.y << ") to (" << s.to.x << ", " << s.to.y << ")";
  return out.str();
}

// Kept exactly what the model keeps of each segment: the piece runs the
// segment's own way, its ends on the segment and inside the region (within
// 1e-9), every sample kept lies on it and every sample of it is kept; a
// segment the model keeps nothing of (no sample, or only points on a line)
// gives nothing, one wholly kept comes back unchanged.
TEST(Region, ClipsSegmentsAsTheModelDoes) {
  constexpr int kSamples = 2000;
  for (const ModelRegion& r : Regions()) {
    SCOPED_TRACE(r.what);
    for (const PlacedSegment& s : Segments(r)) {
      SCOPED_TRACE(Shown(s));
      const double length = std::hypot(s.to.x - s.from.x, s.to.y - s.from.y);
      // The model's piece: the samples kept, from the first to the last.
      double first = 2;
      double last = -1;
      for (int i = 0; i <= kSamples; ++i) {
        const double t = static_cast<double>(i) / kSamples;
        if (Kept(r.lines, OnSegment(s, t))) {
          first = std::min(first, t);
          last = std::max(last, t);
        }
      }
      const double step = 1.0 / kSamples;
      const std::optional<PlacedSegment> piece = ClipSegment(r.region, s);
      // A piece of a sample or two the model cannot tell from none.
      const bool sliver = last >= first && last - first <= 2 * step;
      if (!sliver) {
        ASSERT_EQ(piece.has_value(), last > first);
      }
      if (!piece) continue;
      const double a = FractionOf(s, piece->from);
      const double b = FractionOf(s, piece->to);
      EXPECT_LT(a, b) << "in the segment's own direction";
      EXPECT_LE(OffLine(s, piece->from), kOutside);
      EXPECT_LE(OffLine(s, piece->to), kOutside);
      EXPECT_GE(a, -kOutside / length);
      EXPECT_LE(b, 1 + kOutside / length);
      EXPECT_GE(Depth(r.lines, piece->from), -kOutside);
      EXPECT_GE(Depth(r.lines, piece->to), -kOutside);
      // Convex: the whole piece is inside when its ends are; it covers the
      // model's samples, to within one sample's step.
      if (sliver) continue;
      EXPECT_LE(a, first + 1e-9);
      EXPECT_GE(b, last - 1e-9);
      EXPECT_GE(a, first - step);
      EXPECT_LE(b, last + step);
      if (first == 0 && last == 1 && Depth(r.lines, s.from) > kOutside && Depth(r.lines, s.to) > kOutside) {
        EXPECT_EQ(piece->from.x, s.from.x);
        EXPECT_EQ(piece->from.y, s.from.y);
        EXPECT_EQ(piece->to.x, s.to.x);
        EXPECT_EQ(piece->to.y, s.to.y);
      }
    }
  }
}

// The exclusive line leaves what lies on it to the neighbour; an inclusive
// one keeps it whole.
TEST(Region, ASegmentOnALineGoesToTheSideThatWritesIt) {
  const Point p{100, 0};
  const Point n = Unit(135);
  const Point along{-n.y, n.x};
  const PlacedSegment onLine{{p.x - 20 * along.x, p.y - 20 * along.y}, {p.x - 60 * along.x, p.y - 60 * along.y}};
  for (const bool inclusive : {true, false}) {
    SCOPED_TRACE(inclusive ? "inclusive" : "exclusive");
    const Region region = Built({{{0, 0}, {1, 0}}, {p, n, inclusive}});
    const std::optional<PlacedSegment> piece = ClipSegment(region, onLine);
    ASSERT_EQ(piece.has_value(), inclusive);
    if (piece) {
      EXPECT_EQ(piece->from.x, onLine.from.x);
      EXPECT_EQ(piece->to.y, onLine.to.y);
    }
    // Reaching the line from inside stays whole either way.
    const PlacedSegment reaching{{p.x - 20 * along.x, p.y - 20 * along.y},
                                 {p.x - 20 * along.x + 30 * n.x, p.y - 20 * along.y + 30 * n.y}};
    const std::optional<PlacedSegment> whole = ClipSegment(region, reaching);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->from.x, reaching.from.x);
    EXPECT_EQ(whole->to.x, reaching.to.x);
  }
}

// The model's point of a round at the eccentric angle (degrees) from its tilt.
Point RoundPoint(Point c, double radius, double flatness, double tilt, double angle) {
  const double a = angle * kPi / 180;
  const Point m = Unit(tilt);
  const Point n{-m.y, m.x};
  const double x = radius * std::cos(a);
  const double y = radius * flatness * std::sin(a);
  return {c.x + x * m.x + y * n.x, c.y + x * m.y + y * n.y};
}

struct ModelRound {
  Point centre;
  double radius, flatness, tilt;
};

std::vector<ModelRound> Rounds() {
  std::vector<ModelRound> rounds;
  for (const Point c : {Point{50, 5}, Point{95, 10}, Point{5, -20}, Point{120, 40}, Point{30, 60}}) {
    for (const double radius : {12.0, 45.0, 90.0}) {
      rounds.push_back({c, radius, 1, 0});
      rounds.push_back({c, radius, 0.5, 35});
      rounds.push_back({c, radius, 0.3, 110});
    }
  }
  return rounds;
}

// (angle - from) in degrees, from 0 up to 360.
double Turn(double angle, double from) {
  double d = std::fmod(angle - from, 360.0);
  return d < 0 ? d + 360 : d;
}
bool OnArc(ArcAngles arc, double angle) { return Turn(angle, arc.start) <= Turn(arc.end, arc.start); }

// The arcs kept are the runs of kept samples, as many and in the order the
// round runs counter-clockwise from its point farthest along the first
// line's normal (the run through that point first): each sample well inside
// lies on one arc, no sample on an arc lies outside beyond 1e-9, and each
// arc's ends lie on the region's boundary.
TEST(Region, ClipsRoundsAsTheModelDoes) {
  constexpr int kSamples = 7200;
  const double step = 360.0 / kSamples;
  bool sawFour = false;
  for (const ModelRegion& r : Regions()) {
    SCOPED_TRACE(r.what);
    for (const ModelRound& o : Rounds()) {
      std::ostringstream round;
      round << "round at (" << o.centre.x << ", " << o.centre.y << ") r " << o.radius << " f " << o.flatness
            << " tilt " << o.tilt;
      SCOPED_TRACE(round.str());
      std::vector<bool> kept(kSamples);
      double farthest = 0;
      double most = -INFINITY;
      const ModelLine& firstLine = r.lines.front();
      for (int i = 0; i < kSamples; ++i) {
        const Point p = RoundPoint(o.centre, o.radius, o.flatness, o.tilt, i * step);
        kept[static_cast<std::size_t>(i)] = Depth(r.lines, p) > kOutside;
        // Farthest along the normal of the first line, which the program
        // measures along: for a strip its near end line's, into the strip.
        const double along = Inside(firstLine, p);
        if (along > most) {
          most = along;
          farthest = i * step;
        }
      }
      // The runs of kept samples, round the circle.
      std::vector<std::pair<double, double>> runs;  // start and end angle
      const bool all = std::all_of(kept.begin(), kept.end(), [](bool k) { return k; });
      const bool none = std::none_of(kept.begin(), kept.end(), [](bool k) { return k; });
      if (!all && !none) {
        for (int i = 0; i < kSamples; ++i) {
          const bool here = kept[static_cast<std::size_t>(i)];
          const bool before = kept[static_cast<std::size_t>((i + kSamples - 1) % kSamples)];
          if (here && !before) {
            int j = i;
            while (kept[static_cast<std::size_t>((j + 1) % kSamples)]) ++j;
            runs.push_back({i * step, std::fmod(j * step, 360.0)});
          }
        }
      }
      const RoundPart part = ClipRound(r.region, o.centre, o.radius, o.flatness, o.tilt);
      if (all) {
        EXPECT_EQ(part.kind, RoundPart::Kind::Whole);
        continue;
      }
      if (none) {
        EXPECT_EQ(part.kind, RoundPart::Kind::Nothing);
        continue;
      }
      ASSERT_EQ(part.kind, RoundPart::Kind::Arcs);
      ASSERT_EQ(part.arcCount, runs.size());
      sawFour = sawFour || part.arcCount == 4;
      // The arcs in the order from the farthest point: the one through it
      // first, then by their starts.
      std::vector<double> keys;
      for (std::size_t i = 0; i < part.arcCount; ++i) {
        const ArcAngles arc = part.arcs[i];
        keys.push_back(OnArc(arc, farthest) ? -1 : Turn(arc.start, farthest));
        for (const double end : {arc.start, arc.end}) {
          const Point p = RoundPoint(o.centre, o.radius, o.flatness, o.tilt, end);
          EXPECT_NEAR(Depth(r.lines, p), 0, kOutside) << "arc " << i << " ends on a line";
        }
        for (double a = 0; a <= Turn(arc.end, arc.start); a += step / 4) {
          const Point p = RoundPoint(o.centre, o.radius, o.flatness, o.tilt, arc.start + a);
          EXPECT_GE(Depth(r.lines, p), -kOutside) << "arc " << i << " at " << arc.start + a;
        }
      }
      EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
      for (int i = 0; i < kSamples; ++i) {
        if (!kept[static_cast<std::size_t>(i)]) continue;
        int on = 0;
        for (std::size_t k = 0; k < part.arcCount; ++k) on += OnArc(part.arcs[k], i * step) ? 1 : 0;
        EXPECT_EQ(on, 1) << "sample at " << i * step;
      }
    }
  }
  EXPECT_TRUE(sawFour) << "a round crossing the rectangle's four lines";
}

// The lines that close a cut copy lie along the region's inclusive lines,
// within the copy's rectangle and the region, from edge to edge: across a
// square end line from the bottom edge to the top, along an oblique one
// from wherever it enters the rectangle to wherever it leaves.
TEST(Region, ClosesACutAlongEachLineThatCrossesTheCopy) {
  // A copy 60 x 40 with its bottom-left corner at (70, -10), along +x: grid
  // points 3 (bottom left), 9 (bottom right), 7 (top right), 1 (top left).
  PointTable copy{};
  copy[3] = {70, -10};
  copy[9] = {130, -10};
  copy[7] = {130, 30};
  copy[1] = {70, 30};
  const struct {
    const char* what;
    std::vector<ModelLine> lines;
    std::vector<PlacedSegment> expected;
  } cases[] = {
      {"a square end line", {{{0, 0}, {1, 0}}, {{100, 0}, {-1, 0}}}, {{{100, -10}, {100, 30}}}},
      {"a mitre of 90 degrees: from the bottom edge to the right one",
       {{{0, 0}, {1, 0}}, {{110, 0}, {-std::sqrt(0.5), std::sqrt(0.5)}}},
       {{{100, -10}, {130, 20}}}},
      {"a line along the copy, from the left edge to the right", {{{0, 0}, {0, 1}}}, {{{70, 0}, {130, 0}}}},
      {"an exclusive line gets none", {{{100, 0}, {-1, 0}, false}}, {}},
      {"cut short by each other",
       {{{100, 0}, {-1, 0}}, {{0, 20}, {0, -1}}},
       {{{100, -10}, {100, 20}}, {{70, 20}, {100, 20}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CutLines cut = CutLinesOf(Built(c.lines), copy);
    ASSERT_EQ(cut.count, c.expected.size());
    for (std::size_t i = 0; i < cut.count; ++i) {
      const PlacedSegment got = cut.lines[i].line;
      const PlacedSegment want = c.expected[i];
      EXPECT_NEAR(got.from.x, want.from.x, 1e-9);
      EXPECT_NEAR(got.from.y, want.from.y, 1e-9);
      EXPECT_NEAR(got.to.x, want.to.x, 1e-9);
      EXPECT_NEAR(got.to.y, want.to.y, 1e-9);
    }
  }
}

}  // namespace
}  // namespace vyrel
