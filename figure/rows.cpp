#include "figure/rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "figure/strip.h"

namespace vyrel {

namespace {

// Row and copy numbers up to 2^53 are whole doubles; more could never be
// written anyway.
constexpr double kMostCount = 9007199254740992.0;

bool AllFinite(const PointTable& points) {
  for (std::size_t i = 1; i <= 9; ++i) {
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
  }
  return true;
}

// What every row of a leg is laid from: row 0 as LayOutLeg lays it, the
// line, the pitches along and across, and the region's slack.
struct RowFrame {
  Leg row0;
  double length = 0;  // of the picked line
  double pitch = 0;   // W + joint, along
  double rowPitch = 0;  // H + rowJoint, across
  Point along;          // unit, towards `to`
  Point across;         // unit, towards the rows' side
  // Row 0's near side across (its side nearest the picked line, towards
  // which the rows do not go), measured along `across` from the line.
  double nearSide = 0;
  // Row 0's first copy's left side along, from the near end line.
  double start = 0;
  bool endsCut = false;
  Region strip;  // the end lines, and the slack of every line of the rows
};

// The rows across: how many, and where the first lies.
struct Across {
  double count = 0;
  // Rows on row 0's lattice: the first is row `firstIndex` of it. 振分:
  // the first row's near side lies `centredFirst` across.
  double firstIndex = 0;
  bool centred = false;
  double centredFirst = 0;
};

int ValidChoice(int choice) { return choice >= 1 && choice <= kBasePointChoices ? choice : kDefaultBasePoint; }

std::optional<RowFrame> FrameOf(const LegOptions& options, Point from, Point to, std::optional<AreaDepth> area) {
  std::optional<Leg> row0 = LayOutLeg(options, from, to);
  if (!row0) return std::nullopt;
  RowFrame f;
  f.row0 = *row0;
  const double w = row0->width;
  const double h = row0->height;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  f.length = std::sqrt(dx * dx + dy * dy);
  f.pitch = w + options.joint;
  f.rowPitch = h + options.rowJoint;
  // The cosine and sine the figure is turned by, so that a placed point's
  // residues cancel in its distance across as along.
  const double t = Radians(row0->angle);
  const double c = std::cos(t);
  const double s = std::sin(t);
  f.along = {c, s};
  const int choice = ValidChoice(options.basePointChoice);
  const int side = area ? area->side : (choice == 3 || choice == 6 ? 1 : -1);
  f.across = side > 0 ? Point{-s, c} : Point{s, -c};
  // The pattern's top and bottom sides from the base point, in the frame's
  // +y (the line's left).
  const PointTable frame = BuildFramePoints(w, h, choice);
  const double base = frame[static_cast<std::size_t>(choice)].y;
  const double top = frame[1].y - base;
  const double bottom = frame[3].y - base;
  f.nearSide = side > 0 ? bottom : -top;
  f.endsCut = options.switches[kCopySlot] != 1 && options.ends != Ends::Plain;
  // Whatever is clipped lies within W + H of the end lines along and of the
  // rows' reach across.
  const double reach = area ? area->depth + 2 * h + f.rowPitch
                            : static_cast<double>(std::max<std::int64_t>(options.rowCount, 1)) * f.rowPitch + h;
  f.strip = StripAlong(from, row0->angle, 0, f.length, f.length + w + h + reach, std::min(w, h));
  f.start = Along(f.strip.planes[0], row0->placed[1]);
  if (!std::isfinite(f.rowPitch) || !std::isfinite(reach) || !(f.rowPitch > 0)) return std::nullopt;
  return f;
}

Across AcrossOf(const RowFrame& f, const LegOptions& options, std::optional<AreaDepth> area) {
  Across a;
  if (!area) {
    a.count = static_cast<double>(std::max<std::int64_t>(options.rowCount, 0));
    return a;
  }
  const double depth = area->depth;
  const double h = f.row0.height;
  const double slack = f.strip.slack;
  // Row 0 wholly behind the picked line, its far side on it, has nothing
  // inside the area: the rows begin with the next.
  const double first = f.nearSide + h <= slack ? 1 : 0;
  switch (options.rowEnds) {
    case Ends::Plain:
      a.firstIndex = first;
      a.count = PlainCount(depth, h, options.rowJoint);
      break;
    case Ends::Cut:
      a.firstIndex = first;
      a.count = CopiesBefore(depth, f.nearSide + first * f.rowPitch, f.rowPitch, slack);
      break;
    case Ends::Centred: {
      const CutLayout centred = CentreBetweenEndLines(depth, h, options.rowJoint, slack);
      a.centred = true;
      a.centredFirst = centred.first;
      a.count = centred.count;
      break;
    }
  }
  return a;
}

// Where a row's copies lie along, against row 0's: `offset` further along,
// and how many; row 0's own when `same`.
struct AlongRow {
  bool same = true;
  double offset = 0;
  double count = 0;
};

AlongRow AlongOf(const RowFrame& f, const LegOptions& options, double shift) {
  if (shift == 0) return {};
  const SwitchStates& switches = options.switches;
  const double w = f.row0.width;
  const double p = f.pitch;
  // Copy mode, and uniform along between plain ends, keep their count.
  if (switches[kCopySlot] == 1 || (!f.endsCut && switches[kAlongSlot] == 1)) return {false, shift, f.row0.repeatCount};
  if (!f.endsCut) {
    // One copy more at the start, reaching back (W + joint) - shift from
    // row 0's first, and the plain run's count over the line that much
    // longer.
    const double before = p - shift;
    return {false, shift - p, PlainCount(f.length + before, w, options.joint)};
  }
  // Cut at the same end lines as row 0: from the first copy of the shifted
  // lattice that reaches inside the near end line.
  const double slack = f.strip.slack;
  const double lattice = f.start + shift;
  double k = std::floor((slack - w - lattice) / p) + 1;
  while (lattice + (k - 1) * p + w > slack) k = k - 1;
  while (!(lattice + k * p + w > slack)) k = k + 1;
  const double first = lattice + k * p;
  return {false, first - f.start, CopiesBefore(f.length, first, p, slack)};
}

// The stagger's fraction of a copy for row i: frac(i s), exact.
double StaggerOf(Stagger stagger, std::int64_t row) {
  const std::int64_t parts = stagger == Stagger::Half ? 2 : stagger == Stagger::Third ? 3 : stagger == Stagger::Quarter ? 4 : 1;
  return static_cast<double>(row % parts) / static_cast<double>(parts);
}

}  // namespace

std::optional<AreaDepth> AreaDepthOf(Point from, Point to, Point third) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double l = std::sqrt(dx * dx + dy * dy);
  const double cross = dx * (third.y - from.y) - dy * (third.x - from.x);
  const double depth = std::fabs(cross) / l;
  if (!std::isfinite(depth) || !(depth > 0)) return std::nullopt;
  return AreaDepth{depth, cross > 0 ? 1 : -1};
}

