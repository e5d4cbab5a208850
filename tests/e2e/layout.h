// The dialog's designed layout in twips, as the program's own tables give it
// (app/controls.h), and what the tests look at on screen: the places of the
// windowed controls, the preview's segment lines, circle and direction-point
// markers, and a capture of the window's pixels.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/controls.h"
#include "tests/e2e/png.h"

namespace e2e {

inline constexpr COLORREF kLineOn = vyrel::app::kSegmentOnColour;  // a switched-on segment after a click
inline constexpr COLORREF kLineOff = vyrel::app::kOffColour;       // switched-off segment or circle
inline constexpr COLORREF kCircleOn = vyrel::app::kCircleOnColour;
inline constexpr COLORREF kMarkerRed = vyrel::app::kMarkerRed;

using vyrel::app::Twips;

// A windowed control, by its design name ("Check1"), and its box in the main
// window's client area.
struct ControlPlace {
  int id;
  std::string name;
  Twips box;
};
const std::vector<ControlPlace>& ControlPlaces();

// Segment line N (1..20): its ends in twips and whether it starts on.
struct SegmentLine {
  int x1, y1, x2, y2;
  bool startsOn;
};
const SegmentLine& Line(int n);

inline constexpr Twips kCircleBox = vyrel::app::kShapes[0].box;
// Direction-point marker boxes, by the grid point they sit on (7, 8, 9).
Twips MarkerBox(int gridPoint);

// Twips to pixels at `dpi`.
double Px(int twips, UINT dpi);

// Points (client pixels) on line N, on the circle, and inside a marker,
// chosen clear of the other lines, the circle and every control that sits on
// the preview, so that the pixel there belongs to that shape alone.
std::vector<POINT> LineProbes(int n, UINT dpi);
std::vector<POINT> CircleProbes(UINT dpi);
POINT MarkerProbe(int gridPoint, UINT dpi);

// The pixels of a window as they are on the screen.
class Screenshot {
 public:
  explicit Screenshot(HWND window);
  bool valid() const { return !pixels_.empty(); }
  // Colour (0x00BBGGRR) at a point of the window's client area.
  COLORREF AtClient(POINT p) const;
  // True if some pixel within one pixel of p has `colour`.
  bool NearClient(POINT p, COLORREF colour) const;
  void SavePng(const std::filesystem::path& file) const;
  // The pixels of a rectangle of the client area (clipped to the capture),
  // and of the whole client area.
  Picture Region(const RECT& client) const;
  Picture Client() const;

 private:
  POINT origin_{};   // screen position of the capture's top-left pixel
  POINT client_{};   // screen position of the client area's origin
  SIZE clientSize_{};
  int width_ = 0, height_ = 0;
  std::vector<unsigned> pixels_;  // 0x00RRGGBB, top-down
};

std::string Hex(COLORREF colour);

}  // namespace e2e
