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

TEST(Records, SegmentCircleAndEllipseTexts) {
  const struct {
    std::string got;
    const char* expected;
  } cases[] = {
      {SegmentRecord({0, 0}, {10, -2.5}), "0 0 10 -2.5\r\n"},
      {SegmentRecord({-0.25, -0.0}, {1e15, 1.5e-16}), "-.25 0 1E+15 1.5E-16\r\n"},
      {CircleRecord({5, 5}, 5), "ci 5 5 5\r\n"},
      {CircleRecord({-0.5, 12.345}, 0.25), "ci -.5 12.345 .25\r\n"},
      {EllipseRecord({0, 0}, 50, 0.5, 30), "ci 0 0 50 0 0 .5 30\r\n"},
      {EllipseRecord({0, 0}, 50, 0.5, -60), "ci 0 0 50 0 0 .5 -60\r\n"},
      {EllipseRecord({1.0 / 3, 2}, 50, 0.25, 0), "ci .333333333333333 2 50 0 0 .25 0\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Records, AppendKeepsTheBlockSoFar) {
  std::string block;
  AppendSegmentRecord(block, {0, 0}, {100, 0});
  AppendCircleRecord(block, {50, 25}, 25);
  AppendEllipseRecord(block, {50, 25}, 50, 0.5, 90);
  EXPECT_EQ(block, "0 0 100 0\r\nci 50 25 25\r\nci 50 25 50 0 0 .5 90\r\n");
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
