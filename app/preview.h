// The preview drawn on the window's client area: the 26 lines, the circle,
// the direction-point markers and the legend's two symbols.
#pragma once

#include <windows.h>

#include <array>

namespace vyrel::app {

struct PreviewState {
  std::array<COLORREF, 27> lineColour{};  // Line1..Line26 at 1..26
  COLORREF circleColour = 0;              // Shape1's outline
  std::array<bool, 7> shapeShown{};       // Shape1..Shape6 at 1..6
};

// The picture of a fresh window; the default line colour is the system's
// window-text colour of the moment.
PreviewState StartPreview();

// Fills area with the window's face colour and draws over it the parts of the
// preview that meet it, at dpi dots per inch. area is in the DC's logical
// coordinates, which are the client area's.
void PaintPreview(HDC dc, const RECT& area, const PreviewState& preview, UINT dpi);

// The pixels that line n or shape n can touch, for repainting only them.
RECT LineBounds(int n, UINT dpi);
RECT ShapeBounds(int n, UINT dpi);

}  // namespace vyrel::app
