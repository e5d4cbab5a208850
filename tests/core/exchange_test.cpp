#include "run/exchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "run/records.h"
#include "tests/core/working_dir.h"

namespace vyrel {
namespace {

namespace fs = std::filesystem;

const char* StatusName(ReadStatus status) {
  switch (status) {
    case ReadStatus::Points: return "Points";
    case ReadStatus::NoLines: return "NoLines";
    case ReadStatus::CannotOpen: return "CannotOpen";
    case ReadStatus::NoBasePoint: return "NoBasePoint";
    case ReadStatus::NoDirectionPoint: return "NoDirectionPoint";
    case ReadStatus::ShortBasePoint: return "ShortBasePoint";
    case ReadStatus::ShortDirectionPoint: return "ShortDirectionPoint";
  }
  return "?";
}

void ExpectResult(const ReadResult& got, ReadStatus status, PickedPoints points, const std::string& what) {
  ASSERT_STREQ(StatusName(got.status), StatusName(status)) << what;
  if (status != ReadStatus::Points) return;
  EXPECT_EQ(got.points.x1, points.x1) << what;
  EXPECT_EQ(got.points.y1, points.y1) << what;
  EXPECT_EQ(got.points.x2, points.x2) << what;
  EXPECT_EQ(got.points.y2, points.y2) << what;
}

// Shows the line ends of a case in a failure message.
std::string Visible(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

TEST(ParsePickedPoints, LinesTagsAndFields) {
  using S = ReadStatus;
  const struct {
    const char* content;
    ReadStatus status;
    PickedPoints points;
  } cases[] = {
      {"", S::NoLines, {}},
      {"\r\n", S::NoBasePoint, {}},  // a file of empty lines has lines
      {"\r\n\r\n\n\r", S::NoBasePoint, {}},
      {"hp1 a b 12.5 -3\r\nhp2 a b 1 2\r\n", S::Points, {12.5, -3, 1, 2}},
      {"hp1 a b 1 2\r\nhp2 a b 3 4", S::Points, {1, 2, 3, 4}},  // last line without an end
      {"hp2 a b 3 4\r\nhp1 a b 1 2\r\n", S::Points, {1, 2, 3, 4}},
      {"hp1 a b 1 2\nhp2 a b 3 4\n", S::Points, {1, 2, 3, 4}},  // lone LF ends a line
      {"hp1 a b 1 2\rhp2 a b 3 4\r", S::Points, {1, 2, 3, 4}},  // lone CR too
      {"hp1 a b 1 2\r\r\nhp2 a b 3 4", S::Points, {1, 2, 3, 4}},
      {"hp1 a b 1 2\r\nhp2 a b 3 4\r\nhp1 a b 5 6\r\nhp2 a b 7 8\r\n", S::Points, {5, 6, 7, 8}},
      {"hp1 a b 1\r\nhp2 a b 3 4\r\nhp1 a b 5 6\r\n", S::Points, {5, 6, 3, 4}},
      {"hp1 a b 5 6\r\nhp2 a b 3 4\r\nhp1 a b 5\r\n", S::ShortBasePoint, {}},  // the last line counts
      {"hp12 a b 1 2\r\nhp2x a b 3 4\r\n", S::Points, {1, 2, 3, 4}},  // only the first three characters
      {"HP1 a b 1 2\r\n hp1 a b 1 2\r\nhp2 a b 3 4\r\n", S::NoBasePoint, {}},
      {"hp\r\nh\r\nhp2 a b 3 4\r\n", S::NoBasePoint, {}},
      {"hp1  a b 12.5 -3\r\nhp2 a b 1 2\r\n", S::Points, {0, 12.5, 1, 2}},  // two blanks: an empty field
      {"hp1\ta b 1 2 3\r\nhp2 a b 1 2\r\n", S::Points, {2, 3, 1, 2}},  // a tab does not separate
      {"hp1 a b 1 \r\nhp2 a b 3 4 5 6\r\n", S::Points, {1, 0, 3, 4}},  // a trailing blank ends an empty field
      {"hp1 a b x1 y2\r\nhp2 a b 12.5mm 3,5\r\n", S::Points, {0, 0, 12.5, 3}},
      {"hp1 0 0 -1E999 1E-999\r\nhp2 0 0 0 0\r\n", S::Points, {-HUGE_VAL, 0, 0, 0}},
      {"hp1 a b 1 2\r\n", S::NoDirectionPoint, {}},
      {"hp2 a b 1 2\r\n", S::NoBasePoint, {}},
      {"hp1 a b 1\r\n", S::NoDirectionPoint, {}},
      {"hp1 a b 1\r\nhp2 a b\r\n", S::ShortBasePoint, {}},
      {"hp1 a b 1 2\r\nhp2 a b 3\r\n", S::ShortDirectionPoint, {}},
      {"hp1\r\nhp2 a b 3 4\r\n", S::ShortBasePoint, {}},
  };
  for (const auto& c : cases) ExpectResult(ParsePickedPoints(c.content), c.status, c.points, Visible(c.content));
}

TEST(ParsePickedPoints, ManyLines) {
  std::string content;
  for (int i = 0; i < 200000; ++i) content += "hp1 x y " + std::to_string(i) + " 1\r\nother line\n";
  content += "hp2 x y 0 0";
  ExpectResult(ParsePickedPoints(content), ReadStatus::Points, {199999, 1, 0, 0}, "many lines");
}

// File tests, each in a fresh working directory.
class ExchangeFiles : public InFreshWorkingDirectory {};

TEST_F(ExchangeFiles, ReadsTheExchangeFileAsItIs) {
  ExpectResult(ReadPickedPoints(), ReadStatus::CannotOpen, {}, "missing file");

  WriteFile("jwc_temp.txt", "");
  ExpectResult(ReadPickedPoints(), ReadStatus::NoLines, {}, "empty file");

  WriteFile("jwc_temp.txt", "hq 0 0\r\nhp1 x y 12.5 -3\r\nhp2 x y -.5 1E3");
  ExpectResult(ReadPickedPoints(), ReadStatus::Points, {12.5, -3, -0.5, 1000}, "whole file");

  // Read as text on Windows, a lone LF would turn into a line end there and
  // nowhere else; read as bytes, it is a line end everywhere.
  WriteFile("jwc_temp.txt", "hp1 x y 1 2\nhp2 x y 3 4\n");
  ExpectResult(ReadPickedPoints(), ReadStatus::Points, {1, 2, 3, 4}, "lone LF");
}

TEST_F(ExchangeFiles, ExchangeFileThatCannotBeRead) {
  fs::create_directory("jwc_temp.txt");
  ExpectResult(ReadPickedPoints(), ReadStatus::CannotOpen, {}, "a directory");
}

TEST_F(ExchangeFiles, MessageFileHoldsTheRecordAndOneLineEnd) {
  WriteFile("temp.txt", std::string(1000, 'x'));
  ASSERT_TRUE(WriteMessageFile(MessageRecord));
  const std::string bytes = ReadFile("temp.txt").value_or("");
  EXPECT_EQ(bytes, std::string(MessageRecord) + "\r\n");
  EXPECT_EQ(bytes.size(), 59u);
}

TEST_F(ExchangeFiles, OutputFileWritesBlocksWithAnEmptyLineAfterEach) {
  WriteFile("temp.txt", std::string(1000, 'x'));
  OutputFile out;
  ASSERT_TRUE(out.Open());
  EXPECT_TRUE(out.WriteBlock("0 0 10 -2.5\r\n"));
  EXPECT_TRUE(out.WriteBlock("ci 5 5 5\r\n"));
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(ReadFile("temp.txt"), "0 0 10 -2.5\r\n\r\nci 5 5 5\r\n\r\n");
}

TEST_F(ExchangeFiles, ZeroCopiesLeaveAnEmptyFile) {
  WriteFile("temp.txt", "old pattern\r\n\r\n");
  OutputFile out;
  ASSERT_TRUE(out.Open());
  EXPECT_TRUE(out.Close());
  ASSERT_TRUE(fs::exists("temp.txt"));
  EXPECT_EQ(ReadFile("temp.txt"), "");
}

TEST_F(ExchangeFiles, OutputLargerThanTheBufferArrivesWhole) {
  std::string expected;
  OutputFile out;
  ASSERT_TRUE(out.Open());
  for (int k = 0; k < 20000; ++k) {
    const std::string block = "0 " + std::to_string(k) + " 100 " + std::to_string(k) + "\r\nci 50 25 25\r\n";
    ASSERT_TRUE(out.WriteBlock(block));
    expected += block + "\r\n";
  }
  ASSERT_TRUE(out.Close());
  EXPECT_EQ(ReadFile("temp.txt"), expected);
}

TEST_F(ExchangeFiles, DestructorClosesAnOpenFile) {
  {
    OutputFile out;
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.WriteBlock("1 2 3 4\r\n"));
  }
  EXPECT_EQ(ReadFile("temp.txt"), "1 2 3 4\r\n\r\n");
}

TEST_F(ExchangeFiles, DiscardLeavesNoPartialPattern) {
  {
    OutputFile out;
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.WriteBlock(std::string(600000, '7') + "\r\n"));  // more than one buffer's worth
    out.Discard();
    EXPECT_FALSE(out.WriteBlock("1 2 3 4\r\n"));
  }
  ASSERT_TRUE(fs::exists("temp.txt"));
  EXPECT_EQ(ReadFile("temp.txt"), "");

