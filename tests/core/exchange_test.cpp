#include "run/exchange.h"
#include "run/output_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "text/records.h"
#include "tests/core/small_disk.h"
#include "tests/core/working_dir.h"

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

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
    case ReadStatus::NoDepthPoint: return "NoDepthPoint";
    case ReadStatus::ShortDepthPoint: return "ShortDepthPoint";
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

struct ParseCase {
  const char* content;
  ReadStatus status;
  PickedPoints points;
};

const ParseCase kParseCases[] = {
    {"", ReadStatus::NoLines, {}},
    {"\r\n", ReadStatus::NoBasePoint, {}},  // a file of empty lines has lines
    {"\r\n\r\n\n\r", ReadStatus::NoBasePoint, {}},
    {"hp1 a b 12.5 -3\r\nhp2 a b 1 2\r\n", ReadStatus::Points, {12.5, -3, 1, 2}},
    {"hp1 a b 1 2\r\nhp2 a b 3 4", ReadStatus::Points, {1, 2, 3, 4}},  // last line without an end
    {"hp2 a b 3 4\r\nhp1 a b 1 2\r\n", ReadStatus::Points, {1, 2, 3, 4}},
    {"hp1 a b 1 2\nhp2 a b 3 4\n", ReadStatus::Points, {1, 2, 3, 4}},  // lone LF ends a line
    {"hp1 a b 1 2\rhp2 a b 3 4\r", ReadStatus::Points, {1, 2, 3, 4}},  // lone CR too
    {"hp1 a b 1 2\r\r\nhp2 a b 3 4", ReadStatus::Points, {1, 2, 3, 4}},
    {"hp1 a b 1 2\n\rhp2 a b 3 4", ReadStatus::Points, {1, 2, 3, 4}},  // LF CR is two line ends
    {"hp1 a b 1 2\r\nhp2 a b 3 4\r\nhp1 a b 5 6\r\nhp2 a b 7 8\r\n", ReadStatus::Points, {5, 6, 7, 8}},
    {"hp1 a b 1\r\nhp2 a b 3 4\r\nhp1 a b 5 6\r\n", ReadStatus::Points, {5, 6, 3, 4}},
    {"hp1 a b 5 6\r\nhp2 a b 3 4\r\nhp1 a b 5\r\n", ReadStatus::ShortBasePoint, {}},  // the last line counts
    {"hp1 a b 5 6\r\nhp2 a b 3 4\r\nhp1", ReadStatus::ShortBasePoint, {}},  // even without its end
    {"hp12 a b 1 2\r\nhp2x a b 3 4\r\n", ReadStatus::Points, {1, 2, 3, 4}},  // only the first three characters
    {"HP1 a b 1 2\r\n hp1 a b 1 2\r\nhp2 a b 3 4\r\n", ReadStatus::NoBasePoint, {}},
    {"hp\r\nh\r\nhp2 a b 3 4\r\n", ReadStatus::NoBasePoint, {}},
    {"h\rp1 a b 1 2\r\nhp2 a b 3 4\r\n", ReadStatus::NoBasePoint, {}},  // a tag split by a line end
    {"hp1  a b 12.5 -3\r\nhp2 a b 1 2\r\n", ReadStatus::Points, {0, 12.5, 1, 2}},  // two blanks: an empty field
    {"hp1\ta b 1 2 3\r\nhp2 a b 1 2\r\n", ReadStatus::Points, {2, 3, 1, 2}},  // a tab does not separate
    {"hp1 a b 1 \r\nhp2 a b 3 4 5 6\r\n", ReadStatus::Points, {1, 0, 3, 4}},  // a trailing blank ends an empty field
    {"hp1 a b x1 y2\r\nhp2 a b 12.5mm 3,5\r\n", ReadStatus::Points, {0, 0, 12.5, 3}},
    {"hp1 0 0 -1E999 1E-999\r\nhp2 0 0 0 0\r\n", ReadStatus::Points, {-HUGE_VAL, 0, 0, 0}},
    {"hp1 a b 1 2\r\n", ReadStatus::NoDirectionPoint, {}},
    {"hp2 a b 1 2\r\n", ReadStatus::NoBasePoint, {}},
    {"hp1 a b 1\r\n", ReadStatus::NoDirectionPoint, {}},
    {"hp1 a b 1\r\nhp2 a b\r\n", ReadStatus::ShortBasePoint, {}},
    {"hp1 a b 1 2\r\nhp2 a b 3\r\n", ReadStatus::ShortDirectionPoint, {}},
    {"hp1\r\nhp2 a b 3 4\r\n", ReadStatus::ShortBasePoint, {}},
};

TEST(ParsePickedPoints, LinesTagsAndFields) {
  for (const ParseCase& c : kParseCases) {
    ExpectResult(ParsePickedPoints(c.content), c.status, c.points, Visible(c.content));
  }
}

// The points of a path, by their numbers (the program started with /path).
struct PathCase {
  const char* content;
  ReadStatus status;
  std::vector<Point> points;
};

