// 線をまとめる over the rows of a leg: where the rows abut (no joint between
// them, no stagger), a side that two rows share is written once, by the row
// before, and each line that runs on across the rows in one column is one
// record from the first row to the last. Worked out from SegmentTable alone,
// as figure/joins.h works out the joins along a row, never from placed
// coordinates.
//
// The rows of a leg lie one H apart across, towards the pattern's bottom
// (its -y, the right of the picked line) or towards its top. On the grid of
// figure/joins.h (rows 0, 1, 2 top to bottom) a point of the next row lies
// two grid rows further on, down or up.
//
// Only the lines square to the rows run on across them (the left and right
// sides and the centre line across, whichever of them the copies still
// write): a diagonal that goes on into the next row goes on in the next
// copy, and its chains across the rows stay as the copies write them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figure/figure.h"
#include "figure/joins.h"
#include "figure/leg.h"
#include "figure/strip.h"

namespace vyrel {

// Where grid point `point` of the row `rowsOn` rows further lies in the
// row's own grid, the rows going towards `side`: +1 towards the pattern's
// bottom (the next row's points lie two grid rows down), -1 towards its top.
constexpr GridSpot SpotAcross(int point, int rowsOn, int side) {
  return {(point - 1) / 3, (point - 1) % 3 + 2 * rowsOn * side};
}

// Whether segment s of a row and the same segment of the next row are one
// straight line: they meet end to end and have the same vector on the grid.
// The sense says which comes first: +1 when the row's own segment ends where
// the next row's begins, -1 when the next row's ends where the row's begins.
constexpr int RunsOnAcross(const Segment& s, int side) {
  const GridSpot from = SpotAcross(s.from, 0, side);
  const GridSpot to = SpotAcross(s.to, 0, side);
  if (to.column != from.column) return 0;
  if (SpotAcross(s.from, 1, side) == to) return 1;
  if (SpotAcross(s.to, 1, side) == from) return -1;
  return 0;
}

// Whether segment t of the next row joins the same two points as segment s
// of the row before, in either order: the next row's top side on the row
// before's bottom side, as rows go down.
constexpr bool LiesOnAcross(const Segment& t, const Segment& s, int side) {
  const GridSpot a = SpotAcross(t.from, 1, side);
  const GridSpot b = SpotAcross(t.to, 1, side);
  const GridSpot c = SpotAcross(s.from, 0, side);
  const GridSpot d = SpotAcross(s.to, 0, side);
  return (a == c && b == d) || (a == d && b == c);
}

// For each slot, as rows go one way: whether it runs on into itself across
// the rows, and in which sense; which slot of the row before it lies on.
// Row 0 unused.
struct RowSlotJoins {
  std::array<int, kSegmentSlots + 1> runsOn{};  // +1, -1 or 0 (RunsOnAcross)
  std::array<int, kSegmentSlots + 1> liesOn{};  // slot of the row before, or 0
};

constexpr RowSlotJoins FindRowJoins(const std::array<Segment, kSegmentSlots + 1>& table, int side) {
  RowSlotJoins joins;
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    joins.runsOn[s] = RunsOnAcross(table[s], side);
    for (std::size_t t = 1; t <= kSegmentSlots; ++t) {
      if (LiesOnAcross(table[s], table[t], side)) joins.liesOn[s] = static_cast<int>(t);
    }
  }
  return joins;
}

inline constexpr RowSlotJoins kRowJoinsDown = FindRowJoins(SegmentTable, 1);
inline constexpr RowSlotJoins kRowJoinsUp = FindRowJoins(SegmentTable, -1);

namespace row_joins_detail {

// A line that runs on across the rows never runs on along them too, so that
// a record is joined one way or the other, never both.
constexpr bool AcrossAndAlongApart(const RowSlotJoins& rows, const SegmentJoins& along) {
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    if (rows.runsOn[s] != 0 && (along.continuesInto[s] != 0 || along.continuedFrom[s] != 0)) return false;
  }
  return true;
}

