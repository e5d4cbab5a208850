// 線をまとめる over the rows of a leg: a side two rows share written once,
// each line that runs on across the rows one record, over the same points
// as the rows' copies draw one by one; and the run over an area, whose rows
// one set of workers writes.
#include "figure/row_joins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "figure/rows.h"
#include "run/copy_blocks.h"
#include "run/drawing_run.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "run/user_texts.h"
#include "tests/core/line_cover.h"
#include "tests/core/recording_view.h"
#include "tests/core/working_dir.h"
#include "text/number.h"

namespace vyrel {
namespace {

// The rows of the leg over an area `rows` H deep on `side` of the line (+1
// its left, towards the pattern's top), as the run lays them.
std::vector<Leg> RowsOf(const LegOptions& options, Point from, Point to, double rows, int side) {
  const std::optional<std::vector<Leg>> laid = LayOutRows(options, from, to, AreaDepth{rows * options.height, side});
  EXPECT_TRUE(laid.has_value());
  return laid.value_or(std::vector<Leg>{});
}

// The way JoinRows takes the rows: +1 towards the pattern's bottom.
int JoinSide(int side) { return side > 0 ? -1 : 1; }

// The run's output of the rows, and of the lines across them when joined,
// through one CopyBlocks.
std::string Written(const std::vector<Leg>& rows, const std::optional<RowLines>& across, unsigned workers = 0) {
  std::vector<RunSection> sections;
  for (const Leg& row : rows) sections.push_back({&row, nullptr});
  if (across) sections.push_back({nullptr, &*across});
  CopyBlocks blocks(sections, workers);
  std::string text;
  for (std::int64_t b = 0; b < blocks.BatchCount(); ++b) text.append(blocks.Next().text);
  return text;
}

SwitchStates Switches(std::initializer_list<int> slots) {
  SwitchStates switches{};
  for (int slot : slots) switches[static_cast<std::size_t>(slot)] = 1;
  return switches;
}

// Joined over the rows, the output draws the same points as the rows' copies
// one by one, each straight line once where no diagonal chain runs on, with
// its ends as the copies write them where they are not cut; and the run's counts hold it: the
// records exactly, the bytes within the bound. Rows down and up, along the
// leg joined (joint 0) or not (a joint along, the sides still shared across),
// one copy a row, cut at both ends of an oblique leg, and cut or centred
// across too, where the first or the last row is cut and the lines across
// are clipped to the area.
TEST(RowJoins, EachLineOnceOverTheCopiesPoints) {
  const struct {
    const char* what;
    std::initializer_list<int> slots;
    bool eachLineOnce;
  } patterns[] = {
      {"a frame", {1, 2, 3, 4}, true},
      {"a frame with its centre lines and the circle", {1, 2, 3, 4, 15, 16, 21}, true},
      {"a grid with diagonals", {1, 2, 3, 4, 5, 6, 15, 16, 17, 18, 19, 20}, false},
  };
  const struct {
    const char* what;
    Point from, to;
    double joint;
    Ends ends;
    int base;
    Ends rowEnds;
    double rows;  // the depth, in rows
  } legs[] = {
      {"along +x, joined along", {0, 0}, {400, 0}, 0, Ends::Plain, 2, Ends::Plain, 4},
      {"oblique, a joint along", {10, 20}, {330, 260}, 3, Ends::Plain, 1, Ends::Plain, 4},
      {"one copy a row", {0, 0}, {100, 0}, 0, Ends::Plain, 2, Ends::Plain, 4},
      {"oblique, cut at both ends", {-5, 7}, {-400, 300}, 0, Ends::Cut, 5, Ends::Plain, 4},
      {"cut both ways, the last row cut", {0, 0}, {430, 0}, 0, Ends::Cut, 1, Ends::Cut, 3.4},
      {"oblique, centred both ways", {10, 20}, {330, 260}, 0, Ends::Centred, 2, Ends::Centred, 4.7},
  };
  for (const auto& pattern : patterns) {
    for (const auto& leg : legs) {
      for (int side : {1, -1}) {
        SCOPED_TRACE(::testing::Message() << pattern.what << ", " << leg.what << ", side " << side);
        LegOptions options{100, 50, 1, Switches(pattern.slots), leg.base, leg.ends, leg.joint, false};
        options.rowEnds = leg.rowEnds;
        const std::string oneByOne = Written(RowsOf(options, leg.from, leg.to, leg.rows, side), std::nullopt);
        options.joinLines = true;
        std::vector<Leg> rows = RowsOf(options, leg.from, leg.to, leg.rows, side);
        const std::optional<RowLines> across = JoinRows(rows, JoinSide(side), AreaRegionOf(rows));
        ASSERT_TRUE(across.has_value());
        const std::string joined = Written(rows, across);
        const ReadBack copies = ReadRecords(oneByOne);
        const ReadBack back = ReadRecords(joined);
        ExpectSameCover(copies, back);
        // A line cut at an end line ends where the strip cuts it, as a joined
        // line along does, not where a cut copy's piece does.
        if (leg.ends == Ends::Plain && leg.rowEnds == Ends::Plain) ExpectEndsAsTheCopiesWriteThem(copies, back);
        if (pattern.eachLineOnce) ExpectEachLineOnce(back);
        EXPECT_EQ(back.rounds, copies.rounds);
        EXPECT_LT(back.records, copies.records);

        double records = RowsRecordCount(rows) + RowLineRecordCount(*across);
        EXPECT_EQ(records, static_cast<double>(back.records));
        const double most = MostRowsBytes(rows, kWidestNumber, kBlockEnd.size()) +
                            MostRowLineBytes(*across, kWidestNumber, kBlockEnd.size());
        EXPECT_LE(static_cast<double>(joined.size()), most);
        EXPECT_DOUBLE_EQ(EstimatedOutputBytes(std::span<const Leg>(rows), kBlockEnd) +
                             EstimatedRowLineBytes(*across, kBlockEnd),
                         static_cast<double>(joined.size()));
      }
    }
  }
}

// A floor of 1,000 x 1,000 squares, joint 0, 切断 along and across: 2,002
// line records, each line once, whatever the workers.
TEST(RowJoins, AFloorCutBothWaysIs2002Lines) {
  LegOptions options{1, 1, 1, Switches({1, 2, 3, 4}), 1, Ends::Cut, 0, true};
  options.rowEnds = Ends::Cut;
  std::vector<Leg> rows = RowsOf(options, {0, 0}, {1000, 0}, 1000, -1);
  ASSERT_EQ(rows.size(), 1000u);
  const std::optional<RowLines> across = JoinRows(rows, JoinSide(-1), AreaRegionOf(rows));
  ASSERT_TRUE(across.has_value());
  EXPECT_EQ(RowsRecordCount(rows) + RowLineRecordCount(*across), 2002);
  const ReadBack back = ReadRecords(Written(rows, across, 4));
  EXPECT_EQ(back.records, 2002);
  ExpectEachLineOnce(back);
}

// Rows that do not line up are left as they are: nothing is joined across.
TEST(RowJoins, NothingAcrossRowsOfUnlikeCopies) {
  const LegOptions options{100, 50, 1, Switches({1, 2, 3, 4}), 2, Ends::Plain, 0, true};
  std::vector<Leg> rows = RowsOf(options, {0, 0}, {400, 0}, 2, -1);
  rows.push_back(*LayOutLeg(options, {0, -100}, {600, -100}));
  const std::string before = Written(rows, std::nullopt);
  EXPECT_FALSE(JoinRows(rows, 1, std::nullopt).has_value());
  EXPECT_EQ(Written(rows, std::nullopt), before);
  std::vector<Leg> one = RowsOf(options, {0, 0}, {400, 0}, 1, -1);
  EXPECT_FALSE(JoinRows(one, 1, std::nullopt).has_value());
  // As many copies, but the second row's a copy further along (rows that a
  // path's corners ran on by different numbers of copies): its copy k lies
  // beside row 0's copy k + 1, and no line runs across from one to the other.
  std::vector<Leg> shifted = RowsOf(options, {0, 0}, {400, 0}, 1, -1);
  shifted.push_back(*LayOutLeg(options, {100, -50}, {500, -50}));
  ASSERT_EQ(shifted[0].copyCount, shifted[1].copyCount);
  EXPECT_FALSE(JoinRows(shifted, 1, std::nullopt).has_value());
}

// Sections of many rows and the lines across them come out of one CopyBlocks
// in order, whatever its workers, each batch naming the section of its last
// item: the same bytes as each row's own CopyBlocks one after another. Rows
// of a few copies, and the lines across them, share batches, so that a floor
// of small rows is not a hand-off per row.
TEST(CopyBlocks, ManyLegsInOneRun) {
  LegOptions options{0.37, 0.21, 1, Switches({1, 2, 3, 4, 5, 6, 15, 16, 21}), 2, Ends::Cut, 0, true};
  std::vector<Leg> longRows = RowsOf(options, {12.5, -40}, {1012.5, 260}, 30, -1);
  std::vector<Leg> shortRows = RowsOf(options, {12.5, -40}, {13.6, -39.7}, 40, 1);
  const std::optional<RowLines> longAcross = JoinRows(longRows, 1, AreaRegionOf(longRows));
  const std::optional<RowLines> shortAcross = JoinRows(shortRows, -1, AreaRegionOf(shortRows));
  ASSERT_TRUE(longAcross.has_value() && shortAcross.has_value());
  std::string expected;
  std::vector<RunSection> sections;
  NumberTextCache texts;
  for (const auto& [rows, across] : {std::pair{&shortRows, &*shortAcross}, std::pair{&longRows, &*longAcross}}) {
    for (const Leg& row : *rows) {
      CopyBlocks own(row, 0);
      for (std::int64_t b = 0; b < own.BatchCount(); ++b) expected.append(own.Next().text);
      sections.push_back({&row, nullptr});
    }
    AppendRowLines(expected, *across, 1, RowLineCount(*across), kBlockEnd, texts);
    sections.push_back({nullptr, across});
  }
  for (unsigned workers : {0u, 1u, 4u}) {
    SCOPED_TRACE(::testing::Message() << workers << " workers");
    CopyBlocks blocks(sections, workers);
    std::string text;
    std::size_t section = 0;
    std::int64_t batches = 0;
    for (std::int64_t b = 0; b < blocks.BatchCount(); ++b) {
      const CopyBatch batch = blocks.Next();
      ASSERT_GE(batch.section, section);
      section = batch.section;
      text.append(batch.text);
      batches += batch.section <= shortRows.size() ? 1 : 0;
    }
    EXPECT_EQ(section, sections.size() - 1);
    EXPECT_TRUE(text == expected);
    EXPECT_LT(batches, 5) << "the short rows each in a batch of their own";
  }
}

class AreaRun : public InFreshWorkingDirectory {
 protected:
  // temp.txt of the area run on three points; nothing when it wrote none.
  static std::optional<std::string> Drawn(const DialogEntries& e, Point p1, Point p2, Point p3,
                                          RecordingView& view, RunOutcome& outcome) {
    ClearDirectory();
    std::string exchange = "hq\r\n";
    int n = 1;
    for (Point p : {p1, p2, p3}) {
      exchange += "hp" + std::to_string(n) + (n == 1 ? "   " : "-  ") + FormatNumber(p.x) + " " + FormatNumber(p.y) + "\r\n";
      ++n;
    }
    WriteFile("jwc_temp.txt", exchange);
    outcome = DrawingRunOverArea(e, ReadPathPoints(), view);
    return ReadFile("temp.txt");
  }
};

DialogEntries SquareEntries(bool joinLines) {
  DialogEntries e;
  e.widthText = "1";
  e.heightText = "1";
  e.copyCountText = "1";
  for (int slot : {1, 2, 3, 4}) e.switches[static_cast<std::size_t>(slot)] = 1;
  e.basePointChoice = 1;
  e.ends = Ends::Cut;
  e.joinLines = joinLines;
  return e;
}

// A floor of 1,000 x 1,000 squares, joint 0, cut at its ends: joined over
// the rows it is the 1,001 lines along and the 1,001 across, where one by
// one it writes four records a copy; the progress runs over every row.
TEST_F(AreaRun, AFloorOfAMillionSquaresIs2002Lines) {
  for (bool joinLines : {true, false}) {
    SCOPED_TRACE(joinLines ? "joined" : "one by one");
    RecordingView view;
    RunOutcome outcome{};
    const std::optional<std::string> text = Drawn(SquareEntries(joinLines), {0, 0}, {1000, 0}, {500, -1000}, view, outcome);
    ASSERT_EQ(outcome, RunOutcome::EndedWithOutput);
    ASSERT_TRUE(text.has_value());
    if (joinLines) {
      const ReadBack back = ReadRecords(*text);
      EXPECT_EQ(back.records, 2002);
      ExpectEachLineOnce(back);
    } else {
      std::int64_t records = 0;
      for (std::size_t at = 0; at < text->size(); at = text->find('\n', at) + 1) records += (*text)[at] != '\r';
      EXPECT_EQ(records, 4000000);
    }
    ASSERT_EQ(view.maxima.size(), 1u);
    EXPECT_EQ(view.maxima[0], 1e6f);
    ASSERT_FALSE(view.values.empty());
    EXPECT_EQ(view.values.back(), 1e6f);
    // Far beyond the question: its figures are those of the records written.
    ASSERT_EQ(view.questions.size(), joinLines ? 0u : 1u);
    if (!joinLines) {
      EXPECT_NE(view.questions[0].find("線・円 4,000,000 個"), std::string::npos) << view.questions[0];
    }
  }
}

// The third point on the line through the first two, or within rounding of
// it, is told and nothing is drawn; coinciding first points give the host's
// message, as along a line; a depth of more rows than a run holds (a height
// far too small) sends the user back to the height. A cancel in a later row
// stops the run.
TEST_F(AreaRun, WhatTheThirdPointDecides) {
  RecordingView view;
  RunOutcome outcome{};
  for (Point third : {Point{500, 0}, Point{2000, 1e-13}}) {
    EXPECT_FALSE(Drawn(SquareEntries(true), {0, 0}, {1000, 0}, third, view, outcome).has_value());
    EXPECT_EQ(outcome, RunOutcome::EndedWithoutOutput);
  }
  EXPECT_EQ(view.warnings, std::vector<std::string>(2, std::string(warning::kDepthPointOnLine)));
  const std::optional<std::string> message = Drawn(SquareEntries(true), {3, 4}, {3, 4}, {9, 9}, view, outcome);
  EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
  EXPECT_EQ(message, std::string(MessageRecord) + std::string(kBlockEnd));

  DialogEntries thin = SquareEntries(false);
  thin.heightText = "0.001";
  RecordingView back;
  EXPECT_FALSE(Drawn(thin, {0, 0}, {10, 0}, {0, 1000}, back, outcome).has_value());
  EXPECT_EQ(outcome, RunOutcome::BackToDialog);
  EXPECT_EQ(back.warnings, std::vector<std::string>{std::string(warning::kTooManyRows)});
  EXPECT_EQ(back.entries, std::vector<Entry>{Entry::Height});

  RecordingView stopping;
  stopping.cancelAtCopy = 5000;
  EXPECT_FALSE(Drawn(SquareEntries(false), {0, 0}, {100, 0}, {0, 100}, stopping, outcome).has_value());
  EXPECT_EQ(outcome, RunOutcome::Cancelled);
  EXPECT_GT(stopping.values.back(), 100.0f * 49);
}

}  // namespace
}  // namespace vyrel
