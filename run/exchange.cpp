#include "run/exchange.h"

#include <array>
#include <cstdio>
#include <string>

#include "text/number.h"

namespace vyrel {

namespace {

constexpr const char* kExchangeName = "jwc_temp.txt";

// Fields 3 and 4 of a taken line, found by splitting at every single blank.
struct PointFields {
  bool complete = false;  // the line has at least five fields
  std::string_view x;
  std::string_view y;
};

PointFields SplitPointFields(std::string_view line) {
  std::array<std::string_view, 5> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t blank = line.find(' ', start);
    fields[i] = line.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
    if (blank == std::string_view::npos) {
      if (i < 4) return {};
      break;
    }
    start = blank + 1;
  }
  return {true, fields[3], fields[4]};
}

// Empties temp.txt in place, if it can be written at all.
void EmptyOutputFile() {
  if (std::FILE* file = std::fopen(kOutputName, "wb")) std::fclose(file);
}

}  // namespace

ReadResult ParsePickedPoints(std::string_view content) {
  std::size_t lineCount = 0;
  std::string_view hp1;
  std::string_view hp2;
  bool haveHp1 = false;
  bool haveHp2 = false;
  std::size_t pos = 0;
  while (pos < content.size()) {
    // A line ends at CR LF, a lone CR or a lone LF; the last needs no end.
    const std::size_t end = content.find_first_of("\r\n", pos);
    const std::string_view line = content.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) {
      pos = content.size();
    } else {
      pos = end + (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n' ? 2 : 1);
    }
    ++lineCount;
    const std::string_view tag = line.substr(0, 3);
    if (tag == "hp1") {
      hp1 = line;
      haveHp1 = true;
    } else if (tag == "hp2") {
      hp2 = line;
      haveHp2 = true;
    }
  }

  ReadResult result;
  if (lineCount == 0) return result;
  if (!haveHp1) {
    result.status = ReadStatus::NoBasePoint;
    return result;
  }
  if (!haveHp2) {
    result.status = ReadStatus::NoDirectionPoint;
    return result;
  }
  const PointFields base = SplitPointFields(hp1);
  if (!base.complete) {
    result.status = ReadStatus::ShortBasePoint;
    return result;
  }
  const PointFields direction = SplitPointFields(hp2);
  if (!direction.complete) {
    result.status = ReadStatus::ShortDirectionPoint;
    return result;
  }
  result.status = ReadStatus::Points;
  result.points = {TextToNumber(base.x), TextToNumber(base.y), TextToNumber(direction.x),
                   TextToNumber(direction.y)};
  return result;
}

ReadResult ReadPickedPoints() {
  // Binary, so that every line end reaches the parser as it is in the file.
  std::FILE* file = std::fopen(kExchangeName, "rb");
  if (!file) return {ReadStatus::CannotOpen, {}};
  std::string content;
  std::array<char, 1 << 16> chunk;
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) content.append(chunk.data(), got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return {ReadStatus::CannotOpen, {}};
  return ParsePickedPoints(content);
}

WriteStatus WriteMessageFile(std::string_view record) {
  OutputFile out;
  switch (out.Open()) {
    case OpenStatus::Opened: break;
    case OpenStatus::Taken: return WriteStatus::Taken;
    case OpenStatus::Failed: out.Discard(); return WriteStatus::Failed;
  }
  if (out.Write(record) && out.Write(kBlockEnd) && out.Close()) return WriteStatus::Written;
  out.Discard();
  return WriteStatus::Failed;
}

OutputFile::~OutputFile() { Abandon(); }

OpenStatus OutputFile::Open() {
  if (file_.IsOpen()) return OpenStatus::Failed;
  failed_ = false;
  return file_.Open(kWorkingName);
}

bool OutputFile::Write(std::string_view text) {
  if (!file_.IsOpen() || failed_) return false;
  failed_ = !file_.Write(text.data(), text.size());
  return !failed_;
}

bool OutputFile::Close() {
  if (!file_.IsOpen()) return false;
  if (failed_) {
    file_.Remove();
    return false;
  }
  return file_.MoveOver(kOutputName);
}

void OutputFile::Abandon() { file_.Remove(); }

void OutputFile::Discard() {
  Abandon();
  EmptyOutputFile();
}

}  // namespace vyrel
