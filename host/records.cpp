#include "host/records.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <charconv>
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

}  // namespace

bool Cp932ToUtf8(std::string_view cp932, std::string& utf8) {
  return Convert("CP932", "UTF-8", cp932, utf8);
}

bool Utf8ToCp932(std::string_view utf8, std::string& cp932) {
  return Convert("UTF-8", "CP932", utf8, cp932);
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

    if (const std::string problem = ReadRecord(line, attributes, r.drawing); !problem.empty())
      return Fail(lineNo, problem);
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
