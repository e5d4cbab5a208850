#include "host/batch.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "host/records.h"

namespace vyrel::host {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

bool Fail(std::string& error, int line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

}  // namespace

bool ParseBatch(std::string_view bytes, BatchFile& batch, std::string& error) {
  batch = BatchFile{};
  bool ended = false;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    ++lineNo;
    std::string_view raw;
    if (const std::string_view problem = NextCrLfLine(bytes, pos, raw); !problem.empty())
      return Fail(error, lineNo, std::string(problem));
    std::string line;
    if (!Cp932ToUtf8(raw, line)) return Fail(error, lineNo, "not code page 932 text");

    if (lineNo == 1) {
      batch.memo = StartsWithNoCase(line, "REM ") ? line.substr(4) : line;
      continue;
    }
    if (ended || !StartsWithNoCase(line, "REM #")) continue;
    const std::string directive = line.substr(5);
    if (directive == "jww") {
      batch.jww = true;
    } else if (directive == "cd") {
      batch.currentDir = true;
    } else if (directive == "hf") {
      batch.drawingPath = true;
    } else if (directive == "e") {
      ended = true;
    } else if (!directive.empty() && std::isdigit(static_cast<unsigned char>(directive[0]))) {
      PointPrompt p;
      size_t i = 0;
      while (i < directive.size() && std::isdigit(static_cast<unsigned char>(directive[i])))
        p.number = p.number * 10 + (directive[i++] - '0');
      if (i + 1 == directive.size() && directive[i] == '#') {
        // "#99#": the points go on from the last numbered one.
        if (batch.points.empty() || batch.continuesTo != 0 || p.number > 99 ||
            p.number <= batch.points.back().number) {
          return Fail(error, lineNo, "a continuation #" + directive + " that does not follow the points");
        }
        batch.continuesTo = p.number;
        continue;
      }
      if (batch.continuesTo != 0) return Fail(error, lineNo, "a point after the continuation");
      if (i < directive.size() && directive[i] == '-') {
        p.temporaryLine = true;
        ++i;
      }
      p.prompt = directive.substr(i);
      if (p.number != static_cast<int>(batch.points.size()) + 1)
        return Fail(error, lineNo, "point " + std::to_string(p.number) + " out of order");
      batch.points.push_back(std::move(p));
    } else {
      return Fail(error, lineNo, "a directive the stand-in does not know: #" + directive);
    }
  }
  if (!batch.jww) return Fail(error, lineNo, "no \"REM #jww\" line");
  if (!ended) return Fail(error, lineNo, "no \"REM #e\" line ends the directives");
  return true;
}

std::vector<PointPrompt> PickPrompts(const BatchFile& batch, std::size_t count) {
  const std::size_t numbered = batch.points.size();
  const std::size_t most = batch.continuesTo != 0 ? static_cast<std::size_t>(batch.continuesTo) : numbered;
  // Without a continuation the host asks for every numbered point; with one,
  // the user may end after any point.
  if (count > most || count == 0 || (batch.continuesTo == 0 && count != numbered)) return {};
  std::vector<PointPrompt> prompts(batch.points.begin(),
                                   batch.points.begin() + static_cast<std::ptrdiff_t>(std::min(count, numbered)));
  while (prompts.size() < count) {
    PointPrompt next = prompts.back();
    ++next.number;
    prompts.push_back(next);
  }
  return prompts;
}

}  // namespace vyrel::host
