#include "figure/joins.h"

#include <gtest/gtest.h>

namespace vyrel {
namespace {

// The joins of the twenty segments, written down by hand from the drawing of
// two abutting copies: the three lines along the picked line go on into
// themselves, four segments that end on the middle of the right side go on
// into the one of the next copy that leaves the middle of its left side in
// the same direction, and the left side lies on the right side of the copy
// before. No other slot meets anything: the vertical sides and the centre
// line across never continue, and a slot that ends on the right side going
// the other way (5 up to the top right corner, say) has nothing to go on into.
TEST(SegmentJoins, FoundFromTheTableAlone) {
  const struct {
    int slot, into;
    const char* line;
  } continues[] = {
      {1, 1, "top side"},
      {3, 3, "bottom side"},
      {15, 15, "centre line along"},
      {7, 9, "bottom left to middle right, then middle left to top right"},
      {8, 10, "top left to middle right, then middle left to bottom right"},
      {19, 17, "middle bottom to middle right, then middle left to middle top"},
      {20, 18, "middle top to middle right, then middle left to middle bottom"},
  };
  std::array<int, kSegmentSlots + 1> into{};
  std::array<int, kSegmentSlots + 1> from{};
  for (const auto& c : continues) {
    into[static_cast<std::size_t>(c.slot)] = c.into;
    from[static_cast<std::size_t>(c.into)] = c.slot;
  }
  std::array<int, kSegmentSlots + 1> liesOn{};
  liesOn[2] = 4;  // the left side on the copy before's right side

  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    SCOPED_TRACE(::testing::Message() << "slot " << s);
    EXPECT_EQ(kSegmentJoins.continuesInto[s], into[s]);
    EXPECT_EQ(kSegmentJoins.continuedFrom[s], from[s]);
    EXPECT_EQ(kSegmentJoins.liesOn[s], liesOn[s]);
  }
}

// The rule itself on segments the table does not hold: the sense counts, a
// parallel segment of another length does not go on, and a side lies on
// another in either order of its points.
TEST(SegmentJoins, SameStartSameVectorSameSense) {
  const struct {
    Segment s, t;
    bool continues, liesOn;
    const char* what;
  } cases[] = {
      {{2, 8}, {2, 8}, true, false, "centre line along, into itself"},
      {{8, 2}, {8, 2}, false, false, "the same line drawn backwards meets nothing ahead"},
      {{2, 8}, {2, 5}, false, false, "half as long: another vector"},
      {{5, 8}, {2, 5}, true, false, "half a width into half a width"},
      {{4, 8}, {3, 9}, false, false, "ends in the middle row, the next starts at the bottom"},
      {{7, 9}, {1, 3}, false, true, "right side under left side"},
      {{7, 9}, {3, 1}, false, true, "right side under left side drawn upwards"},
      {{7, 8}, {1, 3}, false, false, "half a side under a whole side"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Continues(c.s, c.t), c.continues) << c.what;
    EXPECT_EQ(LiesOn(c.t, c.s), c.liesOn) << c.what;
  }
}

}  // namespace
}  // namespace vyrel