const PathCase kPathCases[] = {
    {"", ReadStatus::NoLines, {}},
    {"hq\r\n", ReadStatus::NoBasePoint, {}},
    // As the host lines its numbers up: three blanks after a plain tag, two
    // after one with a "-"; and as a stand-in writes them, three after both.
    {"hq\r\nhp1   0 0\r\nhp2-  100 0\r\nhp3-  100 50\r\n", ReadStatus::Points, {{0, 0}, {100, 0}, {100, 50}}},
    {"hp1   0 0\r\nhp2-   1.5 -2\r\n", ReadStatus::Points, {{0, 0}, {1.5, -2}}},
    // By the number, not the first three characters: hp10 is point 10.
    {"hp10- 10 0\r\nhp2- 2 0\r\nhp1 1 0\r\nhp9- 9 0\r\n", ReadStatus::Points, {{1, 0}, {2, 0}, {9, 0}, {10, 0}}},
    {"hp3- 3 3\r\nhp4- 4 4\r\nhp6- 6 6\r\n", ReadStatus::Points, {{3, 3}, {4, 4}, {6, 6}}},  // gaps skipped
    {"hp1 1 1\r\nhp2 2 2\r\nhp1 5 5", ReadStatus::Points, {{5, 5}, {2, 2}}},  // the last line of a number counts
    {"hp99- 99 1\r\nhp98- 98 1\r\n", ReadStatus::Points, {{98, 1}, {99, 1}}},
    {"hp1 1 1\r\nhp0 0 0\r\nhp100 100 0\r\nhp 5 5\r\nhpx 6 6\r\nHP2 2 2\r\n hp2 2 2\r\n", ReadStatus::NoDirectionPoint, {}},
    {"hp1 1 1\r\nhp2ln 2 2 3 3\r\n", ReadStatus::Points, {{1, 1}, {2, 2}}},  // whatever follows the number
    {"hp1 a 1\r\nhp2 2 2 7 7\r\n", ReadStatus::Points, {{0, 1}, {2, 2}}},  // fields as text, read leniently
    {"hp1 12.5mm 3,5\rhp2 1 2\n", ReadStatus::Points, {{12.5, 3}, {1, 2}}},
    {"hp1\t1 2 3\r\nhp2 1 2\r\n", ReadStatus::Points, {{2, 3}, {1, 2}}},  // a tab is no blank
    {"hp2 1 2\r\n", ReadStatus::NoDirectionPoint, {}},
    {"hp1 1\r\nhp2 1 2\r\n", ReadStatus::ShortBasePoint, {}},
    {"hp1 1 1\r\nhp2 1 2\r\nhp3-\r\n", ReadStatus::ShortDirectionPoint, {}},
    {"hp1 1 1\r\nhp2 1 2\r\nhp3- 4", ReadStatus::ShortDirectionPoint, {}},
    {"hp1 1 1\r\nhp2 1 2\r\nhp3- 4   ", ReadStatus::ShortDirectionPoint, {}},
};

// The three points of an area (the program started with /area), each by its
// own number, as the host writes them for VYRELAREA.BAT: none skipped, the
// first one missing or short named, the third one with a status of its own.
const PathCase kAreaCases[] = {
    {"", ReadStatus::NoLines, {}},
    {"hq\r\n", ReadStatus::NoBasePoint, {}},
    {"hq\r\nhp1   0 0\r\nhp2-  3600 0\r\nhp3-  1800 2700\r\nlg0\r\n", ReadStatus::Points,
     {{0, 0}, {3600, 0}, {1800, 2700}}},
    {"hp3- 3 -3\r\nhp1 1 1\r\nhp2- 2 2\r\n", ReadStatus::Points, {{1, 1}, {2, 2}, {3, -3}}},
    // Further numbers do not count; the last line of a number does.
    {"hp1 1 1\r\nhp2- 2 2\r\nhp3- 5 5\r\nhp4- 4 4\r\nhp10- 9 9\r\nhp3-  3 3", ReadStatus::Points,
     {{1, 1}, {2, 2}, {3, 3}}},
    {"hp1 1 1\r\nhp2- 2 2\r\n", ReadStatus::NoDepthPoint, {}},
    // The path reader would take point 4 for the third and point 30 for
    // point 3's line; neither is hp3.
    {"hp1 1 1\r\nhp2- 2 2\r\nhp4- 4 4\r\n", ReadStatus::NoDepthPoint, {}},
    {"hp1 1 1\r\nhp2- 2 2\r\nhp30- 3 3\r\nHP3 3 3\r\n hp3 3 3\r\n", ReadStatus::NoDepthPoint, {}},
    {"hp1 1 1\r\nhp2- 2 2\r\nhp3-\r\n", ReadStatus::ShortDepthPoint, {}},
    {"hp1 1 1\r\nhp2- 2 2\r\nhp3-  4", ReadStatus::ShortDepthPoint, {}},
    {"hp1 1 1\r\nhp2- 2 2\r\nhp3-  4   \r\n", ReadStatus::ShortDepthPoint, {}},
    {"hp1 1 1\r\nhp2- 2 2\r\nhp3- 3 3\r\nhp3-\r\n", ReadStatus::ShortDepthPoint, {}},
    {"hp2- 2 2\r\nhp3- 3 3\r\n", ReadStatus::NoBasePoint, {}},
    {"hp1 1 1\r\nhp3- 3 3\r\n", ReadStatus::NoDirectionPoint, {}},
    {"hp1 1\r\nhp2- 2 2\r\nhp3- 3 3\r\n", ReadStatus::ShortBasePoint, {}},
    {"hp1 1 1\r\nhp2-\r\nhp3-\r\n", ReadStatus::ShortDirectionPoint, {}},
};

