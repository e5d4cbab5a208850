#include "run/exchange.h"

#include <array>
#include <string>

#include "run/number.h"

namespace vyrel {

namespace {

constexpr const char* kExchangeName = "jwc_temp.txt";
constexpr const char* kOutputName = "temp.txt";

// Whole copies go out in few system calls: a block is a few hundred bytes.
constexpr std::size_t kOutputBuffer = std::size_t{1} << 18;

constexpr std::string_view kLineEnd = "\r\n";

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

// Creates or empties temp.txt and closes it again.
void EmptyOutputFile() {
  if (std::FILE* file = std::fopen(kOutputName, "wb")) std::fclose(file);
}

bool WriteAll(std::FILE* file, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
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

bool WriteMessageFile(std::string_view record) {
  // Binary: the record's CR LF must not become CR CR LF on Windows.
  std::FILE* file = std::fopen(kOutputName, "wb");
  if (!file) return false;
  const bool written = WriteAll(file, record) && WriteAll(file, kLineEnd);
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  EmptyOutputFile();
  return false;
}

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
}

bool OutputFile::Open() {
  if (file_) return false;
  file_ = std::fopen(kOutputName, "wb");
  if (!file_) return false;
  created_ = true;
  buffer_ = std::make_unique<char[]>(kOutputBuffer);
  if (std::setvbuf(file_, buffer_.get(), _IOFBF, kOutputBuffer) != 0) buffer_.reset();
  return true;
}

bool OutputFile::WriteBlock(std::string_view copyBlock) {
  return file_ && WriteAll(file_, copyBlock) && WriteAll(file_, kBlockEnd);
}

bool OutputFile::WriteBlocks(std::string_view copyBlocks) { return file_ && WriteAll(file_, copyBlocks); }

bool OutputFile::Close() {
  if (!file_) return false;
  const bool clean = std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  buffer_.reset();
  return clean && closed;
}

void OutputFile::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
    buffer_.reset();
  }
  if (created_) EmptyOutputFile();
}

}  // namespace vyrel
