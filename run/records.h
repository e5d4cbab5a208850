// The records that go back to the host in temp.txt, and the text of one copy.
#pragma once

#include <string>
#include <string_view>

namespace vyrel {

// A point in drawing units (millimetres).
struct Point {
  double x = 0;
  double y = 0;
};

// Each Append* adds one finished record, CR LF included, to a copy's block.
// Every number goes through FormatNumber.
void AppendSegmentRecord(std::string& copyBlock, Point from, Point to);
void AppendCircleRecord(std::string& copyBlock, Point centre, double radius);
void AppendEllipseRecord(std::string& copyBlock, Point centre, double radius,
                         double flatness, double tilt);

// The same records as texts of their own.
std::string SegmentRecord(Point from, Point to);
std::string CircleRecord(Point centre, double radius);
std::string EllipseRecord(Point centre, double radius, double flatness, double tilt);

// "he ▲▲基準点と方向点が同じです。やり直してください。▲▲" as the code page 932
// bytes the host reads, whatever the code page of the system we run on. No line end.
extern const std::string_view MessageRecord;

// "he ▲▲座標が大きすぎて作図できません。▲▲" in code page 932, no line end: written
// instead of a pattern whose coordinates would leave the range of doubles.
extern const std::string_view RangeMessageRecord;

}  // namespace vyrel
