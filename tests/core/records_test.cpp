#include "text/records.h"

#include <gtest/gtest.h>

#include <string>

namespace vyrel {
namespace {

// The bytes of a hex text such as "6865", written out independently of the
// literals in the code.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

PointText At(double x, double y) { return {FormatNumberText(x), FormatNumberText(y)}; }

std::string Segment(PointText from, PointText to) {
  std::string record;
  AppendSegmentRecord(record, from, to);
  return record;
}

std::string Circle(PointText centre, double radius) {
  std::string record;
  AppendCircleRecord(record, centre, FormatNumberText(radius));
  return record;
}

std::string Ellipse(PointText centre, double radius, double flatness, double tilt) {
  std::string record;
  AppendEllipseRecord(record, centre, FormatNumberText(radius), FormatNumberText(flatness),
                      FormatNumberText(tilt));
  return record;
}

std::string Arc(PointText centre, double radius, double start, double end) {
  std::string record;
  AppendArcRecord(record, centre, FormatNumberText(radius), AngleText(start), AngleText(end));
  return record;
}

std::string EllipseArc(PointText centre, double radius, double start, double end, double flatness,
                       double tilt) {
  std::string record;
  AppendEllipseArcRecord(record, centre, FormatNumberText(radius), AngleText(start), AngleText(end),
                         FormatNumberText(flatness), FormatNumberText(tilt));
  return record;
}

TEST(Records, SegmentCircleAndEllipseTexts) {
  const struct {
    std::string got;
    const char* expected;
  } cases[] = {
      {Segment(At(0, 0), At(10, -2.5)), "0 0 10 -2.5\r\n"},
      {Segment(At(-0.25, -0.0), At(1e15, 1.5e-16)), "-.25 0 1E+15 1.5E-16\r\n"},
      {Circle(At(5, 5), 5), "ci 5 5 5\r\n"},
      {Circle(At(-0.5, 12.345), 0.25), "ci -.5 12.345 .25\r\n"},
      {Ellipse(At(0, 0), 50, 0.5, 30), "ci 0 0 50 0 0 .5 30\r\n"},
      {Ellipse(At(0, 0), 50, 0.5, -60), "ci 0 0 50 0 0 .5 -60\r\n"},
      {Ellipse(At(1.0 / 3, 2), 50, 0.25, 0), "ci .333333333333333 2 50 0 0 .25 0\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The arcs a cut leaves: a circle's in five numbers, an ellipse's in seven,
// the angles in degrees; one that would show as 360 at 15 digits is 0, the
// same direction, so that no start equals its end but on a whole round.
TEST(Records, ArcTexts) {
  const struct {
    std::string got;
    const char* expected;
  } cases[] = {
      {Arc(At(95, 0), 10, 60, 300), "ci 95 0 10 60 300\r\n"},
      {Arc(At(0, 0), 10, 270, 90), "ci 0 0 10 270 90\r\n"},
      {Arc(At(-.5, 2), .25, 359.9999999999999, 1e-5), "ci -.5 2 .25 0 1E-05\r\n"},
      {Arc(At(1, 1), 5, 359.99999999999, 60.5), "ci 1 1 5 359.99999999999 60.5\r\n"},
      {EllipseArc(At(0, 0), 100, 45, 135, .5, 30), "ci 0 0 100 45 135 .5 30\r\n"},
      {EllipseArc(At(100, 0), 20, 330, 210, .5, -90), "ci 100 0 20 330 210 .5 -90\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Records, AppendKeepsTheBlockSoFar) {
  std::string block = "0 0 100 0\r\n";
  AppendCircleRecord(block, At(50, 25), FormatNumberText(25));
  AppendEllipseRecord(block, At(50, 25), FormatNumberText(50), FormatNumberText(0.5),
                      FormatNumberText(90));
  EXPECT_EQ(block, "0 0 100 0\r\nci 50 25 25\r\nci 50 25 50 0 0 .5 90\r\n");
}

// The room that the look-ahead of the free space and the buffers count on:
// each record with every number at FormatNumber's widest is exactly as long
// as its formula says.
TEST(Records, TheWidestRecordsAreAsLongAsTheirFormula) {
  const double widest = -1.23456789012345e-300;
  ASSERT_EQ(FormatNumber(widest).size(), kWidestNumber);
  const PointText p = At(widest, widest);
  EXPECT_EQ(Segment(p, p).size(), SegmentRecordSize(kWidestNumber));
  EXPECT_EQ(Circle(p, widest).size(), CircleRecordSize(kWidestNumber));
  EXPECT_EQ(Ellipse(p, widest, widest, widest).size(), EllipseRecordSize(kWidestNumber));
  const NumberText n = FormatNumberText(widest);
  std::string arc, ellipseArc;
  AppendArcRecord(arc, p, n, n, n);
  AppendEllipseArcRecord(ellipseArc, p, n, n, n, n, n);
  EXPECT_EQ(arc.size(), ArcRecordSize(kWidestNumber));
  EXPECT_EQ(ellipseArc.size(), EllipseArcRecordSize(kWidestNumber));
}

TEST(Records, MessagesAreCodePage932Bytes) {
  // "he ▲▲基準点と方向点が同じです。やり直してください。▲▲"
  EXPECT_EQ(MessageRecord,
            FromHex("68652081A381A38AEE8F80935F82C695FB8CFC935F82AA93AF82B682C582B7814282E282E892BC"
                    "82B582C482AD82BE82B382A2814281A381A3"));
  EXPECT_EQ(MessageRecord.size(), 57u);
  // "he ▲▲座標が大きすぎて作図できません。▲▲"
  EXPECT_EQ(RangeMessageRecord,
            FromHex("68652081A381A38DC0955782AA91E582AB82B782AC82C48DEC907D82C582AB82DC82B982F18142"
                    "81A381A3"));
  EXPECT_EQ(RangeMessageRecord.size(), 43u);
}

}  // namespace
}  // namespace vyrel