void ExpectPath(const PathResult& got, const PathCase& c, const std::string& what) {
  ASSERT_STREQ(StatusName(got.status), StatusName(c.status)) << what;
  ASSERT_EQ(got.points.size(), c.points.size()) << what;
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    EXPECT_EQ(got.points[i].x, c.points[i].x) << what << ", point " << i;
    EXPECT_EQ(got.points[i].y, c.points[i].y) << what << ", point " << i;
  }
}

TEST(ParsePathPoints, TagsNumbersAndFields) {
  for (const PathCase& c : kPathCases) ExpectPath(ParsePathPoints(c.content), c, Visible(c.content));
}

TEST(ParseAreaPoints, ThePointsOneToThreeByTheirNumbers) {
  for (const PathCase& c : kAreaCases) ExpectPath(ParseAreaPoints(c.content), c, Visible(c.content));
}

// The ways a file may reach a reader: in two pieces cut at every place, and
// byte by byte.
std::vector<std::pair<std::string, std::vector<std::string_view>>> Pieces(std::string_view content) {
  std::vector<std::pair<std::string, std::vector<std::string_view>>> ways;
  for (std::size_t cut = 0; cut <= content.size(); ++cut) {
    ways.push_back({" cut at " + std::to_string(cut), {content.substr(0, cut), content.substr(cut)}});
  }
  std::vector<std::string_view> bytes;
  for (std::size_t at = 0; at < content.size(); ++at) bytes.push_back(content.substr(at, 1));
  ways.push_back({" byte by byte", bytes});
  return ways;
}

// What a fresh reader makes of the pieces, each handed to it in one buffer
// that the next piece writes over, so that the reader can keep none of it.
template <class Reader, auto Result = &Reader::Result>
auto FedInPieces(const std::vector<std::string_view>& pieces) {
  Reader reader;
  std::string buffer;
  for (const std::string_view piece : pieces) {
    buffer.assign(piece);
    reader.Add(buffer);
  }
  return (reader.*Result)();
}

// Each reader keeps no more than its state between two pieces of the file:
// wherever a piece ends, in a tag, a field or between the CR and the LF of
// a line end, the points come out the same.
TEST(PointReaders, TheSameWhereverThePiecesEnd) {
  for (const ParseCase& c : kParseCases) {
    for (const auto& [how, pieces] : Pieces(c.content)) {
      ExpectResult(FedInPieces<PickedPointsReader>(pieces), c.status, c.points, Visible(c.content) + how);
    }
  }
  for (const PathCase& c : kPathCases) {
    for (const auto& [how, pieces] : Pieces(c.content)) {
      ExpectPath(FedInPieces<PathPointsReader>(pieces), c, Visible(c.content) + how);
    }
  }
  for (const PathCase& c : kAreaCases) {
    for (const auto& [how, pieces] : Pieces(c.content)) {
      ExpectPath(FedInPieces<PathPointsReader, &PathPointsReader::AreaResult>(pieces), c, Visible(c.content) + how);
    }
  }
}

TEST(ParsePickedPoints, ManyLines) {
  std::string content;
  for (int i = 0; i < 200000; ++i) content += "hp1 x y " + std::to_string(i) + " 1\r\nother line\n";
  content += "hp2 x y 0 0";
  ExpectResult(ParsePickedPoints(content), ReadStatus::Points, {199999, 1, 0, 0}, "many lines");
}