  // After a completed Close as well (as when the close itself failed).
  OutputFile out;
  ASSERT_TRUE(out.Open());
  ASSERT_TRUE(out.WriteBlock("1 2 3 4\r\n"));
  ASSERT_TRUE(out.Close());
  out.Discard();
  EXPECT_EQ(ReadFile("temp.txt"), "");
}

// temp.txt as a directory: it can be neither created nor emptied, on every system.
TEST_F(ExchangeFiles, UncreatableOutputIsReportedAndLeftAlone) {
  fs::create_directory("temp.txt");
  WriteFile("temp.txt/keep", "kept");

  EXPECT_FALSE(WriteMessageFile(MessageRecord));

  OutputFile out;
  EXPECT_FALSE(out.Open());
  EXPECT_FALSE(out.WriteBlock("1 2 3 4\r\n"));
  EXPECT_FALSE(out.Close());
  out.Discard();

  EXPECT_TRUE(fs::is_directory("temp.txt"));
  EXPECT_EQ(ReadFile("temp.txt/keep"), "kept");
}

#ifndef _WIN32
// A device that takes no byte: the writes are buffered, so the failure shows
// at the latest when the file is closed.
TEST_F(ExchangeFiles, FailedWritesAreReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", "temp.txt");

  EXPECT_FALSE(WriteMessageFile(MessageRecord));

  OutputFile small;
  ASSERT_TRUE(small.Open());
  EXPECT_TRUE(small.WriteBlock("1 2 3 4\r\n"));
  EXPECT_FALSE(small.Close());

  OutputFile large;
  ASSERT_TRUE(large.Open());
  EXPECT_FALSE(large.WriteBlock(std::string(1 << 20, '7')));
}
#endif

}  // namespace
}  // namespace vyrel
