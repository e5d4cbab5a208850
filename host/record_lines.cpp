/*
 * Turns CR LF text into shapes and works out where the points of an arc lie. ReadRecordFile walks
 * a whole buffer: NextCrLfLine cuts off a line and moves the position, then ReadRecord splits it
 * with SplitFields, checks the numbers with ParseNumber and appends one shape to the Drawing.
 * Problems travel back as texts, an empty one meaning success. Nothing is kept between calls, and
 * the views handed out point into the caller's bytes, which must outlive them.
 */
#include "host/record_lines.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace vyrel::host {
namespace {

// An arc's two angles as the host takes them: each from 0 to 360, and not
// the same (that is the whole round).
bool AnglesOfAnArc(double start, double end) {
  // 0 and 360 differ as numbers, so "0 360" passes, and ArcSweep makes 360 degrees of it.
  return start >= 0 && start <= 360 && end >= 0 && end <= 360 && start != end;
}

}  // namespace

bool ParseNumber(std::string_view field, double& value) {
  std::string_view digits = field;
  // The sign is dropped only for the test of the first character; from_chars below reads the field
  // with its sign.
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  // from_chars would also take "inf" and "nan", which no host reads as a number.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
    return false;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, value);
  // ptr must reach the end, or "12x" would pass as 12. A number too large for a double, such as
  // 1e999, fails through ec.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos) {
      // The last field is added even when empty, so the result has at least one field and
      // ReadRecord may look at f[0]. A blank at the line's end makes an extra empty field: "1 2 3
      // 4 " has five and is refused.
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, blank - start));
    start = blank + 1;
  }
}

std::string_view NextCrLfLine(std::string_view bytes, size_t& pos, std::string_view& line) {
  const size_t crlf = bytes.find("\r\n", pos);
  const size_t end = crlf == std::string_view::npos ? bytes.size() : crlf;
  line = bytes.substr(pos, end - pos);
  // pos moves on whether or not the line is good, so a caller's loop ends. With "ab\r\ncd" the
  // first call gives "ab" and pos 4, the second "cd", pos 6 and the complaint about the missing CR
  // LF.
  pos = crlf == std::string_view::npos ? bytes.size() : end + 2;
  if (line.find_first_of("\r\n") != std::string_view::npos)
    return "a lone CR or LF inside the line (line ends must be CR LF)";
  if (crlf == std::string_view::npos) return "the last line has no CR LF";
  return {};
}

std::string ReadRecord(std::string_view line, const Attributes& attributes, Drawing& drawing) {
  const std::vector<std::string_view> f = SplitFields(line);
  double v[7] = {};
  // Does not check that the fields exist, so each caller tests f.size() first. All numbers are
  // read before a shape is appended, so a refused line leaves the drawing as it was.
  auto numbers = [&](size_t first, size_t count, double* out) {
    for (size_t i = 0; i < count; ++i)
      if (!ParseNumber(f[first + i], out[i])) return false;
    return true;
  };
  if (f[0] == "ci") {
    if (f.size() == 4) {
      if (!numbers(1, 3, v)) return "a circle needs three numbers: ci cx cy r";
      drawing.circles.push_back({{v[0], v[1]}, v[2], attributes});
    } else if (f.size() == 6) {
      if (!numbers(1, 5, v)) return "a circle's arc needs five numbers: ci cx cy r start end";
      if (!AnglesOfAnArc(v[3], v[4])) return "an arc's start and end lie from 0 to 360 degrees and differ";
      // Flatness 1 and tilt 0 make the circle's arc a special case of the ellipse's, so ArcPoint
      // needs no second formula.
      drawing.arcs.push_back({{v[0], v[1]}, v[2], v[3], v[4], 1, 0, attributes});
    } else if (f.size() == 8) {
      if (!numbers(1, 7, v)) return "an ellipse needs numbers: ci cx cy r start end flatness tilt";
      // Must come before AnglesOfAnArc, which refuses equal angles. "ci 0 0 10 0 0 0.5 30" becomes
      // an ellipse of radius 10, flatness 0.5 and tilt 30; the angles are not kept.
      if (v[3] == v[4]) {
        // Start and end alike: the whole ellipse, as "0 0" writes it.
        drawing.ellipses.push_back({{v[0], v[1]}, v[2], v[5], v[6], attributes});
      } else {
        if (!AnglesOfAnArc(v[3], v[4])) return "an arc's start and end lie from 0 to 360 degrees";
        drawing.arcs.push_back({{v[0], v[1]}, v[2], v[3], v[4], v[5], v[6], attributes});
      }
    } else {
      return "a ci record has 3 numbers (circle), 5 (arc) or 7 (ellipse or its arc), not " +
             std::to_string(f.size() - 1);
    }
  } else if (f.size() == 4 && numbers(0, 4, v)) {
    drawing.segments.push_back({{v[0], v[1]}, {v[2], v[3]}, attributes});
  } else {
    return "not a host record (a segment is four numbers split by single blanks)";
  }
  return {};
}

RecordFile ReadRecordFile(std::string_view bytes) {
  RecordFile file;
  bool inBlock = false;
  int lineNo = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    ++lineNo;
    std::string_view line;
    std::string problem(NextCrLfLine(bytes, pos, line));
    if (problem.empty() && !line.empty()) problem = ReadRecord(line, {}, file.drawing);
    if (!problem.empty()) {
      file.error = "line " + std::to_string(lineNo) + ": " + problem;
      break;
    }
    if (line.empty()) {
      // A block is counted when its run of records ends, so several empty lines in a row count
      // once. The test after the loop adds a run that the end of the file, or a bad line, cut off.
      if (inBlock) ++file.drawing.blocks;
      inBlock = false;
      continue;
    }
    file.records.push_back(line);
    inBlock = true;
  }
  if (inBlock) ++file.drawing.blocks;
  return file;
}

// Finds the point on the untilted ellipse first and then turns it by the tilt. With radius 10,
// flatness 0.5, tilt 90 and angle 90, u is 0 and w is 5, which lands 5 to the left of the centre.
Pt ArcPoint(const Arc& arc, double angle) {
  constexpr double kPi = 3.14159265358979323846;
  const double phi = angle * kPi / 180;
  const double t = arc.tilt * kPi / 180;
  const double u = arc.radius * std::cos(phi);
  const double w = arc.radius * arc.flatness * std::sin(phi);
  return {arc.centre.x + u * std::cos(t) - w * std::sin(t), arc.centre.y + u * std::sin(t) + w * std::cos(t)};
}

double ArcSweep(const Arc& arc) {
  // From 350 to 10 the difference is -340, and adding 360 gives the 20 degrees through 0.
  const double sweep = arc.end - arc.start;
  return sweep > 0 ? sweep : sweep + 360;
}

}  // namespace vyrel::host