// Pick lines as the host writes them (three blanks after a plain tag, "-"
// and two blanks after the tag of a pick with a temporary line, numbers of
// two digits, coordinates of 15 significant digits with five before the
// point) next to the lines that the fields 3 and 4 rule was made for, each
// read by both readers: the two-point reader by the first three characters
// of the tag and fields 3 and 4 (or the host's short layout), the path
// reader by the tag's number and the first two fields after it.
TEST(PickLines, BothReadersReadTheHostsLayout) {
  const struct {
    const char* content;
    ReadStatus status;      // of the two-point reader
    PickedPoints points;
    ReadStatus pathStatus;  // of the path reader
    std::vector<Point> path;
  } cases[] = {
      // The host's layout, as VYREL.BAT's "#1" and "#2-" make it write.
      {"hp1   20 30\r\nhp2-  420 330\r\n", ReadStatus::Points, {20, 30, 420, 330},
       ReadStatus::Points, {{20, 30}, {420, 330}}},
      {"hq\r\nhp1   -45508.9249064654 81199.0395873703\r\nhp2-  -44948.9239307439 -81199.0395873703\r\nlg0\r\n",
       ReadStatus::Points, {-45508.9249064654, 81199.0395873703, -44948.9239307439, -81199.0395873703},
       ReadStatus::Points, {{-45508.9249064654, 81199.0395873703}, {-44948.9239307439, -81199.0395873703}}},
      {"hp1-  0 0\r\nhp2   136190.26326708 -45574.8870993316\r\n", ReadStatus::Points,
       {0, 0, 136190.26326708, -45574.8870993316}, ReadStatus::Points, {{0, 0}, {136190.26326708, -45574.8870993316}}},
      // Two-digit numbers: to the two-point reader hp10 is an hp1 line, the
      // path's point 10 to the path reader.
      {"hp1   1 2\r\nhp2-  3 4\r\nhp10-  5 6\r\n", ReadStatus::Points, {5, 6, 3, 4}, ReadStatus::Points,
       {{1, 2}, {3, 4}, {5, 6}}},
      // Three blanks after "hp2-", as a stand-in wrote them: five fields.
      {"hp1   20 30\r\nhp2-   420 330\r\n", ReadStatus::Points, {20, 30, 420, 330}, ReadStatus::Points,
       {{20, 30}, {420, 330}}},
      // The lines of five fields or more read fields 3 and 4, whatever the host's layout.
      {"hp1 a b 12.5 -3\r\nhp2 a b 1 2\r\n", ReadStatus::Points, {12.5, -3, 1, 2}, ReadStatus::Points,
       {{0, 0}, {0, 0}}},
      {"hp1  a b 12.5 -3\r\nhp2 a b 1 2\r\n", ReadStatus::Points, {0, 12.5, 1, 2}, ReadStatus::Points,
       {{0, 0}, {0, 0}}},
      {"hp1   20 30\r\nhp2-  420 330 \r\n", ReadStatus::Points, {20, 30, 330, 0}, ReadStatus::Points,
       {{20, 30}, {420, 330}}},
      {"hp1   20 30\r\nhp2-  420  330\r\n", ReadStatus::Points, {20, 30, 0, 330}, ReadStatus::Points,
       {{20, 30}, {420, 330}}},
      {"hp1   20 30\r\nhp2-  420 330 7\r\n", ReadStatus::Points, {20, 30, 330, 7}, ReadStatus::Points,
       {{20, 30}, {420, 330}}},
      // Short lines in any other layout have no point for the two-point reader.
      {"hp1   20 30\r\nhp2- 420 330\r\n", ReadStatus::ShortDirectionPoint, {}, ReadStatus::Points,
       {{20, 30}, {420, 330}}},
      {"hp1   20 30\r\nhp2-  420\r\n", ReadStatus::ShortDirectionPoint, {}, ReadStatus::ShortDirectionPoint, {}},
      {"hp1  20\r\nhp2-  420 330\r\n", ReadStatus::ShortBasePoint, {}, ReadStatus::ShortBasePoint, {}},
      {"hp1 x 20 30\r\nhp2-  420 330\r\n", ReadStatus::ShortBasePoint, {}, ReadStatus::Points,
       {{0, 20}, {420, 330}}},
      {"hp1   20 30\r\nhp2-  420 330", ReadStatus::Points, {20, 30, 420, 330}, ReadStatus::Points,
       {{20, 30}, {420, 330}}},  // the last line without its end
  };
  for (const auto& c : cases) {
    const std::string_view content = c.content;
    for (std::size_t cut = 0; cut <= content.size(); ++cut) {
      const std::string what = Visible(content) + " cut at " + std::to_string(cut);
      PickedPointsReader line;
      line.Add(content.substr(0, cut));
      line.Add(content.substr(cut));
      ExpectResult(line.Result(), c.status, c.points, what);
      PathPointsReader path;
      path.Add(content.substr(0, cut));
      path.Add(content.substr(cut));
      const PathResult got = path.Result();
      ASSERT_STREQ(StatusName(got.status), StatusName(c.pathStatus)) << what;
      ASSERT_EQ(got.points.size(), c.path.size()) << what;
      for (std::size_t i = 0; i < c.path.size(); ++i) {
        EXPECT_EQ(got.points[i].x, c.path[i].x) << what << ", point " << i;
        EXPECT_EQ(got.points[i].y, c.path[i].y) << what << ", point " << i;
      }
    }
  }
}

