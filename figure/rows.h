// The rows of a leg: further rows of copies laid parallel to the first, one
// pitch (H + the rows' joint) further across each, as many as typed in the
// two-point run and along a path, or over an area up to the line through a
// third point, ending there as the ends end a row along (通常, 切断, 振分),
// each row shifted along by the stagger. Each row is a leg of its own.
#pragma once

#include <optional>
#include <vector>

#include "figure/geometry.h"
#include "figure/leg.h"

namespace vyrel {

// Over an area: how far the third point lies from the picked line, and on
// which side of it, +1 on the left of the line from `from` to `to` (counter-
// clockwise), -1 on its right.
struct AreaDepth {
  double depth = 0;
  int side = 0;
};

// The third point's depth from the line from `from` to `to` (which are
// apart); nothing when it lies on the line, or a number leaves the range of
// doubles.
std::optional<AreaDepth> AreaDepthOf(Point from, Point to, Point third);

// The rows of the leg from `from` to `to` (which are apart), row 0 first,
// each a Leg; nothing when a number of their output would leave the range of
// doubles.
//
// Across is the unit normal of the line (from the cosine and sine the
// figure is turned by) towards the rows' side: over an area the third
// point's; else the pattern's bottom side (the right of the line), unless
// the base point lies on the pattern's bottom row (choices 3 and 6), then
// its top (the left). Row i lies (i + m) * (H + rowJoint) across from the
// copies LayOutLeg lays, m being 0, or 1 where those have nothing inside
// the area but their far side, which lies on the picked line (under 通常 and
// 切断 across); under 振分 across the rows are moved across together, so
// that they lie centred.
// - Without an area: options.rowCount rows. With one row and no stagger,
//   exactly LayOutLeg's leg.
// - Over an area `depth` deep, by options.rowEnds: 通常 the count of the
//   plain run across, PlainCount(depth, H, rowJoint) rows, none cut (0 rows:
//   none); 切断 the rows up to the line through the third point, the last cut
//   there, and a row partly behind the picked line cut at it; 振分 the rows
//   centred between the two lines (CentreBetweenEndLines), an equal cut row
//   at each side. A row is cut across by the lines it crosses, inclusive
//   like end lines: its region gets them and every copy of it is cut.
// - The stagger: row i is shifted along, towards `to`, by frac(i s) (W +
//   joint), s being 1/2, 1/3 or 1/4; rows count from 0 at the picked line
//   outward, whole or cut. With 切断 or 振分 along, every row is cut at the
//   same two end lines: a shifted row reaches back to the first copy of its
//   lattice that reaches inside the near end line. With 通常 along, a shifted
//   row begins (W + joint) - its shift before row 0's first copy and counts
//   its copies by the plain run's rule over the line lengthened by that much.
//   Copy mode and uniform along keep row 0's count in every row, shifted.
// W and H are row 0's in every row. A leg is held for every row: a run
// weighs RowCountOf before it lays very many.
std::optional<std::vector<Leg>> LayOutRows(const LegOptions& options, Point from, Point to,
                                           std::optional<AreaDepth> area);

// How many rows LayOutRows lays for the same arguments, without laying
// them: what a run can weigh before it holds a leg for every row. Nothing
// where LayOutRows would give nothing for the leg's own numbers.
std::optional<double> RowCountOf(const LegOptions& options, Point from, Point to, std::optional<AreaDepth> area);

}  // namespace vyrel
