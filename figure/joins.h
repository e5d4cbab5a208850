// How the segments of neighbouring copies meet, worked out from SegmentTable
// alone, never from placed coordinates (which differ in their last bits).
// Copies abut one W apart: copy k's right column of grid points (7, 8, 9) is
// copy k + 1's left column (1, 2, 3).
#pragma once

#include <array>

#include "figure/figure.h"

namespace vyrel {

// A grid point's place in the grid of copy k, in half-widths along the picked
// line (column) and half-heights across it (row): columns 0, 1, 2 left to
// right, rows 0, 1, 2 top to bottom. A point of copy k + 1 lies two columns on.
struct GridSpot {
  int column;
  int row;
  friend constexpr bool operator==(GridSpot, GridSpot) = default;
};

// Where grid point `point` of copy k + `copiesOn` lies in copy k's grid.
constexpr GridSpot SpotOf(int point, int copiesOn) {
  return {(point - 1) / 3 + 2 * copiesOn, (point - 1) % 3};
}

// For each segment slot, what it meets in the copy before and the copy after;
// 0 for nothing. Row 0 unused.
struct SegmentJoins {
  // continuesInto[s] = t: slot s of copy k and slot t of copy k + 1 are one
  // straight line, drawn in one sense. s ends where t starts, and both have
  // the same vector on the grid, so the order from -> to matters.
  std::array<int, kSegmentSlots + 1> continuesInto{};
  // continuedFrom[t] = s: the same join seen from t.
  std::array<int, kSegmentSlots + 1> continuedFrom{};
  // liesOn[t] = s: slot t of copy k + 1 joins the same two points as slot s
  // of copy k (the left side lies on the right side of the copy before).
  std::array<int, kSegmentSlots + 1> liesOn{};
};

constexpr GridSpot Vector(const Segment& seg) {
  const GridSpot from = SpotOf(seg.from, 0);
  const GridSpot to = SpotOf(seg.to, 0);
  return {to.column - from.column, to.row - from.row};
}

// Whether segment s of copy k goes on as segment t of copy k + 1.
constexpr bool Continues(const Segment& s, const Segment& t) {
  return SpotOf(s.to, 0) == SpotOf(t.from, 1) && Vector(s) == Vector(t);
}

// Whether segment t of copy k + 1 joins the same two points as s of copy k,
// in either order.
constexpr bool LiesOn(const Segment& t, const Segment& s) {
  const GridSpot a = SpotOf(t.from, 1);
  const GridSpot b = SpotOf(t.to, 1);
  const GridSpot c = SpotOf(s.from, 0);
  const GridSpot d = SpotOf(s.to, 0);
  return (a == c && b == d) || (a == d && b == c);
}

constexpr SegmentJoins FindJoins(const std::array<Segment, kSegmentSlots + 1>& table) {
  SegmentJoins joins;
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    for (std::size_t t = 1; t <= kSegmentSlots; ++t) {
      if (Continues(table[s], table[t])) {
        joins.continuesInto[s] = static_cast<int>(t);
        joins.continuedFrom[t] = static_cast<int>(s);
      }
      if (LiesOn(table[t], table[s])) joins.liesOn[t] = static_cast<int>(s);
    }
  }
  return joins;
}

inline constexpr SegmentJoins kSegmentJoins = FindJoins(SegmentTable);

namespace joins_detail {

// Each slot continues into at most one slot of the next copy, is continued
// from at most one and lies on at most one: the tables hold one each, so a
// second would go unseen.
constexpr bool EachJoinIsUnique(const std::array<Segment, kSegmentSlots + 1>& table) {
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    int into = 0, from = 0, on = 0;
    for (std::size_t t = 1; t <= kSegmentSlots; ++t) {
      into += Continues(table[s], table[t]);
      from += Continues(table[t], table[s]);
      on += LiesOn(table[s], table[t]);
    }
    if (into > 1 || from > 1 || on > 1) return false;
  }
  return true;
}

// A line that spans more than two copies is a slot that continues into
// itself; every other join spans just the two copies of one boundary. (On a
// grid two half-widths wide it cannot be otherwise: a segment that starts on
// the left column and ends on the right one continues only into itself.)
constexpr bool OnlySelfJoinsSpanMoreThanTwoCopies(const SegmentJoins& joins) {
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    const auto t = static_cast<std::size_t>(joins.continuesInto[s]);
    if (t == 0 || t == s) continue;
    if (joins.continuesInto[t] != 0 || joins.continuedFrom[s] != 0) return false;
  }
  return true;
}

// A side that lies on the copy before's takes part in no join, nor does the
// side it lies on, so leaving it out never cuts a joined line short.
constexpr bool DoubledSidesJoinNothing(const SegmentJoins& joins) {
  for (std::size_t t = 1; t <= kSegmentSlots; ++t) {
    const auto s = static_cast<std::size_t>(joins.liesOn[t]);
    if (s == 0) continue;
    if (joins.continuesInto[t] || joins.continuedFrom[t] || joins.continuesInto[s] ||
        joins.continuedFrom[s]) {
      return false;
    }
  }
  return true;
}

}  // namespace joins_detail

static_assert(joins_detail::EachJoinIsUnique(SegmentTable));
static_assert(joins_detail::OnlySelfJoinsSpanMoreThanTwoCopies(kSegmentJoins));
static_assert(joins_detail::DoubledSidesJoinNothing(kSegmentJoins));

}  // namespace vyrel
