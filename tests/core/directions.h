// π, angles and directions as the tests reckon them, one way for all: the
// points a test picks along a direction, the step of a turned figure, and a
// picked line's unit direction and length. In a namespace of their own,
// apart from whatever the program's floors name alike.
#pragma once

#include <cmath>

#include "figure/figure.h"

namespace vyrel::test {

// The double nearest π, which the figure's 4 atan(1) is too.
inline constexpr double kPi = 3.14159265358979323846;

// Degrees to radians, in the order of operations the figure turns by.
inline double Radians(double degrees) { return (degrees * kPi) / 180; }

// The vector `length` long at `degrees` counter-clockwise from +x, as the
// figure turns it: the cosine and sine of Radians(degrees), residues and all
// (the cosine of 90 degrees is not 0 but the double nearest to it).
inline Point Turned(double degrees, double length) {
  const double t = Radians(degrees);
  return {std::cos(t) * length, std::sin(t) * length};
}

// The same, exact along the axes: where a test picks its direction point.
inline Point Towards(double degrees, double length) {
  if (degrees == 90) return {0, length};
  if (degrees == 180) return {-length, 0};
  if (degrees == 270) return {0, -length};
  return Turned(degrees, length);
}

// The point `length` on from `from` at `degrees`, exact along the axes.
inline Point Towards(Point from, double degrees, double length) {
  const Point d = Towards(degrees, length);
  return {from.x + d.x, from.y + d.y};
}

// The line from one point to another: its unit direction and its length.
struct Heading {
  Point u;
  double length;
};

inline Heading HeadingOf(Point from, Point to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  return {{dx / length, dy / length}, length};
}

}  // namespace vyrel::test
