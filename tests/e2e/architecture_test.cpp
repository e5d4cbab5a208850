// The x86 program, which ships, against the x64 build of the same sources:
// both must write the same temp.txt, byte for byte, for any drawing. They
// share the formulas but not the code the compiler makes of them, nor the
// math library's routines for each architecture.
#include <gtest/gtest.h>

#include <optional>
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
  std::string x1, y1, x2, y2;
};

// What `exe` writes for the drawing; nullopt if it wrote nothing or did not end.
// Unused in a build with no x64 program to compare with.
[[maybe_unused]] std::optional<std::string> Draw(const std::wstring& exe, const Drawing& d) {
  return DrawnBy(exe, ExchangeFile(d.x1, d.y1, d.x2, d.y2), d.inputs, L"", 20s);
}

TEST(Architectures, X86AndX64WriteTheSameOutput) {
#ifndef VYREL_X64_EXE_PATH
  GTEST_SKIP() << "no x64 build to compare with (configure with VYREL_X64_BUILD)";
#else
  const std::wstring x86 = VyrelExe();
  const std::wstring x64 = FromUnixPath(VYREL_X64_EXE_PATH);
  // Lines in every quadrant and along the axes, where sin and cos leave
  // their residues; each repetition mode; widths and points with long
  // fractions; the ellipse; the message record.
  const Drawing cases[] = {
      {"plain, turned by 30 degrees", {}, "10", "20", "183.2050807568877", "120"},
      {"plain, straight up", {}, "0", "0", "0", "250"},
      {"plain, to the left", {}, "0", "0", "-250", "0"},
      {"plain, straight down", {}, "5", "5", "5", "-245"},
      {"plain, 135 degrees, an ellipse of W 33.3 x H 12.7",
       {{Text(1), L"33.3"}, {Text(2), L"12.7"}}, "100", "-50", "-112.4", "162.4"},
      {"plain, far from the origin", {{Option(5)}}, "123456.789", "-98765.4321", "123999.1", "-98000.5"},
      {"uniform along, W 90", {{Check(23)}, {Text(1), L"90"}}, "0", "0", "317.7", "211.9"},
      {"uniform along and across, W 45 x H 20",
       {{Check(23)}, {Check(24)}, {Text(1), L"45"}, {Text(2), L"20"}}, "-20", "-30", "400", "77"},
      {"copy mode, 7 copies from the bottom centre, 300 degrees",
       {{Check(22)}, {Text(3), L"7"}, {Option(6)}}, "0", "0", "50", "-86.6"},
      {"other segments, from the top centre, along 3-4-5",
       {{Option(4)}, {Check(1)}, {Check(7)}, {Check(12)}, {Check(19)}, {Check(21)}}, "0", "0", "300", "400"},
      {"coincident points: the message record", {}, "12.5", "-3", "12.5", "-3"},
  };
  for (const Drawing& d : cases) {
    SCOPED_TRACE(d.name);
    const auto fromX86 = Draw(x86, d);
    const auto fromX64 = Draw(x64, d);
    ASSERT_TRUE(fromX86.has_value()) << "the x86 program wrote no temp.txt";
    ASSERT_TRUE(fromX64.has_value()) << "the x64 program wrote no temp.txt";
    EXPECT_FALSE(fromX86->empty());
    EXPECT_EQ(*fromX86, *fromX64);
  }
#endif
}

}  // namespace
}  // namespace e2e
