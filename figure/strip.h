// The region a cut keeps, an intersection of half-planes (the strip between
// two end lines square to the picked line, as a leg's cut ends are, or any
// few lines), and what of a segment, a circle or an ellipse lies inside it:
// the parts of the copies that a run ending at those lines draws.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "figure/figure.h"
#include "figure/geometry.h"

namespace vyrel {

// A half-plane that bounds a cut: the side of a line that is kept. The line
// is where the distance along `along` (a unit direction) from `origin`
// equals `at`; `keep` says whether the kept side is at or beyond it (Above)
// or at or short of it (Below). A line through a point p with the unit
// normal n pointing into the kept side is {p, n, 0, Above}. A record lying
// on the line (within the region's slack) is kept when the line is
// `inclusive`, as a leg's end lines are; an exclusive line leaves it to the
// neighbour on the other side, for a cut line two legs share, where the
// earlier leg writes what lies on it.
struct HalfPlane {
  enum class Keep { Above, Below };

  Point origin;
  Point along;
  double at = 0;
  Keep keep = Keep::Above;
  bool inclusive = true;
  // Points of the line where the lines of two legs meet (the ends of a
  // mitre's outlines, worked out once for both legs): an end that a cut
  // moves onto the line within the slack of one is put on it exactly, so
  // that both legs write the same point to the last digit.
  std::array<Point, 3> meets{};
  std::size_t meetCount = 0;
};

// The most half-planes a region has: a leg's two ends, each a square end
// line or a corner's cut, and a row's first and last lines, with room over.
inline constexpr std::size_t kMostHalfPlanes = 6;

// The convex part of the drawing a cut keeps: the intersection of its
// half-planes. A point whose distance along a half-plane's direction lies
// within `slack` of its line counts as on that line, so that what rounding
// leaves an ulp past a line is not cut into a sliver.
struct Region {
  std::array<HalfPlane, kMostHalfPlanes> planes{};
  std::size_t count = 0;
  double slack = 0;
};

// The distance along the half-plane's direction from its origin to the foot of p.
double Along(const HalfPlane& plane, Point p);

// The strip between the end lines square to the line from `origin` at
// `directionAngle` (degrees, counter-clockwise from +x, as Direction::angle),
// at the distances `from` and `to` (from <= to) along it: the region of two
// inclusive half-planes sharing the origin and the direction, the near end
// line's (kept at `from` and beyond) first. Their direction is from the same
// cosine and sine as the figure is turned by, so that a placed point's
// residues cancel in its distance along. `size` is the largest distance from
// `origin` of anything clipped against it (the line's length and the
// pattern's width and height will do), `narrowest` the narrowest extent along
// the line of a copy clipped against it (its width). The slack grows with the
// size and with what the rounding of coordinates as large as the strip's can
// leave, but stays below a quarter of `narrowest`, so that no whole copy
// counts as on an end line.
Region StripAlong(Point origin, double directionAngle, double from, double to, double size,
                  double narrowest = std::numeric_limits<double>::infinity());

// Adds a half-plane to the region (which has fewer than kMostHalfPlanes).
void AddHalfPlane(Region& region, const HalfPlane& plane);

// The part of the segment inside the region, in the segment's own direction:
// the segment itself, unchanged, when it lies inside or only reaches a line
// from inside (or lies on an inclusive one); cut where it crosses a line, the
// cut point on that line, at the fraction (at - sa) / (sb - sa) of the way
// with sa and sb its ends' distances along; nothing when it lies outside, on
// an exclusive line, or only touches a line from outside (what is left of it
// shrinks onto a line it was cut at). An end within the slack of one of a
// line's meeting points, cut there or lying there, is that point.
std::optional<PlacedSegment> ClipSegment(const Region& region, PlacedSegment segment);

// An arc of a circle or an ellipse as jww's arc record carries it: it runs
// counter-clockwise from `start` to `end`, both in degrees from 0 up to (not
// including) 360; an end below the start runs through 0. Each is the
// eccentric angle of its end point, measured from the direction of the tilt
// (see PointOnRound).
struct ArcAngles {
  double start;
  double end;
};

// What of a circle or an ellipse lies inside a region.
struct RoundPart {
  enum class Kind { Whole, Nothing, Arcs };