// More than 2 GiB of records, as a very large earlier output leaves in a
// shared folder, with the points at the end: the reader takes them in
// pieces as ReadPickedPoints does, keeping the last points and nothing else.
TEST(PickedPointsReader, MoreThanTwoGigabytesWithThePointsAtTheEnd) {
  std::string piece;
  while (piece.size() < (std::size_t{1} << 20)) {
    piece += "12.5 -40 112.5 -40 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n";
  }
  PickedPointsReader reader;
  reader.Add("hq\r\nhp1 0 0 1 1\r\nhp2 0 0 2 2\r\n");
  std::uint64_t total = 0;
  for (; total <= (std::uint64_t{1} << 31); total += piece.size()) reader.Add(piece);
  reader.Add("hp1 0 0 12.5 -3\r\nhp2- 0 0 100 2E3\r\n");
  ExpectResult(reader.Result(), ReadStatus::Points, {12.5, -3, 100, 2000}, std::to_string(total) + " bytes");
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

// temp.txt keeps the earlier output until the whole new one takes its place.
TEST_F(ExchangeFiles, TheEarlierFileStaysUntilTheNewOneIsWhole) {
  WriteFile("temp.txt", std::string(1000, 'x'));
  OutputFile out;
  ASSERT_EQ(out.Open(), OpenStatus::Opened);
  EXPECT_TRUE(out.Write("0 0 10 -2.5\r\n\r\n"));
  EXPECT_TRUE(out.Write("ci 5 5 5\r\n\r\n"));
  EXPECT_EQ(ReadFile("temp.txt"), std::string(1000, 'x'));
  EXPECT_EQ(out.Close(), ReplaceStatus::Replaced);
  EXPECT_EQ(ReadFile("temp.txt"), "0 0 10 -2.5\r\n\r\nci 5 5 5\r\n\r\n");
  EXPECT_FALSE(fs::exists(kWorkingName));
}

TEST_F(ExchangeFiles, ZeroCopiesLeaveAnEmptyFile) {
  WriteFile("temp.txt", "old pattern\r\n\r\n");
  OutputFile out;
  ASSERT_EQ(out.Open(), OpenStatus::Opened);
  EXPECT_EQ(out.Close(), ReplaceStatus::Replaced);
  ASSERT_TRUE(fs::exists("temp.txt"));
  EXPECT_EQ(ReadFile("temp.txt"), "");
}

TEST_F(ExchangeFiles, ManyBlocksArriveWhole) {
  std::string expected;
  OutputFile out;
  ASSERT_EQ(out.Open(), OpenStatus::Opened);
  for (int k = 0; k < 20000; ++k) {
    const std::string block = "0 " + std::to_string(k) + " 100 " + std::to_string(k) + "\r\nci 50 25 25\r\n";
    ASSERT_TRUE(out.Write(block + "\r\n"));
    expected += block + "\r\n";
  }
  EXPECT_EQ(ReadFile("temp.txt"), std::nullopt);
  ASSERT_EQ(out.Close(), ReplaceStatus::Replaced);
  EXPECT_EQ(ReadFile("temp.txt"), expected);
}

// An output that is never closed (the run stopped, or left by an exception)
// must not reach the host: temp.txt stays as it was, and the working file goes.
TEST_F(ExchangeFiles, OutputNotClosedLeavesTheEarlierFile) {
  for (bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "earlier temp.txt" : "no temp.txt");
    ClearDirectory();
    if (earlier) WriteFile("temp.txt", "0 0 10 10\r\n\r\n");
    {
      OutputFile out;
      ASSERT_EQ(out.Open(), OpenStatus::Opened);
      ASSERT_TRUE(out.Write(std::string(600000, '7') + "\r\n\r\n"));
      ASSERT_TRUE(fs::exists(kWorkingName));
    }
    EXPECT_EQ(ReadFile("temp.txt"), earlier ? std::optional<std::string>("0 0 10 10\r\n\r\n") : std::nullopt);
    EXPECT_FALSE(fs::exists(kWorkingName));

    OutputFile abandoned;
    ASSERT_EQ(abandoned.Open(), OpenStatus::Opened);
    ASSERT_TRUE(abandoned.Write("1 2 3 4\r\n\r\n"));
    abandoned.Abandon();
    EXPECT_FALSE(abandoned.Write("1 2 3 4\r\n\r\n"));
    EXPECT_EQ(abandoned.Close(), ReplaceStatus::Failed);
    EXPECT_EQ(ReadFile("temp.txt"), earlier ? std::optional<std::string>("0 0 10 10\r\n\r\n") : std::nullopt);
    EXPECT_FALSE(fs::exists(kWorkingName));
  }
}

TEST_F(ExchangeFiles, DiscardLeavesNoPartialPattern) {
  WriteFile("temp.txt", "0 0 10 10\r\n\r\n");
  {
    OutputFile out;
    ASSERT_EQ(out.Open(), OpenStatus::Opened);
    ASSERT_TRUE(out.Write(std::string(600000, '7') + "\r\n\r\n"));
    out.Discard();
    EXPECT_FALSE(out.Write("1 2 3 4\r\n\r\n"));
  }
  EXPECT_EQ(ReadFile("temp.txt"), "");
  EXPECT_FALSE(fs::exists(kWorkingName));

  // After a completed Close as well (as when the close itself failed).
  OutputFile out;
  ASSERT_EQ(out.Open(), OpenStatus::Opened);
  ASSERT_TRUE(out.Write("1 2 3 4\r\n\r\n"));
  ASSERT_EQ(out.Close(), ReplaceStatus::Replaced);
  out.Discard();
  EXPECT_EQ(ReadFile("temp.txt"), "");
}

// A directory in the way: of temp.txt, the output cannot take its place and
// it cannot be emptied; of the working file, no output can be begun, and
// temp.txt is emptied instead.
TEST_F(ExchangeFiles, DirectoryInTheWayIsReported) {
  fs::create_directory("temp.txt");
  WriteFile("temp.txt/keep", "kept");
  OutputFile out;
  ASSERT_EQ(out.Open(), OpenStatus::Opened);
  EXPECT_TRUE(out.Write("1 2 3 4\r\n\r\n"));
  EXPECT_EQ(out.Close(), ReplaceStatus::Failed);
  out.Discard();
  EXPECT_TRUE(fs::is_directory("temp.txt"));
  EXPECT_EQ(ReadFile("temp.txt/keep"), "kept");
  EXPECT_FALSE(fs::exists(kWorkingName));

  ClearDirectory();
  WriteFile("temp.txt", "0 0 10 10\r\n\r\n");
  fs::create_directory(kWorkingName);
  OutputFile blocked;
  EXPECT_EQ(blocked.Open(), OpenStatus::Failed);
  blocked.Discard();
  EXPECT_EQ(ReadFile("temp.txt"), "");
  EXPECT_FALSE(blocked.Write("1 2 3 4\r\n\r\n"));
  EXPECT_EQ(blocked.Close(), ReplaceStatus::Failed);
  EXPECT_TRUE(fs::is_directory(kWorkingName));
}

