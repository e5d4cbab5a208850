// The files exchanged with the host, both in the current working directory:
// jwc_temp.txt, which the host wrote before starting us, and temp.txt, which
// the host reads after we have ended.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

namespace vyrel {

// The base point (x1, y1) and the direction point (x2, y2), in drawing units.
struct PickedPoints {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

enum class ReadStatus {
  Points,                // both points read
  NoLines,               // the file holds no line at all
  CannotOpen,            // missing or unreadable
  NoBasePoint,           // no line begins with "hp1"
  NoDirectionPoint,      // no line begins with "hp2"
  ShortBasePoint,        // the last "hp1" line has fewer than five fields
  ShortDirectionPoint,   // the last "hp2" line has fewer than five fields
};

struct ReadResult {
  ReadStatus status = ReadStatus::NoLines;
  PickedPoints points;  // meaningful only with ReadStatus::Points
};

// Reads jwc_temp.txt from the current working directory.
ReadResult ReadPickedPoints();

// The same from the file's whole content: lines end at CR LF, a lone CR or a
// lone LF; the last "hp1" and "hp2" lines count; fields 3 and 4 (split at
// every single blank) are x and y.
ReadResult ParsePickedPoints(std::string_view content);

// temp.txt then holds record and CR LF and nothing else. False when the file
// could not be written; a file that was opened is then left empty.
bool WriteMessageFile(std::string_view record);

// What follows every copy's block in temp.txt, so that an empty line ends it.
inline constexpr std::string_view kBlockEnd = "\r\n";

// temp.txt during the copy loop: Open creates or empties it, WriteBlock writes
// one copy's block followed by kBlockEnd, WriteBlocks the blocks of several
// copies in one write, each already followed by kBlockEnd, and Close closes
// it. Each reports failure; after a failed write or Close, Discard leaves the
// file empty, so that the host never draws a partial pattern; a file that
// Open could not create is left as it was. The destructor only closes.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool Open();
  bool WriteBlock(std::string_view copyBlock);
  bool WriteBlocks(std::string_view copyBlocks);
  bool Close();
  void Discard();

 private:
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // the stdio buffer of file_, larger than the default
  bool created_ = false;            // Open succeeded, so temp.txt is ours to empty
};

}  // namespace vyrel
