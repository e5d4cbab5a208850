// 切断線: where 切断 or 振分 cuts a copy, a line along the end line closes
// the cut, across what the copy covers there; with 線をまとめる the line
// along each end line is written once; off, or where nothing is cut, the
// output is what it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "figure/leg.h"
#include "run/output_file.h"
#include "tests/core/leg_output.h"
#include "tests/core/line_cover.h"

namespace vyrel {
namespace {

struct CutCase {
  const char* what;
  std::initializer_list<int> slots;
  double w, h;
  int base;
  Ends ends;
  double joint;
  bool join;
  Point from, to;
  int nearLines;  // cut lines on the base point's end line
  int farLines;   // and on the direction point's
};

LegOptions Options(const CutCase& c, bool cutLines) {
  LegOptions options = LegOptionsOf(c.slots, c.w, c.h, c.base, c.ends, c.joint, c.join);
  options.cutLines = cutLines;
  return options;
}

std::string CopyBlock(const Leg& leg, std::int64_t k) {
  std::string block;
  NumberTextCache texts;
  AppendLegCopy(block, leg, k, texts);
  return block;
}

// The unit direction of the picked line and its normal, a quarter turn on.
struct Frame {
  Point u, n;
};
Frame FrameOf(Point from, Point to) {
  const double l = std::hypot(to.x - from.x, to.y - from.y);
  const Point u{(to.x - from.x) / l, (to.y - from.y) / l};
  return {u, {-u.y, u.x}};
}
double AlongOf(Point p, Point origin, const Frame& f) { return (p.x - origin.x) * f.u.x + (p.y - origin.y) * f.u.y; }
double AcrossOf(Point p, Point origin, const Frame& f) { return (p.x - origin.x) * f.n.x + (p.y - origin.y) * f.n.y; }

const CutCase kCases[] = {
    // The wall of 2,150 with tiles of 300 x 300 and a joint of 3: the last
    // tile cut to 29 at the direction point.
    {"切断, the wall of 2,150", {1, 2, 3, 4}, 300, 300, 2, Ends::Cut, 3, false, {0, 0}, {2150, 0}, 0, 1},
    {"切断, oblique", {1, 2, 3, 4, 6}, 300, 200, 1, Ends::Cut, 0, false, {10, 20}, {10 + 1000 * std::cos(0.5), 20 + 1000 * std::sin(0.5)}, 0, 1},
    {"切断, down the y axis", {1, 2, 3, 4}, 300, 200, 3, Ends::Cut, 0, false, {5, 5}, {5, -1105}, 0, 1},
    // A base point of the centre column puts half the first copy behind
    // the base point.
    {"切断, the centre column", {1, 2, 3, 4, 16}, 300, 200, 5, Ends::Cut, 0, false, {0, 0}, {1000, 0}, 1, 1},
    {"切断, the centre column, oblique", {1, 3, 15}, 300, 200, 4, Ends::Cut, 0, false, {-40, 7}, {-640, 807}, 1, 1},
    // One copy across both end lines: both lines in its block.
    {"切断, one copy across both", {1, 2, 3, 4}, 300, 200, 5, Ends::Cut, 0, false, {0, 0}, {100, 0}, 1, 1},
    {"振分, the wall of 2,150", {1, 2, 3, 4}, 300, 300, 2, Ends::Centred, 3, false, {0, 0}, {2150, 0}, 1, 1},
    {"振分, oblique", {1, 2, 3, 4, 5}, 250, 120, 6, Ends::Centred, 0, false, {100, 100}, {-700, 500}, 1, 1},
    {"振分, along x backwards", {2, 4}, 300, 200, 2, Ends::Centred, 0, false, {0, 0}, {-1000, 0}, 1, 1},
    // No segment reaches the end line: the line spans the copy all the same.
    {"振分, the diagonals alone", {5, 6}, 300, 200, 2, Ends::Centred, 0, false, {0, 0}, {1000, 0}, 1, 1},
    {"切断, with a circle", {1, 3, 21}, 300, 300, 2, Ends::Cut, 0, false, {0, 0}, {1050, 0}, 0, 1},
    {"振分, with an ellipse, oblique", {2, 4, 21}, 300, 200, 2, Ends::Centred, 0, false, {0, 0}, {800, 600}, 1, 1},
    {"切断, joined", {1, 2, 3, 4, 15}, 300, 200, 2, Ends::Cut, 0, true, {0, 0}, {1000, 0}, 0, 1},
    {"振分, joined, oblique", {1, 2, 3, 4, 15}, 300, 200, 2, Ends::Centred, 0, true, {0, 0}, {700, 700}, 1, 1},
    // Nothing is cut: a wall of whole tiles, and 通常.
    {"切断, whole tiles", {1, 2, 3, 4}, 300, 300, 2, Ends::Cut, 0, false, {0, 0}, {900, 0}, 0, 0},
    {"振分, whole tiles", {1, 2, 3, 4}, 300, 300, 2, Ends::Centred, 0, false, {0, 0}, {900, 0}, 0, 0},
    {"通常", {1, 2, 3, 4}, 300, 300, 2, Ends::Plain, 0, false, {0, 0}, {1000, 0}, 0, 0},
};

// Each cut copy's block is its block without the switch, its segments
// first, then a line along each end line the copy crosses, from its bottom
// edge to its top edge, then its round; every other copy, and every joined
// line, as without. The counts before the first byte are those of what is
// written.
TEST(CutLines, CloseEachCutCopyAlongItsEndLine) {
  for (const CutCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::optional<Leg> on = LayOutLeg(Options(c, true), c.from, c.to);
    const std::optional<Leg> off = LayOutLeg(Options(c, false), c.from, c.to);
    ASSERT_TRUE(on && off);
    ASSERT_EQ(on->copyCount, off->copyCount);
    const Frame frame = FrameOf(c.from, c.to);
    const double l = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
    const double h = c.h;
    const double tolerance = 1e-9 * (l + c.w + c.h + std::fabs(c.from.x) + std::fabs(c.from.y));

    int near = 0;
    int far = 0;
    for (std::int64_t k = 1; k <= on->copyCount; ++k) {
      const std::string withLines = CopyBlock(*on, k);
      const std::string without = CopyBlock(*off, k);
      if (!CutOf(*on, k)) {
        EXPECT_EQ(withLines, without) << "copy " << k;
        continue;
      }
      const ReadBack a = ReadRecords(withLines + std::string(kBlockEnd));
      const ReadBack b = ReadRecords(without + std::string(kBlockEnd));
      EXPECT_EQ(a.rounds, b.rounds);
      ASSERT_GE(a.segments.size(), b.segments.size());
      for (std::size_t i = 0; i < b.segments.size(); ++i) EXPECT_EQ(Shown(a.segments[i]), Shown(b.segments[i]));
      // After the segments, before the round.
      const std::size_t round = withLines.find("ci ");
      if (round != std::string::npos) {
        for (std::size_t at = round; at < withLines.size(); at = withLines.find('\n', at) + 1) {
          EXPECT_EQ(withLines.compare(at, 3, "ci "), 0) << "a line after the round: " << withLines;
        }
      }
      const PointTable corners = CopyFigure(on->placed, k, on->step);
      const double bottom = AcrossOf(corners[3], c.from, frame);
      for (std::size_t i = b.segments.size(); i < a.segments.size(); ++i) {
        const SegmentLine& line = a.segments[i];
        const double at = AlongOf(line.from, c.from, frame);
        EXPECT_NEAR(AlongOf(line.to, c.from, frame), at, tolerance) << Shown(line);
        const bool onNear = std::fabs(at) <= tolerance;
        const bool onFar = std::fabs(at - l) <= tolerance;
        EXPECT_TRUE(onNear || onFar) << Shown(line) << " lies on no end line";
        near += onNear ? 1 : 0;
        far += onFar ? 1 : 0;
        // From the copy's bottom edge to its top edge, within its width.
        EXPECT_NEAR(AcrossOf(line.from, c.from, frame), bottom, tolerance) << Shown(line);
        EXPECT_NEAR(AcrossOf(line.to, c.from, frame), bottom + h, tolerance) << Shown(line);
        const double left = AlongOf(corners[3], c.from, frame);
        EXPECT_GT(at, left);
        EXPECT_LT(at, left + c.w);
        // A cut bottom or top side ends where the line does, to the digit.
        for (const SegmentLine& side : b.segments) {
          if (std::fabs(AcrossOf(side.from, c.from, frame) - AcrossOf(side.to, c.from, frame)) > tolerance) continue;
          const bool atBottom = std::fabs(AcrossOf(side.from, c.from, frame) - bottom) <= tolerance;
          const bool atTop = std::fabs(AcrossOf(side.from, c.from, frame) - (bottom + h)) <= tolerance;
          if (!atBottom && !atTop) continue;  // the centre line along
          const std::string& end = atBottom ? line.fromText : line.toText;
          if (std::fabs(AlongOf(side.to, c.from, frame) - at) <= tolerance) {
            EXPECT_EQ(side.toText, end);
          }
          if (std::fabs(AlongOf(side.from, c.from, frame) - at) <= tolerance) {
            EXPECT_EQ(side.fromText, end);
          }
        }
      }
    }
    EXPECT_EQ(near, c.nearLines);
    EXPECT_EQ(far, c.farLines);

    // The joined lines are as without the switch, and the counts follow
    // what is written.
    const std::string text = LegOutput(*on);
    const ReadBack back = ReadRecords(text);
    EXPECT_EQ(back.records, ReadRecords(LegOutput(*off)).records + c.nearLines + c.farLines);
    EXPECT_EQ(LegRecordCount(*on), static_cast<double>(back.records));
    EXPECT_LE(static_cast<double>(text.size()), MostLegBytes(*on, kWidestNumber, kBlockEnd.size()));
    EXPECT_DOUBLE_EQ(EstimatedOutputBytes(*on, kBlockEnd), static_cast<double>(text.size()));
    if (near + far == 0) {
      EXPECT_EQ(text, LegOutput(*off)) << "nothing is cut: the bytes without the switch";
    }
  }
}

// With 線をまとめる, each end line has one record along it, also where a
// segment of the cut copy lies on it (the centre line of a copy whose centre
// column stands on the base point, or reaches the direction point); without,
// that segment is written besides.
TEST(CutLines, JoinedEachEndLineOnce) {
  const struct {
    const char* what;
    std::initializer_list<int> slots;
    int base;
    Ends ends;
    Point to;
    int alongEachEnd;  // records on each end line, without 線をまとめる
  } cases[] = {
      {"切断, the centre line on both end lines", {1, 2, 3, 4, 16}, 5, Ends::Cut, {900, 0}, 2},
      {"切断, the inner diamond, on neither", {1, 2, 3, 4, 17, 18, 19, 20}, 4, Ends::Cut, {900, 0}, 1},
      {"振分, no segment on either", {1, 2, 3, 4, 15, 16}, 2, Ends::Centred, {1000, 0}, 1},
      {"切断, oblique, the centre line on both", {1, 3, 16, 15}, 6, Ends::Cut, {900 * 0.6, 900 * 0.8}, 2},
  };
  for (const auto& c : cases) {
    for (bool join : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (join ? ", joined" : ""));
      const CutCase cut{c.what, c.slots, 300, 200, c.base, c.ends, 0, join, {0, 0}, c.to, 0, 0};
      const std::optional<Leg> leg = LayOutLeg(Options(cut, true), cut.from, cut.to);
      ASSERT_TRUE(leg);
      const Frame frame = FrameOf(cut.from, cut.to);
      const double l = std::hypot(c.to.x, c.to.y);
      const std::string text = LegOutput(*leg);
      const ReadBack back = ReadRecords(text);
      int near = 0;
      int far = 0;
      for (const SegmentLine& s : back.segments) {
        const double a = AlongOf(s.from, cut.from, frame);
        const double b = AlongOf(s.to, cut.from, frame);
        near += std::fabs(a) < 1e-9 && std::fabs(b) < 1e-9 ? 1 : 0;
        far += std::fabs(a - l) < 1e-9 && std::fabs(b - l) < 1e-9 ? 1 : 0;
      }
      const int expected = join ? 1 : c.alongEachEnd;
      EXPECT_EQ(near, expected) << text;
      EXPECT_EQ(far, expected) << text;
      EXPECT_EQ(LegRecordCount(*leg), static_cast<double>(back.records));
      EXPECT_LE(static_cast<double>(text.size()), MostLegBytes(*leg, kWidestNumber, kBlockEnd.size()));
    }
  }
}

}  // namespace
}  // namespace vyrel
