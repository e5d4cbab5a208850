// A leg at the edges of what it can draw: cut ends that keep nothing of a
// copy, records too short next to their coordinates to print apart, and a
// joint or a width that dwarfs the leg or is dwarfed by its coordinates.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figure/leg.h"
#include "run/drawing_run.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "tests/core/leg_output.h"
#include "tests/core/line_cover.h"
#include "tests/core/recording_view.h"
#include "tests/core/working_dir.h"

namespace vyrel {
namespace {


struct EdgeCase {
  const char* what;
  std::initializer_list<int> slots;
  double w, h;
  int base;
  Ends ends;
  double joint;
  bool join;
  Point from, to;
  std::int64_t records;  // written; -1: some, not known here
};

// Each case as the faults it pins showed them: the leg keeps what it should,
// writes no block without a record (not even its block end, so that a run
// that keeps nothing leaves temp.txt empty), no segment whose two ends
// print alike and no arc whose two angles do; and the counts the run goes by
// before its first byte are those of what it writes.
TEST(LegEdges, WritesWhatItKeepsAndCountsWhatItWrites) {
  const EdgeCase cases[] = {
      // The left side of a tile centred on the base point lies behind it:
      // 切断 keeps nothing (temp.txt was a lone CR LF).
      {"a cut leg that keeps nothing", {2}, 300, 200, 5, Ends::Cut, 0, false, {0, 0}, {100, 0}, 0},
      // Its first copy keeps nothing, the three after it their left sides
      // (the output began with a blank line).
      {"a cut leg whose first copy keeps nothing", {2}, 300, 200, 5, Ends::Cut, 0, false, {0, 0}, {1000, 0}, 3},
      {"the same joined", {2}, 300, 200, 5, Ends::Cut, 0, true, {0, 0}, {1000, 0}, 3},
      // A tile of 300 fits the wall of 1,000 whole; a joint of 1e15 made the
      // end lines' slack 1,000 wide and the leg wrote nothing.
      {"a joint far wider than the leg", {1, 2, 3, 4}, 300, 300, 2, Ends::Cut, 1e15, false, {0, 0}, {1000, 0}, 4},
      // 1,000 copies 1e-9 wide at x = 1234567.89, whose coordinates print to
      // 1e-8: the tops and bottoms mostly print as points (1,812 of 4,000
      // records were), the sides apart.
      {"copies narrower than their coordinates print, the plain run", {1, 2, 3, 4}, 1e-9, 1, 2, Ends::Plain, 0,
       false, {1234567.89, 0}, {1234567.89 + 1e-6, 0}, -1},
      // The same cut: the slack of 1e-6 swallowed the leg, which wrote nothing.
      {"copies narrower than their coordinates print, cut", {1, 2, 3, 4}, 1e-9, 1, 2, Ends::Cut, 0, false,
       {1234567.89, 0}, {1234567.89 + 1e-6, 0}, -1},
      // An ellipse cut to a leg of 1e-12 becomes two arcs whose angles print
      // alike (ci 1000 500 150 270 270 .666666666666667 90).
      {"an ellipse cut to a leg of 1e-12", {21}, 300, 200, 5, Ends::Cut, 0, false, {1000, 500}, {1000, 500 + 1e-12},
       0},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Leg> leg =
        LayOutLeg(LegOptionsOf(c.slots, c.w, c.h, c.base, c.ends, c.joint, c.join), c.from, c.to);
    ASSERT_TRUE(leg.has_value());
    const std::string text = LegOutput(*leg);
    const ReadBack back = ReadRecords(text);
    if (c.records >= 0) {
      EXPECT_EQ(back.records, c.records) << text;
    } else {
      EXPECT_GT(back.records, 0) << "nothing written";
    }

    EXPECT_NE(text.substr(0, 2), "\r\n") << "a block without a record first";
    EXPECT_EQ(text.find("\r\n\r\n\r\n"), std::string::npos) << "a block without a record";
    for (const SegmentLine& s : back.segments) EXPECT_NE(s.fromText, s.toText) << "a segment of no length";
    for (const std::string& round : back.rounds) {
      const std::vector<std::string_view> f = host::SplitFields(round);
      if (f.size() >= 6) {
        EXPECT_NE(f[4], f[5]) << "an arc of no length: " << round;
      }
    }

    EXPECT_EQ(LegRecordCount(*leg), static_cast<double>(back.records));
    EXPECT_LE(static_cast<double>(text.size()), MostLegBytes(*leg, kWidestNumber, kBlockEnd.size()));
    EXPECT_DOUBLE_EQ(EstimatedOutputBytes(*leg, kBlockEnd), static_cast<double>(text.size()));
  }
}

// Cut at the end lines, the copies narrower than their coordinates print
// keep what lies between them, as the plain run writes it: the same 1,000
// copies, each side across the leg once.
TEST(LegEdges, CopiesNarrowerThanTheirCoordinatesPrintAreCutLikeThePlainRun) {
  SwitchStates switches{};
  switches[2] = switches[4] = 1;  // the sides across the leg
  const Point from{1234567.89, 0};
  const Point to{1234567.89 + 1e-6, 0};
  const std::optional<Leg> plain = LayOutLeg({1e-9, 1, 1, switches, 2, Ends::Plain, 0}, from, to);
  const std::optional<Leg> cut = LayOutLeg({1e-9, 1, 1, switches, 2, Ends::Cut, 0}, from, to);
  ASSERT_TRUE(plain.has_value() && cut.has_value());
  EXPECT_EQ(plain->copyCount, 1000);
  EXPECT_EQ(cut->copyCount, 1000);
  EXPECT_EQ(ReadRecords(LegOutput(*cut)).records, ReadRecords(LegOutput(*plain)).records);
}

// The whole run that keeps nothing: temp.txt is there, and empty (it was a
// lone CR LF, which the host's launcher did not take for an empty drawing).
class LegEdgesRun : public InFreshWorkingDirectory {};

TEST_F(LegEdgesRun, KeepingNothingLeavesAnEmptyTempTxt) {
  WriteFile("jwc_temp.txt", "hq\r\nhp1 1 0 0 0\r\nhp2 1 0 100 0\r\n");
  DialogEntries entries{"300", "200", "1"};
  entries.switches[2] = 1;
  entries.basePointChoice = 5;
  entries.ends = Ends::Cut;
  RecordingView view;
  EXPECT_EQ(DrawingRun(entries, ReadPickedPoints(), view), RunOutcome::EndedWithOutput);
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_EQ(ReadFile("temp.txt"), std::string());
}

}  // namespace
}  // namespace vyrel
