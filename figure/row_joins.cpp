#include "figure/row_joins.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace vyrel {

namespace {

// The slot of a segment of SegmentTable; 0 for a line joined along, which
// runs between two copies' points and is no slot of its own.
int SlotOf(const Segment& seg) {
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    if (SegmentTable[s].from == seg.from && SegmentTable[s].to == seg.to) return static_cast<int>(s);
  }
  return 0;
}

bool Holds(const CopyPlan& plan, int slot) {
  for (std::size_t n = 0; n < plan.segmentCount; ++n) {
    if (SlotOf(plan.segments[n]) == slot) return true;
  }
  return false;
}

// The plan without the segments `leaveOut` says of, the grid points it uses
// following; its circle or ellipse as it was.
template <class LeaveOut>
CopyPlan Without(const CopyPlan& plan, LeaveOut leaveOut) {
  CopyPlan kept = plan;
  kept.segmentCount = 0;
  bool used[10] = {};
  for (std::size_t n = 0; n < plan.segmentCount; ++n) {
    const Segment seg = plan.segments[n];
    if (leaveOut(SlotOf(seg))) continue;
    kept.segments[kept.segmentCount++] = seg;
    used[seg.from] = used[seg.to] = true;
  }
  if (plan.shape != CopyPlan::Shape::None) used[kCentrePoint] = true;
  kept.pointCount = 0;
  for (int i = 1; i <= 9; ++i) {
    if (used[i]) kept.points[kept.pointCount++] = i;
  }
  return kept;
}

// The segments of the plan that run on across the rows.
void TakeAcross(const CopyPlan& plan, const RowSlotJoins& joins, std::array<Segment, kSegmentSlots>& into,
                std::size_t& count) {
  for (std::size_t n = 0; n < plan.segmentCount; ++n) {
    const int slot = SlotOf(plan.segments[n]);
    if (slot != 0 && joins.runsOn[static_cast<std::size_t>(slot)] != 0) into[count++] = plan.segments[n];
  }
}

struct LineTexts {
  PointText from;
  PointText to;
};

// The texts of line n's ends as written, clipped to the region; nothing when
// it lies outside or prints as of no length.
std::optional<LineTexts> KeptRowLine(const RowLines& lines, std::int64_t line, NumberTextCache& texts) {
  PlacedSegment ends = RowLineEnds(lines, line);
  if (lines.cut) {
    const std::optional<PlacedSegment> inside = ClipSegment(*lines.cut, ends);
    if (!inside) return std::nullopt;
    ends = *inside;
  }
  const LineTexts kept{TextOf(ends.from, texts), TextOf(ends.to, texts)};
  if (PrintAlike(kept.from, kept.to)) return std::nullopt;
  return kept;
}

bool SamePlane(const HalfPlane& a, const HalfPlane& b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.along.x == b.along.x &&
         a.along.y == b.along.y && a.at == b.at && a.keep == b.keep && a.inclusive == b.inclusive;
}

// Whether the row's copies lie square across from row 0's, copy by copy:
// the same step, and its first copy moved from row 0's across the line
// only. Rows cut at a path's corners may have run on by different numbers
// of copies, and their copy k lies elsewhere along.
bool SquareAcross(const Leg& row, const Leg& row0) {
  if (row.step.x != row0.step.x || row.step.y != row0.step.y) return false;
  const double dx = row.placed[1].x - row0.placed[1].x;
  const double dy = row.placed[1].y - row0.placed[1].y;
  const double step = std::sqrt(row0.step.x * row0.step.x + row0.step.y * row0.step.y);
  const double along = (dx * row0.step.x + dy * row0.step.y) / step;
  return std::fabs(along) <= step * 1e-9;
}

}  // namespace

std::optional<RowLines> JoinRows(std::span<Leg> rows, int side, const std::optional<Region>& area) {
  if (rows.size() < 2) return std::nullopt;
  const Leg& row0 = rows.front();
  if (row0.copyCount < 1) return std::nullopt;
  for (const Leg& row : rows) {
    if (row.copyCount != row0.copyCount || row.plan.joined != row0.plan.joined || row.mayPrintAlike ||
        !SquareAcross(row, row0)) {
      return std::nullopt;
    }
  }
  const RowSlotJoins& joins = side > 0 ? kRowJoinsDown : kRowJoinsUp;
  RowLines lines;
  lines.firstPlaced = row0.placed;
  lines.firstStep = row0.step;
  lines.lastPlaced = rows.back().placed;
  lines.lastStep = rows.back().step;
  lines.columns = row0.copyCount;
  lines.side = side;
  lines.cut = area;
  TakeAcross(row0.plan.first, joins, lines.first, lines.firstCount);
  if (lines.columns >= 2) {
    TakeAcross(row0.plan.between, joins, lines.between, lines.betweenCount);
    TakeAcross(row0.plan.last, joins, lines.last, lines.lastCount);
  }

  // Every row alike leaves out what runs on across; every row after the
  // first what lies on the row before's, in its copies and in its lines
  // along the whole row. The rows' plans are alike: what the row before
  // writes is what the row's own plan held.
  const LegPlan before = row0.plan;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    LegPlan& plan = rows[r].plan;
    for (CopyPlan* copy : {&plan.first, &plan.between, &plan.last}) {
      const CopyPlan original = *copy;
      *copy = Without(original, [&](int slot) {
        if (slot == 0) return false;
        const auto s = static_cast<std::size_t>(slot);
        if (joins.runsOn[s] != 0) return true;
        return r > 0 && joins.liesOn[s] != 0 && Holds(original, joins.liesOn[s]);
      });
    }
    if (r == 0) continue;
    std::size_t kept = 0;
    for (std::size_t n = 0; n < plan.wholeLineCount; ++n) {
      const int slot = SlotOf(plan.wholeLines[n]);
      const int under = slot != 0 ? joins.liesOn[static_cast<std::size_t>(slot)] : 0;
      bool liesOnBefore = false;
      for (std::size_t m = 0; m < before.wholeLineCount; ++m) {
        if (under != 0 && SlotOf(before.wholeLines[m]) == under) liesOnBefore = true;
      }
      if (!liesOnBefore) plan.wholeLines[kept++] = plan.wholeLines[n];
    }
    plan.wholeLineCount = kept;
  }

  NumberTextCache texts;
  const std::int64_t count = RowLineCount(lines);
  for (std::int64_t n = 1; n <= count && !lines.keepsAny; ++n) lines.keepsAny = KeptRowLine(lines, n, texts).has_value();
  return lines;
}

