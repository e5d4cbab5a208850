// Before any key is pressed the dialog looks exactly as it always has, which
// the pictures in tests/e2e/at-rest/ keep.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/control_ids.h"
#include "tests/e2e/state.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using namespace vyrel::ids;

const DWORD kDpis[] = {96, 144};

// Pixels that differ at all, and pixels that differ so that an eye sees it
// (by a quarter of the range in some channel).
int Differing(const Picture& a, const Picture& b, int threshold = 1) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height + b.width * b.height + 1;
  int count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int p = static_cast<int>(a.pixels[i] >> shift & 0xFF), q = static_cast<int>(b.pixels[i] >> shift & 0xFF);
      if (std::abs(p - q) >= threshold) {
        ++count;
        break;
      }
    }
  }
  return count;
}

void SaveClient(const Vyrel& v, const std::string& name) {
  const Picture client = Screenshot(v.window()).Client();
  const auto file = ArtifactDir() / name;
  WritePng(file, client.width, client.height, client.pixels);
  std::printf("screenshot: %s\n", Narrow(file.wstring()).c_str());
}

class FocusCue : public VyrelTest {
 protected:
  void StartAt(DWORD dpi) {
    vyrel_.reset();
    dpi_.reset();  // first, so that it puts back the value it found
    dpi_ = std::make_unique<LogPixels>(dpi);
    StartWithPoints("0", "0", "200", "0");
  }
  std::unique_ptr<LogPixels> dpi_;
};

TEST_F(FocusCue, AtRestTheDialogLooksAsItAlwaysHas) {
  for (DWORD dpi : kDpis) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    StartAt(dpi);
    VYREL_REQUIRE_STARTED(*vyrel_);
    ASSERT_EQ(vyrel_->Dpi(), dpi);
    vyrel_->Settle();
    // Where the picture differs, or there is none yet, the capture is left
    // in the artifact folder.
    const std::string name = "dialog-" + std::to_string(dpi) + ".png";
    std::string error;
    const auto reference = ReadPng(ReferenceDir() / name, error);
    if (!reference) {
      SaveClient(*vyrel_, "at-rest-" + name);
      ADD_FAILURE() << name << ": " << error;
      continue;
    }

    Picture now;
    const bool same = WaitUntil(
        [&] { return Differing(now = Screenshot(vyrel_->window()).Client(), *reference) == 0; }, 3s);
    if (!same) SaveClient(*vyrel_, "at-rest-" + name);
    EXPECT_TRUE(same) << Differing(now, *reference) << " pixels differ from the reference " << name << " ("
                      << now.width << " x " << now.height << " against " << reference->width << " x "
                      << reference->height << ")";
  }
}

}  // namespace
}  // namespace e2e
