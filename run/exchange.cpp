#include "run/exchange.h"

#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "platform/files.h"
#include "text/number.h"

namespace vyrel {

namespace {

constexpr const char* kExchangeName = "jwc_temp.txt";

// The first CR or LF in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end) {
  const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
  const char* limit = lf ? static_cast<const char*>(lf) : end;
  const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(limit - p));
  return cr ? static_cast<const char*>(cr) : limit;
}

}  // namespace

template <typename Reader>
void LineSplitter<Reader>::Add(std::string_view piece) {
  Reader& reader = static_cast<Reader&>(*this);
  const char* p = piece.data();
  const char* const end = p + piece.size();
  if (p == end) return;
  anyLine_ = true;
  if (afterCr_) {  // the last piece ended in a CR: a LF here is of the same line end
    afterCr_ = false;
    if (*p == '\n') ++p;
  }
  while (p != end) {
    const char* lineEnd = p;
    if (reader.SkipsRestOfLine()) {
      lineEnd = FindLineEnd(p, end);
      if (lineEnd == end) return;
    } else if (*p != '\r' && *p != '\n') {
      reader.Take(*p++);
      continue;
    }
    reader.EndLine();
    p = lineEnd + 1;
    if (*lineEnd == '\r') {  // and a LF after it: one line end
      if (p == end) {
        afterCr_ = true;
      } else if (*p == '\n') {
        ++p;
      }
    }
  }
}

// One byte of a line that is not its end.
void PickedPointsReader::Take(char c) {
  if (tagSize_ < 3) {
    tag_[tagSize_++] = c;
    if (tagSize_ == 3) {
      const std::string_view tag(tag_, 3);
      tagged_ = tag == "hp1" ? 1 : tag == "hp2" ? 2 : 0;
    }
    return;
  }
  // A tagged line up to its field 4; the tag holds no blank.
  if (c == ' ') {
    ++field_;
    return;
  }
  if (field_ == 1) field1Empty_ = false;
  if (field_ < 2) return;
  std::string& text = fields_[field_ - 2];
  if (text.size() < kKeptFieldBytes) text += c;
}

PickedPointsReader::PointLine PickedPointsReader::PointFields() const {
  const std::size_t count = field_ + 1;
  if (count >= 5) return {true, true, fields_[1], fields_[2]};
  // The host's layout: the tag, an empty field, two fields with something in them.
  if (count == 4 && field1Empty_ && !fields_[0].empty() && !fields_[1].empty()) {
    return {true, true, fields_[0], fields_[1]};
  }
  return {true, false, {}, {}};
}

void PickedPointsReader::EndLine() {
  if (tagged_ != 0) (tagged_ == 1 ? hp1_ : hp2_) = PointFields();
  tagSize_ = 0;
  tagged_ = 0;
  field_ = 0;
  field1Empty_ = true;
  for (std::string& field : fields_) field.clear();
}

ReadResult PickedPointsReader::Result() const {
  ReadResult result;
  if (!anyLine_) return result;
  // The last line needs no line end.
  PointLine hp1 = hp1_;
  PointLine hp2 = hp2_;
  if (tagged_ != 0) (tagged_ == 1 ? hp1 : hp2) = PointFields();
  if (!hp1.seen) {
    result.status = ReadStatus::NoBasePoint;
  } else if (!hp2.seen) {
    result.status = ReadStatus::NoDirectionPoint;
  } else if (!hp1.complete) {
    result.status = ReadStatus::ShortBasePoint;
  } else if (!hp2.complete) {
    result.status = ReadStatus::ShortDirectionPoint;
  } else {
    result.status = ReadStatus::Points;
    result.points = {TextToNumber(hp1.x), TextToNumber(hp1.y), TextToNumber(hp2.x), TextToNumber(hp2.y)};
  }
  return result;
}

ReadResult ParsePickedPoints(std::string_view content) {
  PickedPointsReader reader;
  reader.Add(content);
  return reader.Result();
}

namespace {

// Hands jwc_temp.txt to the reader a piece at a time, as bytes, so that
// every line end reaches it as it is in the file; false when it cannot be
// read. A scanner's brief hold of the file at the start is waited out.
template <class Reader>
bool FeedExchangeFile(Reader& reader) {
  return ReadInPieces(kExchangeName, [&reader](std::string_view piece) { reader.Add(piece); });
}

}  // namespace

ReadResult ReadPickedPoints() {
  PickedPointsReader reader;
  if (!FeedExchangeFile(reader)) return {ReadStatus::CannotOpen, {}};
  return reader.Result();
}

