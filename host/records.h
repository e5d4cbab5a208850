// What the stand-in host reads back from JWC_TEMP.TXT after the batch file has
// ended, and what it then does: draw nothing, show a message, or draw records.
#pragma once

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

enum class Outcome {
  NothingDrawn,  // the "hq" line is still there: the external program did nothing
  Message,       // a "he" line: the host shows its text
  Drawing,       // records to draw (possibly none, for an empty file)
  Error,         // a line that is no host record; nothing is drawn
};

struct Reading {
  Outcome outcome = Outcome::Drawing;
  std::string message;  // the "he" text, UTF-8
  std::string notice;   // the last "h#" text, UTF-8, which the host shows with a drawing
  Drawing drawing;
  int errorLine = 0;    // 1-based, with Outcome::Error
  std::string error;
};

// Reads the file's bytes (code page 932, CR LF line ends) as the host reads
// back JWC_TEMP.TXT, by what its documentation of external programs says:
// "hq" means that nothing was done; the first "he" line is an error to show,
// and the rest of the file is ignored; an "h#" line is a notice; a line that
// begins with "#" is a comment; "lg", "ly", "lc" and "lt" lines change the
// attributes of the records that follow. headerLines are the lines the host
// itself wrote into the file: they may still stand there and are passed
// over. Every other line must be a record: four numbers (a segment), "ci"
// with three numbers (a circle), with five (a circle's arc) or with seven
// (an ellipse when the fourth and fifth, its start and end angles, are
// equal, as "0 0"; else an ellipse's arc), the angles from 0 to 360; an
// empty line ends a block. Every line, the last one
// too, ends with CR LF.
Reading ReadHostFile(std::string_view bytes, const std::vector<std::string>& headerLines = {});

// One line for people: "nothing drawn ...", "message: ...", "drawing: ...",
// or "error: line N: ...".
std::string Report(const Reading& reading);

// Code page 932 to UTF-8 and back; false when the text does not convert.
bool Cp932ToUtf8(std::string_view cp932, std::string& utf8);
bool Utf8ToCp932(std::string_view utf8, std::string& cp932);

// The number a field holds, as the host reads it: an optional "-", digits
// with at most one ".", an optional exponent; the whole field, finite.
bool ParseNumber(std::string_view field, double& value);

// The field of a line split at every single blank ("a  b" holds an empty field).
std::vector<std::string_view> SplitFields(std::string_view line);

// The host's files end every line with CR LF. Takes the line that starts at
// pos into line and moves pos past its CR LF; returns what is wrong with the
// line, or an empty text when nothing is.
std::string_view NextCrLfLine(std::string_view bytes, size_t& pos, std::string_view& line);

}  // namespace vyrel::host
