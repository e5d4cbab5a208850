#include "host/records.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace vyrel::host {
namespace {

// glibc's iconv converts between named charsets whatever the process's locale.
bool Convert(const char* from, const char* to, std::string_view in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  std::string buffer(in.size() * 4 + 16, '\0');
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.assign(buffer.data(), buffer.size() - outLeft);
  return true;
}

Reading Fail(int line, std::string what) {
  Reading r;
  r.outcome = Outcome::Error;
  r.errorLine = line;
  r.error = std::move(what);
  return r;
}

// An arc's two angles as the host takes them: each from 0 to 360, and not
// the same (that is the whole round).
bool AnglesOfAnArc(double start, double end) {
  return start >= 0 && start <= 360 && end >= 0 && end <= 360 && start != end;
}

}  // namespace

bool Cp932ToUtf8(std::string_view cp932, std::string& utf8) {
  return Convert("CP932", "UTF-8", cp932, utf8);
}

bool Utf8ToCp932(std::string_view utf8, std::string& cp932) {
  return Convert("UTF-8", "CP932", utf8, cp932);
}

bool ParseNumber(std::string_view field, double& value) {
  std::string_view digits = field;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  // from_chars would also take "inf" and "nan", which no host reads as a number.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
    return false;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos) {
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
  pos = crlf == std::string_view::npos ? bytes.size() : end + 2;
  if (line.find_first_of("\r\n") != std::string_view::npos)
    return "a lone CR or LF inside the line (line ends must be CR LF)";
  if (crlf == std::string_view::npos) return "the last line has no CR LF";
  return {};
}

namespace {

// An attribute line ("lg3", "lyf", "lc2", "lt1") applied to attributes:
// false when the line is none.
bool TakeAttribute(std::string_view line, Attributes& attributes) {
  if (line.size() < 3) return false;
  const std::string_view tag = line.substr(0, 2);
  const std::string_view value = line.substr(2);
  int number = 0;
  if (tag == "lg" || tag == "ly") {
    if (value.size() != 1 || !std::isxdigit(static_cast<unsigned char>(value[0]))) return false;
    std::from_chars(value.data(), value.data() + 1, number, 16);
    (tag == "lg" ? attributes.group : attributes.layer) = number;
    return true;
  }
  if (tag == "lc" || tag == "lt") {
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || value.front() == '-') return false;
    (tag == "lc" ? attributes.colour : attributes.lineType) = number;
    return true;
  }
  return false;
}

}  // namespace

