#include "run/records.h"

#include "run/number.h"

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

void AppendPoint(std::string& out, Point p) {
  AppendNumber(out, p.x);
  out.push_back(' ');
  AppendNumber(out, p.y);
}

}  // namespace

const std::string_view MessageRecord{kMessageBytes, sizeof kMessageBytes - 1};
const std::string_view RangeMessageRecord{kRangeMessageBytes, sizeof kRangeMessageBytes - 1};

void AppendSegmentRecord(std::string& copyBlock, Point from, Point to) {
  AppendPoint(copyBlock, from);
  copyBlock.push_back(' ');
  AppendPoint(copyBlock, to);
  copyBlock.append("\r\n");
}

void AppendCircleRecord(std::string& copyBlock, Point centre, double radius) {
  copyBlock.append("ci ");
  AppendPoint(copyBlock, centre);
  copyBlock.push_back(' ');
  AppendNumber(copyBlock, radius);
  copyBlock.append("\r\n");
}

void AppendEllipseRecord(std::string& copyBlock, Point centre, double radius, double flatness,
                         double tilt) {
  copyBlock.append("ci ");
  AppendPoint(copyBlock, centre);
  copyBlock.push_back(' ');
  AppendNumber(copyBlock, radius);
  // Two fields the host expects and that are always "0".
  copyBlock.append(" 0 0 ");
  AppendNumber(copyBlock, flatness);
  copyBlock.push_back(' ');
  AppendNumber(copyBlock, tilt);
  copyBlock.append("\r\n");
}

std::string SegmentRecord(Point from, Point to) {
  std::string record;
  AppendSegmentRecord(record, from, to);
  return record;
}

std::string CircleRecord(Point centre, double radius) {
  std::string record;
  AppendCircleRecord(record, centre, radius);
  return record;
}

std::string EllipseRecord(Point centre, double radius, double flatness, double tilt) {
  std::string record;
  AppendEllipseRecord(record, centre, radius, flatness, tilt);
  return record;
}

}  // namespace vyrel
