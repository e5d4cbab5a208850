// The record lines that an external program hands the host, read as the
// host reads them: segments, circles, ellipses and their arcs from their
// numbers, with nothing of code pages or of the host's other lines. The
// host's reading of its whole file (records.h) stands on it, and the tests
// of the program read what it writes by it, in the native and the Windows
// build alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vyrel::host {

struct Pt {
  double x = 0;
  double y = 0;
};

// What the attribute lines before a record set for it: "lg" and a hex digit
// (the layer group), "ly" and a hex digit (the layer), "lc" and a number (the
// colour), "lt" and a number (the line type). A file that sets none draws
// with the host's current ones, those its own JWC_TEMP.TXT names last.
struct Attributes {
  int group = 0;
  int layer = 0;
  int colour = 2;
  int lineType = 1;
};

// "x1 y1 x2 y2"
struct Segment {
  Pt from;
  Pt to;
  Attributes attributes = {};
};

// "ci cx cy r"
struct Circle {
  Pt centre;
  double radius = 0;
  Attributes attributes = {};
};

// "ci cx cy r 0 0 flatness tilt": the semi-axis radius lies along tilt
// (degrees, counter-clockwise from +x), the other one is radius * flatness.
struct Ellipse {
  Pt centre;
  double radius = 0;
  double flatness = 0;
  double tilt = 0;
  Attributes attributes = {};
};

// "ci cx cy r start end" (a circle's arc) or "ci cx cy r start end flatness
// tilt" (an ellipse's), start and end different: the part of the round that
// runs counter-clockwise from start to end, in degrees from 0 to 360, an end
// below the start running through 0. On an ellipse both are eccentric
// angles measured from the tilt (ArcPoint).
struct Arc {
  Pt centre;
  double radius = 0;
  double start = 0;
  double end = 0;
  double flatness = 1;
  double tilt = 0;
  Attributes attributes = {};
};

// The point of the arc's round at `angle` degrees, read as the host reads an
// arc record: radius * cos(angle) along the tilt and radius * flatness *
// sin(angle) a quarter turn on from it.
Pt ArcPoint(const Arc& arc, double angle);

// The arc's sweep in degrees, counter-clockwise from its start to its end:
// more than 0, at most 360.
double ArcSweep(const Arc& arc);

struct Drawing {
  std::vector<Segment> segments;
  std::vector<Circle> circles;
  std::vector<Ellipse> ellipses;
  int blocks = 0;  // runs of records, each ended by an empty line or the end of the file
  std::vector<Arc> arcs;
};

// Reads one record line into the drawing, with the attributes: four numbers
// (a segment), "ci" with three numbers (a circle), with five (a circle's
// arc) or with seven (an ellipse when the fourth and fifth, its start and
// end angles, are equal, as "0 0"; else an ellipse's arc), the angles from 0
// to 360, every field split from the next by a single blank. Returns what
// is wrong with the line, or an empty text when it is a record.
std::string ReadRecord(std::string_view line, const Attributes& attributes, Drawing& drawing);

// The number a field holds, as the host reads it: an optional "-", digits
// with at most one ".", an optional exponent; the whole field, finite.
bool ParseNumber(std::string_view field, double& value);

// The field of a line split at every single blank ("a  b" holds an empty field).
std::vector<std::string_view> SplitFields(std::string_view line);

// The host's files end every line with CR LF. Takes the line that starts at
// pos into line and moves pos past its CR LF; returns what is wrong with the
// line, or an empty text when nothing is.
std::string_view NextCrLfLine(std::string_view bytes, size_t& pos, std::string_view& line);

// A file that holds records only, as the program writes temp.txt, read back:
// its shapes and blocks, and every record as written. The views point into
// the bytes read.
struct RecordFile {
  Drawing drawing;
  std::vector<std::string_view> records;  // each record line in the order of the file, without its CR LF
  std::string error;  // "line N: ..." of the first line that is no record or lacks its CR LF; empty when none
};
RecordFile ReadRecordFile(std::string_view bytes);

}  // namespace vyrel::host
