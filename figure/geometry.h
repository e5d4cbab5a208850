// The plain geometry every part of the figure shares: a point, a segment
// between two points, pi and the turn from degrees to radians, and the grid
// point at the centre of the pattern.
#pragma once

#include <cmath>

namespace vyrel {

// A point in drawing units (millimetres).
struct Point {
  double x = 0;
  double y = 0;
};

// A segment between two placed points, from `from` to `to`.
struct PlacedSegment {
  Point from;
  Point to;
};

// Grid point 5, the centre of the pattern, where its circle or ellipse sits.
inline constexpr int kCentrePoint = 5;

// pi as the program has always computed it.
inline double Pi() { return 4 * std::atan(1.0); }

// The radians of `degrees`, multiplying first and dividing second, as the
// figure's placement turns its points: t = (angle * pi) / 180.
inline double Radians(double degrees) { return (degrees * Pi()) / 180; }

// The degrees of `radians`, multiplying first: (radians * 180) / pi.
inline double Degrees(double radians) { return (radians * 180) / Pi(); }

}  // namespace vyrel
