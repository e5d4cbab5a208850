// The W x H pattern with its 3 x 3 grid of points, placed on the picked line
// and copied along it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "figure/geometry.h"
#include "figure/switches.h"
#include "text/records.h"

namespace vyrel {

// Grid points 1 to 9, numbered column by column (1, 2, 3 down the left side,
// 4, 5, 6 down the centre line, 7, 8, 9 down the right side); index 0 unused.
using PointTable = std::array<Point, 10>;

// Grid points as bytes: a leg holds a few dozen of them in its plans, and a
// floor holds a leg for every row.
struct Segment {
  std::int8_t from;
  std::int8_t to;
};

// Segment slot s (1 to 20) joins grid point SegmentTable[s].from to .to; row 0 unused.
inline constexpr std::array<Segment, kSegmentSlots + 1> SegmentTable = {{
    {0, 0},                                              // unused
    {1, 7}, {1, 3}, {3, 9}, {7, 9},                      // the four sides
    {3, 7}, {1, 9},                                      // the two diagonals
    {3, 8}, {1, 8}, {2, 7}, {2, 9},                      // corner to the far side's middle
    {1, 6}, {6, 7}, {3, 4}, {4, 9},
    {2, 8}, {4, 6},                                      // the two centre lines
    {2, 4}, {2, 6}, {6, 8}, {4, 8},                      // the inner diamond
}};

// The nine grid points in the local frame whose origin is grid point
// basePointChoice (1 to kBasePointChoices); +x runs towards the direction point.
PointTable BuildFramePoints(double w, double h, int basePointChoice);

// The grid points turned by directionAngle (degrees) about grid point
// basePointChoice and moved onto (x1, y1): the first copy's points.
PointTable PlaceFigure(const PointTable& framePoints, int basePointChoice, double x1, double y1,
                       double directionAngle);

// Copy k's points: the first copy's moved by (k - 1) * repeatStep.
PointTable CopyFigure(const PointTable& placedPoints, std::int64_t k, Point repeatStep);

// Grid point `point` (1 to 9) of copy k, as CopyFigure computes it.
Point CopyPoint(const PointTable& placedPoints, int point, std::int64_t k, Point repeatStep);

// The record that ends a copy when the circle switch is on, chosen by
// comparing W with H exactly: the longer side gives the radius and the tilt.
enum class RoundShape { None, Circle, Ellipse };

struct Round {
  RoundShape shape;
  double radius;
  double flatness;  // the ellipse's only
  double tilt;      // the ellipse's only
};

// What every copy of a run holds alike: its segments in slot order, the grid
// points they and the circle meet, and the circle or ellipse with the texts of
// its radius, flatness and tilt, which are the same in every copy.
struct CopyPlan {
  using Shape = RoundShape;

  std::array<Segment, kSegmentSlots> segments{};
  std::size_t segmentCount = 0;
  std::array<int, 9> points{};  // the grid points the records use, ascending
  std::size_t pointCount = 0;
  Shape shape = Shape::None;
  NumberText radius{};
  NumberText flatness{};
  NumberText tilt{};
  // The same as numbers, for cutting the round to a strip: a circle with
  // flatness 1 and tilt 0, so that its arcs' angles count from +x.
  double radiusValue = 0;
  double flatnessValue = 1;
  double tiltValue = 0;
};

Round CircleOrEllipse(double w, double h, double directionAngle);

CopyPlan PlanCopyBlock(const SwitchStates& switchStates, double w, double h,
                       double directionAngle);

// The most characters a copy's block can have under the plan when no
// number's text is longer than `number` (see SegmentRecordSize).
std::size_t LongestCopyBlock(const CopyPlan& plan, std::size_t number);

// The texts of a point's coordinates, copied out of the cache, whose next
// lookup may take the slot they were in.
inline PointText TextOf(Point p, NumberTextCache& texts) {
  PointText text;
  text.x = texts.Text(p.x);
  text.y = texts.Text(p.y);
  return text;
}

// Whether two points' texts are the same: a segment between them would be
// a record of no length, as jww reads it, and is left out.
inline bool PrintAlike(const PointText& a, const PointText& b) {
  return a.x.View() == b.x.View() && a.y.View() == b.y.View();
}

// Appends one copy's records to copyBlock: a segment record per segment of
// the plan, in slot order, then its circle or ellipse; with leaveOutAlike,
// not a segment whose two ends print alike (PrintAlike), which only a copy
// far smaller than its coordinates can have. Each grid point's
// coordinates are formatted once per copy, or not at all when texts holds
// them from a copy before; the circle's once per run.
void AppendCopyBlock(std::string& copyBlock, const PointTable& copyPoints, const CopyPlan& plan,
                     NumberTextCache& texts, bool leaveOutAlike = false);

}  // namespace vyrel
