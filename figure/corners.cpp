#include "figure/corners.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vyrel {

namespace {

// Below this |a x b| two unit directions count as one line: the legs go on
// straight, or turn back.
constexpr double kStraight = 1e-12;

Point Minus(Point p, Point q) { return {p.x - q.x, p.y - q.y}; }
double Dot(Point p, Point q) { return p.x * q.x + p.y * q.y; }
double Cross(Point p, Point q) { return p.x * q.y - p.y * q.x; }
Point LeftNormal(Point u) { return {-u.y, u.x}; }

Point UnitAlong(const LegLine& line) {
  const double dx = line.to.x - line.from.x;
  const double dy = line.to.y - line.from.y;
  const double l = std::sqrt(dx * dx + dy * dy);
  return {dx / l, dy / l};
}

// The distances from the leg's line of grid points 1, 2 and 3 of a row's
// first copy: its top side, its centre line along and its bottom side.
std::array<double, 3> LinesAcross(const Leg& row, Point from, Point normal) {
  return {Dot(Minus(row.placed[1], from), normal), Dot(Minus(row.placed[2], from), normal),
          Dot(Minus(row.placed[3], from), normal)};
}

Band BandOf(const Leg& row, Point from, Point normal) {
  const std::array<double, 3> across = LinesAcross(row, from, normal);
  return {std::min(across[0], across[2]), std::max(across[0], across[2])};
}

// A leg of the path, its rows legs[first] to legs[end - 1].
struct PathLeg {
  std::size_t first = 0;
  std::size_t end = 0;
  LegLine line;
  Point along;   // unit, from `from` to `to`
  Point normal;  // its left normal
  Band band;     // of all its rows
  // Its cut at each end, when that end is a corner, and the corner's number.
  std::optional<HalfPlane> start;
  std::optional<HalfPlane> finish;
  std::size_t startCorner = 0;
  std::size_t finishCorner = 0;
  // At a corner where the lines of both legs meet on one line (留め, or
  // going on straight): the meeting point of the lines at distance d
  // across is corner + d * meetStep, for each end.
  std::optional<Point> startMeetStep;
  std::optional<Point> finishMeetStep;
  Point startCornerPoint;
  Point finishCornerPoint;
};

// How far along the leg's line, from its `from`, the half-plane's line lies
// at the distance `across` from it; nothing when the line runs along the leg.
std::optional<double> LineAt(const HalfPlane& plane, const PathLeg& leg, double across) {
  const double along = Dot(leg.along, plane.along);
  if (!(along > kStraight)) return std::nullopt;
  const double offset = Dot(Minus(leg.line.from, plane.origin), plane.along);
  return (plane.at - offset - across * Dot(leg.normal, plane.along)) / along;
}

// What one row of a leg becomes: its copies kept, as it numbers them, its
// region and how many copies at each end the region may cut.
struct RowCut {
  std::int64_t firstCopy = 1;
  std::int64_t lastCopy = 0;
  Region region;
  std::int64_t cutHead = 0;
  std::int64_t cutTail = 0;
};

// Where copy k of the row begins along the leg's line: its left side.
struct Lattice {
  double first = 0;  // copy 1's
  double pitch = 0;
  double width = 0;
  double Start(std::int64_t k) const { return first + static_cast<double>(k - 1) * pitch; }
};

// The first copy whose far side lies beyond `line` by more than the slack.
std::int64_t FirstReaching(const Lattice& lattice, double line, double slack) {
  const double reach = line + slack;
  auto k = static_cast<std::int64_t>(std::floor((reach - lattice.width - lattice.first) / lattice.pitch)) + 2;
  while (lattice.Start(k - 1) + lattice.width > reach) --k;
  while (lattice.Start(k) + lattice.width <= reach) ++k;
  return k;
}

// The last copy whose near side lies short of `line` by more than the slack.
std::int64_t LastReaching(const Lattice& lattice, double line, double slack) {
  const double reach = line - slack;
  auto k = static_cast<std::int64_t>(std::floor((reach - lattice.first) / lattice.pitch)) + 1;
  while (lattice.Start(k) >= reach) --k;
  while (lattice.Start(k + 1) < reach) ++k;
  return k;
}

// The cut of one row, or the number of the corner at fault.
struct RowOutcome {
  RowCut cut;
  std::size_t faultCorner = 0;
};

// The lines at each end meet the neighbour's at the distances across
// startAcross and finishAcross.
RowOutcome CutRow(const Leg& row, const PathLeg& leg, const std::array<double, 3>& startAcross,
                  const std::array<double, 3>& finishAcross) {
  RowOutcome outcome;
  RowCut& cut = outcome.cut;
  const Band band = BandOf(row, leg.line.from, leg.normal);
  const Lattice lattice{Dot(Minus(row.placed[1], leg.line.from), leg.along), Dot(row.step, leg.along),
                        Dot(Minus(row.placed[7], row.placed[1]), leg.along)};
  // The ends as the ends choice cut them, where they are open.
  std::optional<HalfPlane> start = leg.start;
  std::optional<HalfPlane> finish = leg.finish;
  if (row.cut && !start) start = row.cut->planes[0];
  if (row.cut && !finish) finish = row.cut->planes[1];

  // How far along each end's line lies at the band's two edges.
  struct Reach {
    double low, high;
  };
  const auto reach = [&](const HalfPlane& plane, std::size_t corner) -> std::optional<Reach> {
    const std::optional<double> low = LineAt(plane, leg, band.low);
    const std::optional<double> high = LineAt(plane, leg, band.high);
    if (!low || !high || !std::isfinite(*low) || !std::isfinite(*high)) {
      outcome.faultCorner = corner;
      return std::nullopt;
    }
    return Reach{*low, *high};
  };
  std::optional<Reach> s;
  std::optional<Reach> e;
  if (start && !(s = reach(*start, leg.startCorner))) return outcome;
  if (finish && !(e = reach(*finish, leg.finishCorner))) return outcome;

  const double dx = leg.line.to.x - leg.line.from.x;
  const double dy = leg.line.to.y - leg.line.from.y;
  const double l = std::sqrt(dx * dx + dy * dy);
  const double lowest = s ? std::min({s->low, s->high, 0.0}) : 0.0;
  const double highest = e ? std::max({e->low, e->high, l}) : l;
  const double size = (highest - lowest) + lattice.width + std::max(std::fabs(band.low), std::fabs(band.high));
  cut.region.slack = StripAlong(leg.line.from, 0, lowest, highest, size, lattice.width).slack;
  const double slack = cut.region.slack;

  // The cut lines may not cross within the band.
  if (s && e && (e->low < s->low - slack || e->high < s->high - slack)) {
    outcome.faultCorner = leg.finishCorner != 0 ? leg.finishCorner : leg.startCorner;
    return outcome;
  }

  // The copies: at a corner as far as its line needs, at an open end as laid.
  cut.firstCopy = leg.start ? FirstReaching(lattice, std::min(s->low, s->high), slack) : 1;
  cut.lastCopy = leg.finish ? LastReaching(lattice, std::max(e->low, e->high), slack) : row.copyCount;
  if (cut.lastCopy < cut.firstCopy) cut.lastCopy = cut.firstCopy - 1;

  const auto withMeets = [](HalfPlane plane, const std::optional<Point>& step, Point corner,
                            const std::array<double, 3>& across) {
    plane.meetCount = 0;
    if (step) {
      for (const double d : across) plane.meets[plane.meetCount++] = {corner.x + d * step->x, corner.y + d * step->y};
    }
    return plane;
  };
  if (start) AddHalfPlane(cut.region, withMeets(*start, leg.startMeetStep, leg.startCornerPoint, startAcross));
  if (finish) AddHalfPlane(cut.region, withMeets(*finish, leg.finishMeetStep, leg.finishCornerPoint, finishAcross));
  if (row.cut) {
    for (std::size_t i = 2; i < row.cut->count; ++i) AddHalfPlane(cut.region, row.cut->planes[i]);
  }

  // The copies each end's line may reach into: a run at the start, a run at
  // the end.
  for (std::int64_t k = cut.firstCopy; s && k <= cut.lastCopy && lattice.Start(k) < std::max(s->low, s->high) + slack; ++k) {
    ++cut.cutHead;
  }
  for (std::int64_t k = cut.lastCopy;
       e && k >= cut.firstCopy && lattice.Start(k) + lattice.width > std::min(e->low, e->high) - slack; --k) {
    ++cut.cutTail;
  }
  return outcome;
}

// Which copies the region cuts: the first `head` and the last `tail`, or
// every copy where they meet.
void SetCutCopies(Leg& leg, std::int64_t head, std::int64_t tail) {
  leg.cutHead = head;
  leg.cutTail = tail;
  leg.cutEvery = leg.copyCount > 0 && head + tail >= leg.copyCount;
}

}  // namespace

