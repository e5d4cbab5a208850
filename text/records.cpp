#include "text/records.h"

#include <cstring>

#include "text/number.h"

namespace vyrel {

namespace {

// Shift_JIS text, spelt out byte by byte so that neither the source encoding
// nor the compiler's execution character set can change it. A literal is cut
// where a hex escape would otherwise swallow the following letter ("\x81" "B").
constexpr char kMessageBytes[] =
    "he \x81\xA3\x81\xA3\x8A\xEE\x8F\x80\x93_\x82\xC6\x95\xFB\x8C\xFC\x93_\x82\xAA\x93\xAF"
    "\x82\xB6\x82\xC5\x82\xB7\x81" "B\x82\xE2\x82\xE8\x92\xBC\x82\xB5\x82\xC4\x82\xAD\x82\xBE"
    "\x82\xB3\x82\xA2\x81" "B\x81\xA3\x81\xA3";

constexpr char kRangeMessageBytes[] =
    "he \x81\xA3\x81\xA3\x8D\xC0\x95W\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xC4\x8D\xEC"
    "\x90}\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B\x81\xA3\x81\xA3";

// One record put together before it goes into the block with one append. A
// number's text is copied whole, capacity and all, and the line then moves on
// by its length: a copy of a fixed size is a few moves, one of the text's own
// length a loop, and a block has about forty numbers.
struct RecordLine {
  // The longest record counts every number at its full capacity, so a whole
  // copy of the last number never reaches past it.
  char chars[EllipseArcRecordSize(NumberText::kCapacity)];
  std::size_t size = 0;
};

void Put(RecordLine& line, const NumberText& text) {
  std::memcpy(line.chars + line.size, text.chars, NumberText::kCapacity);
  line.size += text.size;
}

template <std::size_t N>
void Put(RecordLine& line, const char (&literal)[N]) {
  std::memcpy(line.chars + line.size, literal, N - 1);
  line.size += N - 1;
}

void Put(RecordLine& line, const PointText& p) {
  Put(line, p.x);
  Put(line, " ");
  Put(line, p.y);
}

void Append(std::string& copyBlock, const RecordLine& line) { copyBlock.append(line.chars, line.size); }

}  // namespace

const std::string_view MessageRecord{kMessageBytes, sizeof kMessageBytes - 1};
const std::string_view RangeMessageRecord{kRangeMessageBytes, sizeof kRangeMessageBytes - 1};

void AppendSegmentRecord(std::string& copyBlock, const PointText& from, const PointText& to) {
  RecordLine line;
  Put(line, from);
  Put(line, " ");
  Put(line, to);
  Put(line, "\r\n");
  Append(copyBlock, line);
}

void AppendCircleRecord(std::string& copyBlock, const PointText& centre, const NumberText& radius) {
  RecordLine line;
  Put(line, "ci ");
  Put(line, centre);
  Put(line, " ");
  Put(line, radius);
  Put(line, "\r\n");
  Append(copyBlock, line);
}

void AppendEllipseRecord(std::string& copyBlock, const PointText& centre, const NumberText& radius,
                         const NumberText& flatness, const NumberText& tilt) {
  RecordLine line;
  Put(line, "ci ");
  Put(line, centre);
  Put(line, " ");
  Put(line, radius);
  // The arc's start and end angles: 0 and 0, the whole ellipse.
  Put(line, " 0 0 ");
  Put(line, flatness);
  Put(line, " ");
  Put(line, tilt);
  Put(line, "\r\n");
  Append(copyBlock, line);
}

void AppendArcRecord(std::string& copyBlock, const PointText& centre, const NumberText& radius,
                     const NumberText& start, const NumberText& end) {
  RecordLine line;
  Put(line, "ci ");
  Put(line, centre);
  Put(line, " ");
  Put(line, radius);
  Put(line, " ");
  Put(line, start);
  Put(line, " ");
  Put(line, end);
  Put(line, "\r\n");
  Append(copyBlock, line);
}

void AppendEllipseArcRecord(std::string& copyBlock, const PointText& centre, const NumberText& radius,
                            const NumberText& start, const NumberText& end, const NumberText& flatness,
                            const NumberText& tilt) {
  RecordLine line;
  Put(line, "ci ");
  Put(line, centre);
  Put(line, " ");
  Put(line, radius);
  Put(line, " ");
  Put(line, start);
  Put(line, " ");
  Put(line, end);
  Put(line, " ");
  Put(line, flatness);
  Put(line, " ");
  Put(line, tilt);
  Put(line, "\r\n");
  Append(copyBlock, line);
}

NumberText AngleText(double degrees) {
  NumberText text = FormatNumberText(degrees);
  if (text.View() == "360") text = FormatNumberText(0.0);
  return text;
}

}  // namespace vyrel
