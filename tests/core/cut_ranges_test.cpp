// Which copies of a leg are cut: the first few and the last few, where a
// line cuts across a deep band at a slant, or every copy, where a line along
// the leg cuts it across its length. What is written stays inside the
// region, and the counts and the bounds the run plans with before the first
// byte hold for what is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figure/leg.h"
#include "host/record_lines.h"
#include "run/output_file.h"
#include "tests/core/directions.h"
#include "tests/core/leg_output.h"

namespace vyrel {
namespace {

// The copies CutOf clips for each count and range, against the plain
// reading: copy k is cut when it is among the first `head`, the last
// `tail`, or every one.
TEST(CutRanges, TheCopiesCutAreTheHeadTheTailOrEvery) {
  const struct {
    std::int64_t copies, head, tail;
    bool every;
    std::vector<CopyRange> ranges;
  } cases[] = {
      {5, 1, 1, false, {{1, 1}, {5, 5}}},
      {1, 1, 1, false, {{1, 1}}},
      {2, 1, 1, false, {{1, 2}}},
      {7, 3, 2, false, {{1, 3}, {6, 7}}},
      {6, 3, 2, false, {{1, 3}, {5, 6}}},
      {6, 3, 3, false, {{1, 6}}},  // the head and the tail meet
      {4, 3, 3, false, {{1, 4}}},  // and overlap
      {4, 9, 0, false, {{1, 4}}},  // more than there are
      {7, 0, 2, false, {{6, 7}}},
      {7, 0, 0, false, {}},
      {7, 0, 0, true, {{1, 7}}},
      {7, 1, 1, true, {{1, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.copies << " copies, head " << c.head << ", tail " << c.tail
                                      << (c.every ? ", every" : ""));
    Leg leg;
    leg.copyCount = c.copies;
    leg.cut = StripAlong({0, 0}, 0, 0, 100, 200);
    leg.cutHead = c.head;
    leg.cutTail = c.tail;
    leg.cutEvery = c.every;
    const CutCopies cut = CutCopiesOf(leg);
    ASSERT_EQ(cut.count, c.ranges.size());
    for (std::size_t i = 0; i < cut.count; ++i) {
      EXPECT_EQ(cut.ranges[i].first, c.ranges[i].first);
      EXPECT_EQ(cut.ranges[i].last, c.ranges[i].last);
    }
    for (std::int64_t k = 1; k <= c.copies; ++k) {
      const bool expected = c.every || k <= c.head || k > c.copies - c.tail;
      EXPECT_EQ(CutOf(leg, k) != nullptr, expected) << "copy " << k;
    }
  }
  Leg uncut;
  uncut.copyCount = 3;
  uncut.cutHead = 1;
  EXPECT_EQ(CutCopiesOf(uncut).count, 0u) << "no region, nothing cut";
}

// A point's distance inside a half-plane, below 0 outside it.
double Inside(const HalfPlane& plane, Point p) {
  const double along = (p.x - plane.origin.x) * plane.along.x + (p.y - plane.origin.y) * plane.along.y;
  return plane.keep == HalfPlane::Keep::Above ? along - plane.at : plane.at - along;
}

// Every point a record draws (a segment's ends, points along each round and
// arc), read back as the host reads them.
std::vector<Point> DrawnPoints(const std::string& text) {
  const host::RecordFile file = host::ReadRecordFile(text);
  EXPECT_EQ(file.error, "");
  const host::Drawing& d = file.drawing;
  std::vector<Point> points;
  for (const host::Segment& s : d.segments) {
    points.push_back({s.from.x, s.from.y});
    points.push_back({s.to.x, s.to.y});
  }
  std::vector<host::Arc> rounds(d.arcs.begin(), d.arcs.end());
  for (const host::Circle& c : d.circles) rounds.push_back({c.centre, c.radius, 0, 360, 1, 0, c.attributes});
  for (const host::Ellipse& e : d.ellipses) rounds.push_back({e.centre, e.radius, 0, 360, e.flatness, e.tilt, e.attributes});
  for (const host::Arc& arc : rounds) {
    for (int i = 0; i <= 60; ++i) {
      const host::Pt p = host::ArcPoint(arc, arc.start + host::ArcSweep(arc) * i / 60);
      points.push_back({p.x, p.y});
    }
  }
  return points;
}

// The leg's output in batches of `copies` copies each, every batch no
// longer than the room LongestLegCopies gives it.
std::string InBatches(const Leg& leg, std::int64_t copies) {
  std::string text;
  NumberTextCache texts;
  const std::size_t room = LongestLegCopies(leg, copies, kWidestNumber, kBlockEnd.size());
  for (std::int64_t k = 1; k <= leg.copyCount; k += copies) {
    std::string batch;
    AppendLegCopies(batch, leg, k, std::min(leg.copyCount, k + copies - 1), kBlockEnd, texts);
    EXPECT_LE(batch.size(), room) << "the batch from copy " << k;
    text += batch;
  }
  const std::int64_t lines = JoinedLineCount(leg.plan);
  if (lines > 0) AppendJoinedLines(text, leg, 1, lines, kBlockEnd, texts);
  return text;
}

// A deep band (W 100, H 400) along a line at 16.7 degrees, 切断 at both
// ends, cut besides by a line at a slant across its start, which crosses
// several copies, or by a line along it through every copy: whatever the
// leg writes lies inside the region, its copies outside the ranges are
// written whole, and the record count, the most bytes and the room of a
// batch hold for the output; for a long row too, whose copies cut alike
// are counted and bounded without writing each.
TEST(CutRanges, CountsAndBoundsHoldForTheCopiesCut) {
  const Point from{120.5, -40.25};
  const double angle = 16.7;
  const Point u = test::Turned(angle, 1);
  const Point left{-u.y, u.x};
  const struct {
    const char* what;
    double length;
    int head, tail;
    bool every;
    bool slanted, along;
  } cases[] = {
      {"a slanted line across the start", 1000, 4, 1, false, true, false},
      {"a line along the leg", 1000, 1, 1, true, false, true},
      {"both", 1000, 4, 1, true, true, true},
      {"a long row along a line", 1.5e6, 1, 1, true, false, true},
  };
  for (const auto& c : cases) {
    for (const bool join : {false, true}) {
      for (const bool closed : {false, true}) {
        SCOPED_TRACE(::testing::Message() << c.what << (join ? ", joined" : "") << (closed ? ", closed" : ""));
        LegOptions options = LegOptionsOf({1, 2, 3, 4, 5, 15, 16, 21}, 100, 400, 2, Ends::Cut, 0, join);
        options.cutLines = closed;
        std::optional<Leg> leg = LayOutLeg(options, from, test::Towards(from, angle, c.length));
        ASSERT_TRUE(leg && leg->cut);
        Region& region = *leg->cut;
        if (c.slanted) {
          // Through the point 150 along, at 60 degrees to the leg: across
          // the band of 400 it runs over about 230 along.
          const Point n = test::Turned(angle - 30, 1);
          AddHalfPlane(region, {{from.x + 150 * u.x, from.y + 150 * u.y}, n, 0, HalfPlane::Keep::Above, true});
        }
        if (c.along) AddHalfPlane(region, {from, left, 75, HalfPlane::Keep::Below, true});
        leg->cutHead = c.head;
        leg->cutTail = c.tail;
        leg->cutEvery = c.every;

        const std::string text = InBatches(*leg, 7);
        EXPECT_EQ(InBatches(*leg, 1), text);
        const double tolerance = 1e-9 * (c.length + 1000);
        for (const Point& p : DrawnPoints(text)) {
          for (std::size_t i = 0; i < region.count; ++i) {
            ASSERT_GE(Inside(region.planes[i], p), -tolerance) << "(" << p.x << ", " << p.y << ") outside line " << i;
          }
        }
        const host::RecordFile file = host::ReadRecordFile(text);
        EXPECT_EQ(LegRecordCount(*leg), static_cast<double>(file.records.size()));
        EXPECT_LE(static_cast<double>(text.size()), MostLegBytes(*leg, kWidestNumber, kBlockEnd.size()));
        if (c.length > 1e5) continue;
        NumberTextCache texts;
        for (std::int64_t k = 1; k <= leg->copyCount; ++k) {
          std::string block;
          AppendLegCopy(block, *leg, k, texts);
          EXPECT_LE(block.size(), LongestLegCopy(*leg, kWidestNumber)) << "copy " << k;
          if (CutOf(*leg, k)) continue;
          std::string whole;
          AppendCopyBlock(whole, CopyFigure(leg->placed, k, leg->step), CopyPlanOf(leg->plan, k), texts);
          EXPECT_EQ(block, whole) << "copy " << k << " is not cut";
        }
      }
    }
  }
}

}  // namespace
}  // namespace vyrel
