#include "figure/strip.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace vyrel {

namespace {

// How far past a line a point still counts as on it: some thousands of
// ulps of the leg's own size, far above what the copy offsets leave along it
// and far below anything drawn; and what the rounding of coordinates as large
// as the strip's can leave, a few of their ulps.
constexpr double kSlackRatio = 1e-12;
constexpr double kRoundingRatio = 16 * std::numeric_limits<double>::epsilon();

// Never so much that a whole copy, `narrowest` wide along the line, could
// lie within the slack of an end line.
constexpr double kMostSlackOfNarrowest = 0.25;

// `radians` in degrees from 0 up to (not including) 360.
double NormalDegrees(double radians) {
  double d = std::fmod(Degrees(radians), 360.0);
  if (d < 0) d = d + 360;
  if (d >= 360) d = d - 360;  // a tiny negative angle rounds up to 360
  return d;
}

// The point the fraction t of the way from a to b.
Point Between(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

Region StripAlong(Point origin, double directionAngle, double from, double to, double size, double narrowest) {
  assert(from <= to);
  const double t = Radians(directionAngle);
  const double extent = std::max(std::fabs(from), std::fabs(to)) + std::fabs(size);
  const double coordinates = std::fabs(origin.x) + std::fabs(origin.y) + extent;
  const double slack = std::min(kSlackRatio * extent + kRoundingRatio * coordinates,
                                kMostSlackOfNarrowest * std::fabs(narrowest));
  const Point along{std::cos(t), std::sin(t)};
  Region strip;
  strip.slack = slack;
  AddHalfPlane(strip, {origin, along, from, HalfPlane::Keep::Above, true});
  AddHalfPlane(strip, {origin, along, to, HalfPlane::Keep::Below, true});
  return strip;
}

void AddHalfPlane(Region& region, const HalfPlane& plane) {
  assert(region.count < kMostHalfPlanes);
  region.planes[region.count++] = plane;
}

double Along(const HalfPlane& plane, Point p) {
  return (p.x - plane.origin.x) * plane.along.x + (p.y - plane.origin.y) * plane.along.y;
}

namespace {

// Whether a distance along lies beyond the line, on the side it cuts away,
// by more than the slack.
bool Beyond(const HalfPlane& plane, double s, double slack) {
  return plane.keep == HalfPlane::Keep::Above ? s < plane.at - slack : s > plane.at + slack;
}

// Whether a distance along lies inside, past the line by more than the slack.
bool Within(const HalfPlane& plane, double s, double slack) {
  return plane.keep == HalfPlane::Keep::Above ? s > plane.at + slack : s < plane.at - slack;
}

// Whether two half-planes measure along the same line alike, to the bit.
bool SameMeasure(const HalfPlane& a, const HalfPlane& b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.along.x == b.along.x && a.along.y == b.along.y;
}

constexpr std::size_t kNoPlane = kMostHalfPlanes;

// The point of the line's meets within the slack of p, in x and in y, or p.
Point Met(const HalfPlane& plane, Point p, double slack) {
  for (std::size_t i = 0; i < plane.meetCount; ++i) {
    const Point m = plane.meets[i];
    if (std::fabs(m.x - p.x) <= slack && std::fabs(m.y - p.y) <= slack) return m;
  }
  return p;
}

// The segment with each end that lies within the slack of a meeting point
// of the region's lines put on it: an end cut onto a line, or one that the
// copies' lattice puts there already.
PlacedSegment AtMeets(const Region& region, PlacedSegment segment) {
  for (std::size_t i = 0; i < region.count; ++i) {
    if (region.planes[i].meetCount == 0) continue;
    segment.from = Met(region.planes[i], segment.from, region.slack);
    segment.to = Met(region.planes[i], segment.to, region.slack);
  }
  return segment;
}

// ClipSegment against every half-plane of the region but `skip`.
std::optional<PlacedSegment> ClipSegmentBut(const Region& region, PlacedSegment segment, std::size_t skip) {
  const double slack = region.slack;
  // The fraction of the way each end has moved to, and the half-plane that
  // moved it there.
  double t0 = 0;
  double t1 = 1;
  std::size_t movedFrom = kNoPlane;
  std::size_t movedTo = kNoPlane;
  for (std::size_t i = 0; i < region.count; ++i) {
    if (i == skip) continue;
    const HalfPlane& plane = region.planes[i];
    const double sa = Along(plane, segment.from);
    const double sb = Along(plane, segment.to);
    const bool outA = Beyond(plane, sa, slack);
    const bool outB = Beyond(plane, sb, slack);
    if (outA && outB) return std::nullopt;
    // On an exclusive line or only touching it from outside: the neighbour's.
    if (!plane.inclusive && !Within(plane, sa, slack) && !Within(plane, sb, slack)) return std::nullopt;
    if (!outA && !outB) continue;
    // One end lies beyond the line and the other does not, so the ends differ
    // in their distance along: the end beyond moves onto the line, along the
    // segment, as far as the latest line it enters at or the earliest it
    // leaves at.
    const double t = (plane.at - sa) / (sb - sa);
    if (outA && (movedFrom == kNoPlane || t > t0)) {
      t0 = t;
      movedFrom = i;
    }
    if (outB && (movedTo == kNoPlane || t < t1)) {
      t1 = t;
      movedTo = i;
    }
  }
  if (movedFrom == kNoPlane && movedTo == kNoPlane) return AtMeets(region, segment);
  // Entering after it leaves: it passes the region by.
  if (movedFrom != kNoPlane && movedTo != kNoPlane && t0 > t1) return std::nullopt;
  PlacedSegment piece = segment;
  if (movedFrom != kNoPlane) piece.from = Between(segment.from, segment.to, t0);
  if (movedTo != kNoPlane) piece.to = Between(segment.from, segment.to, t1);
  // A piece that has shrunk onto a line it was cut at only touched it from
  // outside: its other end lies on that line too. An end moved onto a line
  // measured alike lies at that line's distance, exactly.
  const auto shrunk = [&](std::size_t moved, std::size_t otherMoved, Point other) {
    const HalfPlane& plane = region.planes[moved];
    const double otherAt = otherMoved != kNoPlane && SameMeasure(plane, region.planes[otherMoved])
                               ? region.planes[otherMoved].at
                               : Along(plane, other);
    return std::fabs(otherAt - plane.at) <= slack;
  };
  if (movedFrom != kNoPlane && shrunk(movedFrom, movedTo, piece.to)) return std::nullopt;
  if (movedTo != kNoPlane && shrunk(movedTo, movedFrom, piece.from)) return std::nullopt;
  return AtMeets(region, piece);
}

// An end of an arc, in radians: peak + psi, with psi = turns * 2 pi + offset,
// so that the angles print from the very sums a strip has always written.
struct ArcEnd {
  double peak;
  double offset;
  int turns;

  double Psi() const { return turns == 0 ? offset : turns * (2 * Pi()) + offset; }
  double Radians() const { return peak + Psi(); }
};
struct ArcSpan {
  ArcEnd start;
  ArcEnd end;
};

ArcSpan Turned(ArcSpan span, int turns) {
  span.start.turns += turns;
  span.end.turns += turns;
  return span;
}

}  // namespace

std::optional<PlacedSegment> ClipSegment(const Region& region, PlacedSegment segment) {
  return ClipSegmentBut(region, segment, kNoPlane);
}

RoundPart ClipRound(const Region& region, Point centre, double radius, double flatness, double tilt) {
  // The round's point at the eccentric angle phi is centre + a cos(phi) M +
  // b sin(phi) N, with M the unit vector along the tilt and N a quarter turn
  // on; its distance along a half-plane's direction is sc + p cos(phi) +
  // q sin(phi), with p and q the semi-axes' parts along it, which is
  // sc + reach cos(phi - peak).
  const double t = Radians(tilt);
  const double ct = std::cos(t);
  const double st = std::sin(t);
  const double slack = region.slack;
  struct Measure {
    double p, q, reach, sc;
  };
  std::array<Measure, kMostHalfPlanes> measures{};
  std::array<bool, kMostHalfPlanes> crossing{};
  RoundPart part;
  bool crosses = false;
  for (std::size_t i = 0; i < region.count; ++i) {
    const HalfPlane& plane = region.planes[i];
    Measure& m = measures[i];
    m.p = radius * (ct * plane.along.x + st * plane.along.y);
    m.q = (radius * flatness) * (ct * plane.along.y - st * plane.along.x);
    m.reach = std::sqrt(m.p * m.p + m.q * m.q);
    m.sc = Along(plane, centre);
    const bool above = plane.keep == HalfPlane::Keep::Above;
    if (above ? m.sc + m.reach <= plane.at + slack : m.sc - m.reach >= plane.at - slack) {
      part.kind = RoundPart::Kind::Nothing;
      return part;
    }
    crossing[i] = above ? m.sc - m.reach < plane.at - slack : m.sc + m.reach > plane.at + slack;
    crosses = crosses || crossing[i];
  }
  // Reaching past two opposite lines along the same measure, each arc runs
  // from one to the other: between lines no farther apart than the slack
  // they are slivers, left out as segments shorter than the slack are.
  for (std::size_t i = 0; i < region.count; ++i) {
    for (std::size_t j = 0; j < region.count; ++j) {
      const HalfPlane& low = region.planes[i];
      const HalfPlane& high = region.planes[j];
      if (crossing[i] && crossing[j] && low.keep == HalfPlane::Keep::Above && high.keep == HalfPlane::Keep::Below &&
          SameMeasure(low, high) && high.at - low.at <= slack) {
        part.kind = RoundPart::Kind::Nothing;
        return part;
      }
    }
  }
  if (!crosses) {
    part.kind = RoundPart::Kind::Whole;
    return part;
  }

  // Measured from its peak (the point farthest along), the round lies inside
  // a line kept below it where toAngle <= |psi|, cos(psi) being
  // (at - sc) / reach on the line; inside one kept above it where
  // |psi| <= fromAngle. The arcs inside are the spans inside every line.
  const double pi = Pi();
  std::array<ArcSpan, kMostHalfPlanes> spans{};
  std::size_t spanCount = 0;
  bool first = true;
  for (std::size_t i = 0; i < region.count; ++i) {
    if (!crossing[i]) continue;
    const HalfPlane& plane = region.planes[i];
    const Measure& m = measures[i];
    const double peak = std::atan2(m.q, m.p);
    const double angle = std::acos(std::clamp((plane.at - m.sc) / m.reach, -1.0, 1.0));
    const ArcSpan span = plane.keep == HalfPlane::Keep::Below ? ArcSpan{{peak, angle, 0}, {peak, -angle, 1}}
                                                              : ArcSpan{{peak, -angle, 0}, {peak, angle, 0}};
    if (first) {
      spans[spanCount++] = span;
      first = false;
      continue;
    }
    // Each span kept so far lies within a turn of the first; the new one,
    // under a turn long, meets it in at most two pieces, a turn apart.
    std::array<ArcSpan, kMostHalfPlanes> kept{};
    std::size_t keptCount = 0;
    for (std::size_t k = 0; k < spanCount; ++k) {
      for (int turns = -2; turns <= 2; ++turns) {
        const ArcSpan other = Turned(span, turns);
        const ArcEnd& start =
            other.start.Radians() > spans[k].start.Radians() ? other.start : spans[k].start;
        const ArcEnd& end = other.end.Radians() < spans[k].end.Radians() ? other.end : spans[k].end;
        if (start.Radians() < end.Radians() && keptCount < kMostHalfPlanes) kept[keptCount++] = {start, end};
      }
    }
    spans = kept;
    spanCount = keptCount;
  }
  if (spanCount == 0) {
    part.kind = RoundPart::Kind::Nothing;
    return part;
  }

  // In the order from the peak along the first half-plane's direction: the
  // span through it starts at or before it, each other one after it.
  const Measure& m0 = measures[0];
  const double from = std::atan2(m0.q, m0.p);
  for (std::size_t k = 0; k < spanCount; ++k) {
    ArcSpan& span = spans[k];
    while (span.start.Radians() > from) span = Turned(span, -1);
    while (span.start.Radians() <= from - 2 * pi) span = Turned(span, 1);
    if (!(span.end.Radians() > from)) span = Turned(span, 1);
  }
  std::sort(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(spanCount),
            [](const ArcSpan& a, const ArcSpan& b) { return a.start.Radians() < b.start.Radians(); });
  part.kind = RoundPart::Kind::Arcs;
  for (std::size_t k = 0; k < spanCount; ++k) {
    part.arcs[k] = {NormalDegrees(spans[k].start.Radians()), NormalDegrees(spans[k].end.Radians())};
  }
  part.arcCount = spanCount;
  return part;
}

Point PointOnRound(Point centre, double radius, double flatness, double tilt, double angle) {
  const double t = Radians(tilt);
  const double phi = Radians(angle);
  const double x = radius * std::cos(phi);
  const double y = (radius * flatness) * std::sin(phi);
  return {centre.x + (x * std::cos(t) - y * std::sin(t)),
          centre.y + (x * std::sin(t) + y * std::cos(t))};
}

CutLines CutLinesOf(const Region& region, const PointTable& copyPoints) {
  CutLines cut;
  // The rectangle's edges, in the order their crossings are taken.
  const std::array<PlacedSegment, 4> edges{{{copyPoints[3], copyPoints[9]},
                                             {copyPoints[1], copyPoints[7]},
                                             {copyPoints[3], copyPoints[1]},
                                             {copyPoints[9], copyPoints[7]}}};
  for (std::size_t i = 0; i < region.count; ++i) {
    const HalfPlane& plane = region.planes[i];
    if (!plane.inclusive) continue;
    const double at = plane.at;
    bool crosses = false;
    std::array<Point, 4> crossings{};
    std::array<bool, 4> crossed{};
    for (std::size_t e = 0; e < edges.size(); ++e) {
      const PlacedSegment& edge = edges[e];
      const double sa = Along(plane, edge.from);
      const double sb = Along(plane, edge.to);
      const double low = std::min(sa, sb);
      const double high = std::max(sa, sb);
      crosses = crosses || (low < at - region.slack && high > at + region.slack);
      // As ClipSegment moves an edge's end onto the line.
      crossed[e] = low <= at && at <= high && sa != sb;
      if (crossed[e]) crossings[e] = Between(edge.from, edge.to, (at - sa) / (sb - sa));
    }
    if (!crosses) continue;
    // The line's ends on the rectangle: on two opposite edges when it crosses
    // both, else the two crossings farthest apart (where the line passes a
    // corner, both its edges give it).
    std::size_t a = 0;
    std::size_t b = 1;
    if (!(crossed[0] && crossed[1]) && crossed[2] && crossed[3]) {
      a = 2;
      b = 3;
    } else if (!(crossed[0] && crossed[1])) {
      double longest = -1;
      for (std::size_t j = 0; j < edges.size(); ++j) {
        for (std::size_t k = j + 1; k < edges.size(); ++k) {
          if (!crossed[j] || !crossed[k]) continue;
          const double dx = crossings[k].x - crossings[j].x;
          const double dy = crossings[k].y - crossings[j].y;
          const double length = dx * dx + dy * dy;
          if (length > longest) {
            longest = length;
            a = j;
            b = k;
          }
        }
      }
      if (longest < 0) continue;
    }
    const std::optional<PlacedSegment> line = ClipSegmentBut(region, {crossings[a], crossings[b]}, i);
    if (!line) continue;
    cut.lines[cut.count++] = {*line, i, at};
  }
  return cut;
}

std::size_t LongestCutCopyBlock(const CopyPlan& plan, const Region& region, std::size_t number,
                                std::size_t closingLines) {
  const std::size_t arcs = std::max<std::size_t>(region.count, 1);
  const std::size_t round = plan.shape == CopyPlan::Shape::Ellipse  ? arcs * EllipseArcRecordSize(number)
                            : plan.shape == CopyPlan::Shape::Circle ? arcs * ArcRecordSize(number)
                                                                    : 0;
  return (plan.segmentCount + closingLines) * SegmentRecordSize(number) + round;
}

void AppendCutCopyBlock(std::string& copyBlock, const PointTable& copyPoints, const CopyPlan& plan,
                        const Region& region, NumberTextCache& texts, CutClosing closing) {
  [[maybe_unused]] const std::size_t before = copyBlock.size();
  const auto text = [&texts](Point p) { return TextOf(p, texts); };
  const CutLines cutLines = closing.closed ? CutLinesOf(region, copyPoints) : CutLines{};
  // With the line along a cut written once, a segment of the copy's that
  // lies on it goes: the cut line covers it.
  const auto onCutLine = [&](Point a, Point b) {
    for (std::size_t i = 0; i < cutLines.count; ++i) {
      const HalfPlane& plane = region.planes[cutLines.lines[i].plane];
      const double at = cutLines.lines[i].at;
      if (std::fabs(Along(plane, a) - at) <= region.slack && std::fabs(Along(plane, b) - at) <= region.slack) {
        return true;
      }
    }
    return false;
  };
  for (std::size_t n = 0; n < plan.segmentCount; ++n) {
    const Segment seg = plan.segments[n];
    const Point a = copyPoints[static_cast<std::size_t>(seg.from)];
    const Point b = copyPoints[static_cast<std::size_t>(seg.to)];
    if (closing.once && onCutLine(a, b)) continue;
    const std::optional<PlacedSegment> piece = ClipSegment(region, {a, b});
    if (!piece) continue;
    const PointText from = text(piece->from);
    const PointText to = text(piece->to);
    if (!PrintAlike(from, to)) AppendSegmentRecord(copyBlock, from, to);
  }
  for (std::size_t i = 0; i < cutLines.count; ++i) {
    const PointText from = text(cutLines.lines[i].line.from);
    const PointText to = text(cutLines.lines[i].line.to);
    if (!PrintAlike(from, to)) AppendSegmentRecord(copyBlock, from, to);
  }
  if (plan.shape != CopyPlan::Shape::None) {
    const Point centre = copyPoints[kCentrePoint];
    const RoundPart part = ClipRound(region, centre, plan.radiusValue, plan.flatnessValue, plan.tiltValue);
    const bool ellipse = plan.shape == CopyPlan::Shape::Ellipse;
    switch (part.kind) {
      case RoundPart::Kind::Whole:
        if (ellipse) {
          AppendEllipseRecord(copyBlock, text(centre), plan.radius, plan.flatness, plan.tilt);
        } else {
          AppendCircleRecord(copyBlock, text(centre), plan.radius);
        }
        break;
      case RoundPart::Kind::Arcs:
        for (std::size_t i = 0; i < part.arcCount; ++i) {
          const NumberText start = AngleText(part.arcs[i].start);
          const NumberText end = AngleText(part.arcs[i].end);
          // A sliver the cut left, of no length once its angles print.
          if (start.View() == end.View()) continue;
          if (ellipse) {
            AppendEllipseArcRecord(copyBlock, text(centre), plan.radius, start, end, plan.flatness, plan.tilt);
          } else {
            AppendArcRecord(copyBlock, text(centre), plan.radius, start, end);
          }
        }
        break;
      case RoundPart::Kind::Nothing: break;
    }
  }
  // What the look-ahead of the free space and the batches' room count on.
  assert(copyBlock.size() - before <= LongestCutCopyBlock(plan, region, kWidestNumber, cutLines.count));
}

}  // namespace vyrel
