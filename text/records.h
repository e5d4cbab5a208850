// The records that go back to the host in temp.txt, and the text of one copy.
#pragma once

#include <string>
#include <string_view>

#include "text/number.h"

namespace vyrel {

// A point's coordinates as FormatNumber's texts.
struct PointText {
  NumberText x;
  NumberText y;
};

// Each Append* adds one finished record, CR LF included, to a copy's block,
// from numbers formatted already, so that a number shared by several records
// is formatted once.
void AppendSegmentRecord(std::string& copyBlock, const PointText& from, const PointText& to);
void AppendCircleRecord(std::string& copyBlock, const PointText& centre, const NumberText& radius);
void AppendEllipseRecord(std::string& copyBlock, const PointText& centre, const NumberText& radius,
                         const NumberText& flatness, const NumberText& tilt);

// The part of a circle or an ellipse that a cut leaves, in jww's arc form: it
// runs counter-clockwise from the start angle to the end angle, in degrees.
// A circle's arc carries five numbers, "ci x y r start end"; an ellipse's
// seven, "ci x y r start end flatness tilt", its angles measured from the
// tilt (figure/strip.h says how).
void AppendArcRecord(std::string& copyBlock, const PointText& centre, const NumberText& radius,
                     const NumberText& start, const NumberText& end);
void AppendEllipseArcRecord(std::string& copyBlock, const PointText& centre, const NumberText& radius,
                            const NumberText& start, const NumberText& end, const NumberText& flatness,
                            const NumberText& tilt);

// An arc's angle in degrees, from 0 up to (not including) 360, as its record
// carries it: FormatNumber's text, but 0 where that text would round to 360,
// so that a start at the end of the turn never reads as a whole round.
NumberText AngleText(double degrees);

// The most characters each record can have, its line end included, when no
// number's text is longer than `number`: FormatNumber's widest text
// (kWidestNumber) for the room an output takes on the disk, a NumberText's
// whole capacity for the room a block is put together in.
constexpr std::size_t SegmentRecordSize(std::size_t number) { return 4 * number + 5; }
constexpr std::size_t CircleRecordSize(std::size_t number) { return 3 * number + 7; }
constexpr std::size_t EllipseRecordSize(std::size_t number) { return 5 * number + 13; }
constexpr std::size_t ArcRecordSize(std::size_t number) { return 5 * number + 9; }
constexpr std::size_t EllipseArcRecordSize(std::size_t number) { return 7 * number + 11; }

// "he ▲▲基準点と方向点が同じです。やり直してください。▲▲" as the code page 932
// bytes the host reads, whatever the code page of the system we run on. No line end.
extern const std::string_view MessageRecord;

// "he ▲▲座標が大きすぎて作図できません。▲▲" in code page 932, no line end: written
// instead of a pattern whose coordinates would leave the range of doubles.
extern const std::string_view RangeMessageRecord;

}  // namespace vyrel
