// What the dialog should show, and the checks that compare it with the
// running program: control states by message, the preview by its pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/layout.h"

namespace e2e {

struct Expected {
  std::vector<int> on;        // numbers of the ticked check boxes, Check1..Check24
  std::vector<int> disabled;  // control ids among Text3 and Check22..Check24 that are greyed
  std::wstring text1 = L"100", text2 = L"100", text3 = L"1";
  int option = 2;             // the selected option button
  int marker = 8;             // grid point (7, 8, 9) of the one visible marker
  // Segment lines whose switch was clicked, with the colour the click gave;
  // every other line keeps its start colour.
  std::vector<std::pair<int, COLORREF>> lines;
};

// The start state: the default pattern, Option2, copy switch off.
Expected StartState();
// The numbers of the switches that start on.
const std::vector<int>& DefaultSwitches();
std::vector<int> DefaultSwitchesWith(std::vector<int> added, std::vector<int> removed = {});

// Texts, ticks, enabled states and the option group, read by messages.
void ExpectControls(const Vyrel& v, const Expected& e, const std::string& where);
// Line colours, the circle and the markers, read from the screen; polls a
// moment, since painting follows the click. Returns the last capture.
Screenshot ExpectPreview(const Vyrel& v, const Expected& e, const std::string& where);

// The records that a drawing along the +x axis writes for a square pattern,
// whose coordinates all come out whole: every number of such a case is an
// integer, so the text can be written down without any rounding question.
struct SquareDrawing {
  int side;          // W = H
  int choice;        // base point choice, 1..6
  std::vector<int> on;  // switched-on slots, ascending
  int x1, y1;        // base point
  int copies;        // copies, each `side` further along +x
};
std::string ExpectedRecords(const SquareDrawing& d);

// The copies of the runs that tests stop part way, one unit wide: seconds of
// writing, 220 MB, and the look-ahead before them asks for 950 MB free.
inline constexpr long long kLongRunCopies = 10000000;

// A fresh working directory with an exchange file, the cursor parked in a
// corner of the screen, and vyrel.exe started there.
class VyrelTest : public testing::Test {
 protected:
  void SetUp() override;
  void StartWithPoints(const std::string& x1, const std::string& y1, const std::string& x2,
                       const std::string& y2);
  // For a stop part way through a run: waits until the program has written
  // the first few per cent of the working file, whatever the machine's speed,
  // and fails unless it still runs then.
  void WaitUntilPartWay(const std::string& workingFile);
  TempDir dir_;
  std::unique_ptr<Vyrel> vyrel_;
};

}  // namespace e2e