std::optional<CornerCuts> CornerCutsOf(Corners corners, Point corner, Point a, Point b, Band earlierBand,
                                       Band laterBand) {
  const double cross = Cross(a, b);
  const double dot = Dot(a, b);
  if (std::fabs(cross) <= kStraight) {
    if (dot < 0) return std::nullopt;
    return CornerCuts{{corner, a, 0, HalfPlane::Keep::Below, true}, {corner, a, 0, HalfPlane::Keep::Above, false}};
  }
  if (corners == Corners::Mitre) {
    const double sx = a.x + b.x;
    const double sy = a.y + b.y;
    const double length = std::sqrt(sx * sx + sy * sy);
    if (!(length > 0)) return std::nullopt;
    const Point square{sx / length, sy / length};
    return CornerCuts{{corner, square, 0, HalfPlane::Keep::Below, true},
                      {corner, square, 0, HalfPlane::Keep::Above, false}};
  }
  // The later band's edges are parallel to b, at laterBand's distances
  // along its left normal; measured along a, the farther is the one whose
  // distance times the normal's part along a is the larger. Likewise the
  // earlier band's edges along b.
  const Point na = LeftNormal(a);
  const Point nb = LeftNormal(b);
  const double towardsA = Dot(nb, a) > 0 ? 1.0 : -1.0;
  const double towardsB = Dot(na, b) > 0 ? 1.0 : -1.0;
  const double laterEdge = towardsA > 0 ? laterBand.high : laterBand.low;
  const double earlierEdge = towardsB > 0 ? earlierBand.high : earlierBand.low;
  return CornerCuts{
      {corner, {nb.x * towardsA, nb.y * towardsA}, laterEdge * towardsA, HalfPlane::Keep::Below, true},
      {corner, {na.x * towardsB, na.y * towardsB}, earlierEdge * towardsB, HalfPlane::Keep::Above, false}};
}