  Kind kind = Kind::Whole;
  std::size_t arcCount = 0;  // 1 up to the region's count of half-planes
  std::array<ArcAngles, kMostHalfPlanes> arcs{};
};

// The part inside the region of the circle or ellipse centred on `centre`
// with its longer semi-axis `radius` along `tilt` (degrees) and the shorter
// one `flatness` times it, as the records carry them (a circle: flatness 1,
// and tilt 0 gives angles from +x). Whole when no line crosses it (it lies
// inside or only touches a line from inside); nothing when it lies outside a
// line or only touches one from outside, when what it has inside lies beyond
// another line, or when two opposite parallel lines it crosses lie within
// the slack of each other; else the arcs inside, each end on a line it
// crosses: with k half-planes up to k arcs, in the order the round runs
// counter-clockwise from its point farthest along the first half-plane's
// direction, the arc through that point first. A strip gives one arc when
// the round crosses one end line, two when it reaches past both.
RoundPart ClipRound(const Region& region, Point centre, double radius, double flatness, double tilt);

// The point of the circle or ellipse at `angle` degrees, read as jww reads an
// arc record: the eccentric angle, counter-clockwise from the direction of
// the tilt, so that angle 0 lies `radius` along the tilt and 90 lies
// `radius * flatness` a quarter turn further on.
Point PointOnRound(Point centre, double radius, double flatness, double tilt, double angle);

// How a cut copy's cut is closed (切断線): by a line along each line of the
// cut that the copy crosses, so that a cut tile reads as a tile; with `once`
// (線をまとめる), the copy's own segments that lie on such a line are left
// out, so that the line along the cut is written once.
struct CutClosing {
  bool closed = false;
  bool once = false;
};

// The lines that close a copy's cut: one along each inclusive line of the
// region that the copy's W x H rectangle (grid points 3, 9, 7, 1) crosses (an
// edge of it has an end beyond the line and the other short of it, each by
// more than the slack), whatever segments are on, in the order of the
// region's half-planes (a strip's near end line's first). Each is the part
// of the line inside the rectangle and inside the region's other lines: its
// ends where the line crosses the rectangle's edges (the two crossings
// farthest apart, the bottom edge 3 to 9 taken first, then the top 1 to 7,
// the left 3 to 1 and the right 9 to 7), each where ClipSegment cuts that
// edge, to the bit, so that a cut side meets its line: across a strip, from
// the bottom edge to the top. An exclusive line gets none: what lies on it
// is the neighbour's. `plane` is the half-plane's index, `at` its line's
// distance along.
struct CutLine {
  PlacedSegment line;
  std::size_t plane = 0;
  double at = 0;
};
struct CutLines {
  std::array<CutLine, kMostHalfPlanes> lines{};
  std::size_t count = 0;
};
CutLines CutLinesOf(const Region& region, const PointTable& copyPoints);

// The most characters a copy's block can have once cut to the region, when
// no number's text is longer than `number`: each segment stays one record or
// goes, the circle or ellipse may become as many arcs as the region has
// half-planes (two for a strip), and the lines that close its cut
// (CutLinesOf's count, 0 when it is not closed) are one record each.
std::size_t LongestCutCopyBlock(const CopyPlan& plan, const Region& region, std::size_t number,
                                std::size_t closingLines = 0);

// Appends what of one copy lies inside the region, in the order of
// AppendCopyBlock: each segment whole, cut or left out (ClipSegment), then
// with a closed cut the lines along the lines it crosses (CutLinesOf),
// then the circle or ellipse whole, as the arcs inside or left out
// (ClipRound). A copy wholly inside gets exactly the records AppendCopyBlock
// gives it, closed or not.
void AppendCutCopyBlock(std::string& copyBlock, const PointTable& copyPoints, const CopyPlan& plan,
                        const Region& region, NumberTextCache& texts, CutClosing closing = {});

}  // namespace vyrel
