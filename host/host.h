// The stand-in host: it does for the tests and the demonstration what jww does
// when the user starts an external program: writes JWC_TEMP.TXT with the picked
// points, runs the batch file (under wine's cmd), and reads the file back.
#pragma once

#include <string>
#include <vector>

#include "host/batch.h"
#include "host/records.h"

namespace vyrel::host {

// JWC_TEMP.TXT as the host writes it for an external program, in the
// layout of the files that jww itself wrote for other external programs
// (their values are the stand-in's own): code page 932, every line ended by
// CR LF; the header, a pick line per point picked, the trailer.

// The header: "hq" (nothing done yet, until the program's output takes the
// file's place); "file=" and the drawing's full path, only with "REM #hf"
// (empty for a drawing never saved); the axis angle "hk"; "hs", the scales
// of the 16 layer groups; "hcw", "hch", "hcd" and "hcc", the text kinds'
// widths, heights, spacings and colours, ten each, the colours right-aligned
// in columns of 7; "hn", the range of what is selected (nothing: four 0).
std::vector<std::string> HeaderLines(const BatchFile& batch, const std::string& drawing);

// A pick line: "hp", the point's number, "-" when the batch file asks for it
// with a temporary line and else a blank, then two blanks, x, a blank and y:
// "hp1   x y", "hp2-  x y", "hp10-  x y". The numbers carry up to 15
// significant digits, as the host writes them.
std::string PointLine(const PointPrompt& prompt, Pt point);

// The trailer: the current layer group "lg", layer "ly", colour "lc", line
// type "lt" and text kind "cn" (0: its width, height, spacing and colour
// follow), the text font as "cn\"$<font>", and a line "#".
std::vector<std::string> TrailerLines();

// The whole of JWC_TEMP.TXT: the header, a pick line for each point picked,
// numbered as the batch file's prompts number them (PickPrompts), and the
// trailer. drawing is the path of the drawing open in the host, UTF-8.
std::string ExchangeText(const BatchFile& batch, const std::vector<Pt>& points,
                         const std::string& drawing = "");

struct HostOptions {
  std::string folder;     // the host's folder, and the exchange folder
  std::string batchPath;  // default: folder/VYREL.BAT
  std::string drawing;    // the open drawing's path for "REM #hf"; empty: never saved
  Pt base;
  Pt direction;
  // When not empty, the points picked in this order instead of base and
  // direction: for a batch file that goes on asking for points (REM #99#),
  // or one that asks for three (VYRELAREA.BAT: #1, #2- and #3-).
  std::vector<Pt> path;
  int timeoutSeconds = 600;
};

// The points the host picks: the path, or the base and direction points.
std::vector<Pt> Picks(const HostOptions& options);

struct HostRun {
  bool ran = false;          // false: error says why nothing was run
  std::string error;
  BatchFile batch;
  std::string exchangePath;  // the JWC_TEMP.TXT written and read back
  std::string writtenText;   // its content as the host wrote it
  std::string exchangeText;  // its content after the batch file ended
  int batchExitCode = -1;
  std::string batchOutput;   // what cmd and the programs it ran printed
  Reading reading;
};

// Writes the exchange file, runs "wine cmd /c" on the batch file in the
// exchange folder (the batch file's own folder with "REM #cd"), with no
// input, and reads the file back. wine finds its prefix and display in the
// environment.
HostRun RunHost(const HostOptions& options);

// The file in dir whose name equals name but for ASCII case (wine may leave
// either), or "" when there is none.
std::string FindNoCase(const std::string& dir, const std::string& name);

// Renders an SVG file to PNG with librsvg's rsvg-convert or, without it,
// ImageMagick's convert, started without a shell; `used` names the one that
// made it. False with a reason when there is no converter or it fails.
bool ConvertToPng(const std::string& svgPath, const std::string& pngPath, std::string& error,
                  std::string* used = nullptr);

bool ReadFile(const std::string& path, std::string& bytes);
bool WriteFile(const std::string& path, const std::string& bytes);

}  // namespace vyrel::host
