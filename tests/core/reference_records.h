// A slow, obvious writer of a copy's records, straight from their syntax:
// every number through FormatNumber, the pieces joined by plain string
// concatenation. The tests hold the shipping builder, which formats each
// number once and copies texts of a fixed size, against it.
#pragma once

#include <string>

#include "figure/figure.h"
#include "text/number.h"

namespace vyrel::reference {

inline std::string PointText(Point p) { return FormatNumber(p.x) + " " + FormatNumber(p.y); }

// from-x from-y to-x to-y
inline std::string SegmentRecord(Point from, Point to) {
  return PointText(from) + " " + PointText(to) + "\r\n";
}

// ci x y radius
inline std::string CircleRecord(Point centre, double radius) {
  return "ci " + PointText(centre) + " " + FormatNumber(radius) + "\r\n";
}

// ci x y radius 0 0 flatness tilt
inline std::string EllipseRecord(Point centre, double radius, double flatness, double tilt) {
  return "ci " + PointText(centre) + " " + FormatNumber(radius) + " 0 0 " + FormatNumber(flatness) +
         " " + FormatNumber(tilt) + "\r\n";
}

// One copy's block: a segment record per slot 1 to 20 that is exactly 1, in
// slot order, then, with slot 21 at 1, the ellipse along the longer side or
// the circle of a square, centred on grid point 5.
inline std::string CopyBlock(const PointTable& points, const SwitchStates& switches, double w,
                             double h, double directionAngle) {
  std::string block;
  for (std::size_t s = 1; s <= 20; ++s) {
    if (switches[s] == 1) {
      block += SegmentRecord(points[static_cast<std::size_t>(SegmentTable[s].from)],
                             points[static_cast<std::size_t>(SegmentTable[s].to)]);
    }
  }
  if (switches[21] == 1) {
    if (w > h) {
      block += EllipseRecord(points[5], w / 2, h / w, directionAngle);
    } else if (w < h) {
      block += EllipseRecord(points[5], h / 2, w / h, directionAngle - 90);
    } else {
      block += CircleRecord(points[5], w / 2);
    }
  }
  return block;
}

}  // namespace vyrel::reference
