// The x86 program, which ships, against the x64 build of the same sources:
// both must write the same temp.txt, byte for byte, for any drawing. They
// share the formulas but not the code the compiler makes of them, nor the
// math library's routines for each architecture. The same table holds the
// program against another build given by VYREL_COMPARE_EXE (the Unix path of
// its vyrel.exe), such as the one of the commit before a change that must
// not change what the program does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "tests/e2e/driver.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

struct Drawing {
  const char* name;
  std::vector<Input> inputs;
  std::optional<std::string> exchange;  // jwc_temp.txt; nullopt: none at all
  std::wstring arguments = L"";         // L"/path": drawn along the path of the points
};

// The two picked points as the host writes them for VYREL.BAT.
std::optional<std::string> Points(const std::string& x1, const std::string& y1, const std::string& x2,
                                  const std::string& y2) {
  return ExchangeFile(x1, y1, x2, y2);
}

// The points of a path as the host writes them for VYRELPATH.BAT.
std::optional<std::string> PathPoints(const std::vector<std::pair<std::string, std::string>>& points) {
  std::string text = "hq\r\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    text += "hp" + std::to_string(i + 1) + (i == 0 ? "   " : "-  ") + points[i].first + " " + points[i].second +
            "\r\n";
  }
  return text + "#\r\n";
}

// What a program does with a drawing, as far as the host and the user can
// tell: the boxes it shows on the draw command (each answered with OK), the
// temp.txt it leaves and its exit code.
struct Outcome {
  std::vector<std::wstring> boxes;
  std::optional<std::string> output;  // nullopt: no temp.txt
  std::optional<DWORD> exitCode;      // nullopt: it did not end
  bool started = false;

  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << (o.started ? "" : "not started; ") << o.boxes.size() << " box(es)";
  for (const std::wstring& box : o.boxes) *out << " \"" << Narrow(box) << "\"";
  *out << "; exit code " << (o.exitCode ? std::to_string(*o.exitCode) : "none") << "; temp.txt "
       << (o.output ? std::to_string(o.output->size()) + " bytes" : "none");
}

// Unused in a build with nothing to compare with.
[[maybe_unused]] Outcome Run(const std::wstring& exe, const Drawing& d) {
  Outcome o;
  TempDir dir;
  if (d.exchange) dir.Write("jwc_temp.txt", *d.exchange);
  Vyrel v(dir.path(), exe, true, d.arguments);
  o.started = v.started();
  if (!o.started) return o;
  for (const Input& in : d.inputs) {
    if (in.typed) {
      v.Type(in.id, in.typed);
    } else {
      v.Click(in.id);
    }
  }
  v.PostClick(kDrawCommand);
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (!(o.exitCode = v.WaitForExit(50ms)) && std::chrono::steady_clock::now() < end) {
    if (const std::optional<WarningBox> box = v.FindWarningBox(0ms)) {
      o.boxes.push_back(box->text);
      v.CloseWarningBox(*box);
    }
  }
  o.output = dir.Read("temp.txt");
  return o;
}

// Lines in every quadrant and along the axes, where sin and cos leave their
// residues; each repetition mode; every base point; widths and points with
// long fractions; the ellipse either way round; paths; the message records;
// and the points that cannot be read.
const std::vector<Drawing>& Drawings() {
  static const std::vector<Drawing> drawings = {
      {"plain, turned by 30 degrees", {}, Points("10", "20", "183.2050807568877", "120")},
      {"plain, straight up", {}, Points("0", "0", "0", "250")},
      {"plain, to the left", {}, Points("0", "0", "-250", "0")},
      {"plain, straight down", {}, Points("5", "5", "5", "-245")},
      {"plain, the line a sixth of W into a last copy", {}, Points("0", "0", "216.67", "0")},
      {"plain, 135 degrees, an ellipse of W 33.3 x H 12.7",
       {{Text(1), L"33.3"}, {Text(2), L"12.7"}}, Points("100", "-50", "-112.4", "162.4")},
      {"plain, 200 degrees, an ellipse of W 12.7 x H 33.3 from the top left",
       {{Option(1)}, {Text(1), L"12.7"}, {Text(2), L"33.3"}}, Points("0", "0", "-93.97", "-34.2")},
      {"plain, far from the origin", {{Option(5)}}, Points("123456.789", "-98765.4321", "123999.1", "-98000.5")},
      {"uniform along, W 90", {{Check(23)}, {Text(1), L"90"}}, Points("0", "0", "317.7", "211.9")},
      {"uniform along and across, W 45 x H 20",
       {{Check(23)}, {Check(24)}, {Text(1), L"45"}, {Text(2), L"20"}}, Points("-20", "-30", "400", "77")},
      {"copy mode, 7 copies from the bottom centre, 300 degrees",
       {{Check(22)}, {Text(3), L"7"}, {Option(6)}}, Points("0", "0", "50", "-86.6")},
      {"copy mode, 2.5 copies from the bottom left", {{Check(22)}, {Text(3), L"2.5"}, {Option(3)}},
       Points("1", "2", "3", "4")},
      {"other segments, from the top centre, along 3-4-5",
       {{Option(4)}, {Check(1)}, {Check(7)}, {Check(12)}, {Check(19)}, {Check(21)}}, Points("0", "0", "300", "400")},
      {"along a U", {}, PathPoints({{"0", "200"}, {"0", "0"}, {"250", "0"}, {"250", "200"}}), L"/path"},
      {"along a zigzag, 3 copies a leg", {{Check(22)}, {Text(3), L"3"}},
       PathPoints({{"0", "0"}, {"120", "90"}, {"-60", "170"}, {"-200", "-40"}}), L"/path"},
      {"coincident points: the message record", {}, Points("12.5", "-3", "12.5", "-3")},
      {"points beyond a double's range: the range message", {}, Points("1E308", "0", "-1E308", "0")},
      {"no direction point: a warning, and nothing written", {}, std::string("hq\r\nhp1   0 0\r\n#\r\n")},
      {"no jwc_temp.txt: a warning, and nothing written", {}, std::nullopt},
  };
  return drawings;
}

// Holds `exe` to the program under test over the table.
[[maybe_unused]] void ExpectTheSameAs(const std::wstring& exe) {
  for (const Drawing& d : Drawings()) {
    SCOPED_TRACE(d.name);
    const Outcome ours = Run(VyrelExe(), d);
    const Outcome theirs = Run(exe, d);
    ASSERT_TRUE(ours.started && theirs.started) << "a program did not start";
    ASSERT_TRUE(ours.exitCode.has_value()) << "the program under test did not end";
    EXPECT_TRUE(ours.output.has_value() || !ours.boxes.empty()) << "neither a drawing nor a warning";
    EXPECT_EQ(ours, theirs);
  }
}

TEST(Architectures, X86AndX64WriteTheSameOutput) {
#ifndef VYREL_X64_EXE_PATH
  GTEST_SKIP() << "no x64 build to compare with (configure with VYREL_X64_BUILD)";
#else
  ExpectTheSameAs(FromUnixPath(VYREL_X64_EXE_PATH));
#endif
}

TEST(Architectures, AnotherBuildDoesTheSame) {
  const wchar_t* other = _wgetenv(L"VYREL_COMPARE_EXE");
  if (!other || !*other) GTEST_SKIP() << "no other build to compare with (VYREL_COMPARE_EXE)";
  ExpectTheSameAs(FromUnixPath(Narrow(other)));
}

}  // namespace
}  // namespace e2e
