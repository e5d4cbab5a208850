#include "figure/strip.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace vyrel {

namespace {

// How far past an end line a point still counts as on it: some thousands of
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

Strip StripAlong(Point origin, double directionAngle, double from, double to, double size, double narrowest) {
  assert(from <= to);
  const double t = Radians(directionAngle);
  const double extent = std::max(std::fabs(from), std::fabs(to)) + std::fabs(size);
  const double coordinates = std::fabs(origin.x) + std::fabs(origin.y) + extent;
  const double slack = std::min(kSlackRatio * extent + kRoundingRatio * coordinates,
                                kMostSlackOfNarrowest * std::fabs(narrowest));
  return {origin, {std::cos(t), std::sin(t)}, from, to, slack};
}

double Along(const Strip& strip, Point p) {
  return (p.x - strip.origin.x) * strip.along.x + (p.y - strip.origin.y) * strip.along.y;
}

std::optional<PlacedSegment> ClipSegment(const Strip& strip, PlacedSegment segment) {
  const double low = strip.from - strip.slack;
  const double high = strip.to + strip.slack;
  const double sa = Along(strip, segment.from);
  const double sb = Along(strip, segment.to);
  if (low <= sa && sa <= high && low <= sb && sb <= high) return segment;
  if ((sa < low && sb < low) || (sa > high && sb > high)) return std::nullopt;

  // One end at least lies beyond an end line and the other does not lie
  // beyond the same one, so the ends differ in their distance along. Each end
  // beyond a line moves onto it, along the segment.
  const double ds = sb - sa;
  PlacedSegment piece = segment;
  double pa = sa;
  double pb = sb;
  if (sa < low || sa > high) {
    pa = sa < low ? strip.from : strip.to;
    piece.from = Between(segment.from, segment.to, (pa - sa) / ds);
  }
  if (sb < low || sb > high) {
    pb = sb < low ? strip.from : strip.to;
    piece.to = Between(segment.from, segment.to, (pb - sa) / ds);
  }
  // A piece that has shrunk onto one end line only touched it from outside.
  if (std::fabs(pb - pa) <= strip.slack) return std::nullopt;
  return piece;
}

RoundPart ClipRound(const Strip& strip, Point centre, double radius, double flatness, double tilt) {
  // The round's point at the eccentric angle phi is centre + a cos(phi) M +
  // b sin(phi) N, with M the unit vector along the tilt and N a quarter turn
  // on; its distance along is sc + p cos(phi) + q sin(phi), with p and q the
  // semi-axes' parts along the line, which is sc + reach cos(phi - peak).
  const double t = Radians(tilt);
  const double ct = std::cos(t);
  const double st = std::sin(t);
  const double p = radius * (ct * strip.along.x + st * strip.along.y);
  const double q = (radius * flatness) * (ct * strip.along.y - st * strip.along.x);
  const double reach = std::sqrt(p * p + q * q);
  const double sc = Along(strip, centre);

  RoundPart part;
  if (sc + reach <= strip.from + strip.slack || sc - reach >= strip.to - strip.slack) {
    part.kind = RoundPart::Kind::Nothing;
    return part;
  }
  const bool pastFrom = sc - reach < strip.from - strip.slack;
  const bool pastTo = sc + reach > strip.to + strip.slack;
  // Reaching past both end lines, each arc runs from one to the other: in a
  // strip no wider than its slack they are slivers, left out as segments
  // shorter than the slack are.
  if (pastFrom && pastTo && strip.to - strip.from <= strip.slack) {
    part.kind = RoundPart::Kind::Nothing;
    return part;
  }
  if (!pastFrom && !pastTo) {
    part.kind = RoundPart::Kind::Whole;
    return part;
  }

  // Measured from the peak (the point farthest along), the round lies inside
  // where toAngle <= |psi| <= fromAngle: cos(psi) is (to - sc) / reach on the
  // far end line and (from - sc) / reach on the near one.
  const double pi = Pi();
  const double peak = std::atan2(q, p);
  const double toAngle = pastTo ? std::acos(std::clamp((strip.to - sc) / reach, -1.0, 1.0)) : 0;
  const double fromAngle =
      pastFrom ? std::acos(std::clamp((strip.from - sc) / reach, -1.0, 1.0)) : pi;
  const auto arc = [peak](double psiStart, double psiEnd) {
    return ArcAngles{NormalDegrees(peak + psiStart), NormalDegrees(peak + psiEnd)};
  };
  part.kind = RoundPart::Kind::Arcs;
  if (!pastFrom) {
    part.arcs[0] = arc(toAngle, 2 * pi - toAngle);
    part.arcCount = 1;
  } else if (!pastTo) {
    part.arcs[0] = arc(-fromAngle, fromAngle);
    part.arcCount = 1;
  } else {
    part.arcs[0] = arc(toAngle, fromAngle);
    part.arcs[1] = arc(2 * pi - fromAngle, 2 * pi - toAngle);
    part.arcCount = 2;
  }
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

CutLines CutLinesOf(const Strip& strip, const PointTable& copyPoints) {
  CutLines cut;
  const Point bottomFrom = copyPoints[3];
  const Point bottomTo = copyPoints[9];
  const Point topFrom = copyPoints[1];
  const Point topTo = copyPoints[7];
  const double sa = Along(strip, bottomFrom);
  const double sb = Along(strip, bottomTo);
  const double ta = Along(strip, topFrom);
  const double tb = Along(strip, topTo);
  const double low = std::min(sa, sb);
  const double high = std::max(sa, sb);
  for (const double at : {strip.from, strip.to}) {
    if (!(low < at - strip.slack && high > at + strip.slack)) continue;
    // As ClipSegment moves an edge's end onto the end line.
    cut.lines[cut.count++] = {{Between(bottomFrom, bottomTo, (at - sa) / (sb - sa)),
                               Between(topFrom, topTo, (at - ta) / (tb - ta))},
                              at};
  }
  return cut;
}

std::size_t LongestCutCopyBlock(const CopyPlan& plan, std::size_t number, std::size_t closingLines) {
  const std::size_t round = plan.shape == CopyPlan::Shape::Ellipse  ? 2 * EllipseArcRecordSize(number)
                            : plan.shape == CopyPlan::Shape::Circle ? 2 * ArcRecordSize(number)
                                                                    : 0;
  return (plan.segmentCount + closingLines) * SegmentRecordSize(number) + round;
}

void AppendCutCopyBlock(std::string& copyBlock, const PointTable& copyPoints, const CopyPlan& plan,
                        const Strip& strip, NumberTextCache& texts, CutClosing closing) {
  [[maybe_unused]] const std::size_t before = copyBlock.size();
  const auto text = [&texts](Point p) { return TextOf(p, texts); };
  const CutLines cutLines = closing.closed ? CutLinesOf(strip, copyPoints) : CutLines{};
  // With the line along an end line written once, a segment of the copy's
  // that lies on it goes: the cut line covers it.
  const auto onCutLine = [&](Point a, Point b) {
    for (std::size_t i = 0; i < cutLines.count; ++i) {
      const double at = cutLines.lines[i].at;
      if (std::fabs(Along(strip, a) - at) <= strip.slack && std::fabs(Along(strip, b) - at) <= strip.slack) {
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
    const std::optional<PlacedSegment> piece = ClipSegment(strip, {a, b});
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
    const RoundPart part = ClipRound(strip, centre, plan.radiusValue, plan.flatnessValue, plan.tiltValue);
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
  assert(copyBlock.size() - before <= LongestCutCopyBlock(plan, kWidestNumber, cutLines.count));
}

}  // namespace vyrel
