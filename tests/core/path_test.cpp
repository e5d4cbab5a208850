// The pattern along a path of picked points: the run along it, which must
// lay out each leg exactly as the run along one line from the leg's start to
// its end. The reading of its points from jwc_temp.txt stands beside the
// reading of a line's two, in exchange_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "host/record_lines.h"
#include "run/drawing_run.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "run/user_texts.h"
#include "text/number.h"
#include "text/records.h"
#include "tests/core/directions.h"
#include "tests/core/working_dir.h"

namespace vyrel {
namespace {

class SilentView final : public RunView {
 public:
  void ShowWarning(std::string_view message, Entry) override { warnings.emplace_back(message); }
  bool Confirm(std::string_view question, Entry) override {
    questions.emplace_back(question);
    return true;
  }
  void ShowProgress(float maximum) override { maxima.push_back(maximum); }
  void SetProgressValue(float value) override { last = value; }
  bool CancelRequested() override { return cancelAt != 0 && last >= static_cast<float>(cancelAt); }

  std::vector<std::string> warnings;
  std::vector<std::string> questions;
  std::vector<float> maxima;
  float last = 0;
  int cancelAt = 0;  // the user stops the run once this copy is written; 0: never
};

// A mode of repetition and a base point choice, as the dialog sets them.
struct Setting {
  const char* what;
  int mode;  // 0 plain, 22 copy, 23 uniform along, 24 uniform along and across
  int basePointChoice;
  const char* width = "100";
  const char* height = "50";
  const char* copies = "1";
  Ends ends = Ends::Plain;
  const char* joint = "0";
};

DialogEntries EntriesFor(const Setting& s) {
  DialogEntries e;
  e.widthText = s.width;
  e.heightText = s.height;
  e.copyCountText = s.copies;
  for (int slot : {1, 2, 3, 4, 5, 6, 15, 16, 21}) e.switches[static_cast<std::size_t>(slot)] = 1;
  if (s.mode == 22) e.switches[22] = 1;
  if (s.mode == 23 || s.mode == 24) e.switches[23] = 1;
  if (s.mode == 24) e.switches[24] = 1;
  e.basePointChoice = s.basePointChoice;
  e.ends = s.ends;
  e.jointText = s.joint;
  return e;
}

class PathRun : public InFreshWorkingDirectory {
 protected:
  static std::string Number(double v) { return FormatNumber(v); }

  // temp.txt of the classic run along one line, or nothing.
  static std::optional<std::string> LineRun(const Setting& s, Point from, Point to) {
    ClearDirectory();
    WriteFile("jwc_temp.txt", "hq\r\nhp1   " + Number(from.x) + " " + Number(from.y) + "\r\nhp2-   " +
                                  Number(to.x) + " " + Number(to.y) + "\r\n");
    SilentView view;
    DrawingRun(EntriesFor(s), ReadPickedPoints(), view);
    return ReadFile("temp.txt");
  }