// A side that lies on the row before's runs on across nothing, nor does the
// side it lies on; and it lies on a side that runs on along the row exactly
// when it does itself, so that a row's whole line lies on the row before's
// whole line and a copy's side on the copy before's side.
constexpr bool DoubledSidesAlike(const RowSlotJoins& rows, const SegmentJoins& along) {
  for (std::size_t t = 1; t <= kSegmentSlots; ++t) {
    const auto s = static_cast<std::size_t>(rows.liesOn[t]);
    if (s == 0) continue;
    if (rows.runsOn[t] != 0 || rows.runsOn[s] != 0) return false;
    if ((along.continuesInto[t] == static_cast<int>(t)) != (along.continuesInto[s] == static_cast<int>(s))) {
      return false;
    }
  }
  return true;
}

// Both ways, the lines across are the left and right sides and the centre
// line across, each drawn top to bottom: down the rows they run from the
// first row to the last, up the rows from the last to the first; and the
// shared side is the top on the bottom going down, the bottom on the top
// going up.
constexpr bool TheLinesAcrossAreTheSquareOnes(const RowSlotJoins& down, const RowSlotJoins& up) {
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    const bool square = s == 2 || s == 4 || s == 16;
    if (down.runsOn[s] != (square ? 1 : 0) || up.runsOn[s] != (square ? -1 : 0)) return false;
  }
  return down.liesOn[1] == 3 && up.liesOn[3] == 1;
}

}  // namespace row_joins_detail

static_assert(row_joins_detail::AcrossAndAlongApart(kRowJoinsDown, kSegmentJoins));
static_assert(row_joins_detail::AcrossAndAlongApart(kRowJoinsUp, kSegmentJoins));
static_assert(row_joins_detail::DoubledSidesAlike(kRowJoinsDown, kSegmentJoins));
static_assert(row_joins_detail::DoubledSidesAlike(kRowJoinsUp, kSegmentJoins));
static_assert(row_joins_detail::TheLinesAcrossAreTheSquareOnes(kRowJoinsDown, kRowJoinsUp));

// The lines joined over the rows of one leg, written after the rows' own
// records: column by column (copy 1, 2, ...), in each the segments the copy's
// plan held in slot order, each from its point in the first row to its point
// in the last (in the segment's sense: up the rows, from the last row's to
// the first's), clipped to the area's region when the rows are cut.
struct RowLines {
  PointTable firstPlaced;  // row 0's first copy and step
  Point firstStep;
  PointTable lastPlaced;  // the last row's
  Point lastStep;
  std::int64_t columns = 0;  // the copies of each row
  int side = 1;              // as the rows go
  // The segments joined across in copy 1, the copies between and the last
  // copy of a row (in a row of one copy, copy 1's).
  std::array<Segment, kSegmentSlots> first{}, between{}, last{};
  std::size_t firstCount = 0, betweenCount = 0, lastCount = 0;
  std::optional<Region> cut;
  bool keepsAny = false;  // whether any line is written, and so a block end after them
};

// Joins the rows of one leg (row 0 first, each one H further across towards
// `side`, see above): takes out of the rows' plans each side that lies on
// the row before's and each segment that runs on across, and gives the
// lines across. Nothing, the rows as they were, when there is nothing to
// join: fewer than two rows, rows of unlike copies, or a row whose records
// may print as of no length. `area` is the region the lines across are
// clipped to, none when the rows are not cut. The caller joins only rows
// that abut: 線をまとめる, no joint between the rows and no stagger.
std::optional<RowLines> JoinRows(std::span<Leg> rows, int side, const std::optional<Region>& area);

// The region a leg's rows are cut to, from the first and the last row's
// (each half-plane once): none when neither is cut.
std::optional<Region> AreaRegionOf(std::span<const Leg> rows);

// The lines across; line n (1 to RowLineCount) from its ends as the rows'
// copies write them.
std::int64_t RowLineCount(const RowLines& lines);
PlacedSegment RowLineEnds(const RowLines& lines, std::int64_t line);

// Appends lines firstLine to lastLine, each clipped to the region, one that
// lies outside or prints as of no length left out, and blockEnd after the
// last one when any is kept.
void AppendRowLines(std::string& text, const RowLines& lines, std::int64_t firstLine, std::int64_t lastLine,
                    std::string_view blockEnd, NumberTextCache& texts);

// The records the lines across write, the most bytes they can take when no
// number's text is longer than `number`, and about how many they take.
double RowLineRecordCount(const RowLines& lines);
double MostRowLineBytes(const RowLines& lines, std::size_t number, std::size_t blockEnd);
double EstimatedRowLineBytes(const RowLines& lines, std::string_view blockEnd);

}  // namespace vyrel
