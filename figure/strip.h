// The strip between two end lines square to the picked line, and what of a
// segment lies inside it: the parts of the copies that a run ending at those
// lines draws.
#pragma once

#include <optional>

#include "figure/figure.h"

namespace vyrel {

// The part of the drawing between two lines square to the picked line, at
// the distances `from` and `to` (from <= to) along it from `origin`. The end
// lines belong to the strip, and a point whose distance along lies within
// `slack` of an end line counts as on it, so that what rounding leaves an ulp
// past an end line is not cut into a sliver.
struct Strip {
  Point origin;  // the picked line's start point
  Point along;   // the picked line's unit direction
  double from = 0;
  double to = 0;
  double slack = 0;
};

// The strip from `from` to `to` along the line from `origin` at
// `directionAngle` (degrees, counter-clockwise from +x, as DirectionAngle),
// its direction from the same cosine and sine as the figure is turned by, so
// that a placed point's residues cancel in its distance along. `size` is the
// largest distance from `origin` of anything clipped against it (the line's
// length and the pattern's width and height will do); the slack grows with
// it and with the size of the coordinates.
Strip StripAlong(Point origin, double directionAngle, double from, double to, double size);

// The distance along the strip's line from its origin to the foot of p.
double Along(const Strip& strip, Point p);

// A segment between two placed points, from `from` to `to`.
struct PlacedSegment {
  Point from;
  Point to;
};

// The part of the segment inside the strip, in the segment's own direction:
// the segment itself, unchanged, when it lies inside or only reaches an end
// line; cut where it crosses an end line, the cut point on that line; nothing
// when it lies outside or only touches an end line from outside.
std::optional<PlacedSegment> ClipSegment(const Strip& strip, PlacedSegment segment);

}  // namespace vyrel