// One writer per folder: while the working file is held, by another output
// or anything else that opened it exclusively, no output can begin, and
// nothing on disk changes.
TEST_F(ExchangeFiles, SecondWriterFindsTheWorkingFileTaken) {
  // The holds here outlast the wait, whatever its length.
  SetHoldRetryMilliseconds(100);
  struct Restore {
    ~Restore() { SetHoldRetryMilliseconds(kHoldRetryMilliseconds); }
  } restore;
  WriteFile("temp.txt", "0 0 10 10\r\n\r\n");
  {
    OutputFile first;
    ASSERT_EQ(first.Open(), OpenStatus::Opened);
    ASSERT_TRUE(first.Write("1 1 2 2\r\n\r\n"));
    OutputFile second;
    EXPECT_EQ(second.Open(), OpenStatus::Taken);
    EXPECT_FALSE(second.Write("3 3 4 4\r\n\r\n"));
    EXPECT_EQ(first.Close(), ReplaceStatus::Replaced);
  }
  EXPECT_EQ(ReadFile("temp.txt"), "1 1 2 2\r\n\r\n");

  ExclusiveFile holder;
  ASSERT_EQ(holder.Open(kWorkingName), OpenStatus::Opened);
  ASSERT_TRUE(holder.Write("held", 4));
  OutputFile out;
  EXPECT_EQ(out.Open(), OpenStatus::Taken);
  holder.Remove();
  EXPECT_EQ(ReadFile("temp.txt"), "1 1 2 2\r\n\r\n");
}

#ifdef _WIN32
// The brief holds below are Windows' own: POSIX knows no such holds, so
// natively these tests would only sleep. They run where a hold is real, in
// the Windows build (under wine).

// A brief hold of temp.txt, as a virus scanner or an indexer takes on a file
// that changed (sharing reading and writing, as std::ifstream does on
// Windows), is waited out: the whole output takes its place once the holder
// lets go.
TEST_F(ExchangeFiles, ABriefHoldOfTemptxtIsWaitedOut) {
  for (const int holdMilliseconds : {20, 500}) {
    SCOPED_TRACE(std::to_string(holdMilliseconds) + " ms");
    ClearDirectory();
    WriteFile("temp.txt", "0 0 10 10\r\n\r\n");
    OutputFile out;
    ASSERT_EQ(out.Open(), OpenStatus::Opened);
    ASSERT_TRUE(out.Write("1 2 3 4\r\n\r\n"));
    auto scanner = std::make_unique<std::ifstream>("temp.txt", std::ios::binary);
    ASSERT_TRUE(scanner->is_open());
    std::thread letGo([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMilliseconds));
      scanner.reset();
    });
    const ReplaceStatus status = out.Close();
    letGo.join();
    EXPECT_EQ(status, ReplaceStatus::Replaced);
    EXPECT_EQ(ReadFile("temp.txt"), "1 2 3 4\r\n\r\n");
    EXPECT_FALSE(fs::exists(kWorkingName));
  }
}

