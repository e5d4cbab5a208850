#include "run/drawing_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "figure/figure.h"
#include "run/exchange.h"
#include "run/output_file.h"
#include "run/user_texts.h"
#include "platform/files.h"
#include "text/records.h"
#include "tests/core/recording_view.h"
#include "tests/core/working_dir.h"

#ifdef __linux__
#include <sys/resource.h>
#endif
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vyrel {
namespace {

namespace fs = std::filesystem;

// What a run did, and what it told the window.
struct Ran {
  RunOutcome outcome;
  RecordingView view;
};

// The draw command on these entries and the points of jwc_temp.txt, read as
// the program reads them at its start, through a view set up as given.
Ran Draw(const DialogEntries& e, RecordingView view = {}) {
  const RunOutcome outcome = DrawingRun(e, ReadPickedPoints(), view);
  return {outcome, std::move(view)};
}

// Every test runs in a fresh working directory of its own, with a host-like
// exchange file.
class DrawingRunTest : public InFreshWorkingDirectory {
 protected:
  // The host's kind of exchange file: a header, then the two picked points in
  // fields 3 and 4 of their lines.
  static std::string Exchange(std::string_view x1, std::string_view y1, std::string_view x2,
                              std::string_view y2) {
    std::string s = "hq\r\n#jww\r\n#hp\r\n";
    s.append("hp1 1 0 ").append(x1).append(" ").append(y1).append("\r\n");
    s.append("hp2 1 0 ").append(x2).append(" ").append(y2).append("\r\n");
    return s;
  }

  static void WriteExchange(std::string_view x1, std::string_view y1, std::string_view x2,
                            std::string_view y2) {
    WriteFile("jwc_temp.txt", Exchange(x1, y1, x2, y2));
  }

  // The temp.txt that a run of these entries writes on the line from
  // (100, 100) to (x2, y2).
  static std::optional<std::string> DrawFrom100To(const char* x2, const char* y2,
                                                  const DialogEntries& e) {
    ClearDirectory();
    WriteExchange("100", "100", x2, y2);
    const auto [outcome, view] = Draw(e);
    EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
    return ReadFile("temp.txt");
  }

  // A temp.txt left by an earlier run, to show that a run did not touch it.
  static constexpr std::string_view kSentinel = "left by an earlier run\r\n";
};

// W = 100, H = 50, one copy, base point choice 2, and only the given switches on.
DialogEntries Entries(std::initializer_list<int> slots) {
  DialogEntries e;
  e.widthText = "100";
  e.heightText = "50";
  e.copyCountText = "1";
  for (int s : slots) e.switches[static_cast<std::size_t>(s)] = 1;
  return e;
}


constexpr int kAlongLine = 15;  // centre line along the picked line: grid points 2 to 8
constexpr int kCircle = 21;
constexpr int kCopy = 22;
constexpr int kAlong = 23;
constexpr int kAcross = 24;

// Each check sends the user back to the dialog with its own warning, the first
// failing check only, before anything is written, and names the entry to
// correct where the warning is about one: the width, the height when only the
// height is wrong, the uniform-across switch, the copy count. What the
// exchange file lacks is told only after them.
TEST_F(DrawingRunTest, ChecksOfTheEntriesInOrder) {
  using enum Entry;
  const struct {
    const char* what;
    const char* width;
    const char* height;
    const char* copies;
    std::initializer_list<int> slots;
    std::string_view warning;
    Entry atFault;
  } cases[] = {
      {"zero width", "0", "50", "1", {kAlongLine}, warning::kSizeNotPositive, Width},
      {"negative width", "-5", "50", "1", {kAlongLine}, warning::kSizeNotPositive, Width},
      {"width not a number", "abc", "50", "1", {kAlongLine}, warning::kSizeNotPositive, Width},
      {"empty width", "", "50", "1", {kAlongLine}, warning::kSizeNotPositive, Width},
      {"zero height", "100", "0", "1", {kAlongLine}, warning::kSizeNotPositive, Height},
      {"zero width and height", "0", "0", "1", {kAlongLine}, warning::kSizeNotPositive, Width},
      {"zero width, nothing on", "0", "50", "0", {kAcross}, warning::kSizeNotPositive, Width},
      {"full-width zero height", "１００", "０", "1", {kAlongLine}, warning::kSizeNotPositive, Height},
      {"width beyond a double", "1E999", "50", "1", {kAlongLine}, warning::kSizeTooLarge, Width},
      {"height beyond a double", "100", "1e400", "1", {kAlongLine}, warning::kSizeTooLarge, Height},
      {"width beyond a double, zero height", "1E999", "0", "1", {kAlongLine},
       warning::kSizeNotPositive, Height},
      {"nothing on", "100", "50", "1", {}, warning::kNoLineSelected, None},
      {"only the mode switches", "100", "50", "1", {kAlong, kAcross}, warning::kNoLineSelected, None},
      {"across alone", "100", "50", "1", {kAlongLine, kAcross}, warning::kAcrossAlone, AcrossSwitch},
      {"across alone, bad count", "100", "50", "0", {kAlongLine, kAcross}, warning::kAcrossAlone,
       AcrossSwitch},
      // A value at fault is told before a comma is asked about.
      {"zero width with a comma", "0,5", "50", "1", {kAlongLine}, warning::kSizeNotPositive, Width},
      {"count 0, copy switch off", "100", "50", "0", {kAlongLine}, warning::kBadCopyCount, CopyCount},
      {"count 0, copy switch on", "100", "50", "0", {kAlongLine, kCopy}, warning::kBadCopyCount,
       CopyCount},
      {"count below 1", "100", "50", ".99", {kAlongLine, kCopy}, warning::kBadCopyCount, CopyCount},
      {"count not a number", "100", "50", "abc", {kAlongLine}, warning::kBadCopyCount, CopyCount},
      {"full-width count 0", "100", "50", "０", {kAlongLine, kCopy}, warning::kBadCopyCount, CopyCount},
  };
  for (const auto& c : cases) {
    for (bool exchange : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (exchange ? "" : ", no jwc_temp.txt"));
      ClearDirectory();
      if (exchange) WriteExchange("0", "0", "205", "0");
      WriteFile("temp.txt", kSentinel);
      DialogEntries e = Entries(c.slots);
      e.widthText = c.width;
      e.heightText = c.height;
      e.copyCountText = c.copies;
      const auto [outcome, view] = Draw(e);

      EXPECT_EQ(outcome, RunOutcome::BackToDialog);
      EXPECT_EQ(view.warnings, std::vector<std::string>{std::string(c.warning)});
      EXPECT_EQ(view.entries, std::vector<Entry>{c.atFault});
      EXPECT_TRUE(view.maxima.empty());
      EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
    }
  }
}

// The joint may be 0 but not below, and must be a number: else the user is
// sent back to its field, after the checks before it. A full-width joint
// reads as its digits, a unit after it as the other fields read one.
TEST_F(DrawingRunTest, TheJointIsCheckedAfterTheCount) {
  const struct {
    const char* what;
    const char* joint;
    const char* copies;
    std::string_view warning;  // empty: none
    Entry atFault;
  } cases[] = {
      {"below 0", "-1", "1", warning::kBadJoint, Entry::Joint},
      {"just below 0", "-.001", "1", warning::kBadJoint, Entry::Joint},
      {"not a number", "abc", "1", warning::kBadJoint, Entry::Joint},
      {"empty", "", "1", warning::kBadJoint, Entry::Joint},
      {"a bare point", ".", "1", warning::kBadJoint, Entry::Joint},
      {"beyond a double", "1E999", "1", warning::kBadJoint, Entry::Joint},
      {"full-width below 0", "－３", "1", warning::kBadJoint, Entry::Joint},
      {"a bad count first", "-1", "0", warning::kBadCopyCount, Entry::CopyCount},
      {"zero", "0", "1", {}, Entry::None},
      {"zero with a point", "0.0", "1", {}, Entry::None},
      {"full-width", "３", "1", {}, Entry::None},
      {"with a unit", "3mm", "1", {}, Entry::None},
      {"after a blank", " 2.5", "1", {}, Entry::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange("0", "0", "205", "0");
    WriteFile("temp.txt", kSentinel);
    DialogEntries e = Entries({kAlongLine});
    e.jointText = c.joint;
    e.copyCountText = c.copies;
    const auto [outcome, view] = Draw(e);
    if (c.warning.empty()) {
      EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
      EXPECT_TRUE(view.warnings.empty());
      continue;
    }
    EXPECT_EQ(outcome, RunOutcome::BackToDialog);
    EXPECT_EQ(view.warnings, std::vector<std::string>{std::string(c.warning)});
    EXPECT_EQ(view.entries, std::vector<Entry>{c.atFault});
    EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
  }
}

// The rows' joint may be 0 but not below, and the row count is a whole
// number from 1: each checked after the joint, in that order, its own
// warning naming it and the user sent back to its field; full-width digits
// read as digits. A count of 2 or 3 rows is no fault.
TEST_F(DrawingRunTest, TheRowsJointAndCountAreCheckedAfterTheJoint) {
  const struct {
    const char* what;
    const char* joint;
    const char* rowJoint;
    const char* rowCount;
    std::string_view warning;  // empty: none
    Entry atFault;
  } cases[] = {
      {"row joint below 0", "0", "-1", "1", warning::kBadRowJoint, Entry::RowJoint},
      {"row joint not a number", "0", "abc", "1", warning::kBadRowJoint, Entry::RowJoint},
      {"row joint empty", "0", "", "1", warning::kBadRowJoint, Entry::RowJoint},
      {"row joint beyond a double", "0", "1E999", "1", warning::kBadRowJoint, Entry::RowJoint},
      {"row joint full-width below 0", "0", "－３", "1", warning::kBadRowJoint, Entry::RowJoint},
      {"row count 0", "0", "0", "0", warning::kBadRowCount, Entry::RowCount},
      {"row count below 1", "0", "0", ".5", warning::kBadRowCount, Entry::RowCount},
      {"row count not whole", "0", "0", "1.5", warning::kBadRowCount, Entry::RowCount},
      {"row count empty", "0", "0", "", warning::kBadRowCount, Entry::RowCount},
      {"row count not a number", "0", "0", "x", warning::kBadRowCount, Entry::RowCount},
      {"row count full-width 0", "0", "0", "０", warning::kBadRowCount, Entry::RowCount},
      {"a bad joint first", "-1", "-1", "0", warning::kBadJoint, Entry::Joint},
      {"a bad row joint before the count", "0", "-1", "0", warning::kBadRowJoint, Entry::RowJoint},
      {"start state", "0", "0", "1", {}, Entry::None},
      {"full-width", "0", "１．５", "２", {}, Entry::None},
      {"with a unit", "0", "3mm", "3", {}, Entry::None},
      {"a whole count with a point", "0", "0", "2.", {}, Entry::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange("0", "0", "205", "0");
    WriteFile("temp.txt", kSentinel);
    DialogEntries e = Entries({kAlongLine});
    e.jointText = c.joint;
    e.rowJointText = c.rowJoint;
    e.rowCountText = c.rowCount;
    const auto [outcome, view] = Draw(e);
    if (c.warning.empty()) {
      EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
      EXPECT_TRUE(view.warnings.empty());
      continue;
    }
    EXPECT_EQ(outcome, RunOutcome::BackToDialog);
    EXPECT_EQ(view.warnings, std::vector<std::string>{std::string(c.warning)});
    EXPECT_EQ(view.entries, std::vector<Entry>{c.atFault});
    EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
  }
}

// The wall of 2,150 with tiles of 300 and a joint of 3 along +x, one
// segment (the centre line along) per tile: what each choice writes, and
// with 切断線 the line that closes each cut tile, from its bottom edge to its
// top, after the tile's segment.
TEST_F(DrawingRunTest, TheWallWithEachEnd) {
  const struct {
    const char* what;
    Ends ends;
    const char* expected;
    bool cutLines = false;
  } cases[] = {
      // floor(2153 / 303 + 0.9) = 8 copies, the last reaching past the wall.
      {"plain", Ends::Plain,
       "0 0 300 0\r\n\r\n303 0 603 0\r\n\r\n606 0 906 0\r\n\r\n909 0 1209 0\r\n\r\n"
       "1212 0 1512 0\r\n\r\n1515 0 1815 0\r\n\r\n1818 0 2118 0\r\n\r\n2121 0 2421 0\r\n\r\n"},
      {"cut at the direction point", Ends::Cut,
       "0 0 300 0\r\n\r\n303 0 603 0\r\n\r\n606 0 906 0\r\n\r\n909 0 1209 0\r\n\r\n"
       "1212 0 1512 0\r\n\r\n1515 0 1815 0\r\n\r\n1818 0 2118 0\r\n\r\n2121 0 2150 0\r\n\r\n"},
      // Seven tiles and their joints take 2,118 and leave 32, more than two
      // joints: six tiles take 1,815, and of the 335 left each end gets
      // 167.5, a joint and a piece of 164.5 (pieces of 13 until no end piece
      // was under half a tile).
      {"centred", Ends::Centred,
       "0 0 164.5 0\r\n\r\n167.5 0 467.5 0\r\n\r\n470.5 0 770.5 0\r\n\r\n773.5 0 1073.5 0\r\n\r\n"
       "1076.5 0 1376.5 0\r\n\r\n1379.5 0 1679.5 0\r\n\r\n1682.5 0 1982.5 0\r\n\r\n1985.5 0 2150 0\r\n\r\n"},
      {"plain, with 切断線: nothing is cut", Ends::Plain,
       "0 0 300 0\r\n\r\n303 0 603 0\r\n\r\n606 0 906 0\r\n\r\n909 0 1209 0\r\n\r\n"
       "1212 0 1512 0\r\n\r\n1515 0 1815 0\r\n\r\n1818 0 2118 0\r\n\r\n2121 0 2421 0\r\n\r\n", true},
      {"cut, with 切断線", Ends::Cut,
       "0 0 300 0\r\n\r\n303 0 603 0\r\n\r\n606 0 906 0\r\n\r\n909 0 1209 0\r\n\r\n"
       "1212 0 1512 0\r\n\r\n1515 0 1815 0\r\n\r\n1818 0 2118 0\r\n\r\n2121 0 2150 0\r\n2150 -150 2150 150\r\n\r\n",
       true},
      {"centred, with 切断線", Ends::Centred,
       "0 0 164.5 0\r\n0 -150 0 150\r\n\r\n167.5 0 467.5 0\r\n\r\n470.5 0 770.5 0\r\n\r\n773.5 0 1073.5 0\r\n\r\n"
       "1076.5 0 1376.5 0\r\n\r\n1379.5 0 1679.5 0\r\n\r\n1682.5 0 1982.5 0\r\n\r\n1985.5 0 2150 0\r\n2150 -150 2150 150\r\n\r\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DialogEntries e = Entries({kAlongLine});
    e.widthText = "300";
    e.heightText = "300";
    e.jointText = "3";
    e.ends = c.ends;
    e.cutLines = c.cutLines;
    ClearDirectory();
    WriteExchange("0", "0", "2150", "0");
    const auto [outcome, view] = Draw(e);
    EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
    EXPECT_EQ(ReadFile("temp.txt"), c.expected);
  }
}

// The question counts the copies and records a cut run writes: a circle of
// W = 1 on a line of 100,000.5, centred, is 99,999 whole copies and a cut
// piece of 0.75 at each end, each an arc, and with 切断線 a line closing
// each piece.
TEST_F(DrawingRunTest, TheQuestionCountsTheCutCopies) {
  const struct {
    const char* length;
    const char* words;  // empty: not asked
    bool cutLines = false;
  } cases[] = {
      {"100000", ""},
      {"100000.5", "コピー 100,001 個、線・円 100,001 個"},
      {"100000", "", true},
      {"100000.5", "コピー 100,001 個、線・円 100,003 個", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ClearDirectory();
    WriteExchange("0", "0", c.length, "0");
    DialogEntries e = Entries({kCircle});
    e.widthText = "1";
    e.heightText = "1";
    e.ends = Ends::Centred;
    e.cutLines = c.cutLines;
    RecordingView no;
    no.answer = false;
    const auto [outcome, view] = Draw(e, no);
    if (std::string_view(c.words).empty()) {
      EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
      EXPECT_TRUE(view.questions.empty());
      continue;
    }
    EXPECT_EQ(outcome, RunOutcome::BackToDialog);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_NE(view.questions[0].find(c.words), std::string::npos) << view.questions[0];
  }
}

// Entries the checks let through, and what the run reads of them.
TEST_F(DrawingRunTest, LenientEntriesPassTheChecks) {
  const struct {
    const char* what;
    const char* width;
    std::initializer_list<int> slots;
    float copies;
  } cases[] = {
      {"a unit after the width", "100mm", {kAlongLine}, 2},
      // What an input method types: the full-width forms read as their
      // digits, also after an ASCII digit (not 10, which would make 21 copies).
      {"a full-width width", "１００", {kAlongLine}, 2},
      {"a full-width digit after ASCII ones", "10０", {kAlongLine}, 2},
      {"a full-width point and blank", "１　０２．５", {kAlongLine}, 2},
      {"the circle alone", "100", {kCircle}, 2},
      {"across together with along", "100", {kCircle, kAlong, kAcross}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange("0", "0", "205", "0");
    DialogEntries e = Entries(c.slots);
    e.widthText = c.width;
    const auto [outcome, view] = Draw(e);

    EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_EQ(view.maxima, std::vector<float>{c.copies});
  }
}

// A comma between digits ends the number ("1,500" is 1, as the plain run
// reads it), and before such a field is used the user is asked whether that value
// was meant, the field named: no goes back to it with nothing written, yes
// draws the value as read. A comma elsewhere asks nothing.
TEST_F(DrawingRunTest, ACommaBetweenDigitsIsAskedAbout) {
  using enum Entry;
  const struct {
    const char* width;
    const char* height;
    std::vector<std::string> asked;  // the start of each question, in order
    std::vector<Entry> entries;
    float copies;                    // along 205 with the width read, after yes
  } cases[] = {
      {"1,500", "50", {"幅の「1,500」は、\nコンマ（,）の前の 1 と読みます"}, {Width}, 205},
      {"100", "2,5", {"高さの「2,5」は、\nコンマ（,）の前の 2 と読みます"}, {Height}, 2},
      {"1, 500", "50", {"幅の「1, 500」"}, {Width}, 205},
      {"１，５００", "50", {"幅の「１，５００」は、\nコンマ（,）の前の 1 と読みます"}, {Width}, 205},
      {"102.5,5", "1,0", {"幅の「102.5,5」は、\nコンマ（,）の前の 102.5 と", "高さの「1,0」"}, {Width, Height}, 2},
      {"100,", "50", {}, {}, 2},
      {"100mm,5", "50", {}, {}, 2},
      {"1.5", "50", {}, {}, 137},
  };
  for (const auto& c : cases) {
    for (bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.width) + " x " + c.height + (yes ? ", yes" : ", no"));
      ClearDirectory();
      WriteExchange("0", "0", "205", "0");
      WriteFile("temp.txt", kSentinel);
      DialogEntries e = Entries({kAlongLine});
      e.widthText = c.width;
      e.heightText = c.height;
      RecordingView answering;
      answering.answer = yes;
      const auto [outcome, view] = Draw(e, answering);

      EXPECT_TRUE(view.warnings.empty());
      const std::size_t asked = yes || c.asked.empty() ? c.asked.size() : 1;
      ASSERT_EQ(view.questions.size(), asked);
      for (std::size_t i = 0; i < asked; ++i) {
        EXPECT_EQ(view.questions[i].rfind(c.asked[i], 0), 0u) << view.questions[i];
        EXPECT_EQ(view.questionEntries[i], c.entries[i]);
      }
      if (!yes && !c.asked.empty()) {
        EXPECT_EQ(outcome, RunOutcome::BackToDialog);
        EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
        continue;
      }
      EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
      EXPECT_EQ(view.maxima, std::vector<float>{c.copies});
    }
  }
}

// The whole question, as the box shows it; the copy count has no unit.
TEST(CommaQuestion, NamesTheFieldTheTextAndTheValue) {
  EXPECT_EQ(CommaQuestion(EntryRow(Entry::Width).name, "1,500", "1", true),
            "幅の「1,500」は、\nコンマ（,）の前の 1 と読みます\n（小数点は「.」です）。\n\n"
            "幅は 1 mm でよろしいですか？\n（［いいえ］で入力に戻ります）");
  EXPECT_EQ(CommaQuestion(EntryRow(Entry::CopyCount).name, "2,5", "2", false),
            "コピー回数の「2,5」は、\nコンマ（,）の前の 2 と読みます\n（小数点は「.」です）。\n\n"
            "コピー回数は 2 でよろしいですか？\n（［いいえ］で入力に戻ります）");
}

// Entries typed full-width draw exactly what the same entries in ASCII draw;
// the exchange file, which the host writes, is read as it is.
TEST_F(DrawingRunTest, FullWidthEntriesDrawAsTyped) {
  const auto draw = [](const char* width, const char* height, const char* copies, const char* x2) {
    ClearDirectory();
    WriteExchange("0", "0", x2, "0");
    DialogEntries e = Entries({1, 2, 3, 4, 5, 6, kAlongLine, 16, kCircle, kCopy});
    e.widthText = width;
    e.heightText = height;
    e.copyCountText = copies;
    const auto [outcome, view] = Draw(e);
    EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
    EXPECT_TRUE(view.warnings.empty());
    return ReadFile("temp.txt").value_or("no temp.txt");
  };
  const std::string ascii = draw("12.5", "7.5E1", "3", "205");
  // Three copies of 12.5 x 75, the first beginning with its top side.
  EXPECT_EQ(ascii.rfind("0 37.5 12.5 37.5\r\n", 0), 0u) << ascii;
  EXPECT_NE(ascii.find("\r\n\r\n25 37.5 37.5 37.5\r\n"), std::string::npos) << ascii;
  EXPECT_EQ(ascii.find("37.5 37.5 50 37.5"), std::string::npos) << ascii;
  EXPECT_EQ(draw("１２．５", "７．５Ｅ１", "３", "205"), ascii);
  EXPECT_EQ(draw("１２.5", "7５", "　3", "205"), ascii);
  // A full-width field in jwc_temp.txt reads as 0: the direction point is the
  // base point, and the host is told so.
  EXPECT_EQ(draw("12.5", "75", "3", "２０５"), std::string(MessageRecord) + "\r\n");
}

// Without both points the run ends at once and leaves temp.txt as it was; only
// an exchange file without any line ends it without a word.
TEST_F(DrawingRunTest, ExchangeFileWithoutBothPoints) {
  const struct {
    const char* what;
    std::optional<std::string> exchange;
    std::string_view warning;
  } cases[] = {
      {"empty file", std::string(), {}},
      {"no file", std::nullopt, warning::kCannotReadExchange},
      {"no base point", "hq\r\nhp2 1 0 10 20\r\n", warning::kNoBasePoint},
      {"no direction point", "hq\r\nhp1 1 0 10 20\r\n", warning::kNoDirectionPoint},
      {"short base point", "hq\r\nhp1 1 0 10\r\nhp2 1 0 10 20\r\n", warning::kShortBasePoint},
      {"short direction point", "hq\r\nhp1 1 0 10 20\r\nhp2 1 0 10\r\n",
       warning::kShortDirectionPoint},
  };
  for (const auto& c : cases) {
    for (bool withSentinel : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (withSentinel ? ", earlier temp.txt" : ", no temp.txt"));
      ClearDirectory();
      if (c.exchange) WriteFile("jwc_temp.txt", *c.exchange);
      if (withSentinel) WriteFile("temp.txt", kSentinel);
      DialogEntries e = Entries({kAlongLine});
      const auto [outcome, view] = Draw(e);

      EXPECT_EQ(outcome, RunOutcome::EndedWithoutOutput);
      if (c.warning.empty()) {
        EXPECT_TRUE(view.warnings.empty());
      } else {
        EXPECT_EQ(view.warnings, std::vector<std::string>{std::string(c.warning)});
      }
      EXPECT_TRUE(view.maxima.empty());
      if (withSentinel) {
        EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
      } else {
        EXPECT_FALSE(fs::exists("temp.txt"));
      }
    }
  }
}

TEST_F(DrawingRunTest, CoincidentPointsGiveTheMessageAlone) {
  WriteExchange("10.5", "-3", "10.5", "-3");
  WriteFile("temp.txt", kSentinel);
  DialogEntries e = Entries({1, 2, 3, 4, kCircle});
  const auto [outcome, view] = Draw(e);

  EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
  const std::optional<std::string> written = ReadFile("temp.txt");
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, std::string(MessageRecord) + "\r\n");
  EXPECT_EQ(written->size(), 59u);
  EXPECT_FALSE(fs::exists(kWorkingName));
  EXPECT_TRUE(view.warnings.empty());
  EXPECT_TRUE(view.maxima.empty());
}

// The whole of temp.txt for each way of counting the copies, on a line from
// (0, 0) along +x, and the progress bar set once to the count and then to
// every copy number.
TEST_F(DrawingRunTest, CopiesAlongTheLineInEveryMode) {
  const struct {
    const char* what;
    const char* length;
    std::initializer_list<int> slots;
    const char* copies;
    float maximum;
    int copyCount;
    const char* file;
  } cases[] = {
      {"plain, last part-copy over a tenth", "215", {kAlongLine}, "1", 3, 3,
       "0 0 100 0\r\n\r\n100 0 200 0\r\n\r\n200 0 300 0\r\n\r\n"},
      {"plain, last part-copy under a tenth", "205", {kAlongLine}, "1", 2, 2,
       "0 0 100 0\r\n\r\n100 0 200 0\r\n\r\n"},
      {"plain, line under a tenth of W", "5", {kAlongLine}, "1", 0, 0, ""},
      {"along, rounded up", "250", {kAlongLine, kAlong}, "1", 3, 3,
       "0 0 83.3333333333333 0\r\n\r\n"
       "83.3333333333333 0 166.666666666667 0\r\n\r\n"
       "166.666666666667 0 250 0\r\n\r\n"},
      {"along, rounded down", "249", {kAlongLine, kAlong}, "1", 2, 2,
       "0 0 124.5 0\r\n\r\n124.5 0 249 0\r\n\r\n"},
      {"along and across: a circle as wide as a copy", "250", {kCircle, kAlong, kAcross}, "1",
       3, 3,
       "ci 41.6666666666667 0 41.6666666666667\r\n\r\n"
       "ci 125 0 41.6666666666667\r\n\r\n"
       "ci 208.333333333333 0 41.6666666666667\r\n\r\n"},
      {"along and across, rounded down", "249", {kCircle, kAlong, kAcross}, "1", 2, 2,
       "ci 62.25 0 62.25\r\n\r\nci 186.75 0 62.25\r\n\r\n"},
      {"along, line under half of W", "40", {kAlongLine, kAlong}, "1", 1, 1,
       "0 0 40 0\r\n\r\n"},
      {"along and across, line under half of W", "40", {kCircle, kAlong, kAcross}, "1", 1,
       1, "ci 20 0 20\r\n\r\n"},
      {"along alone: the height stays, an ellipse", "250", {kCircle, kAlong}, "1", 3, 3,
       "ci 41.6666666666667 0 41.6666666666667 0 0 .6 0\r\n\r\n"
       "ci 125 0 41.6666666666667 0 0 .6 0\r\n\r\n"
       "ci 208.333333333333 0 41.6666666666667 0 0 .6 0\r\n\r\n"},
      {"copy mode, past the direction point", "205", {kAlongLine, kCopy}, "5", 5, 5,
       "0 0 100 0\r\n\r\n100 0 200 0\r\n\r\n200 0 300 0\r\n\r\n300 0 400 0\r\n\r\n"
       "400 0 500 0\r\n\r\n"},
      {"copy mode, short of the direction point", "1000", {kAlongLine, kCopy}, "2", 2, 2,
       "0 0 100 0\r\n\r\n100 0 200 0\r\n\r\n"},
      {"copy mode, a fraction makes one more", "205", {kAlongLine, kCopy}, "2.5", 2.5f, 3,
       "0 0 100 0\r\n\r\n100 0 200 0\r\n\r\n200 0 300 0\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange("0", "0", c.length, "0");
    WriteFile("temp.txt", kSentinel);
    DialogEntries e = Entries(c.slots);
    e.copyCountText = c.copies;
    const auto [outcome, view] = Draw(e);

    EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
    EXPECT_EQ(ReadFile("temp.txt"), c.file);
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_EQ(view.maxima, std::vector<float>{c.maximum});
    std::vector<float> values;
    for (int k = 1; k <= c.copyCount; ++k) values.push_back(static_cast<float>(k));
    EXPECT_EQ(view.values, values);
  }
}

// The copies run from the base point towards the direction point in every
// quadrant, the centre line along (slot 15) as the circle's ellipse (slot
// 21); the ellipse's tilt is the line's direction (less 90 when the pattern
// is taller than wide), the same number in every copy. The rotations leave
// residues far below the 15 digits written here.
TEST_F(DrawingRunTest, CopiesFollowTheLineInEveryDirection) {
  const struct {
    const char* what;
    int slot;
    const char* x2;
    const char* y2;
    const char* width;
    const char* height;
    const char* file;
  } cases[] = {
      {"up", kAlongLine, "100", "300", "100", "50", "100 100 100 200\r\n\r\n100 200 100 300\r\n\r\n"},
      {"left", kAlongLine, "-100", "100", "100", "50", "100 100 0 100\r\n\r\n0 100 -100 100\r\n\r\n"},
      {"right", kAlongLine, "300", "100", "100", "50", "100 100 200 100\r\n\r\n200 100 300 100\r\n\r\n"},
      {"up and left", kAlongLine, "70", "140", "10", "50",
       "100 100 94 108\r\n\r\n94 108 88 116\r\n\r\n88 116 82 124\r\n\r\n"
       "82 124 76 132\r\n\r\n76 132 70 140\r\n\r\n"},
      {"down and left", kAlongLine, "70", "60", "10", "50",
       "100 100 94 92\r\n\r\n94 92 88 84\r\n\r\n88 84 82 76\r\n\r\n"
       "82 76 76 68\r\n\r\n76 68 70 60\r\n\r\n"},
      {"down and right", kAlongLine, "130", "60", "10", "50",
       "100 100 106 92\r\n\r\n106 92 112 84\r\n\r\n112 84 118 76\r\n\r\n"
       "118 76 124 68\r\n\r\n124 68 130 60\r\n\r\n"},
      {"up and right", kAlongLine, "130", "140", "10", "50",
       "100 100 106 108\r\n\r\n106 108 112 116\r\n\r\n112 116 118 124\r\n\r\n"
       "118 124 124 132\r\n\r\n124 132 130 140\r\n\r\n"},
      {"the ellipse, up", kCircle, "100", "300", "100", "50",
       "ci 100 150 50 0 0 .5 90\r\n\r\nci 100 250 50 0 0 .5 90\r\n\r\n"},
      {"the ellipse, left", kCircle, "-100", "100", "100", "50",
       "ci 50 100 50 0 0 .5 180\r\n\r\nci -50 100 50 0 0 .5 180\r\n\r\n"},
      {"the ellipse, down", kCircle, "100", "-100", "100", "50",
       "ci 100 50 50 0 0 .5 270\r\n\r\nci 100 -50 50 0 0 .5 270\r\n\r\n"},
      {"the ellipse, up, taller than wide", kCircle, "100", "200", "50", "100",
       "ci 100 125 50 0 0 .5 0\r\n\r\nci 100 175 50 0 0 .5 0\r\n\r\n"},
      {"the ellipse, down, taller than wide", kCircle, "100", "0", "50", "100",
       "ci 100 75 50 0 0 .5 180\r\n\r\nci 100 25 50 0 0 .5 180\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DialogEntries e = Entries({c.slot});
    e.widthText = c.width;
    e.heightText = c.height;
    EXPECT_EQ(DrawFrom100To(c.x2, c.y2, e), c.file);
  }
}

// Numbers beyond a double's range never reach the host as "inf" or "nan": it
// gets the range message instead of a pattern.
TEST_F(DrawingRunTest, OverflowGivesTheRangeMessage) {
  const struct {
    const char* what;
    const char* x1;
    const char* y1;
    const char* x2;
    const char* y2;
    const char* size;
    std::initializer_list<int> slots;
    const char* copies;
    int choice;
  } cases[] = {
      {"the points' difference", "1E308", "0", "-1E308", "0", "100", {kAlongLine}, "1", 2},
      {"the line's length", "0", "0", "1E200", "1E200", "100", {kAlongLine}, "1", 2},
      {"a picked point", "1E999", "0", "0", "0", "100", {kAlongLine}, "1", 2},
      {"the line's length, along", "0", "0", "1E200", "1E200", "100", {kAlongLine, kAlong},
       "1", 2},
      {"the last copy", "0", "0", "100", "0", "1E300", {kAlongLine, kCopy}, "1E10", 2},
      {"the placed figure, no copy", "1E308", "0", "1E308", "1", "1E308", {3}, "1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange(c.x1, c.y1, c.x2, c.y2);
    WriteFile("temp.txt", kSentinel);
    DialogEntries e = Entries(c.slots);
    e.widthText = c.size;
    e.heightText = c.size;
    e.copyCountText = c.copies;
    e.basePointChoice = c.choice;
    const auto [outcome, view] = Draw(e);

    EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
    EXPECT_EQ(ReadFile("temp.txt"), std::string(RangeMessageRecord) + "\r\n");
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_TRUE(view.maxima.empty());
  }
}

// An output that cannot be written is reported, and the run ends without
// output: temp.txt is emptied where it can be, and no working file is left.
TEST_F(DrawingRunTest, UnwritableOutputIsReported) {
  const struct {
    const char* what;
    const char* x2;
    const char* directory;  // the name a directory stands in the way of
    bool emptied;           // temp.txt, if a file, is emptied
  } cases[] = {
      {"a pattern over temp.txt", "205", "temp.txt", false},
      {"the coincidence message over temp.txt", "0", "temp.txt", false},
      {"a pattern, no working file", "205", kWorkingName, true},
      {"the coincidence message, no working file", "0", kWorkingName, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange("0", "0", c.x2, "0");
    if (c.emptied) WriteFile("temp.txt", kSentinel);
    fs::create_directory(c.directory);
    DialogEntries e = Entries({kAlongLine});
    const auto [outcome, view] = Draw(e);

    EXPECT_EQ(outcome, RunOutcome::EndedWithoutOutput);
    EXPECT_EQ(view.warnings, std::vector<std::string>{std::string(warning::kCannotWrite)});
    EXPECT_TRUE(fs::is_directory(c.directory));
    if (c.emptied) {
      EXPECT_EQ(ReadFile("temp.txt"), "");
    } else {
      EXPECT_FALSE(fs::exists(kWorkingName));
    }
  }
}

// temp.txt held open by another program: a virus scanner or an indexer
// shares reading and writing (as std::ifstream does on Windows), a viewer
// may share nothing. On Windows the output waits a while for it to let go,
// then asks; 再試行 once it has let go draws, キャンセル ends without output,
// temp.txt emptied where it can be written. POSIX knows no such holds.
TEST_F(DrawingRunTest, OutputHeldByAnotherProgram) {
  // Each hold here outlasts the wait, whatever its length.
  SetHoldRetryMilliseconds(200);
  struct Restore {
    ~Restore() { SetHoldRetryMilliseconds(kHoldRetryMilliseconds); }
  } restore;
  const std::string drawing = "0 0 100 0\r\n\r\n100 0 200 0\r\n\r\n";
  const struct {
    const char* what;
    bool shares;         // the holder shares writing, as a scanner does
    bool retryReleased;  // the answer: 再試行 once the holder has let go, else キャンセル
    RunOutcome outcome;
    std::optional<std::string> left;  // temp.txt afterwards on Windows
  } cases[] = {
      {"a scanner, 再試行 after it let go", true, true, RunOutcome::EndedWithOutput, drawing},
      {"a scanner, キャンセル", true, false, RunOutcome::EndedWithoutOutput, ""},
      {"a viewer sharing nothing, キャンセル", false, false, RunOutcome::EndedWithoutOutput,
       std::string(kSentinel)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange("0", "0", "205", "0");
    WriteFile("temp.txt", kSentinel);
    DialogEntries e = Entries({kAlongLine});
    RecordingView view;
    RunOutcome outcome;
    {
      std::optional<std::ifstream> scanner;
      ExclusiveFile viewer;
      if (c.shares) {
        scanner.emplace("temp.txt", std::ios::binary);
        ASSERT_TRUE(scanner->is_open());
      } else {
        ASSERT_EQ(viewer.Open("temp.txt"), OpenStatus::Opened);
        ASSERT_TRUE(viewer.Write(kSentinel.data(), kSentinel.size()));
      }
      view.retry = [&] {
        if (!c.retryReleased) return false;
        scanner.reset();
        return true;
      };
      outcome = DrawingRun(e, ReadPickedPoints(), view);
    }
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_FALSE(fs::exists(kWorkingName));
#ifdef _WIN32
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(view.retryQuestions, std::vector<std::string>{std::string(warning::kOutputHeld)});
    EXPECT_EQ(ReadFile("temp.txt"), c.left);
#else
    EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
    EXPECT_TRUE(view.retryQuestions.empty());
    EXPECT_EQ(ReadFile("temp.txt"), drawing);
#endif
  }
}

// The working file held by another writer beyond the wait (an older Vyrel
// in the same folder, or a program on one left behind): the run says so and
// goes back to the dialog, changing nothing on disk.
TEST_F(DrawingRunTest, SecondRunInTheFolderChangesNothing) {
  // The hold here outlasts the wait, whatever its length.
  SetHoldRetryMilliseconds(100);
  struct Restore {
    ~Restore() { SetHoldRetryMilliseconds(kHoldRetryMilliseconds); }
  } restore;
  const struct {
    const char* what;
    const char* x2;
  } cases[] = {{"a pattern", "205"}, {"the coincidence message", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange("0", "0", c.x2, "0");
    WriteFile("temp.txt", kSentinel);
    OutputFile firstRun;
    ASSERT_EQ(firstRun.Open(), OpenStatus::Opened);
    ASSERT_TRUE(firstRun.Write("1 2 3 4\r\n\r\n"));
    DialogEntries e = Entries({kAlongLine});
    const auto [outcome, view] = Draw(e);

    EXPECT_EQ(outcome, RunOutcome::BackToDialog);
    EXPECT_EQ(view.warnings, std::vector<std::string>{std::string(warning::kWorkingFileHeld)});
    EXPECT_TRUE(view.maxima.empty());
    EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
    ASSERT_EQ(firstRun.Close(), ReplaceStatus::Replaced);
    EXPECT_EQ(ReadFile("temp.txt"), "1 2 3 4\r\n\r\n") << "the first run's output";
  }
}

// Stopped by the user part way, the run ends and leaves temp.txt exactly as
// it was before, and no working file.
TEST_F(DrawingRunTest, CancelDuringTheCopiesLeavesTheEarlierOutput) {
  for (bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "earlier temp.txt" : "no temp.txt");
    ClearDirectory();
    WriteExchange("0", "0", "1000000", "0");  // 10,000 copies
    if (earlier) WriteFile("temp.txt", kSentinel);
    DialogEntries e = Entries({1, 2, 3, 4, 5, 6, kAlongLine, 16, kCircle});
    RecordingView stopping;
    stopping.cancelAtCopy = 5000;  // several pieces of the output written by then
    const auto [outcome, view] = Draw(e, stopping);

    EXPECT_EQ(outcome, RunOutcome::Cancelled);
    EXPECT_TRUE(view.warnings.empty());
    EXPECT_EQ(view.values.size(), 5000u);
    if (earlier) {
      EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
    } else {
      EXPECT_FALSE(fs::exists("temp.txt"));
    }
    EXPECT_FALSE(fs::exists(kWorkingName));
  }
}

// Before the first byte, the most the output can take is held against the
// free space; a typo that would fill any disk sends the user back to the
// dialog with nothing written.
TEST_F(DrawingRunTest, OutputBeyondTheFreeSpaceGoesBackToTheDialog) {
  WriteExchange("0", "0", "1000000000", "0");
  WriteFile("temp.txt", kSentinel);
  DialogEntries e = Entries({kAlongLine});
  e.widthText = "0.000001";  // 10^15 copies, some 10^17 bytes
  const auto [outcome, view] = Draw(e);

  EXPECT_EQ(outcome, RunOutcome::BackToDialog);
  ASSERT_EQ(view.warnings.size(), 1u);
  EXPECT_EQ(view.warnings[0].rfind("出力（最大 ", 0), 0u) << view.warnings[0];
  EXPECT_EQ(view.entries, std::vector<Entry>{Entry::Width}) << "the width is the likely typo";
  EXPECT_TRUE(view.questions.empty()) << "asked before the look at the free space";
  EXPECT_TRUE(view.maxima.empty());
  EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
  EXPECT_FALSE(fs::exists(kWorkingName));
}

// The look-ahead holds the most the output can take against the free space,
// to the byte: a pattern of two copies of one segment may take 2 x 95 bytes
// (four numbers of 22 characters, the blanks, two line ends and the empty
// line), the message its record and line end. One byte short, nothing is
// begun; the free space of a full disk comes from the platform's test figure.
TEST_F(DrawingRunTest, TheLookAheadHoldsTheMostAgainstTheFreeSpace) {
  const std::string pattern = "0 0 100 0\r\n\r\n100 0 200 0\r\n\r\n";
  // 切断 at 150 with 切断線: the second copy is cut, and closed by a line
  // that the look-ahead counts as a record of its own.
  const std::string closed = "0 0 100 0\r\n\r\n100 0 150 0\r\n150 -25 150 25\r\n\r\n";
  const std::string message = std::string(MessageRecord) + "\r\n";
  const std::string sentinel(kSentinel);
  const char* const kFull = "出力（最大 0.1 MB）が\nディスクの空き容量（0.0 MB）";
  const struct {
    const char* what;
    const char* x2;  // "0": the coincidence message
    std::uint64_t free;
    const char* warning;  // its start; nullptr: none
    const std::string& left;  // temp.txt afterwards
    Ends ends = Ends::Plain;
    bool cutLines = false;
  } cases[] = {
      {"a pattern, a full disk", "205", 0, kFull, sentinel},
      {"a pattern, one byte short", "205", 189, kFull, sentinel},
      {"a pattern, room to the byte", "205", 190, nullptr, pattern},
      {"the message, a full disk", "0", 0, kFull, sentinel},
      {"the message, one byte short", "0", message.size() - 1, kFull, sentinel},
      {"the message, room to the byte", "0", message.size(), nullptr, message},
      // Each record as wide as 4 numbers of 22 characters can make it, 93
      // bytes, and each block's end: (93 + 2) + (93 + 93 + 2).
      {"a cut copy closed, one byte short", "150", 282, kFull, sentinel, Ends::Cut, true},
      {"a cut copy closed, room to the byte", "150", 283, nullptr, closed, Ends::Cut, true},
  };
  struct Restore {
    ~Restore() { SetFreeSpaceForTests(std::nullopt); }
  } restore;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange("0", "0", c.x2, "0");
    WriteFile("temp.txt", kSentinel);
    DialogEntries e = Entries({kAlongLine});
    e.ends = c.ends;
    e.cutLines = c.cutLines;
    SetFreeSpaceForTests(c.free);
    const auto [outcome, view] = Draw(e);
    SetFreeSpaceForTests(std::nullopt);

    EXPECT_EQ(ReadFile("temp.txt"), c.left);
    EXPECT_FALSE(fs::exists(kWorkingName));
    if (!c.warning) {
      EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
      EXPECT_TRUE(view.warnings.empty());
      continue;
    }
    EXPECT_EQ(outcome, RunOutcome::BackToDialog);
    ASSERT_EQ(view.warnings.size(), 1u);
    EXPECT_EQ(view.warnings[0].rfind(c.warning, 0), 0u) << view.warnings[0];
    EXPECT_TRUE(view.maxima.empty()) << "the run began";
  }
}

// Before more than kRecordsWithoutQuestion records (each switched-on segment
// of a copy is one, its circle another) the run asks, before the first byte.
// No leaves everything as it was, for the dialog; yes draws. The size the
// question gives is close to what is then written.
TEST_F(DrawingRunTest, AQuestionBeforeAFlood) {
  const std::initializer_list<int> kDefault = {1, 2, 3, 4, 5, 6, kAlongLine, 16, kCircle};
  const struct {
    const char* what;
    std::initializer_list<int> slots;
    const char* copies;  // of W = 1 along +x, as long as the line
    const char* words;   // what the question says of them
    bool asked;
  } cases[] = {
      {"one segment, at the limit", {kAlongLine}, "100000", "", false},
      {"one segment, one more", {kAlongLine}, "100001", "コピー 100,001 個、線・円 100,001 個", true},
      {"the circle alone, one more", {kCircle}, "100001", "コピー 100,001 個、線・円 100,001 個", true},
      {"eight segments and the circle, just under", kDefault, "11111", "", false},
      {"eight segments and the circle, just over", kDefault, "11112",
       "コピー 11,112 個、線・円 100,008 個", true},
  };
  for (const auto& c : cases) {
    for (bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ", yes" : ", no"));
      ClearDirectory();
      WriteExchange("0", "0", c.copies, "0");
      WriteFile("temp.txt", kSentinel);
      DialogEntries e = Entries(c.slots);
      e.widthText = "1";
      RecordingView answering;
      answering.answer = yes;
      const auto [outcome, view] = Draw(e, answering);

      EXPECT_TRUE(view.warnings.empty());
      if (!c.asked) {
        EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
        EXPECT_TRUE(view.questions.empty());
        EXPECT_NE(ReadFile("temp.txt"), kSentinel);
        continue;
      }
      ASSERT_EQ(view.questions.size(), 1u);
      const std::string& question = view.questions[0];
      EXPECT_NE(question.find(c.words), std::string::npos) << question;
      EXPECT_EQ(view.questionEntries, std::vector<Entry>{Entry::Width}) << "no goes back to the width";
      if (!yes) {
        EXPECT_EQ(outcome, RunOutcome::BackToDialog);
        EXPECT_TRUE(view.maxima.empty());
        EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
        EXPECT_FALSE(fs::exists(kWorkingName));
        continue;
      }
      EXPECT_EQ(outcome, RunOutcome::EndedWithOutput);
      EXPECT_EQ(view.maxima, std::vector<float>{std::stof(c.copies)});
      const double mb = static_cast<double>(fs::file_size("temp.txt")) / (1024 * 1024);
      const double asked = std::stod(question.substr(question.find("\n約 ") + std::strlen("\n約 ")));
      EXPECT_GE(asked, mb) << question;
      EXPECT_LE(asked, mb * 1.02 + 0.1) << question;
    }
  }
}

// Yes to the question draws what the same run draws without one.
TEST_F(DrawingRunTest, YesToTheQuestionDrawsEveryCopy) {
  WriteExchange("0", "0", "100001", "0");
  DialogEntries e = Entries({kAlongLine});
  e.widthText = "1";
  const auto [outcome, view] = Draw(e);

  ASSERT_EQ(outcome, RunOutcome::EndedWithOutput);
  ASSERT_EQ(view.questions.size(), 1u);
  std::string expected;
  for (int k = 1; k <= 100001; ++k) {
    expected += std::to_string(k - 1) + " 0 " + std::to_string(k) + " 0\r\n\r\n";
  }
  EXPECT_TRUE(ReadFile("temp.txt") == expected);
}

// The free-space check is only safe if no block can be longer than the bound:
// blocks with every number as wide as it gets.
TEST(FreeSpaceBound, HoldsForTheWidestBlocks) {
  const double widest = -1.23456789012345e-300;  // "-1.23456789012345E-300"
  PointTable points{};
  for (Point& p : points) p = {widest, widest};
  const struct {
    const char* what;
    std::initializer_list<int> slots;
    double w, h;
  } cases[] = {
      {"every switch, an ellipse", {}, 2.46913578024691e-300, 1.23456789012345e-300},
      {"the circle alone, an ellipse", {kCircle}, 2.46913578024691e-300, 1.23456789012345e-300},
      {"the circle alone, a circle", {kCircle}, 2.46913578024691e-300, 2.46913578024691e-300},
      {"one segment", {kAlongLine}, 1, 1},
  };
  for (const auto& c : cases) {
    SwitchStates switches{};
    if (c.slots.size() == 0) {
      for (std::size_t s = 1; s <= 21; ++s) switches[s] = 1;
    }
    for (int s : c.slots) switches[static_cast<std::size_t>(s)] = 1;
    const CopyPlan plan = PlanCopyBlock(switches, c.w, c.h, widest);
    std::string block;
    NumberTextCache texts;
    AppendCopyBlock(block, points, plan, texts);
    EXPECT_LE(block.size(), LongestCopyBlock(plan, kWidestNumber)) << c.what;
  }
}

#ifdef __linux__
// A disk that fills up part way through: the limit on the file's size makes a
// write fail at the start, in the middle or within the last piece of the
// output. The host must not find the copies written before, so temp.txt is
// left empty, and the working file goes.
TEST_F(DrawingRunTest, OutputThatFillsUpIsLeftEmpty) {
  WriteExchange("0", "0", "1000000", "0");  // 10,000 copies, about 3 MB
  DialogEntries e = Entries({1, 2, 3, 4, 5, 6, kAlongLine, 16, kCircle});
  ASSERT_EQ(Draw(e).outcome, RunOutcome::EndedWithOutput);
  const auto whole = static_cast<rlim_t>(fs::file_size("temp.txt"));
  ASSERT_GT(whole, rlim_t{1} << 20);

  const struct {
    const char* what;
    const char* x2;  // "0": the coincidence message
    rlim_t limit;
  } cases[] = {
      {"at the start", "1000000", 0},
      {"in the middle", "1000000", 64 * 1024},
      {"within the last piece", "1000000", whole - 10},
      {"the coincidence message", "0", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteExchange("0", "0", c.x2, "0");
    WriteFile("temp.txt", kSentinel);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto [outcome, view] = Draw(e);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_EQ(outcome, RunOutcome::EndedWithoutOutput);
    EXPECT_EQ(view.warnings, std::vector<std::string>{std::string(warning::kCannotWrite)});
    EXPECT_EQ(ReadFile("temp.txt"), "") << "copies written before the failure were left";
    EXPECT_FALSE(fs::exists(kWorkingName));
  }
}
#endif

#ifndef _WIN32
// A run killed part way (the process ends with no chance to clean up) leaves
// the earlier temp.txt as it was; the next run takes the working file over.
TEST_F(DrawingRunTest, KilledRunLeavesTheEarlierOutput) {
  WriteExchange("0", "0", "1000000", "0");  // 10,000 copies
  DialogEntries e = Entries({1, 2, 3, 4, 5, 6, kAlongLine, 16, kCircle});
  std::optional<std::string> whole;
  {
    ASSERT_EQ(Draw(e).outcome, RunOutcome::EndedWithOutput);
    whole = ReadFile("temp.txt");
  }
  WriteFile("temp.txt", kSentinel);

  // The child kills itself once half of the copies are written.
  class KilledView final : public RunView {
   public:
    void ShowWarning(std::string_view, Entry) override {}
    bool Confirm(std::string_view, Entry) override { return true; }
    void ShowProgress(float) override {}
    void SetProgressValue(float value) override {
      if (value == 5000) kill(getpid(), SIGKILL);
    }
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KilledView view;
    DrawingRun(e, ReadPickedPoints(), view);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(ReadFile("temp.txt"), kSentinel);
  ASSERT_TRUE(fs::exists(kWorkingName));
  EXPECT_GT(fs::file_size(kWorkingName), 0u);

  const auto [outcome, view] = Draw(e);
  ASSERT_EQ(outcome, RunOutcome::EndedWithOutput);
  EXPECT_FALSE(fs::exists(kWorkingName));
  EXPECT_TRUE(ReadFile("temp.txt") == whole) << "not the whole output of the next run";
}
#endif

}  // namespace
}  // namespace vyrel