std::optional<std::size_t> CutCorners(const LegOptions& options, std::span<const LegLine> lines,
                                      std::span<Leg> legs) {
  if (options.corners == Corners::Overlap || legs.empty()) return std::nullopt;
  // The legs of the path, each with its rows.
  const auto sameLine = [](const LegLine& p, const LegLine& q) {
    return p.from.x == q.from.x && p.from.y == q.from.y && p.to.x == q.to.x && p.to.y == q.to.y;
  };
  std::vector<PathLeg> path;
  for (std::size_t i = 0; i < legs.size(); ++i) {
    if (i == 0 || !sameLine(lines[i], lines[i - 1])) {
      PathLeg leg;
      leg.first = i;
      leg.line = lines[i];
      leg.along = UnitAlong(lines[i]);
      leg.normal = LeftNormal(leg.along);
      leg.band = BandOf(legs[i], leg.line.from, leg.normal);
      path.push_back(leg);
    }
    PathLeg& leg = path.back();
    leg.end = i + 1;
    const Band row = BandOf(legs[i], leg.line.from, leg.normal);
    leg.band = {std::min(leg.band.low, row.low), std::max(leg.band.high, row.high)};
  }
  const bool closed = path.size() >= 2 && lines.front().from.x == lines.back().to.x &&
                      lines.front().from.y == lines.back().to.y;

  // The corners, along the path, the closing one last.
  const std::size_t cornerCount = path.size() - 1 + (closed ? 1 : 0);
  for (std::size_t c = 0; c < cornerCount; ++c) {
    PathLeg& earlier = path[c];
    PathLeg& later = path[(c + 1) % path.size()];
    const Point corner = later.line.from;
    const std::optional<CornerCuts> cuts =
        CornerCutsOf(options.corners, corner, earlier.along, later.along, earlier.band, later.band);
    if (!cuts) return c + 1;
    earlier.finish = cuts->earlier;
    earlier.finishCorner = c + 1;
    earlier.finishCornerPoint = corner;
    later.start = cuts->later;
    later.startCorner = c + 1;
    later.startCornerPoint = corner;
    // The lines of both legs at one distance across meet on the bisector.
    const bool straight = std::fabs(Cross(earlier.along, later.along)) <= kStraight;
    if (options.corners == Corners::Mitre || straight) {
      const double dot = Dot(earlier.along, later.along);
      const Point na = earlier.normal;
      const Point nb = later.normal;
      const Point step{(na.x + nb.x) / (1 + dot), (na.y + nb.y) / (1 + dot)};
      earlier.finishMeetStep = step;
      later.startMeetStep = step;
    }
  }

  // Every row cut first, so that a fault leaves the legs as they were.
  std::vector<RowCut> cuts(legs.size());
  for (std::size_t p = 0; p < path.size(); ++p) {
    const PathLeg& leg = path[p];
    for (std::size_t i = leg.first; i < leg.end; ++i) {
      // The meeting points come of the earlier leg's rows, the same for both
      // legs at a corner: row r of every leg lies as far across.
      const std::array<double, 3> own = LinesAcross(legs[i], leg.line.from, leg.normal);
      std::array<double, 3> startAcross = own;
      if (leg.startMeetStep) {
        const PathLeg& before = path[(p + path.size() - 1) % path.size()];
        const std::size_t r = i - leg.first;
        if (before.first + r < before.end) {
          startAcross = LinesAcross(legs[before.first + r], before.line.from, before.normal);
        }
      }
      const RowOutcome row = CutRow(legs[i], leg, startAcross, own);
      if (row.faultCorner != 0) return row.faultCorner;
      cuts[i] = row.cut;
    }
  }
  for (std::size_t i = 0; i < legs.size(); ++i) {
    Leg& row = legs[i];
    const RowCut& cut = cuts[i];
    KeepCopies(row, options, lines[i].from, lines[i].to, cut.firstCopy, cut.lastCopy);
    row.cut = cut.region;
    row.closing = {options.cutLines, options.cutLines && options.joinLines};
    SetCutCopies(row, cut.cutHead, cut.cutTail);
  }
  return std::nullopt;
}

}  // namespace vyrel
