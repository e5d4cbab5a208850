#include "figure/strip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace vyrel {

namespace {

// How far past an end line, relative to the size of the numbers involved, a
// point still counts as on it: some thousands of ulps, far above what the
// placement and the copy offsets leave and far below anything drawn.
constexpr double kSlackRatio = 1e-12;

double Pi() { return 4 * std::atan(1.0); }

// The radians of `degrees`, multiplying first and dividing second, as the
// figure's placement converts its angle.
double Radians(double degrees) { return (degrees * Pi()) / 180; }

// The point the fraction t of the way from a to b.
Point Between(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

Strip StripAlong(Point origin, double directionAngle, double from, double to, double size) {
  assert(from <= to);
  const double t = Radians(directionAngle);
  const double magnitude = std::fabs(origin.x) + std::fabs(origin.y) +
                           std::max(std::fabs(from), std::fabs(to)) + std::fabs(size);
  return {origin, {std::cos(t), std::sin(t)}, from, to, kSlackRatio * magnitude};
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

}  // namespace vyrel
