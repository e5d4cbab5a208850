// The stand-in host: it does for the tests and the demonstration what jww does
// when the user starts an external program: writes JWC_TEMP.TXT with the picked
// points, runs the batch file (under wine's cmd), and reads the file back.
#pragma once

#include <string>
#include <vector>

#include "host/batch.h"
#include "host/records.h"

namespace vyrel::host {

// The lines of JWC_TEMP.TXT before the points: "hq" first, then the host's
// settings (a comment, the axis angle, the scale, the paper size).
std::vector<std::string> HeaderLines();

// The point lines: for point N, "hpN" (with "-" when the batch file asks for
// a temporary line), three blanks, x, one blank, y. Split at every single
// blank, fields 1 and 2 are empty and fields 3 and 4 hold x and y.
std::string PointLine(const PointPrompt& prompt, Pt point);

// The whole of JWC_TEMP.TXT, CR LF ended lines: a point line for each point
// picked, tagged as the batch file's prompts number them (PickPrompts).
std::string ExchangeText(const BatchFile& batch, const std::vector<Pt>& points);

struct HostOptions {
  std::string folder;     // the host's folder, and the exchange folder
  std::string batchPath;  // default: folder/VYREL.BAT
  Pt base;
  Pt direction;
  // When not empty, the points picked in this order instead of base and
  // direction: for a batch file that goes on asking for points (REM #99#).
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