std::optional<double> RowCountOf(const LegOptions& options, Point from, Point to, std::optional<AreaDepth> area) {
  if (!area && options.rowCount == 1) return LayOutLeg(options, from, to) ? std::optional<double>(1) : std::nullopt;
  const std::optional<RowFrame> f = FrameOf(options, from, to, area);
  if (!f) return std::nullopt;
  return AcrossOf(*f, options, area).count;
}

std::optional<std::vector<Leg>> LayOutRows(const LegOptions& options, Point from, Point to,
                                           std::optional<AreaDepth> area) {
  // One row on the picked line: the leg as ever.
  if (!area && options.rowCount == 1) {
    std::optional<Leg> leg = LayOutLeg(options, from, to);
    if (!leg) return std::nullopt;
    return std::vector<Leg>{*leg};
  }
  const std::optional<RowFrame> frame = FrameOf(options, from, to, area);
  if (!frame) return std::nullopt;
  const RowFrame& f = *frame;
  const Across across = AcrossOf(f, options, area);
  if (!(across.count <= kMostCount)) return std::nullopt;
  const auto rowCount = static_cast<std::int64_t>(across.count);
  std::vector<Leg> rows;
  if (rowCount <= 0) return rows;
  if (static_cast<std::uint64_t>(rowCount) > rows.max_size()) return std::nullopt;
  rows.reserve(static_cast<std::size_t>(rowCount));

  const Leg& row0 = f.row0;
  const double h = row0.height;
  const double slack = f.strip.slack;
  const bool cutAcross = area && options.rowEnds != Ends::Plain;
  for (std::int64_t i = 0; i < rowCount; ++i) {
    const double n = static_cast<double>(i);
    // How far across from row 0, and where its near side lies.
    const double offset = across.centred ? (across.centredFirst - f.nearSide) + n * f.rowPitch
                                         : (across.firstIndex + n) * f.rowPitch;
    const double nearSide = across.centred ? across.centredFirst + n * f.rowPitch : f.nearSide + offset;
    const AlongRow along = AlongOf(f, options, StaggerOf(options.stagger, i) * f.pitch);

    PointTable placed = row0.placed;
    if (offset != 0 || along.offset != 0) {
      const Point move{f.along.x * along.offset + f.across.x * offset, f.along.y * along.offset + f.across.y * offset};
      for (std::size_t q = 1; q <= 9; ++q) placed[q] = {placed[q].x + move.x, placed[q].y + move.y};
    }
    const double repeatCount = along.same ? row0.repeatCount : along.count;
    if (!(repeatCount <= kMostCount)) return std::nullopt;
    const auto copies = static_cast<std::int64_t>(std::ceil(repeatCount));
    const LegPlan plan = copies == row0.copyCount ? row0.plan
                                                  : PlanLeg(options.switches, row0.width, h, row0.angle, copies,
                                                            options.joinLines && options.joint == 0);
    if (!AllFinite(placed) || (copies >= 1 && !AllFinite(CopyFigure(placed, copies, row0.step)))) {
      return std::nullopt;
    }
    Leg row = LegOf(placed, row0.step, plan);
    row.repeatCount = repeatCount;
    row.width = row0.width;
    row.height = h;
    row.angle = row0.angle;

    // Cut along at the end lines, and across at the lines of the area the
    // row crosses: then every copy of it.
    const bool cutNear = cutAcross && nearSide < -slack;
    const bool cutFar = cutAcross && nearSide + h > area->depth + slack;
    if (f.endsCut || cutNear || cutFar) {
      Region region;
      region.slack = slack;
      if (f.endsCut) {
        AddHalfPlane(region, f.strip.planes[0]);
        AddHalfPlane(region, f.strip.planes[1]);
        row.cutHead = 1;
        row.cutTail = 1;
      }
      if (cutNear) AddHalfPlane(region, {from, f.across, 0, HalfPlane::Keep::Above, true});
      if (cutFar) AddHalfPlane(region, {from, f.across, area->depth, HalfPlane::Keep::Below, true});
      row.cut = region;
      row.cutEvery = cutNear || cutFar;
      row.closing = {options.cutLines, options.cutLines && options.joinLines};
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace vyrel