// A scanner's brief hold of a file that the program opens as it starts or
// begins its output: the lock of the folder (a scanner found one left
// behind, sharing reading and writing), jwc_temp.txt (held sharing nothing)
// and a working file left behind. Each is waited out, and the step goes on
// as if nothing had held it.
TEST_F(ExchangeFiles, ABriefHoldAtTheStartIsWaitedOut) {
  const std::string exchange = "hq\r\nhp1   20 30\r\nhp2-  420 330\r\n";
  const struct {
    const char* what;
    const char* held;
    bool sharesNothing;
    std::function<void()> step;  // runs while the file is held, and checks what it did
  } cases[] = {
      {"the lock of the folder", kLockName, false,
       [] {
         FolderLock lock;
         EXPECT_EQ(lock.Take(kLockName), LockStatus::Locked);
       }},
      {"jwc_temp.txt", "jwc_temp.txt", true,
       [] { ExpectResult(ReadPickedPoints(), ReadStatus::Points, {20, 30, 420, 330}, "the points"); }},
      {"a working file left behind", kWorkingName, false,
       [] {
         OutputFile out;
         ASSERT_EQ(out.Open(), OpenStatus::Opened);
         ASSERT_TRUE(out.Write("1 2 3 4\r\n\r\n"));
         EXPECT_EQ(out.Close(), ReplaceStatus::Replaced);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteFile(c.held, exchange);
    std::optional<std::ifstream> scanner;
    std::optional<ExclusiveFile> viewer;
    if (c.sharesNothing) {
      viewer.emplace();
      ASSERT_EQ(viewer->Open(c.held), OpenStatus::Opened);
      ASSERT_TRUE(viewer->Write(exchange.data(), exchange.size()));
    } else {
      scanner.emplace(c.held, std::ios::binary);
      ASSERT_TRUE(scanner->is_open());
    }
    std::thread letGo([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      scanner.reset();
      viewer.reset();  // closed, and left on disk
    });
    c.step();
    letGo.join();
  }
}
#endif  // _WIN32

// A temp.txt of an earlier run goes as the program starts: removed, or,
// where a program holds it without sharing its removal, emptied; only one
// that can be neither (held sharing nothing) stays as it was, and then the
// exit code says so. POSIX knows no such holds: there it is removed.
TEST_F(ExchangeFiles, TheEarlierOutputGoesAtTheStart) {
  // The hold sharing nothing outlasts the wait, whatever its length.
  SetHoldRetryMilliseconds(100);
  struct Restore {
    ~Restore() { SetHoldRetryMilliseconds(kHoldRetryMilliseconds); }
  } restore;
  const std::string earlier = "0 0 10 10\r\n\r\n";
  enum class Held { No, SharingWriting, SharingNothing };
  const struct {
    const char* what;
    std::optional<std::string> before;  // nothing: no temp.txt
    Held held;
    RemoveStatus status;  // on Windows
    std::optional<std::string> after;
  } cases[] = {
      {"none", std::nullopt, Held::No, RemoveStatus::Removed, std::nullopt},
      {"an earlier drawing", earlier, Held::No, RemoveStatus::Removed, std::nullopt},
      {"an empty one", "", Held::No, RemoveStatus::Removed, std::nullopt},
      {"held by a sync client sharing writing", earlier, Held::SharingWriting, RemoveStatus::Emptied, ""},
      {"held sharing nothing", earlier, Held::SharingNothing, RemoveStatus::Kept, earlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    if (c.before) WriteFile("temp.txt", *c.before);
    std::optional<std::ifstream> client;
    ExclusiveFile viewer;
    if (c.held == Held::SharingWriting) {
      client.emplace("temp.txt", std::ios::binary);
      ASSERT_TRUE(client->is_open());
    }
    if (c.held == Held::SharingNothing) {
      ASSERT_EQ(viewer.Open("temp.txt"), OpenStatus::Opened);
      ASSERT_TRUE(viewer.Write(earlier.data(), earlier.size()));
    }
    const RemoveStatus status = RemoveEarlierOutput();
    const int exitCode = ExitCodeWithoutOutput();
    client.reset();
    viewer.Remove();
#ifdef _WIN32
    EXPECT_EQ(static_cast<int>(status), static_cast<int>(c.status));
    EXPECT_EQ(exitCode, c.after && !c.after->empty() ? kExitEarlierOutput : kExitDone);
    if (c.held != Held::SharingNothing) {
      EXPECT_EQ(ReadFile("temp.txt"), c.after);
    }
#else
    EXPECT_EQ(static_cast<int>(status), static_cast<int>(RemoveStatus::Removed));
    EXPECT_EQ(exitCode, kExitDone);
    EXPECT_FALSE(fs::exists("temp.txt"));
#endif
  }
}

// The exit code once the program ends without this run's output: whether
// temp.txt holds anything at all that the launcher would copy back.
TEST_F(ExchangeFiles, TheExitCodeSaysWhetherTempTxtHoldsAnything) {
  const struct {
    const char* what;
    std::function<void()> make;
    int code;
  } cases[] = {
      {"no temp.txt", [] {}, kExitDone},
      {"an empty one", [] { WriteFile("temp.txt", ""); }, kExitDone},
      {"one byte", [] { WriteFile("temp.txt", "0"); }, kExitEarlierOutput},
      {"a directory", [] { fs::create_directory("temp.txt"); }, kExitDone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    c.make();
    EXPECT_EQ(ExitCodeWithoutOutput(), c.code);
  }
}

// A wait of no length, or of a negative one, gives up at once: the replace
// of a temp.txt that another program holds says so instead of waiting for
// ever. POSIX knows no such holds.
TEST_F(ExchangeFiles, AWaitOfNoLengthGivesUpAtOnce) {
  struct Restore {
    ~Restore() { SetHoldRetryMilliseconds(kHoldRetryMilliseconds); }
  } restore;
  for (const int milliseconds : {0, -1}) {
    SCOPED_TRACE(std::to_string(milliseconds) + " ms");
    ClearDirectory();
    SetHoldRetryMilliseconds(milliseconds);
    ExclusiveFile viewer;
    ASSERT_EQ(viewer.Open("temp.txt"), OpenStatus::Opened);
    OutputFile out;
    ASSERT_EQ(out.Open(), OpenStatus::Opened);
    ASSERT_TRUE(out.Write("1 2 3 4\r\n\r\n"));
#ifdef _WIN32
    EXPECT_EQ(out.Close(), ReplaceStatus::Held);
#else
    EXPECT_EQ(out.Close(), ReplaceStatus::Replaced);
#endif
    out.Abandon();
    viewer.Remove();
  }
}

// One program per folder: the lock is the first one's until it lets go, and
// its file goes with it; a lock file left behind (by a power failure) is
// taken over, and the record of its holder written over.
TEST_F(ExchangeFiles, OneFolderLockAtATime) {
  for (bool leftBehind : {false, true}) {
    SCOPED_TRACE(leftBehind ? "a lock file left behind" : "no lock file");
    ClearDirectory();
    if (leftBehind) WriteFile(kLockName, "vyrel 1 1\r\nand more that a longer record left\r\n");
    {
      FolderLock first;
      ASSERT_EQ(first.Take(kLockName), LockStatus::Locked);
      std::string record;
      ASSERT_TRUE(ReadInPieces(kLockName, [&](std::string_view piece) { record += piece; }));
      EXPECT_EQ(record.rfind("vyrel ", 0), 0u) << record;
      EXPECT_EQ(record.find("and more"), std::string::npos) << record;
      FolderLock second;
      EXPECT_EQ(second.Take(kLockName), LockStatus::InUse);
    }
    EXPECT_FALSE(fs::exists(kLockName));
    FolderLock next;
    EXPECT_EQ(next.Take(kLockName), LockStatus::Locked);
  }
}

#ifdef _WIN32
// A lock file left behind that another program holds sharing nothing (a
// scanner; a Vyrel shares reading its lock, so that the next one can read
// who holds it) names no running Vyrel: empty, or naming this process with
// another start time, as a reused process id would. Its hold is waited out
// and the lock taken; beyond the retries it is Held, not InUse. Such a hold
// once refused the start at once. On POSIX a hold is a flock, which only a
// running holder has.
TEST_F(ExchangeFiles, ALeftoverLockThatAnotherProgramHoldsIsTaken) {
  SetHoldRetryMilliseconds(1000);
  struct Restore {
    ~Restore() { SetHoldRetryMilliseconds(kHoldRetryMilliseconds); }
  } restore;
  const std::string reusedId = "vyrel " + std::to_string(_getpid()) + " 1\r\n";
  const struct {
    const char* what;
    std::string left;
    int holdMilliseconds;  // 0: beyond the retries
    LockStatus status;
  } cases[] = {
      {"empty, held 300 ms", "", 300, LockStatus::Locked},
      {"a reused id, held 300 ms", reusedId, 300, LockStatus::Locked},
      {"empty, held beyond the retries", "", 0, LockStatus::Held},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteFile(kLockName, c.left);
    std::optional<ExclusiveFile> scanner(std::in_place);
    ASSERT_EQ(scanner->Open(kLockName), OpenStatus::Opened);  // empties it
    ASSERT_TRUE(scanner->Write(c.left.data(), c.left.size()));
    std::thread letGo;
    if (c.holdMilliseconds > 0) {
      letGo = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMilliseconds));
        scanner.reset();  // closed, and left on disk
      });
    }
    FolderLock lock;
    EXPECT_EQ(lock.Take(kLockName), c.status);
    if (letGo.joinable()) letGo.join();
  }
}
#endif

