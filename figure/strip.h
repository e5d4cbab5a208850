// The strip between two end lines square to the picked line, and what of a
// segment, a circle or an ellipse lies inside it: the parts of the copies
// that a run ending at those lines draws.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "figure/figure.h"
#include "figure/geometry.h"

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
// `directionAngle` (degrees, counter-clockwise from +x, as Direction::angle),
// its direction from the same cosine and sine as the figure is turned by, so
// that a placed point's residues cancel in its distance along. `size` is the
// largest distance from `origin` of anything clipped against it (the line's
// length and the pattern's width and height will do), `narrowest` the
// narrowest extent along the line of a copy clipped against it (its width).
// The slack grows with the size and with what the rounding of coordinates as
// large as the strip's can leave, but stays below a quarter of `narrowest`,
// so that no whole copy counts as on an end line.
Strip StripAlong(Point origin, double directionAngle, double from, double to, double size,
                 double narrowest = std::numeric_limits<double>::infinity());

// The distance along the strip's line from its origin to the foot of p.
double Along(const Strip& strip, Point p);

// The part of the segment inside the strip, in the segment's own direction:
// the segment itself, unchanged, when it lies inside or only reaches an end
// line; cut where it crosses an end line, the cut point on that line; nothing
// when it lies outside or only touches an end line from outside.
std::optional<PlacedSegment> ClipSegment(const Strip& strip, PlacedSegment segment);

// An arc of a circle or an ellipse as jww's arc record carries it: it runs
// counter-clockwise from `start` to `end`, both in degrees from 0 up to (not
// including) 360; an end below the start runs through 0. Each is the
// eccentric angle of its end point, measured from the direction of the tilt
// (see PointOnRound).
struct ArcAngles {
  double start;
  double end;
};

// What of a circle or an ellipse lies inside a strip.
struct RoundPart {
  enum class Kind { Whole, Nothing, Arcs };

  Kind kind = Kind::Whole;
  std::size_t arcCount = 0;  // 1, or 2 when the round reaches past both end lines
  std::array<ArcAngles, 2> arcs{};
};

// The part inside the strip of the circle or ellipse centred on `centre` with
// its longer semi-axis `radius` along `tilt` (degrees) and the shorter one
// `flatness` times it, as the records carry them (a circle: flatness 1, and
// tilt 0 gives angles from +x). Whole when it lies inside or only touches an
// end line from inside; nothing when it lies outside or only touches an end
// line from outside; else the arc inside, both its ends on the end line it
// crosses, or, when it reaches past both end lines, the two arcs inside, each
// from one end line to the other, in the order the round runs
// counter-clockwise from its point farthest along the line.
RoundPart ClipRound(const Strip& strip, Point centre, double radius, double flatness, double tilt);

// The point of the circle or ellipse at `angle` degrees, read as jww reads an
// arc record: the eccentric angle, counter-clockwise from the direction of
// the tilt, so that angle 0 lies `radius` along the tilt and 90 lies
// `radius * flatness` a quarter turn further on.
Point PointOnRound(Point centre, double radius, double flatness, double tilt, double angle);

// How a cut copy's cut is closed (切断線): by a line along each end line
// that the copy crosses, so that a cut tile reads as a tile; with `once`
// (線をまとめる), the copy's own segments that lie on such a line are left
// out, so that the line along the end line is written once.
struct CutClosing {
  bool closed = false;
  bool once = false;
};

// The lines that close a copy's cut: one along each end line that the
// copy's W x H rectangle crosses (its bottom edge, grid points 3 to 9, has an
// end beyond the end line and the other inside it, each by more than the
// slack), from the copy's bottom edge to its top edge (grid points 1 to 7),
// whatever segments are on; the near end line's first. Each end is where
// ClipSegment cuts that edge, to the bit, so that a cut side meets its line.
// `at` is the end line's distance along (the strip's from or to).
struct CutLine {
  PlacedSegment line;
  double at = 0;
};
struct CutLines {
  std::array<CutLine, 2> lines{};
  std::size_t count = 0;
};
CutLines CutLinesOf(const Strip& strip, const PointTable& copyPoints);

// The most characters a copy's block can have once cut to a strip, when no
// number's text is longer than `number`: each segment stays one record or
// goes, the circle or ellipse may become two arcs, and the lines that close
// its cut (CutLinesOf's count, 0 when it is not closed) are one record each.
std::size_t LongestCutCopyBlock(const CopyPlan& plan, std::size_t number, std::size_t closingLines = 0);

// Appends what of one copy lies inside the strip, in the order of
// AppendCopyBlock: each segment whole, cut or left out (ClipSegment), then
// with a closed cut the lines along the end lines it crosses (CutLinesOf),
// then the circle or ellipse whole, as the arcs inside or left out
// (ClipRound). A copy wholly inside gets exactly the records AppendCopyBlock
// gives it, closed or not.
void AppendCutCopyBlock(std::string& copyBlock, const PointTable& copyPoints, const CopyPlan& plan,
                        const Strip& strip, NumberTextCache& texts, CutClosing closing = {});

}  // namespace vyrel
