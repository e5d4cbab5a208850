#include "host/host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

extern char** environ;

namespace vyrel::host {
namespace fs = std::filesystem;
namespace {

// A coordinate as the host writes it: up to 15 significant digits, no
// trailing zeros, no point for a whole number.
std::string Number(double v) {
  if (v == 0) return "0";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return std::string(buf, ec == std::errc() ? end : buf);
}

// UTF-8 text as the host writes it, in code page 932.
std::string Cp932(const std::string& utf8) {
  std::string bytes;
  return Utf8ToCp932(utf8, bytes) ? bytes : utf8;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Appends what can be read from the non-blocking fd now.
void Drain(int fd, std::string& out) {
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
}

// Waits for the child, collecting its output from fd and killing it after
// timeoutSeconds; its exit code, or -1.
int WaitFor(pid_t pid, int fd, std::string& output, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    Drain(fd, output);
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      Drain(fd, output);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGTERM);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

std::vector<std::string> HeaderLines(const BatchFile& batch, const std::string& drawing) {
  std::vector<std::string> lines = {"hq"};
  if (batch.drawingPath) lines.push_back("file=" + Cp932(drawing));
  std::string scales = "hs";
  for (int group = 0; group < 16; ++group) scales += " 100";
  std::string colours = "hcc";
  for (int colour : {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}) {
    const std::string digits = std::to_string(colour);
    colours += std::string(7 - digits.size(), ' ') + digits;
  }
  lines.insert(lines.end(), {"hk 0", scales, "hcw 2 2.5 3 4 5 6 7 8 9 10", "hch 2 2.5 3 4 5 6 7 8 9 10",
                             "hcd 0 0 0.5 0.5 0.5 0.5 1 1 1 1", colours, "hn 0 0 0 0"});
  return lines;
}

std::string PointLine(const PointPrompt& prompt, Pt point) {
  return "hp" + std::to_string(prompt.number) + (prompt.temporaryLine ? "-" : " ") + "  " + Number(point.x) +
         " " + Number(point.y);
}

std::vector<std::string> TrailerLines() {
  return {"lg0", "ly0", "lc2", "lt1", "cn0 3 3 0.5 2", "cn\"$<" + Cp932("ＭＳ ゴシック") + ">", "#"};
}

namespace {

// The host's own lines: its header, a pick line per point picked, its trailer.
std::vector<std::string> HostLines(const BatchFile& batch, const std::vector<Pt>& points,
                                   const std::string& drawing) {
  std::vector<std::string> lines = HeaderLines(batch, drawing);
  const std::vector<PointPrompt> prompts = PickPrompts(batch, points.size());
  for (size_t i = 0; i < prompts.size(); ++i) lines.push_back(PointLine(prompts[i], points[i]));
  for (const std::string& line : TrailerLines()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string ExchangeText(const BatchFile& batch, const std::vector<Pt>& points, const std::string& drawing) {
  std::string text;
  for (const std::string& line : HostLines(batch, points, drawing)) text += line + "\r\n";
  return text;
}

std::vector<Pt> Picks(const HostOptions& options) {
  if (!options.path.empty()) return options.path;
  return {options.base, options.direction};
}

std::string FindNoCase(const std::string& dir, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (EqualNoCase(entry.path().filename().string(), name)) return entry.path().string();
  }
  return "";
}

HostRun RunHost(const HostOptions& options) {
  HostRun run;
  const std::string batchPath =
      options.batchPath.empty() ? (fs::path(options.folder) / "VYREL.BAT").string() : options.batchPath;
  std::string bytes;
  if (!ReadFile(batchPath, bytes)) {
    run.error = "cannot read the batch file " + batchPath;
    return run;
  }
  std::string why;
  if (!ParseBatch(bytes, run.batch, why)) {
    run.error = batchPath + ": " + why;
    return run;
  }
  const std::vector<Pt> picks = Picks(options);
  if (PickPrompts(run.batch, picks.size()).empty()) {
    run.error = batchPath + ": the stand-in picks " + std::to_string(picks.size()) +
                " points, the batch file asks for " + std::to_string(run.batch.points.size()) +
                (run.batch.continuesTo != 0 ? " and goes on up to point " + std::to_string(run.batch.continuesTo)
                                            : "");
    return run;
  }

  // Without "REM #cd" the host writes the file into its own folder and runs
  // the batch file from there, by its full path.
  const fs::path batchAbs = fs::absolute(batchPath);
  const std::string folder = run.batch.currentDir ? batchAbs.parent_path().string() : options.folder;
  std::string batchArg = batchAbs.filename().string();
  if (!run.batch.currentDir) {
    batchArg = "Z:" + batchAbs.string();
    for (char& c : batchArg) c = c == '/' ? '\\' : c;
  }

  // A JWC_TEMP.TXT of another case left by an earlier run would be the one wine finds.
  if (const std::string old = FindNoCase(folder, "JWC_TEMP.TXT"); !old.empty()) fs::remove(old);
  run.exchangePath = (fs::path(folder) / "JWC_TEMP.TXT").string();
  run.writtenText = ExchangeText(run.batch, picks, options.drawing);
  if (!WriteFile(run.exchangePath, run.writtenText)) {
    run.error = "cannot write " + run.exchangePath;
    return run;
  }

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    run.error = "cannot make a pipe";
    return run;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    run.error = "cannot start wine";
    return run;
  }
  if (pid == 0) {
    // The host gives the batch file no input: a "pause" in it returns at once.
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) dup2(nothing, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>("wine"), const_cast<char*>("cmd"), const_cast<char*>("/c"),
                    batchArg.data(), nullptr};
    execvp("wine", argv);
    _exit(127);
  }
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  run.batchExitCode = WaitFor(pid, out[0], run.batchOutput, options.timeoutSeconds);
  close(out[0]);
  if (run.batchExitCode == 127) {
    run.error = "wine was not found";
    return run;
  }
  if (run.batchExitCode < 0) {
    run.error = "the batch file did not end within " + std::to_string(options.timeoutSeconds) + " s";
    return run;
  }

  const std::string back = FindNoCase(folder, "JWC_TEMP.TXT");
  if (back.empty() || !ReadFile(back, run.exchangeText)) {
    run.error = "JWC_TEMP.TXT is gone after the batch file";
    return run;
  }
  run.exchangePath = back;
  run.reading = ReadHostFile(run.exchangeText, HostLines(run.batch, picks, options.drawing));
  run.ran = true;
  return run;
}

namespace {

// Runs a converter on its arguments: 0 when it made the picture, 127 when it
// is not installed, else its exit status (or -1 when it did not exit).
int RunConverter(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 127;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool ConvertToPng(const std::string& svgPath, const std::string& pngPath, std::string& error,
                  std::string* used) {
  // ImageMagick's own SVG renderer turns an element with rotate(a cx cy)
  // about the wrong point, which moves every tilted ellipse; librsvg follows
  // the SVG transforms. ImageMagick only where librsvg is missing.
  const struct {
    const char* name;
    std::vector<std::string> args;
  } converters[] = {
      {"rsvg-convert", {"rsvg-convert", "--format=png", "--output=" + pngPath, svgPath}},
      {"convert", {"convert", svgPath, "PNG24:" + pngPath}},  // 8-bit RGB, as rsvg-convert's
  };
  for (const auto& c : converters) {
    const int status = RunConverter(c.args);
    if (status == 127) continue;
    if (status != 0) {
      error = std::string(c.name) + " failed";
      return false;
    }
    if (used) *used = c.name;
    return true;
  }
  error = "no converter: neither rsvg-convert (librsvg2-bin) nor ImageMagick's convert is installed";
  return false;
}

}  // namespace vyrel::host
