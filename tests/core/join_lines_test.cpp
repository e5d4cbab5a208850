// The draw command with 線をまとめる ticked: every straight line once along
// each leg, over the same points as without it, and the run's checks, its
// progress and its cancel on the records actually written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "figure/leg.h"
#include "platform/files.h"
#include "run/drawing_run.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "tests/core/directions.h"
#include "tests/core/line_cover.h"
#include "tests/core/recording_view.h"
#include "tests/core/working_dir.h"
#include "text/number.h"

namespace vyrel {
namespace {

namespace fs = std::filesystem;

struct Pattern {
  const char* name;
  std::initializer_list<int> slots;
};

const Pattern kFrame{"a frame", {1, 2, 3, 4}};
const Pattern kFrameWithCentreLines{"a frame with its centre lines", {1, 2, 3, 4, 15, 16}};
const Pattern kGridWithDiagonals{"a grid with diagonals", {1, 2, 3, 4, 5, 6, 15, 16, 17, 18, 19, 20}};
const Pattern kDefaultPattern{"the default pattern", {1, 2, 3, 4, 5, 6, 15, 16, 21}};

// A way of repeating the pattern, as the dialog sets it.
struct Mode {
  const char* name;
  std::initializer_list<std::size_t> slots;
  const char* copies = "1";
};

DialogEntries Entries(const Pattern& pattern, const Mode& mode, int basePointChoice, bool joinLines,
                      const char* width = "100", const char* height = "50") {
  DialogEntries e;
  e.widthText = width;
  e.heightText = height;
  e.copyCountText = mode.copies;
  for (int slot : pattern.slots) e.switches[static_cast<std::size_t>(slot)] = 1;
  for (std::size_t slot : mode.slots) e.switches[slot] = 1;
  e.basePointChoice = basePointChoice;
  e.joinLines = joinLines;
  return e;
}

class JoinLines : public InFreshWorkingDirectory {
 protected:
  // temp.txt of the run along the points, two of them the classic line, as
  // the host writes them; nothing when the run wrote none.
  static std::optional<std::string> Drawn(const DialogEntries& e, const std::vector<Point>& points,
                                          RecordingView& view, RunOutcome* outcome = nullptr) {
    ClearDirectory();
    std::string exchange = "hq\r\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
      exchange += "hp" + std::to_string(i + 1) + (i == 0 ? "   " : "-  ") + FormatNumber(points[i].x) + " " +
                  FormatNumber(points[i].y) + "\r\n";
    }
    WriteFile("jwc_temp.txt", exchange);
    const RunOutcome ran = points.size() == 2 ? DrawingRun(e, ReadPickedPoints(), view)
                                              : DrawingRunAlongPath(e, ReadPathPoints(), view);
    if (outcome) *outcome = ran;
    return ReadFile("temp.txt");
  }
  static std::optional<std::string> Drawn(const DialogEntries& e, const std::vector<Point>& points) {
    RecordingView view;
    return Drawn(e, points, view);
  }
};

// The defining property, over patterns, modes, base points and directions,
// and along a path of three legs, which meet at angles where no line of one
// leg runs on a line of another: with the lines joined, the segment records
// draw exactly the points that the copies' own segments draw, each straight
// line once, their ends the copies' own to the byte; the circles and
// ellipses are the copies' own, to the byte, in the same order.
TEST_F(JoinLines, EachLineOnceOverTheSamePoints) {
  const Pattern patterns[] = {kFrame, kFrameWithCentreLines, kGridWithDiagonals, kDefaultPattern};
  // On lines 430 long: five copies in the plain mode, the last one part
  // way; four stretched to 107.5 uniform along; three in copy mode.
  const Mode modes[] = {
      {"plain", {}},
      {"uniform along", {kAlongSlot}},
      {"uniform along and across", {kAlongSlot, kAcrossSlot}},
      {"copy mode, 2.5 copies", {kCopySlot}, "2.5"},
  };
  const Point base{12.5, -40};
  const Point corner = test::Towards(base, 0, 430);
  const Point secondCorner = test::Towards(corner, 60, 430);
  const struct {
    const char* name;
    std::vector<Point> points;
  } lines[] = {
      {"along +x", {base, corner}},
      {"at 16.7 degrees", {base, test::Towards(base, 16.7, 430)}},
      {"vertical", {base, test::Towards(base, 90, 430)}},
      {"towards -x", {base, test::Towards(base, 180, 430)}},
      {"a path of three legs at 0, 60 and 135 degrees",
       {base, corner, secondCorner, test::Towards(secondCorner, 135, 300)}},
  };
  for (const Pattern& pattern : patterns) {
    for (const Mode& mode : modes) {
      for (int choice = 1; choice <= kBasePointChoices; ++choice) {
        for (const auto& line : lines) {
          SCOPED_TRACE(::testing::Message() << pattern.name << ", " << mode.name << ", base point " << choice
                                            << ", " << line.name);
          const std::optional<std::string> off = Drawn(Entries(pattern, mode, choice, false), line.points);
          const std::optional<std::string> on = Drawn(Entries(pattern, mode, choice, true), line.points);
          ASSERT_TRUE(off.has_value() && on.has_value());
          const ReadBack copies = ReadRecords(*off);
          const ReadBack joined = ReadRecords(*on);
          ExpectSameCover(copies, joined);
          ExpectEachLineOnce(joined);
          ExpectEndsAsTheCopiesWriteThem(copies, joined);
          EXPECT_EQ(joined.rounds, copies.rounds);
          EXPECT_LT(joined.segments.size(), copies.segments.size()) << "nothing was joined";
        }
      }
    }
  }
}

// Worked through on whole numbers: a row of three copies of a frame with its
// centre lines, W 100 and H 50 from (10, 20) along +x. Each copy keeps its
// right side and its centre line across, the first its left side too; the
// top, the bottom and the centre line along follow the copies, one record
// each, from the first copy's start to the last copy's end. The same in
// copy mode along a line that ends short of the copies, and a single copy,
// which has nothing to join, as it always is.
TEST_F(JoinLines, ARowOfFramesWorkedThrough) {
  const std::string threeFrames =
      "10 45 10 -5\r\n110 45 110 -5\r\n60 45 60 -5\r\n\r\n"
      "210 45 210 -5\r\n160 45 160 -5\r\n\r\n"
      "310 45 310 -5\r\n260 45 260 -5\r\n\r\n"
      "10 45 310 45\r\n10 -5 310 -5\r\n10 20 310 20\r\n\r\n";
  const struct {
    const char* what;
    Mode mode;
    Point to;
    std::string file;
  } cases[] = {
      {"plain", {"", {}}, {310, 20}, threeFrames},
      {"copy mode", {"", {kCopySlot}, "3"}, {60, 20}, threeFrames},
      {"a single copy", {"", {}}, {110, 20},
       "10 45 110 45\r\n10 45 10 -5\r\n10 -5 110 -5\r\n110 45 110 -5\r\n10 20 110 20\r\n60 45 60 -5\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Drawn(Entries(kFrameWithCentreLines, c.mode, 2, true), {{10, 20}, c.to}), c.file);
  }
}

// With cut ends the joined lines are cut by the same end lines as the
// copies: the joined output draws what the cut copies draw, each line once,
// and the arcs and circles as the copies have them. A joint leaves gaps
// between the copies, so that nothing runs on from one into the next: the
// switch then changes nothing.
TEST_F(JoinLines, CutEndsCutTheJoinedLinesAndAJointJoinsNothing) {
  const Pattern patterns[] = {kFrameWithCentreLines, kGridWithDiagonals, kDefaultPattern};
  const Point base{12.5, -40};
  const Point corner = test::Towards(base, 0, 430);
  const struct {
    const char* name;
    std::vector<Point> points;
  } lines[] = {
      {"along +x, 2150 long", {base, test::Towards(base, 0, 2150)}},
      {"at 16.7 degrees, 435 long", {base, test::Towards(base, 16.7, 435)}},
      // At 60 degrees, so that no line of one leg runs on a line of the other.
      {"a path of two legs", {base, corner, test::Towards(corner, 60, 275)}},
  };
  const struct {
    const char* name;
    Ends ends;
    const char* joint;
  } layouts[] = {
      {"cut", Ends::Cut, "0"},
      {"centred", Ends::Centred, "0"},
      {"plain with a joint of 3", Ends::Plain, "3"},
      {"centred with a joint of 3", Ends::Centred, "3"},
  };
  for (const Pattern& pattern : patterns) {
    for (const auto& layout : layouts) {
      for (int choice : {1, 2, 5}) {
        for (const auto& line : lines) {
          SCOPED_TRACE(::testing::Message() << pattern.name << ", " << layout.name << ", base point " << choice
                                            << ", " << line.name);
          DialogEntries off = Entries(pattern, {"", {}}, choice, false, "300", "200");
          off.ends = layout.ends;
          off.jointText = layout.joint;
          DialogEntries on = off;
          on.joinLines = true;
          const std::optional<std::string> copies = Drawn(off, line.points);
          const std::optional<std::string> joined = Drawn(on, line.points);
          ASSERT_TRUE(copies.has_value() && joined.has_value());
          if (std::string_view(layout.joint) != "0") {
            EXPECT_EQ(*joined, *copies);
            continue;
          }
          const ReadBack fromCopies = ReadRecords(*copies);
          const ReadBack fromJoined = ReadRecords(*joined);
          ExpectSameCover(fromCopies, fromJoined);
          ExpectEachLineOnce(fromJoined);
          EXPECT_EQ(fromJoined.rounds, fromCopies.rounds);
          EXPECT_LT(fromJoined.segments.size(), fromCopies.segments.size()) << "nothing was joined";
          // The count the look-ahead and the question go by is that of the
          // records written.
          if (line.points.size() == 2) {
            const std::optional<Leg> leg = LayOutLeg(
                {300, 200, 1, on.switches, choice, layout.ends, 0, true}, line.points[0], line.points[1]);
            ASSERT_TRUE(leg.has_value());
            EXPECT_EQ(LegRecordCount(*leg), static_cast<double>(fromJoined.records));
          }
        }
      }
    }
  }
}

// The look-ahead of the free space and the question before a flood hold the
// records actually written: 40,000 copies of a frame with its centre lines
// write 240,000 records one by one, 80,004 joined. Joined, the question
// does not come, and a disk of 10 MB free, with room for the most the
// joined output can take (7.5 MB, every number 22 characters wide) but not
// for the copies one by one (22.4 MB), takes the drawing.
TEST_F(JoinLines, TheChecksBeforeTheFirstByteCountTheRecordsWritten) {
  const std::vector<Point> line = {{0, 0}, {40000, 0}};
  struct Restore {
    ~Restore() { SetFreeSpaceForTests(std::nullopt); }
  } restore;
  constexpr std::uint64_t kTenMegabytes = 10000000;
  const struct {
    bool joinLines;
    std::optional<std::uint64_t> free;
    bool asked;
    bool drawn;
  } cases[] = {
      {false, std::nullopt, true, true},
      {true, std::nullopt, false, true},
      {false, kTenMegabytes, false, false},
      {true, kTenMegabytes, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.joinLines ? "joined" : "one by one") << ", "
                                      << (c.free ? "10 MB free" : "room enough"));
    SetFreeSpaceForTests(c.free);
    RecordingView view;
    RunOutcome outcome{};
    const std::optional<std::string> out =
        Drawn(Entries(kFrameWithCentreLines, {"", {}}, 2, c.joinLines, "1", "1"), line, view, &outcome);
    SetFreeSpaceForTests(std::nullopt);
    ASSERT_EQ(view.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_NE(view.questions[0].find("線・円 240,000 個"), std::string::npos) << view.questions[0];
    }
    EXPECT_EQ(view.warnings.size(), c.drawn ? 0u : 1u);
    ASSERT_EQ(outcome, c.drawn ? RunOutcome::EndedWithOutput : RunOutcome::BackToDialog);
    if (c.drawn) {
      EXPECT_EQ(ReadRecords(out.value_or("")).records, c.joinLines ? 80004 : 240000);
    }
  }
}

// The progress bar goes on over the joined lines as over the copies, to the
// copy count at the end, and a cancel while the joined lines are written
// leaves temp.txt as it was. Slot 7 of each copy goes on as slot 9 of the
// next: the copies between write nothing of their own, and the joined lines
// are half of the leg's items.
TEST_F(JoinLines, ProgressAndCancelOverTheJoinedLines) {
  const Pattern pairs{"two halves of a pair", {7, 9}};
  const std::vector<Point> line = {{0, 0}, {10000, 0}};  // 10,000 copies of W = 1
  RecordingView view;
  ASSERT_TRUE(Drawn(Entries(pairs, {"", {}}, 2, true, "1", "1"), line, view).has_value());
  EXPECT_EQ(view.maxima, std::vector<float>{10000});
  ASSERT_EQ(view.values.size(), 10000u + 9999u) << "one step for each copy and each joined line";
  for (std::size_t i = 1; i < view.values.size(); ++i) {
    ASSERT_LE(view.values[i - 1], view.values[i]) << "the bar went back at step " << i;
  }
  EXPECT_LT(view.values[9999], 2) << "the copies, which write two records, are a small part";
  EXPECT_EQ(view.values.back(), 10000);

  ClearDirectory();
  const std::string earlier = "left by an earlier run\r\n";
  RecordingView stopping;
  stopping.cancelAtCopy = 15000;  // among the joined lines
  RunOutcome outcome{};
  WriteFile("jwc_temp.txt", "hq\r\nhp1   0 0\r\nhp2-  10000 0\r\n");
  WriteFile("temp.txt", earlier);
  outcome = DrawingRun(Entries(pairs, {"", {}}, 2, true, "1", "1"), ReadPickedPoints(), stopping);
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_EQ(ReadFile("temp.txt"), earlier);
  EXPECT_FALSE(fs::exists(kWorkingName));
}

}  // namespace
}  // namespace vyrel
