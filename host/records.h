// What the stand-in host reads back from JWC_TEMP.TXT after the batch file has
// ended, and what it then does: draw nothing, show a message, or draw records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/record_lines.h"

namespace vyrel::host {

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
// over. Every other line must be a record (ReadRecord); an empty line ends a
// block. Every line, the last one too, ends with CR LF.
Reading ReadHostFile(std::string_view bytes, const std::vector<std::string>& headerLines = {});

// One line for people: "nothing drawn ...", "message: ...", "drawing: ...",
// or "error: line N: ...".
std::string Report(const Reading& reading);

// Code page 932 to UTF-8 and back; false when the text does not convert.
bool Cp932ToUtf8(std::string_view cp932, std::string& utf8);
bool Utf8ToCp932(std::string_view utf8, std::string& cp932);

}  // namespace vyrel::host