Reading ReadHostFile(std::string_view bytes, const std::vector<std::string>& headerLines) {
  Reading r;
  bool hq = false;
  bool message = false;
  bool inBlock = false;
  Attributes attributes;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    ++lineNo;
    std::string_view line;
    if (const std::string_view problem = NextCrLfLine(bytes, pos, line); !problem.empty())
      return Fail(lineNo, std::string(problem));

    if (line.empty()) {  // block separator
      if (inBlock) ++r.drawing.blocks;
      inBlock = false;
      continue;
    }
    if (line == "hq") {
      hq = true;
      continue;
    }
    if (line.substr(0, 2) == "he") {
      // Shown as an error; the host reads no further.
      std::string_view text = line.substr(2);
      if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      if (!Cp932ToUtf8(text, r.message)) return Fail(lineNo, "the message is not code page 932 text");
      message = true;
      break;
    }
    if (line.substr(0, 2) == "h#") {
      if (!Cp932ToUtf8(line.substr(2), r.notice)) return Fail(lineNo, "the notice is not code page 932 text");
      continue;
    }
    if (std::find(headerLines.begin(), headerLines.end(), line) != headerLines.end()) continue;
    if (line.front() == '#') continue;  // a comment
    if (TakeAttribute(line, attributes)) continue;

    const std::vector<std::string_view> f = SplitFields(line);
    double v[7] = {};
    auto numbers = [&](size_t first, size_t count, double* out) {
      for (size_t i = 0; i < count; ++i)
        if (!ParseNumber(f[first + i], out[i])) return false;
      return true;
    };
    if (f[0] == "ci") {
      if (f.size() == 4) {
        if (!numbers(1, 3, v)) return Fail(lineNo, "a circle needs three numbers: ci cx cy r");
        r.drawing.circles.push_back({{v[0], v[1]}, v[2], attributes});
      } else if (f.size() == 6) {
        if (!numbers(1, 5, v)) return Fail(lineNo, "a circle's arc needs five numbers: ci cx cy r start end");
        if (!AnglesOfAnArc(v[3], v[4]))
          return Fail(lineNo, "an arc's start and end lie from 0 to 360 degrees and differ");
        r.drawing.arcs.push_back({{v[0], v[1]}, v[2], v[3], v[4], 1, 0, attributes});
      } else if (f.size() == 8) {
        if (!numbers(1, 7, v))
          return Fail(lineNo, "an ellipse needs numbers: ci cx cy r start end flatness tilt");
        if (v[3] == v[4]) {
          // Start and end alike: the whole ellipse, as "0 0" writes it.
          r.drawing.ellipses.push_back({{v[0], v[1]}, v[2], v[5], v[6], attributes});
        } else {
          if (!AnglesOfAnArc(v[3], v[4]))
            return Fail(lineNo, "an arc's start and end lie from 0 to 360 degrees");
          r.drawing.arcs.push_back({{v[0], v[1]}, v[2], v[3], v[4], v[5], v[6], attributes});
        }
      } else {
        return Fail(lineNo, "a ci record has 3 numbers (circle), 5 (arc) or 7 (ellipse or its arc), not " +
                                std::to_string(f.size() - 1));
      }
    } else if (f.size() == 4 && numbers(0, 4, v)) {
      r.drawing.segments.push_back({{v[0], v[1]}, {v[2], v[3]}, attributes});
    } else {
      return Fail(lineNo, "not a host record (a segment is four numbers split by single blanks)");
    }
    inBlock = true;
  }
  if (inBlock) ++r.drawing.blocks;
  if (hq) {
    r.outcome = Outcome::NothingDrawn;
  } else if (message) {
    r.outcome = Outcome::Message;
  }
  return r;
}

Pt ArcPoint(const Arc& arc, double angle) {
  constexpr double kPi = 3.14159265358979323846;
  const double phi = angle * kPi / 180;
  const double t = arc.tilt * kPi / 180;
  const double u = arc.radius * std::cos(phi);
  const double w = arc.radius * arc.flatness * std::sin(phi);
  return {arc.centre.x + u * std::cos(t) - w * std::sin(t), arc.centre.y + u * std::sin(t) + w * std::cos(t)};
}

double ArcSweep(const Arc& arc) {
  const double sweep = arc.end - arc.start;
  return sweep > 0 ? sweep : sweep + 360;
}

std::string Report(const Reading& r) {
  switch (r.outcome) {
    case Outcome::NothingDrawn:
      return "nothing drawn: the \"hq\" line is still there (the external program did nothing)";
    case Outcome::Message:
      return "message: " + r.message;
    case Outcome::Error:
      return "error: line " + std::to_string(r.errorLine) + ": " + r.error;
    case Outcome::Drawing:
      break;
  }
  const Drawing& d = r.drawing;
  const std::string notice = r.notice.empty() ? "" : "; notice: " + r.notice;
  if (d.segments.empty() && d.circles.empty() && d.ellipses.empty() && d.arcs.empty())
    return "drawing: nothing (the file holds no record)" + notice;
  const std::string arcs = d.arcs.empty() ? "" : ", " + std::to_string(d.arcs.size()) + " arcs";
  return "drawing: " + std::to_string(d.blocks) + " blocks, " + std::to_string(d.segments.size()) +
         " segments, " + std::to_string(d.circles.size()) + " circles, " +
         std::to_string(d.ellipses.size()) + " ellipses" + arcs + notice;
}

}  // namespace vyrel::host
