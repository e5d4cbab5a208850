// vyrel-host: a stand-in for the host drawing program. It picks the points
// given on the command line (a base and a direction point, a path of points
// for a batch file that goes on asking for them, or the three points of an
// area), runs the external
// program's batch file under wine as the host would, and tells and draws what
// the host would do with the file that comes back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/svg.h"

namespace {

using vyrel::host::Pt;

int Usage() {
  std::fputs(
      "usage: vyrel-host --folder DIR --base X Y --direction X Y\n"
      "       vyrel-host --folder DIR --path --point X Y --point X Y [--point X Y ...]\n"
      "       vyrel-host --folder DIR --area --point X Y --point X Y --point X Y\n"
      "                  [--batch VYREL.BAT] [--svg OUT.svg] [--png OUT.png] [--records] [--timeout SECONDS]\n"
      "                  [--verbose]\n"
      "Runs the batch file (default DIR/VYREL.BAT, with --path DIR/VYRELPATH.BAT, with\n"
      "--area DIR/VYRELAREA.BAT) with \"wine cmd /c\" in the exchange folder, picking\n"
      "the points in the order given;\n"
      "--records draws each line record a little short of its ends, half transparent,\n"
      "and counts them, so that the picture shows where each record ends and what is\n"
      "drawn twice; --verbose shows what the batch file printed.\n",
      stderr);
  return 2;
}

bool Coordinate(const char* text, double& value) { return vyrel::host::ParseNumber(text, value); }

}  // namespace

int main(int argc, char** argv) {
  vyrel::host::HostOptions options;
  std::string svgPath;
  std::string pngPath;
  bool verbose = false;
  bool records = false;
  bool base = false;
  bool direction = false;
  bool path = false;
  bool area = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const int left = argc - i - 1;
    if (arg == "--folder" && left >= 1) {
      options.folder = argv[++i];
    } else if (arg == "--batch" && left >= 1) {
      options.batchPath = argv[++i];
    } else if (arg == "--svg" && left >= 1) {
      svgPath = argv[++i];
    } else if (arg == "--png" && left >= 1) {
      pngPath = argv[++i];
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--records") {
      records = true;
    } else if (arg == "--path") {
      path = true;
    } else if (arg == "--area") {
      area = true;
    } else if (arg == "--point" && left >= 2) {
      Pt p;
      if (!Coordinate(argv[i + 1], p.x) || !Coordinate(argv[i + 2], p.y)) return Usage();
      options.path.push_back(p);
      i += 2;
    } else if (arg == "--timeout" && left >= 1) {
      options.timeoutSeconds = std::atoi(argv[++i]);
    } else if ((arg == "--base" || arg == "--direction") && left >= 2) {
      Pt& p = arg == "--base" ? options.base : options.direction;
      if (!Coordinate(argv[i + 1], p.x) || !Coordinate(argv[i + 2], p.y)) return Usage();
      (arg == "--base" ? base : direction) = true;
      i += 2;
    } else {
      return Usage();
    }
  }
  if (options.folder.empty()) return Usage();
  // The points one after another: a path of two or more, or an area's three.
  const bool onePerPick = path || area;
  if ((path && area) || onePerPick != !options.path.empty() || (!onePerPick && (!base || !direction)) ||
      (onePerPick && (base || direction)) || (area && options.path.size() != 3)) {
    return Usage();
  }
  if (path && options.batchPath.empty()) options.batchPath = options.folder + "/VYRELPATH.BAT";
  if (area && options.batchPath.empty()) options.batchPath = options.folder + "/VYRELAREA.BAT";

  const vyrel::host::HostRun run = vyrel::host::RunHost(options);
  if (!run.batch.memo.empty()) std::printf("external program: %s\n", run.batch.memo.c_str());
  if (verbose || run.batchExitCode != 0) std::fputs(run.batchOutput.c_str(), stdout);
  if (!run.ran) {
    std::fprintf(stderr, "vyrel-host: %s\n", run.error.c_str());
    return 2;
  }
  const std::vector<Pt> points = vyrel::host::Picks(options);
  const std::vector<vyrel::host::PointPrompt> prompts = vyrel::host::PickPrompts(run.batch, points.size());
  for (size_t i = 0; i < prompts.size(); ++i) {
    const auto& p = prompts[i];
    std::printf("point %d%s: %s -> %g %g\n", p.number, p.temporaryLine ? " (temporary line)" : "",
                p.prompt.c_str(), points[i].x, points[i].y);
  }
  std::printf("exchange file: %s\n", run.exchangePath.c_str());
  std::printf("%s\n", vyrel::host::Report(run.reading).c_str());
  if (run.reading.outcome == vyrel::host::Outcome::Error) return 1;

  if (!svgPath.empty() || !pngPath.empty()) {
    const std::string svg = vyrel::host::RenderSvg(run.reading.drawing, points, records, area);
    const std::string target = svgPath.empty() ? pngPath + ".svg" : svgPath;
    if (!vyrel::host::WriteFile(target, svg)) {
      std::fprintf(stderr, "vyrel-host: cannot write %s\n", target.c_str());
      return 2;
    }
    if (!svgPath.empty()) std::printf("svg: %s\n", svgPath.c_str());
    if (!pngPath.empty()) {
      std::string why;
      if (vyrel::host::ConvertToPng(target, pngPath, why)) {
        std::printf("png: %s\n", pngPath.c_str());
      } else {
        std::printf("png: not made (%s)\n", why.c_str());
      }
    }
  }
  return 0;
}