  // temp.txt of the run along the path, with the points' lines as the host
  // writes them (the first plain, the others with a "-"), and the view.
  static std::optional<std::string> PathRunOf(const Setting& s, const std::vector<Point>& path,
                                              SilentView& view, RunOutcome& outcome) {
    ClearDirectory();
    std::string exchange = "hq\r\n";
    for (std::size_t i = 0; i < path.size(); ++i) {
      exchange += "hp" + std::to_string(i + 1) + (i == 0 ? "   " : "-  ") + Number(path[i].x) + " " +
                  Number(path[i].y) + "\r\n";
    }
    WriteFile("jwc_temp.txt", exchange);
    outcome = DrawingRunAlongPath(EntriesFor(s), ReadPathPoints(), view);
    return ReadFile("temp.txt");
  }
};

// The defining property: along any path, in any mode and from any base
// point, the output is the outputs of the classic runs of the legs one
// after another, a leg whose ends coincide left out; the progress bar counts
// every copy of them.
TEST_F(PathRun, EachLegIsTheRunAlongItsLine) {
  const Setting settings[] = {
      {"plain", 0, 2},
      {"plain, from the top left, a square", 0, 1, "40", "40"},
      {"copy mode, 3 copies from the centre", 22, 5, "100", "50", "3"},
      {"copy mode, 2.5 copies from the bottom centre", 22, 6, "70", "30", "2.5"},
      {"uniform along from the bottom left", 23, 3, "90", "60"},
      {"uniform along and across from the top centre", 24, 4, "45", "20"},
      {"cut, a joint of 3", 0, 2, "100", "50", "1", Ends::Cut, "3"},
      {"centred from the centre, a joint of 2.5", 0, 5, "70", "40", "1", Ends::Centred, "2.5"},
      {"uniform along with a joint of 4", 23, 1, "60", "30", "1", Ends::Plain, "4"},
  };
  const struct {
    const char* what;
    std::vector<Point> path;
  } paths[] = {
      {"an L", {{0, 0}, {300, 0}, {300, 200}}},
      {"a U", {{0, 200}, {0, 0}, {250, 0}, {250, 200}}},
      {"a zigzag through every quadrant", {{0, 0}, {120, 90}, {-60, 170}, {-200, -40}, {30, -150}, {31, -151}}},
      {"a leg of zero length in the middle", {{10, 10}, {210, 10}, {210, 10}, {210, -190}}},
      {"back to the start", {{0, 0}, {150, 0}, {150, 150}, {0, 0}}},
      {"oblique legs far from the origin", {{123456.789, -98765.4321}, {123999.1, -98000.5}, {124500, -98600}}},
  };
  for (const auto& p : paths) {
    for (const Setting& s : settings) {
      SCOPED_TRACE(std::string(p.what) + ", " + s.what);
      std::string expected;
      for (std::size_t i = 1; i < p.path.size(); ++i) {
        if (p.path[i].x == p.path[i - 1].x && p.path[i].y == p.path[i - 1].y) continue;
        const std::optional<std::string> leg = LineRun(s, p.path[i - 1], p.path[i]);
        ASSERT_TRUE(leg.has_value()) << "leg " << i;
        expected += *leg;
      }
      SilentView view;
      RunOutcome outcome{};
      EXPECT_EQ(PathRunOf(s, p.path, view, outcome), expected);
      EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
      EXPECT_TRUE(view.warnings.empty());
      // Every copy is a block of its own.
      const host::RecordFile file = host::ReadRecordFile(expected);
      EXPECT_EQ(file.error, "");
      const int copies = file.drawing.blocks;
      ASSERT_EQ(view.maxima.size(), 1u);
      EXPECT_EQ(view.maxima[0], static_cast<float>(copies));
      EXPECT_EQ(view.last, static_cast<float>(copies));
    }
  }
}

// Along a path of three legs each leg ends at its corner: cut, centred, and
// uniform along with a joint, from a base point on the left side and one on
// the centre line; the segments of each leg lie between its two corners and
// reach both.
TEST_F(PathRun, EveryLegEndsAtItsCorner) {
  const Setting settings[] = {
      {"cut", 0, 2, "300", "200", "1", Ends::Cut, "3"},
      {"cut from the centre", 0, 5, "300", "200", "1", Ends::Cut, "3"},
      {"centred", 0, 1, "300", "200", "1", Ends::Centred, "3"},
      {"centred from the bottom centre", 0, 6, "300", "200", "1", Ends::Centred, "0"},
      {"uniform along", 23, 3, "300", "200", "1", Ends::Plain, "3"},
  };
  const std::vector<Point> path = {{0, 0}, {2150, 0}, {2150, 1234.5}, {-300, 2000}};
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.what);
    SilentView view;
    RunOutcome outcome{};
    ASSERT_TRUE(PathRunOf(s, path, view, outcome).has_value());
    for (std::size_t i = 1; i < path.size(); ++i) {
      SCOPED_TRACE("leg " + std::to_string(i));
      const std::optional<std::string> leg = LineRun(s, path[i - 1], path[i]);
      ASSERT_TRUE(leg.has_value());
      const test::Heading heading = test::HeadingOf(path[i - 1], path[i]);
      const double length = heading.length;
      double least = length;
      double most = 0;
      const host::RecordFile file = host::ReadRecordFile(*leg);
      EXPECT_EQ(file.error, "");
      for (const host::Segment& g : file.drawing.segments) {
        for (const host::Pt& p : {g.from, g.to}) {
          const double along = (p.x - path[i - 1].x) * heading.u.x + (p.y - path[i - 1].y) * heading.u.y;
          least = std::min(least, along);
          most = std::max(most, along);
        }
      }
      EXPECT_NEAR(least, 0, 1e-9 * length);
      EXPECT_NEAR(most, length, 1e-9 * length);
    }
  }
}

// The host is told as a line run tells it: every leg of zero length is the
// message of coinciding points; a leg beyond a double's range spoils the
// whole path; too few points get the warning of a missing direction point.
TEST_F(PathRun, WhatTheHostIsToldInsteadOfAPattern) {
  const Setting plain{"plain", 0, 2};
  const struct {
    const char* what;
    std::vector<Point> path;
    std::string_view record;  // the whole temp.txt but its CR LF
  } cases[] = {
      {"every leg of zero length", {{5, 5}, {5, 5}, {5, 5}}, MessageRecord},
      {"a leg beyond the range", {{0, 0}, {100, 0}, {1.7e308, 0}, {-1.7e308, 0}}, RangeMessageRecord},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SilentView view;
    RunOutcome outcome{};
    EXPECT_EQ(PathRunOf(plain, c.path, view, outcome), std::string(c.record) + "\r\n");
    EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
  }

  ClearDirectory();
  WriteFile("temp.txt", "left by an earlier run\r\n");
  WriteFile("jwc_temp.txt", "hq\r\nhp1   0 0\r\n");
  SilentView view;
  EXPECT_EQ(DrawingRunAlongPath(EntriesFor(plain), ReadPathPoints(), view), RunOutcome::EndedWithoutOutput);
  EXPECT_EQ(view.warnings, std::vector<std::string>{std::string(warning::kNoDirectionPoint)});
  EXPECT_EQ(ReadFile("temp.txt"), "left by an earlier run\r\n");
}

// The question before a flood counts the records of the whole path: legs
// that each stay below the threshold together go beyond it. A cancel in a
// later leg leaves temp.txt as it was.
TEST_F(PathRun, TheWholePathCountsAndCanBeStopped) {
  // 9 records a copy, a copy every millimetre: 40,000 records a leg.
  const Setting dense{"plain, W = 1", 0, 2, "1", "1"};
  const std::vector<Point> path = {{0, 0}, {4444, 0}, {4444, 4444}, {0, 4444}};
  SilentView view;
  RunOutcome outcome{};
  ASSERT_TRUE(PathRunOf(dense, path, view, outcome).has_value());
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_NE(view.questions[0].find("コピー 13,332 個"), std::string::npos) << view.questions[0];

  SilentView stopping;
  stopping.cancelAt = 9000;  // in the third leg
  ClearDirectory();
  PathRunOf(dense, path, stopping, outcome);
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_FALSE(ReadFile("temp.txt").has_value());
  EXPECT_FALSE(std::filesystem::exists(kWorkingName));
}

}  // namespace
}  // namespace vyrel