#ifndef _WIN32
// A program killed while it holds the lock (no chance to clean up) leaves the
// lock file behind, free: the next one takes it.
TEST_F(ExchangeFiles, FolderLockOfAKilledProgramIsTakenOver) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderLock lock;
    if (lock.Take(kLockName) == LockStatus::Locked) kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_TRUE(fs::exists(kLockName));
  FolderLock next;
  EXPECT_EQ(next.Take(kLockName), LockStatus::Locked);
}
#endif

// A run that was killed leaves its working file behind, held by no one: the
// next output takes it over, and none of it reaches temp.txt.
TEST_F(ExchangeFiles, WorkingFileOfAKilledRunIsTakenOver) {
  WriteFile(kWorkingName, std::string(100000, '9'));
  OutputFile out;
  ASSERT_EQ(out.Open(), OpenStatus::Opened);
  ASSERT_TRUE(out.Write("1 2 3 4\r\n\r\n"));
  ASSERT_EQ(out.Close(), ReplaceStatus::Replaced);
  EXPECT_EQ(ReadFile("temp.txt"), "1 2 3 4\r\n\r\n");
  EXPECT_FALSE(fs::exists(kWorkingName));
}

// A disk that fills up is reported at the write that meets it, and the
// close then fails too; the working file is removed and temp.txt emptied,
// never left holding part of a pattern.
class SmallDisk : public OnSmallDisk {};

TEST_F(SmallDisk, FillingUpIsReportedAndLeavesNoPattern) {
  // 640 KiB free: 1000 blocks overrun it half way through, 700 near the end.
  constexpr std::uint64_t kFree = 640 * 1024;
  const struct {
    const char* what;
    std::uint64_t free;
    std::size_t blocks;  // of 1000 bytes each, 1002 with the empty line
    bool fits;
  } cases[] = {
      {"no room from the start", 0, 300, false},
      {"full in the middle", kFree, 1000, false},
      {"full near the end", kFree, 700, false},
      {"room enough", kFree, 600, true},
  };
  const std::string earlier = "0 0 10 10\r\n\r\n";
  const std::string block = std::string(998, '5') + "\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDirectory();
    WriteFile("temp.txt", earlier);
    LeaveFree(c.free);
    OutputFile out;
    ASSERT_EQ(out.Open(), OpenStatus::Opened);
    bool written = true;
    for (std::size_t k = 0; k < c.blocks && written; ++k) written = out.Write(block + "\r\n");
    written = out.Close() == ReplaceStatus::Replaced && written;
    EXPECT_EQ(written, c.fits);
    if (!written) out.Discard();
    EXPECT_FALSE(fs::exists(kWorkingName));
    const std::optional<std::string> left = ReadFile("temp.txt");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->size(), c.fits ? c.blocks * (block.size() + 2) : 0u);
  }
}

}  // namespace
}  // namespace vyrel
