#include "figure/leg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "run/output_file.h"
#include "tests/core/directions.h"
#include "tests/core/line_cover.h"
#include "tests/core/reference_records.h"
#include "text/number.h"

namespace vyrel {
namespace {

SwitchStates Switches(std::initializer_list<int> slots) {
  SwitchStates s{};
  for (int slot : slots) s[static_cast<std::size_t>(slot)] = 1;
  return s;
}

// A leg laid out as the draw command lays out its line in the plain mode:
// the step W long along atan(|dy / dx|), signed for the line's quadrant, and
// the first copy placed on the base point.
struct LaidLeg {
  PointTable placed;
  Point step;
  double angle;
};

LaidLeg LayOut(double w, double h, int choice, Point base, double dx, double dy) {
  Point unsignedStep{0, w};
  if (dx != 0) {
    const double a = std::atan(std::fabs(dy / dx));
    unsignedStep = {std::fabs(std::cos(a) * w), std::fabs(std::sin(a) * w)};
  }
  const Direction d = ComputeDirection(dx, dy, unsignedStep.x, unsignedStep.y, w);
  return {PlaceFigure(BuildFramePoints(w, h, choice), choice, base.x, base.y, d.angle), d.step,
          d.angle};
}

constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::max();

// The leg's whole output, its copies and then its joined lines, put together
// in batches of the given sizes, each with texts of its own, as the workers
// that build batches ahead have.
std::string LegText(const LegPlan& leg, const LaidLeg& laid, std::int64_t copiesPerBatch = kAll,
                    std::int64_t linesPerBatch = kAll) {
  std::string text;
  for (std::int64_t k = 1; k <= leg.copyCount; k += std::min(copiesPerBatch, leg.copyCount)) {
    NumberTextCache texts;
    AppendLegCopies(text, LegOf(laid.placed, laid.step, leg), k,
                    std::min(leg.copyCount, k + std::min(copiesPerBatch, leg.copyCount) - 1),
                    kBlockEnd, texts);
  }
  const std::int64_t lines = JoinedLineCount(leg);
  for (std::int64_t n = 1; n <= lines; n += std::min(linesPerBatch, lines)) {
    NumberTextCache texts;
    AppendJoinedLines(text, LegOf(laid.placed, laid.step, leg), n,
                      std::min(lines, n + std::min(linesPerBatch, lines) - 1), kBlockEnd, texts);
  }
  return text;
}

// The same copies' blocks one by one, by the reference writer.
std::string CopyByCopy(const LaidLeg& laid, const SwitchStates& switches, double w, double h,
                       std::int64_t copies) {
  std::string text;
  for (std::int64_t k = 1; k <= copies; ++k) {
    text += reference::CopyBlock(CopyFigure(laid.placed, k, laid.step), switches, w, h, laid.angle);
    text.append(kBlockEnd);
  }
  return text;
}

// W = 100, H = 50, choice 2 on (10, 20), along +x: the copies' points are
// whole numbers, so the records can be written down.
TEST(LegRecords, WorkedExamplesAlongPlusX) {
  const struct {
    std::initializer_list<int> slots;
    std::int64_t copies;
    const char* text;
  } cases[] = {
      // The frame with its centre lines: each copy keeps its right side and
      // its centre line across, the first also its left side; the top, the
      // bottom and the centre line along follow as one record each.
      {{1, 2, 3, 4, 15, 16},
       3,
       "10 45 10 -5\r\n110 45 110 -5\r\n60 45 60 -5\r\n\r\n"
       "210 45 210 -5\r\n160 45 160 -5\r\n\r\n"
       "310 45 310 -5\r\n260 45 260 -5\r\n\r\n"
       "10 45 310 45\r\n10 -5 310 -5\r\n10 20 310 20\r\n\r\n"},
      // One copy has nothing to join: its block as it always is.
      {{1, 2, 3, 4, 15, 16},
       1,
       "10 45 110 45\r\n10 45 10 -5\r\n10 -5 110 -5\r\n110 45 110 -5\r\n10 20 110 20\r\n"
       "60 45 60 -5\r\n\r\n"},
      // Slot 7 of each copy goes on as slot 9 of the next: the first copy
      // keeps its 9, the last its 7, and the copy between has nothing left
      // and is not written at all.
      {{7, 9, 15},
       3,
       "10 20 110 45\r\n\r\n"
       "210 -5 310 20\r\n\r\n"
       "10 20 310 20\r\n10 -5 210 45\r\n110 -5 310 45\r\n\r\n"},
      // Both sides and the ellipse: the left side of the second copy lies on
      // the first's right side; the ellipses stay with their copies, and
      // with no joined line there is no block after the copies.
      {{2, 4, 21},
       2,
       "10 45 10 -5\r\n110 45 110 -5\r\nci 60 20 50 0 0 .5 0\r\n\r\n"
       "210 45 210 -5\r\nci 160 20 50 0 0 .5 0\r\n\r\n"},
  };
  const LaidLeg laid = LayOut(100, 50, 2, {10, 20}, 1, 0);
  for (const auto& c : cases) {
    const LegPlan leg = PlanLeg(Switches(c.slots), 100, 50, laid.angle, c.copies, true);
    EXPECT_EQ(LegText(leg, laid), c.text) << c.copies << " copies";
  }
}

// The defining property, over patterns, base points, directions and copy
// counts: with the lines joined the segment records draw exactly the points
// that the copies' own segments draw, each straight line once, and the
// circles and ellipses are the copies' own, to the byte. Not joined, the
// output is the copies' blocks one by one, to the byte. Either way the counts and the bound that
// the run checks before it writes hold for the records written.
TEST(LegRecords, EachLineOnceOverTheSamePoints) {
  const struct {
    const char* name;
    std::initializer_list<int> slots;
  } patterns[] = {
      {"a frame", {1, 2, 3, 4}},
      {"a frame with its centre lines", {1, 2, 3, 4, 15, 16}},
      {"a grid with the diagonals of its cells", {1, 2, 3, 4, 5, 6, 15, 16, 17, 18, 19, 20}},
      {"the default pattern", {1, 2, 3, 4, 5, 6, 15, 16, 21}},
      {"every segment and the circle",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
      {"halves of pairs and a left side: nothing joins", {2, 7, 20, 21}},
  };
  const struct {
    int choice;
    Point base;
    double w, h;
  } figures[] = {
      {2, {10, 20}, 100, 50},
      {1, {0, 0}, 7.3, 11},
      {5, {-1234.5, 678.25}, 0.1, 0.05},
      {6, {333.3, -0.001}, 25, 25},
  };
  const struct {
    const char* name;
    Point d;
  } directions[] = {
      {"along +x", test::Towards(0, 100)},
      {"at 16.7 degrees", test::Towards(16.7, 300)},
      {"vertical", test::Towards(90, 250)},
      {"towards -x", test::Towards(180, 100)},
  };
  // Copy mode's 2.5 copies are three whole ones, the last drawn whole.
  const std::int64_t copyCounts[] = {1, 2, 5, static_cast<std::int64_t>(std::ceil(2.5))};

  for (const auto& pattern : patterns) {
    const SwitchStates switches = Switches(pattern.slots);
    for (const auto& f : figures) {
      for (const auto& d : directions) {
        const LaidLeg laid = LayOut(f.w, f.h, f.choice, f.base, d.d.x, d.d.y);
        for (std::int64_t copies : copyCounts) {
          SCOPED_TRACE(::testing::Message()
                       << pattern.name << ", " << f.w << " x " << f.h << ", choice " << f.choice
                       << " on (" << f.base.x << ", " << f.base.y << "), " << d.name << ", "
                       << copies << " copies");
          const LegPlan plain = PlanLeg(switches, f.w, f.h, laid.angle, copies, false);
          const LegPlan joined = PlanLeg(switches, f.w, f.h, laid.angle, copies, true);
          const std::string plainText = LegText(plain, laid);
          const std::string joinedText = LegText(joined, laid);
          ASSERT_EQ(plainText, CopyByCopy(laid, switches, f.w, f.h, copies));

          const ReadBack fromCopies = ReadRecords(plainText);
          const ReadBack fromJoined = ReadRecords(joinedText);
          ExpectSameCover(fromCopies, fromJoined);
          ExpectEachLineOnce(fromJoined);
          ExpectEndsAsTheCopiesWriteThem(fromCopies, fromJoined);
          EXPECT_EQ(fromJoined.rounds, fromCopies.rounds);

          const auto expectCounted = [&laid](const LegPlan& leg, const std::string& text,
                                             const ReadBack& back) {
            EXPECT_EQ(static_cast<double>(back.records), LegRecordCount(LegOf(laid.placed, laid.step, leg)));
            EXPECT_LE(static_cast<double>(text.size()),
                      MostLegBytes(LegOf(laid.placed, laid.step, leg), kWidestNumber, kBlockEnd.size()));
          };
          expectCounted(plain, plainText, fromCopies);
          expectCounted(joined, joinedText, fromJoined);
        }
      }
    }
  }
}

// However the copies and the joined lines are cut into batches, and however
// each batch's texts were formatted before, the output is the same.
TEST(LegRecords, InBatchesAsInOneGo) {
  const SwitchStates every = Switches({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                       18, 19, 20, 21});
  const LaidLeg laid = LayOut(100, 50, 2, {12.5, -40}, 95.78, 28.73);
  const LegPlan leg = PlanLeg(every, 100, 50, laid.angle, 7, true);
  const std::string whole = LegText(leg, laid);
  for (std::int64_t copies : {1, 2, 3, 6}) {
    for (std::int64_t lines : {1, 2, 4, 5, 26}) {
      EXPECT_EQ(LegText(leg, laid, copies, lines), whole) << copies << " copies, " << lines
                                                          << " lines per batch";
    }
  }
}

// Far along a long leg, where the copy numbers need all their bits: the
// lines along the whole leg end on the last copy's points, and the pairs
// across the last boundary join its last two copies.
TEST(LegRecords, TheLastLinesOfALongLeg) {
  const std::int64_t n = (std::int64_t{1} << 40) + 3;
  const LaidLeg laid = LayOut(0.37, 0.21, 5, {-3, 1000}, 95.78, -28.73);
  const LegPlan leg = PlanLeg(Switches({1, 7, 8, 9, 10, 17, 18, 19, 20}), 0.37, 0.21, laid.angle, n,
                              true);
  ASSERT_EQ(JoinedLineCount(leg), 1 + (n - 1) * 4);
  const PointTable first = CopyFigure(laid.placed, 1, laid.step);
  const PointTable beforeLast = CopyFigure(laid.placed, n - 1, laid.step);
  const PointTable last = CopyFigure(laid.placed, n, laid.step);
  const std::string expected = reference::SegmentRecord(first[1], last[7]) +      // slot 1
                               reference::SegmentRecord(beforeLast[3], last[7]) +  // 7 into 9
                               reference::SegmentRecord(beforeLast[1], last[9]) +  // 8 into 10
                               reference::SegmentRecord(beforeLast[6], last[4]) +  // 19 into 17
                               reference::SegmentRecord(beforeLast[4], last[6]) +  // 20 into 18
                               std::string(kBlockEnd);
  std::string text;
  NumberTextCache texts;
  AppendJoinedLines(text, LegOf(laid.placed, laid.step, leg), 1, 1, kBlockEnd, texts);
  AppendJoinedLines(text, LegOf(laid.placed, laid.step, leg), JoinedLineCount(leg) - 3,
                    JoinedLineCount(leg), kBlockEnd, texts);
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace vyrel
