// 振分 as tilers lay it: the whole copies centred between the end lines, a
// joint between each end piece and the whole copies, the two pieces alike
// and none under half a copy (CentreBetweenEndLines in figure/leg.cpp). Read
// from the records a leg writes, copy by copy, as the host reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figure/leg.h"
#include "host/record_lines.h"
#include "tests/core/directions.h"

namespace vyrel {
namespace {

// Where a copy's records lie along the leg, from its start point: its
// piece of the line.
struct Extent {
  double from;
  double to;
  double Length() const { return to - from; }
};

// The extents of the copies of the leg of the four sides from `from` to
// `to`, in the order written; a copy that writes nothing has none.
std::vector<Extent> Copies(const LegOptions& options, Point from, Point to) {
  const std::optional<Leg> leg = LayOutLeg(options, from, to);
  EXPECT_TRUE(leg.has_value());
  if (!leg) return {};
  const test::Heading heading = test::HeadingOf(from, to);
  std::vector<Extent> copies;
  NumberTextCache texts;
  for (std::int64_t k = 1; k <= leg->copyCount; ++k) {
    std::string block;
    AppendLegCopy(block, *leg, k, texts);
    const host::RecordFile file = host::ReadRecordFile(block);
    EXPECT_EQ(file.error, "");
    if (file.drawing.segments.empty()) continue;
    Extent e{INFINITY, -INFINITY};
    for (const host::Segment& g : file.drawing.segments) {
      for (const host::Pt& p : {g.from, g.to}) {
        const double s = (p.x - from.x) * heading.u.x + (p.y - from.y) * heading.u.y;
        e = {std::min(e.from, s), std::max(e.to, s)};
      }
    }
    copies.push_back(e);
  }
  return copies;
}

LegOptions FourSides(double w, double h, double joint, int basePoint) {
  SwitchStates switches{};
  for (std::size_t slot : {1, 2, 3, 4}) switches[slot] = 1;
  return {w, h, 1, switches, basePoint, Ends::Centred, joint};
}

// What a row of copies holds: its whole copies and, when the first or the
// last copy is cut, that piece's length (0 when it is whole).
struct Row {
  std::int64_t whole = 0;
  double firstPiece = 0;
  double lastPiece = 0;
};
Row RowOf(const std::vector<Extent>& copies, double w, double tolerance) {
  Row row;
  for (const Extent& e : copies) row.whole += std::fabs(e.Length() - w) <= tolerance ? 1 : 0;
  if (!copies.empty() && copies.front().Length() < w - tolerance) row.firstPiece = copies.front().Length();
  if (!copies.empty() && copies.back().Length() < w - tolerance) row.lastPiece = copies.back().Length();
  return row;
}

// The worked examples with tiles of 300 and a joint of 3 (and two without a
// joint): how many whole tiles, the piece at each end, and where the first
// whole tile begins. Release 1.2.0 laid the wall of 2,150 as seven whole tiles and
// pieces of 13, that of 2,127 with pieces of 1.5, 400 as one whole tile and
// pieces of 47, and 250 as two pieces of 123.5.
TEST(CentredEnds, TheWorkedExamples) {
  const struct {
    const char* what;
    double length, joint;
    std::int64_t whole;
    double piece;       // at each end, 0 for none
    double firstWhole;  // where the first whole tile begins
  } cases[] = {
      // 2150 - 7 * 300 - 6 * 3 = 32: over two joints, so one tile fewer:
      // (2150 - 6 * 300 - 7 * 3) / 2 = 164.5 at each end.
      {"the wall of 2,150", 2150, 3, 6, 164.5, 167.5},
      {"2,127: pieces of 153, not 1.5", 2127, 3, 6, 153, 156},
      // No whole tile: two pieces with a joint between them, (400 - 3) / 2.
      {"400: two pieces", 400, 3, 0, 198.5, 0},
      // Shorter than a tile: its middle, cut at both end lines.
      {"250: one piece", 250, 3, 0, 250, 0},
      // The rest of 1.5 is within two joints: 0.75 at each end, no piece.
      {"604.5: fits to within two joints", 604.5, 3, 2, 0, 0.75},
      {"2,118: seven tiles and their joints exactly", 2118, 3, 7, 0, 0},
      {"2,124: a joint's gap at each end", 2124, 3, 7, 0, 3},
      {"2,124.5: just over a joint, one tile fewer", 2124.5, 3, 6, 151.75, 154.75},
      {"303: one tile and a gap of 1.5 at each end", 303, 3, 1, 0, 1.5},
      {"2,150 without a joint", 2150, 0, 6, 175, 175},
      {"2,100 without a joint: seven exactly", 2100, 0, 7, 0, 0},
  };
  for (const auto& c : cases) {
    for (double angle : {0.0, 16.7, 180.0}) {
      SCOPED_TRACE(std::string(c.what) + ", angle " + std::to_string(angle));
      const Point from{1234.5, -678.25};
      const Point to = test::Towards(from, angle, c.length);
      const std::vector<Extent> copies = Copies(FourSides(300, 300, c.joint, 2), from, to);
      ASSERT_FALSE(copies.empty());
      const double tolerance = 1e-9;
      const Row row = RowOf(copies, 300, tolerance);
      EXPECT_EQ(row.whole, c.whole);
      EXPECT_NEAR(row.firstPiece, c.piece, tolerance);
      EXPECT_NEAR(row.lastPiece, c.piece, tolerance);
      const auto firstWhole = std::find_if(copies.begin(), copies.end(), [&](const Extent& e) {
        return std::fabs(e.Length() - 300) <= tolerance;
      });
      if (c.whole > 0) {
        ASSERT_NE(firstWhole, copies.end());
        EXPECT_NEAR(firstWhole->from, c.firstWhole, tolerance);
      }
    }
  }
}

// Over many lengths, tile sizes (down to a tile narrower than its joint),
// joints, directions and base points: the copies lie inside the strip,
// the gap between neighbouring copies is a joint (the pitch W + joint),
// the two ends are alike, and an end that is cut is cut to half a copy or
// more and at most a whole one; only a leg shorter than a copy is one piece
// of its own length. The copies fit to within two joints before a count
// with pieces is taken: with pieces, one whole copy more would leave more
// than a joint at each end. Release 1.2.0 failed it at the wall of 2,150 (pieces of
// 13) and at every length whose rest was between two joints and a copy and
// a joint.
TEST(CentredEnds, NoSliverAtEitherEnd) {
  const Point base{-5678.9, 4321.25};
  for (double w : {300.0, 100.0, 45.5, 7.0, 2.0}) {
    for (double joint : {0.0, 3.0}) {
      const double pitch = w + joint;
      std::vector<double> lengths;
      for (int k = 1; k <= 160; ++k) lengths.push_back(w * k / 16 + joint * k / 23);
      // Each side of where the counts change: a whole number of copies and
      // their joints, that plus one and two joints.
      for (int n = 1; n <= 6; ++n) {
        const double fit = n * w + (n - 1) * joint;
        for (double at : {fit, fit + joint, fit + 2 * joint}) {
          for (double by : {-1e-4, 0.0, 1e-4}) lengths.push_back(at + by * w);
        }
      }
      for (double length : lengths) {
        for (double angle : {0.0, 90.0, 233.3}) {
          for (int basePoint : {1, 5}) {
            SCOPED_TRACE(::testing::Message() << "W " << w << ", joint " << joint << ", length " << length
                                              << ", angle " << angle << ", base point " << basePoint);
            const Point to = test::Towards(base, angle, length);
            const double l = test::HeadingOf(base, to).length;
            const std::vector<Extent> copies = Copies(FourSides(w, 0.6 * w, joint, basePoint), base, to);
            ASSERT_FALSE(copies.empty());
            const double tolerance = 1e-9 * (std::fabs(base.x) + std::fabs(base.y) + l);

            // Inside the strip, a joint apart, every copy between the ends whole.
            EXPECT_GE(copies.front().from, -tolerance);
            EXPECT_LE(copies.back().to, l + tolerance);
            for (std::size_t i = 1; i < copies.size(); ++i) {
              EXPECT_NEAR(copies[i].from - copies[i - 1].to, joint, tolerance) << "after copy " << i;
              if (i + 1 < copies.size()) {
                EXPECT_NEAR(copies[i].Length(), w, tolerance) << "copy " << i + 1;
              }
            }
            // The two ends alike: the same piece, or the same gap.
            EXPECT_NEAR(copies.front().from, l - copies.back().to, tolerance) << "the ends differ";
            EXPECT_NEAR(copies.front().Length(), copies.back().Length(), tolerance) << "the pieces differ";

            const Row row = RowOf(copies, w, tolerance);
            if (l < w - tolerance) {
              EXPECT_EQ(copies.size(), 1u);
              EXPECT_NEAR(copies.front().Length(), l, tolerance) << "a leg shorter than a copy is one piece";
              continue;
            }
            if (row.firstPiece == 0) {
              // No piece: the copies fit, a gap of at most a joint at each end.
              EXPECT_LE(copies.front().from, joint + tolerance);
              EXPECT_EQ(static_cast<double>(copies.size()), std::floor((l + joint) / pitch + 1e-9));
              continue;
            }
            EXPECT_NEAR(copies.front().from, 0, tolerance);
            EXPECT_NEAR(copies.back().to, l, tolerance);
            EXPECT_GE(row.firstPiece, w / 2 - tolerance) << "a piece under half a copy";
            EXPECT_LE(row.firstPiece, w + tolerance);
            const double more = static_cast<double>(row.whole + 1);
            EXPECT_GT(l - (more * w + (more - 1) * joint), 2 * joint - tolerance)
                << "one copy more would have fitted to within two joints";
            EXPECT_EQ(static_cast<double>(copies.size()), std::floor((l + joint) / pitch + 1e-9) + 1);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vyrel