// One byte of a line that is not its end.
void PathPointsReader::Take(char c) {
  const bool digit = c >= '0' && c <= '9';
  switch (at_) {
    case At::Tag:
      if (c != "hp"[tagSize_]) {
        at_ = At::Rest;
      } else if (++tagSize_ == 2) {
        at_ = At::Number;
      }
      return;
    case At::Number:
      if (digit) {
        number_ = number_ * 10 + (c - '0');
        if (number_ > kMostPoints) at_ = At::Rest;
        return;
      }
      // "hp" and no number, or a number out of range: not a point of the path.
      if (number_ == 0) {
        at_ = At::Rest;
        return;
      }
      at_ = At::Suffix;
      [[fallthrough]];
    case At::Suffix:
      if (c == ' ') at_ = At::Fields;
      return;
    case At::Fields:
      if (c == ' ') {
        inField_ = false;
        if (field_ == 2) at_ = At::Rest;
        return;
      }
      if (!inField_) {
        inField_ = true;
        ++field_;
      }
      {
        std::string& text = field_ == 1 ? line_.x : line_.y;
        if (text.size() < PickedPointsReader::kKeptFieldBytes) text += c;
      }
      return;
    case At::Rest: return;
  }
}

void PathPointsReader::EndLine() {
  if (at_ != At::Tag && number_ >= 1 && number_ <= kMostPoints && (at_ != At::Rest || field_ == 2)) {
    line_.seen = true;
    std::swap(points_[static_cast<std::size_t>(number_)], line_);
  }
  line_ = {};
  at_ = At::Tag;
  tagSize_ = 0;
  number_ = 0;
  inField_ = false;
  field_ = 0;
}

std::array<PathPointsReader::PointLine, PathPointsReader::kMostPoints + 1> PathPointsReader::Finished() const {
  PathPointsReader last = *this;
  last.EndLine();
  return std::move(last.points_);
}

PathResult PathPointsReader::Result() const {
  PathResult result;
  if (!anyLine_) return result;
  bool first = true;
  for (const PointLine& line : Finished()) {
    if (!line.seen) continue;
    if (line.y.empty()) {
      result.status = first ? ReadStatus::ShortBasePoint : ReadStatus::ShortDirectionPoint;
      result.points.clear();
      return result;
    }
    result.points.push_back({TextToNumber(line.x), TextToNumber(line.y)});
    first = false;
  }
  result.status = result.points.empty()      ? ReadStatus::NoBasePoint
                  : result.points.size() < 2 ? ReadStatus::NoDirectionPoint
                                             : ReadStatus::Points;
  if (result.status != ReadStatus::Points) result.points.clear();
  return result;
}

PathResult PathPointsReader::AreaResult() const {
  PathResult result;
  if (!anyLine_) return result;
  const struct {
    ReadStatus missing;
    ReadStatus isShort;
  } kPoints[] = {
      {ReadStatus::NoBasePoint, ReadStatus::ShortBasePoint},
      {ReadStatus::NoDirectionPoint, ReadStatus::ShortDirectionPoint},
      {ReadStatus::NoDepthPoint, ReadStatus::ShortDepthPoint},
  };
  const std::array<PointLine, kMostPoints + 1> lines = Finished();
  for (std::size_t n = 1; n <= std::size(kPoints); ++n) {
    const PointLine& line = lines[n];
    if (!line.seen || line.y.empty()) {
      result.status = line.seen ? kPoints[n - 1].isShort : kPoints[n - 1].missing;
      result.points.clear();
      return result;
    }
    result.points.push_back({TextToNumber(line.x), TextToNumber(line.y)});
  }
  result.status = ReadStatus::Points;
  return result;
}

PathResult ParsePathPoints(std::string_view content) {
  PathPointsReader reader;
  reader.Add(content);
  return reader.Result();
}

PathResult ReadPathPoints() {
  PathPointsReader reader;
  if (!FeedExchangeFile(reader)) return {ReadStatus::CannotOpen, {}};
  return reader.Result();
}

PathResult ParseAreaPoints(std::string_view content) {
  PathPointsReader reader;
  reader.Add(content);
  return reader.AreaResult();
}

PathResult ReadAreaPoints() {
  PathPointsReader reader;
  if (!FeedExchangeFile(reader)) return {ReadStatus::CannotOpen, {}};
  return reader.AreaResult();
}

template class LineSplitter<PickedPointsReader>;
template class LineSplitter<PathPointsReader>;

}  // namespace vyrel