std::optional<Region> AreaRegionOf(std::span<const Leg> rows) {
  std::optional<Region> area;
  for (const Leg* row : {&rows.front(), &rows.back()}) {
    if (!row->cut) continue;
    if (!area) {
      area = row->cut;
      continue;
    }
    area->slack = std::max(area->slack, row->cut->slack);
    for (std::size_t i = 0; i < row->cut->count; ++i) {
      const HalfPlane& plane = row->cut->planes[i];
      const bool known = std::any_of(area->planes.begin(), area->planes.begin() + static_cast<std::ptrdiff_t>(area->count),
                                     [&](const HalfPlane& p) { return SamePlane(p, plane); });
      if (!known && area->count < kMostHalfPlanes) AddHalfPlane(*area, plane);
    }
  }
  return area;
}

std::int64_t RowLineCount(const RowLines& lines) {
  const std::int64_t c = lines.columns;
  if (c < 1) return 0;
  if (c == 1) return static_cast<std::int64_t>(lines.firstCount);
  return static_cast<std::int64_t>(lines.firstCount) + (c - 2) * static_cast<std::int64_t>(lines.betweenCount) +
         static_cast<std::int64_t>(lines.lastCount);
}

PlacedSegment RowLineEnds(const RowLines& lines, std::int64_t line) {
  assert(line >= 1 && line <= RowLineCount(lines));
  const auto first = static_cast<std::int64_t>(lines.firstCount);
  std::int64_t k = 1;
  Segment seg{};
  if (line <= first) {
    seg = lines.first[static_cast<std::size_t>(line - 1)];
  } else {
    const std::int64_t n = line - first - 1;
    const auto between = static_cast<std::int64_t>(lines.betweenCount);
    const std::int64_t betweenLines = (lines.columns - 2) * between;
    if (n < betweenLines) {
      k = 2 + n / between;
      seg = lines.between[static_cast<std::size_t>(n % between)];
    } else {
      k = lines.columns;
      seg = lines.last[static_cast<std::size_t>(n - betweenLines)];
    }
  }
  // In the segment's own sense: from the row where it begins.
  if (RunsOnAcross(seg, lines.side) > 0) {
    return {CopyPoint(lines.firstPlaced, seg.from, k, lines.firstStep),
            CopyPoint(lines.lastPlaced, seg.to, k, lines.lastStep)};
  }
  return {CopyPoint(lines.lastPlaced, seg.from, k, lines.lastStep),
          CopyPoint(lines.firstPlaced, seg.to, k, lines.firstStep)};
}

void AppendRowLines(std::string& text, const RowLines& lines, std::int64_t firstLine, std::int64_t lastLine,
                    std::string_view blockEnd, NumberTextCache& texts) {
  if (firstLine > lastLine) return;
  const std::int64_t count = RowLineCount(lines);
  assert(firstLine >= 1 && lastLine <= count);
  for (std::int64_t line = firstLine; line <= lastLine; ++line) {
    const std::optional<LineTexts> kept = KeptRowLine(lines, line, texts);
    if (kept) AppendSegmentRecord(text, kept->from, kept->to);
  }
  if (lastLine == count && lines.keepsAny) text.append(blockEnd);
}

double RowLineRecordCount(const RowLines& lines) {
  const std::int64_t count = RowLineCount(lines);
  // Uncut, every line is written: it is longer than any segment of the rows,
  // none of which may print as of no length.
  if (!lines.cut) return static_cast<double>(count);
  NumberTextCache texts;
  double records = 0;
  for (std::int64_t n = 1; n <= count; ++n) records += KeptRowLine(lines, n, texts) ? 1 : 0;
  return records;
}

double MostRowLineBytes(const RowLines& lines, std::size_t number, std::size_t blockEnd) {
  const std::int64_t count = RowLineCount(lines);
  if (count == 0) return 0;
  return static_cast<double>(count) * static_cast<double>(SegmentRecordSize(number)) + static_cast<double>(blockEnd);
}

double EstimatedRowLineBytes(const RowLines& lines, std::string_view blockEnd) {
  // Up to 1024 lines exactly; beyond, 1024 spread evenly over them.
  constexpr std::int64_t kSamples = 1024;
  const std::int64_t count = RowLineCount(lines);
  if (count == 0) return 0;
  const std::int64_t samples = std::min(count, kSamples);
  NumberTextCache texts;
  std::string text;
  double bytes = 0;
  for (std::int64_t i = 0; i < samples; ++i) {
    const std::int64_t n = 1 + i * count / samples;
    text.clear();
    AppendRowLines(text, lines, n, n, {}, texts);
    bytes += static_cast<double>(text.size());
  }
  return bytes / static_cast<double>(samples) * static_cast<double>(count) +
         (lines.keepsAny ? static_cast<double>(blockEnd.size()) : 0);
}

}  // namespace vyrel
