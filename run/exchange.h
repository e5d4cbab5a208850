// The files exchanged with the host, both in the current working directory:
// jwc_temp.txt, which the host wrote before starting us, read here, and
// temp.txt, which the host reads after we have ended (run/output_file.h).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "figure/figure.h"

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
  ShortBasePoint,        // the last "hp1" line gives no point (PickedPointsReader)
  ShortDirectionPoint,   // the last "hp2" line gives no point
  NoDepthPoint,          // over an area: no "hp3" line (ReadAreaPoints)
  ShortDepthPoint,       // over an area: the last "hp3" line gives no point
};

struct ReadResult {
  ReadStatus status = ReadStatus::NoLines;
  PickedPoints points;  // meaningful only with ReadStatus::Points
};

// Splits the content of jwc_temp.txt, given a piece at a time, into lines
// that end at CR LF, a lone CR or a lone LF, for a Reader that takes each
// byte of a line but its end (Take), each line's end (EndLine), and says when
// nothing more of the current line counts (SkipsRestOfLine), so that the rest
// of that line goes at the speed of memchr.
template <typename Reader>
class LineSplitter {
 public:
  void Add(std::string_view piece);

 protected:
  bool anyLine_ = false;  // some content was given

 private:
  bool afterCr_ = false;  // the last byte was a CR, which a LF may follow
};

// Reads the picked points from the content of jwc_temp.txt, given a piece
// at a time: lines end at CR LF, a lone CR or a lone LF; the last "hp1" and
// "hp2" lines count. A taken line is split at every single blank, and its x
// and y are the fields named below. Of the whole file it keeps only
// what the points need (of the last line of each tag, whether it gives a
// point and its x and y), so that a file of any size is read in the same
// small memory.
//
// Where a taken line's point is, in its fields (field 0 being the tag and
// whatever follows it up to the first blank):
//   - five fields or more: fields 3 and 4, whatever they hold ("hp1 a b
//     12.5 -3" is (12.5, -3); "hp1  a b 12.5 -3", with two blanks after the
//     tag, is (0, 12.5));
//   - fewer: only the host's own layout, the tag, one or more empty fields
//     (the blanks after it) and then exactly two fields with something in
//     them, which are x and y. The host writes the point of a pick with a
//     temporary line as "hp2-  420 330", two blanks after the tag: four
//     fields, field 1 empty. Every other short line has no point (the
//     warning of a short line).
// With "hp1   x y", three blanks after a plain tag, the host's line is one of
// five fields and reads alike either way.
class PickedPointsReader : public LineSplitter<PickedPointsReader> {
 public:
  // Each of fields 2 to 4 is kept up to this many bytes, far more than any
  // number needs: the point is the number that its first bytes begin with.
  static constexpr std::size_t kKeptFieldBytes = 4096;

  // What the content given so far holds.
  ReadResult Result() const;

 private:
  friend class LineSplitter<PickedPointsReader>;

  // The point of a taken line, once the line is over.
  struct PointLine {
    bool seen = false;
    bool complete = false;  // it gives a point
    std::string x;
    std::string y;
  };

  bool SkipsRestOfLine() const { return tagSize_ == 3 && (tagged_ == 0 || field_ > 4); }
  void Take(char c);
  void EndLine();
  // The point of the current tagged line as it stands (PointFields).
  PointLine PointFields() const;

  char tag_[3] = {};
  std::size_t tagSize_ = 0;    // bytes of the current line's tag seen, up to 3
  int tagged_ = 0;             // 1 or 2: the current line is an "hp1" or "hp2" line
  std::size_t field_ = 0;      // the field of the current tagged line
  bool field1Empty_ = true;    // nothing in field 1 so far
  std::string fields_[3];      // fields 2, 3 and 4 of the current tagged line
  PointLine hp1_;
  PointLine hp2_;
};

// Reads jwc_temp.txt from the current working directory.
ReadResult ReadPickedPoints();

// The same from the file's whole content.
ReadResult ParsePickedPoints(std::string_view content);

// The points of a path, picked one after another, in the order of their
// numbers; with ReadStatus::Points two or more.
struct PathResult {
  ReadStatus status = ReadStatus::NoLines;
  std::vector<Point> points;
};

// Reads the points of a path from the content of jwc_temp.txt, a piece at a
// time, as PickedPointsReader does: a line is taken when its first field is
// "hp" and a number from 1 to 99, which is the point's number (hp10 is point
// 10), whatever follows the number ("hp2-" for a pick with a temporary
// line); the last line of each number counts, and a number that no line has
// is skipped. x and y are the first two fields after the tag, the fields
// being split at runs of blanks: the host lines its numbers up in a column,
// so how many blanks follow a tag depends on the tag's length.
// No point line: NoBasePoint; one point: NoDirectionPoint; a point line
// without both numbers: ShortBasePoint for the first point, else
// ShortDirectionPoint.
class PathPointsReader : public LineSplitter<PathPointsReader> {
 public:
  static constexpr int kMostPoints = 99;

  PathResult Result() const;
  // The three points of an area (ReadAreaPoints) in the content given so far.
  PathResult AreaResult() const;

 private:
  friend class LineSplitter<PathPointsReader>;

  // Where in its line the reader is.
  enum class At { Tag, Number, Suffix, Fields, Rest };
  struct PointLine {
    bool seen = false;
    std::string x;
    std::string y;
  };

  bool SkipsRestOfLine() const { return at_ == At::Rest; }
  void Take(char c);
  void EndLine();
  // The points by number once the last line, which needs no line end, is over.
  std::array<PointLine, kMostPoints + 1> Finished() const;

  At at_ = At::Tag;
  std::size_t tagSize_ = 0;   // of "hp", the bytes seen
  int number_ = 0;            // the number after "hp"
  bool inField_ = false;      // the last byte was part of a field
  int field_ = 0;             // fields after the tag begun so far
  PointLine line_;            // the current point line
  std::array<PointLine, kMostPoints + 1> points_;  // by number; 0 unused
};

// Reads the points of a path from jwc_temp.txt in the current working directory.
PathResult ReadPathPoints();

// The same from the file's whole content.
PathResult ParsePathPoints(std::string_view content);

// The three points of an area (VYRELAREA.BAT: the base point, the direction
// point and the point that sets the depth), read from jwc_temp.txt in the
// current working directory as the path's points are, each line by its
// number and x and y the first two fields after its tag ("hp3-  x y"), but
// each of the numbers 1, 2 and 3 taken as itself: none is skipped, and the
// lines of other numbers do not count. The first of them missing or without
// both numbers gives its status: NoBasePoint or ShortBasePoint for hp1,
// NoDirectionPoint or ShortDirectionPoint for hp2, NoDepthPoint or
// ShortDepthPoint for hp3; with Points, the three.
PathResult ReadAreaPoints();

// The same from the file's whole content.
PathResult ParseAreaPoints(std::string_view content);

// Every host window that runs the launcher shares its folder. The program
// holds this lock of the folder (a FolderLock) from its start to its end, so
// that a second one started there leaves the first one's files alone.
inline constexpr const char* kLockName = "vyrel.lock";

}  // namespace vyrel
