#include "host/records.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vyrel::host {
namespace {

// The message record as the program writes it: code page 932 bytes.
std::string MessageFile() {
  std::string cp932;
  EXPECT_TRUE(Utf8ToCp932("he ▲▲基準点と方向点が同じです。やり直してください。▲▲", cp932));
  return cp932 + "\r\n";
}

TEST(ReadHostFile, RecordsBecomeShapes) {
  const Reading r = ReadHostFile(
      "0 0 10 -2.5\r\n"
      "-.25 1E+15 3.06E-15 -12.345\r\n"
      "ci 5 5 5\r\n"
      "ci 0 0 50 0 0 .5 30\r\n"
      "\r\n"
      "ci 1 2 3 0 0 .5 -60\r\n"
      "\r\n");
  ASSERT_EQ(r.outcome, Outcome::Drawing) << r.error;
  EXPECT_EQ(r.drawing.blocks, 2);
  ASSERT_EQ(r.drawing.segments.size(), 2u);
  const Segment& s0 = r.drawing.segments[0];
  EXPECT_EQ(s0.from.x, 0);
  EXPECT_EQ(s0.from.y, 0);
  EXPECT_EQ(s0.to.x, 10);
  EXPECT_EQ(s0.to.y, -2.5);
  const Segment& s1 = r.drawing.segments[1];
  EXPECT_EQ(s1.from.x, -0.25);
  EXPECT_EQ(s1.from.y, 1e15);
  EXPECT_EQ(s1.to.x, 3.06e-15);
  EXPECT_EQ(s1.to.y, -12.345);
  ASSERT_EQ(r.drawing.circles.size(), 1u);
  EXPECT_EQ(r.drawing.circles[0].centre.x, 5);
  EXPECT_EQ(r.drawing.circles[0].centre.y, 5);
  EXPECT_EQ(r.drawing.circles[0].radius, 5);
  ASSERT_EQ(r.drawing.ellipses.size(), 2u);
  const Ellipse& e = r.drawing.ellipses[0];
  EXPECT_EQ(e.radius, 50);
  EXPECT_EQ(e.flatness, 0.5);
  EXPECT_EQ(e.tilt, 30);
  EXPECT_EQ(r.drawing.ellipses[1].tilt, -60);
  EXPECT_EQ(r.drawing.ellipses[1].centre.y, 2);
  EXPECT_EQ(Report(r), "drawing: 2 blocks, 2 segments, 1 circles, 2 ellipses");
}

// Arcs as the host takes them: a circle's arc with five numbers, an
// ellipse's with seven whose angles differ; counter-clockwise from start to
// end, an end below the start running through 0; on an ellipse eccentric
// angles from the tilt.
TEST(ReadHostFile, ArcsRunCounterClockwiseFromStartToEnd) {
  const Reading r = ReadHostFile(
      "ci 10 0 5 300 60\r\n"
      "ci 0 0 100 45 135 .5 30\r\n"
      "ci 0 0 100 0 360 .5 30\r\n");
  ASSERT_EQ(r.outcome, Outcome::Drawing) << r.error;
  ASSERT_EQ(r.drawing.arcs.size(), 3u);
  EXPECT_EQ(Report(r), "drawing: 1 blocks, 0 segments, 0 circles, 0 ellipses, 3 arcs");
  const Arc& circle = r.drawing.arcs[0];
  EXPECT_EQ(ArcSweep(circle), 120);
  const Pt through0 = ArcPoint(circle, circle.start + ArcSweep(circle) / 2);
  EXPECT_NEAR(through0.x, 15, 1e-12);
  EXPECT_NEAR(through0.y, 0, 1e-12);
  // The ends of "ci 0 0 100 45 135 .5 30" read as eccentric angles from the tilt.
  const Arc& ellipse = r.drawing.arcs[1];
  const Pt start = ArcPoint(ellipse, ellipse.start);
  const Pt end = ArcPoint(ellipse, ellipse.end);
  EXPECT_NEAR(start.x, 43.6, 0.05);
  EXPECT_NEAR(start.y, 66.0, 0.05);
  EXPECT_NEAR(end.x, -78.9, 0.05);
  EXPECT_NEAR(end.y, -4.7, 0.05);
  EXPECT_EQ(ArcSweep(r.drawing.arcs[2]), 360);
}

TEST(ReadHostFile, BadLinesAreReportedWithTheirNumber) {
  const struct {
    const char* file;
    int line;
  } cases[] = {
      {"0 0 10 -2.5\r\n0 0 10\r\n", 2},                 // three numbers
      {"0 0 10 -2.5\r\n\r\n0  0 10 2\r\n", 3},          // a double blank
      {"0 0 10 2 \r\n", 1},                             // a trailing blank
      {" 0 0 10 2\r\n", 1},                             // a leading blank
      {"0 0 +10 2\r\n", 1},                             // a plus sign
      {"0 0 10 2mm\r\n", 1},                            // a unit
      {"0 0 1,5 2\r\n", 1},                             // a decimal comma
      {"0 0 inf 2\r\n", 1},                             // no number a host reads
      {"0\t0 10 2\r\n", 1},                             // a tab is no separator
      {"ci 5 5\r\n", 1},                                // a circle short of its radius
      {"ci 5 5 5 0\r\n", 1},                            // between circle and ellipse
      {"ci 0 0 50 0 400 .5 30\r\n", 1},                 // an arc's end beyond a turn
      {"ci 0 0 50 -30 30\r\n", 1},                      // an arc's start below 0
      {"ci 0 0 50 90 90\r\n", 1},                       // a circle's arc of no sweep
      {"CI 5 5 5\r\n", 1},                              // tags are lower case
      {"0 0 10 2\r\r\n", 1},                            // CR LF written through a text stream
      {"0 0 10 2\n0 0 10 2\r\n", 1},                    // a bare LF
      {"ci 5 5 5\r\n0 0 10 2", 2},                      // the last line has no line end
      {"ci 5 5 5\r\nhp1   0 0\r\n", 2},                 // a header line the host did not write
  };
  for (const auto& c : cases) {
    const Reading r = ReadHostFile(c.file);
    EXPECT_EQ(r.outcome, Outcome::Error) << c.file;
    EXPECT_EQ(r.errorLine, c.line) << c.file;
    EXPECT_EQ(Report(r).rfind("error: line " + std::to_string(c.line) + ": ", 0), 0u) << Report(r);
  }
}

TEST(ReadHostFile, WhatTheHostDoesWithTheFile) {
  const std::vector<std::string> header = {"hk 0", "hn 0 0 0 0", "hp1   10 20", "hp2-  110 20"};
  const struct {
    std::string file;
    Outcome outcome;
    const char* report;
  } cases[] = {
      // The batch file ended and the host's own file is still there.
      {"hq\r\nhk 0\r\nhn 0 0 0 0\r\nhp1   10 20\r\nhp2-  110 20\r\nlg0\r\n#\r\n", Outcome::NothingDrawn,
       "nothing drawn: the \"hq\" line is still there (the external program did nothing)"},
      // What a launcher writes when the program tells it that nothing changed.
      {"hq\r\n", Outcome::NothingDrawn,
       "nothing drawn: the \"hq\" line is still there (the external program did nothing)"},
      {MessageFile(), Outcome::Message, "message: ▲▲基準点と方向点が同じです。やり直してください。▲▲"},
      // No copy placed: temp.txt empty, copied over the host's file.
      {"", Outcome::Drawing, "drawing: nothing (the file holds no record)"},
      // The host's header lines left above the records do no harm.
      {"hk 0\r\nhp1   10 20\r\n0 0 1 1\r\n\r\n", Outcome::Drawing,
       "drawing: 1 blocks, 1 segments, 0 circles, 0 ellipses"},
  };
  for (const auto& c : cases) {
    const Reading r = ReadHostFile(c.file, header);
    EXPECT_EQ(r.outcome, c.outcome) << c.file;
    EXPECT_EQ(Report(r), c.report);
  }
}

// The lines the host reads back besides the records, as its documentation
// of external programs describes them: the first "he" is shown and nothing
// after it read, a notice ("h#") comes with the drawing, the last one shown,
// a line beginning with "#" is a comment, and "lg", "ly", "lc", "lt" set the
// attributes of the records after them.
TEST(ReadHostFile, TheLinesTheHostReadsBackBesidesTheRecords) {
  const struct {
    const char* file;
    Outcome outcome;
    const char* report;
  } cases[] = {
      {"he first\r\nhe second\r\n", Outcome::Message, "message: first"},
      {"0 0 1 1\r\nhe stop\r\nnot a record\r\n0 0", Outcome::Message, "message: stop"},
      {"h#one\r\n0 0 1 1\r\n\r\nh#two\r\n", Outcome::Drawing,
       "drawing: 1 blocks, 1 segments, 0 circles, 0 ellipses; notice: two"},
      {"# a comment\r\n#\r\n0 0 1 1\r\n\r\n", Outcome::Drawing,
       "drawing: 1 blocks, 1 segments, 0 circles, 0 ellipses"},
      {"lg3\r\nlyf\r\nlc5\r\nlt2\r\n0 0 1 1\r\n\r\n", Outcome::Drawing,
       "drawing: 1 blocks, 1 segments, 0 circles, 0 ellipses"},
  };
  for (const auto& c : cases) {
    const Reading r = ReadHostFile(c.file);
    EXPECT_EQ(r.outcome, c.outcome) << c.file;
    EXPECT_EQ(Report(r), c.report) << c.file;
  }

  const Reading r = ReadHostFile("0 0 1 1\r\nlg3\r\nlyf\r\nci 5 5 5\r\nlc5\r\nlt2\r\nlg0\r\nci 0 0 50 0 0 .5 30\r\n\r\n");
  ASSERT_EQ(r.outcome, Outcome::Drawing) << r.error;
  const struct {
    const char* what;
    Attributes got, want;
  } shapes[] = {
      {"the segment, before any", r.drawing.segments.at(0).attributes, {0, 0, 2, 1}},
      {"the circle", r.drawing.circles.at(0).attributes, {3, 15, 2, 1}},
      {"the ellipse", r.drawing.ellipses.at(0).attributes, {0, 15, 5, 2}},
  };
  for (const auto& s : shapes) {
    EXPECT_EQ(s.got.group, s.want.group) << s.what;
    EXPECT_EQ(s.got.layer, s.want.layer) << s.what;
    EXPECT_EQ(s.got.colour, s.want.colour) << s.what;
    EXPECT_EQ(s.got.lineType, s.want.lineType) << s.what;
  }

  for (const char* wrong : {"lgg\r\n", "lg10\r\n", "lc\r\n", "lc-1\r\n", "ltx\r\n", "hd\r\n"}) {
    EXPECT_EQ(ReadHostFile(wrong).outcome, Outcome::Error) << wrong;
  }
}

TEST(ReadHostFile, MessageThatIsNotCodePage932IsAnError) {
  // The message written as UTF-8 instead of code page 932.
  const Reading r = ReadHostFile("he \xE2\x96\xB2\xE2\x96\xB2\xFF\r\n");
  EXPECT_EQ(r.outcome, Outcome::Error);
  EXPECT_EQ(r.errorLine, 1);
}

// A file of records only, as the program writes temp.txt: its records as
// written and its shapes, or the first line that is none, by its number.
TEST(ReadRecordFile, RecordsAsWrittenAndTheFirstLineThatIsNone) {
  const RecordFile file = ReadRecordFile("0 0 10 -2.5\r\nci 5 5 5\r\n\r\nci 1 2 3 90 180\r\n\r\n");
  EXPECT_EQ(file.error, "");
  EXPECT_EQ(file.records, (std::vector<std::string_view>{"0 0 10 -2.5", "ci 5 5 5", "ci 1 2 3 90 180"}));
  EXPECT_EQ(file.drawing.blocks, 2);
  ASSERT_EQ(file.drawing.segments.size(), 1u);
  EXPECT_EQ(file.drawing.segments[0].to.y, -2.5);
  EXPECT_EQ(file.drawing.circles.size(), 1u);
  EXPECT_EQ(file.drawing.arcs.size(), 1u);

  const struct {
    const char* file;
    const char* error;
  } wrong[] = {
      {"0 0 1 1\r\nhq\r\n", "line 2: not a host record (a segment is four numbers split by single blanks)"},
      {"0 0 1 1\r\n0  0 1 1\r\n", "line 2: not a host record (a segment is four numbers split by single blanks)"},
      {"ci 0 0\r\n", "line 1: a ci record has 3 numbers (circle), 5 (arc) or 7 (ellipse or its arc), not 2"},
      {"0 0 1 1\r\n\r\n0 0 1 1", "line 3: the last line has no CR LF"},
      {"0 0 1 1\n", "line 1: a lone CR or LF inside the line (line ends must be CR LF)"},
  };
  for (const auto& c : wrong) EXPECT_EQ(ReadRecordFile(c.file).error, c.error) << c.file;
}

TEST(SplitFields, EverySingleBlankSeparates) {
  const auto f = SplitFields("hp1   12.5 -3");
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0], "hp1");
  EXPECT_EQ(f[1], "");
  EXPECT_EQ(f[2], "");
  EXPECT_EQ(f[3], "12.5");
  EXPECT_EQ(f[4], "-3");
}

}  // namespace
}  // namespace vyrel::host
