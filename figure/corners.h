// Where two legs of a path meet: the corner's cut lines (the bisector for
// 留め, the butt lines for 突付け), each leg's copies run on past its corner
// point or stopped so that they reach its cut line on whichever side the
// band lies, and cut there. The lattice of each leg stays where its ends
// choice lays it; only how many copies it has before and after changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "figure/geometry.h"
#include "figure/leg.h"
#include "figure/strip.h"
#include "figure/switches.h"

namespace vyrel {

// The picked points a leg was laid out between, from `from` to `to`.
struct LegLine {
  Point from;
  Point to;
};

// A band across a leg: the distances from the leg's line, along its left
// normal (a quarter turn counter-clockwise from its direction), of its two
// edges, low <= high.
struct Band {
  double low = 0;
  double high = 0;
};

// The half-planes the two legs meeting at `corner` keep: the earlier leg,
// arriving in the unit direction `a`, the later one leaving in `b`, their
// bands `earlierBand` and `laterBand`. 留め: both on the bisector, the line
// through the corner square to a + b. 突付け: the earlier leg on the line of
// the later band's edge that lies farthest along a, the later one on the
// line of the earlier band's edge that lies farthest along b. Legs that go
// on straight (a == b) meet on the line square to them under either. The
// earlier leg's line is inclusive, the later one's exclusive, so that a
// record lying on a line both share is written once, by the earlier leg.
// Nothing when the later leg turns back on the earlier one.
struct CornerCuts {
  HalfPlane earlier;
  HalfPlane later;
};
std::optional<CornerCuts> CornerCutsOf(Corners corners, Point corner, Point a, Point b, Band earlierBand,
                                       Band laterBand);

// Cuts the legs of a path at its corners (corners Mitre or Butt). legs[i]
// was laid out by LayOutLeg(options, lines[i].from, lines[i].to); the rows
// of one leg of the path come one after another and share its line. A
// path whose last point is its first is closed: that point is a corner too,
// where the last leg is the earlier one, and it has no open end. At an open
// end each leg stays as its ends choice laid it.
//
// Nothing when every leg is cut; else the number (1 on, along the path, the
// closing corner last) of the first corner whose cut line would cross the
// leg's other one within its band, or that turns back on itself, and the
// legs are left as they were.
std::optional<std::size_t> CutCorners(const LegOptions& options, std::span<const LegLine> lines,
                                      std::span<Leg> legs);

}  // namespace vyrel
