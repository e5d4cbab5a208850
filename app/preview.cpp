#include "app/preview.h"

#include "app/controls.h"
#include "app/gdi.h"

namespace vyrel::app {

PreviewState StartPreview() {
  PreviewState preview;
  const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
  for (const LineDef& line : kLines) {
    preview.lineColour[line.number] = line.start == LineStart::Off ? kOffColour : windowText;
  }
  preview.circleColour = kCircleOnColour;
  for (const ShapeDef& shape : kShapes) preview.shapeShown[shape.number] = shape.shownAtStart;
  return preview;
}

namespace {

bool Meets(const RECT& a, const RECT& b) {
  RECT common;
  return IntersectRect(&common, &a, &b) != FALSE;
}

}  // namespace

void PaintPreview(HDC dc, const RECT& area, const PreviewState& preview, UINT dpi) {
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const int penWidth = PenWidth(dpi);

  // Only what meets area: the themed controls ask for the background under
  // each of them in turn, and most of the picture lies elsewhere.
  for (const LineDef& line : kLines) {
    if (!Meets(LineBounds(line.number, dpi), area)) continue;
    const Pen pen(CreatePen(PS_SOLID, penWidth, preview.lineColour[line.number]));
    const SelectGuard selectPen(dc, pen.get());
    MoveToEx(dc, Px(line.x1, dpi), Px(line.y1, dpi), nullptr);
    LineTo(dc, Px(line.x2, dpi), Px(line.y2, dpi));
  }

  const Pen circlePen(CreatePen(PS_SOLID, penWidth, preview.circleColour));
  const Pen outlinePen(CreatePen(PS_SOLID, penWidth, RGB(0, 0, 0)));
  const Brush red(CreateSolidBrush(kMarkerRed));
  const Brush white(CreateSolidBrush(kLegendWhite));
  for (const ShapeDef& shape : kShapes) {
    if (!preview.shapeShown[shape.number] || !Meets(ShapeBounds(shape.number, dpi), area)) continue;
    HGDIOBJ pen = outlinePen.get();
    HGDIOBJ brush = GetStockObject(NULL_BRUSH);
    switch (shape.fill) {
      case ShapeFill::None: pen = circlePen.get(); break;
      case ShapeFill::Red: brush = red.get(); break;
      case ShapeFill::White: brush = white.get(); break;
    }
    const SelectGuard selectPen(dc, pen);
    const SelectGuard selectBrush(dc, brush);
    const RECT box = ToPixels(shape.box, dpi);
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
  }
}

RECT LineBounds(int n, UINT dpi) {
  const LineDef& line = kLines[n - 1];
  const int margin = PenWidth(dpi) + 1;
  const int x1 = Px(line.x1, dpi), y1 = Px(line.y1, dpi);
  const int x2 = Px(line.x2, dpi), y2 = Px(line.y2, dpi);
  return {std::min(x1, x2) - margin, std::min(y1, y2) - margin, std::max(x1, x2) + margin,
          std::max(y1, y2) + margin};
}

RECT ShapeBounds(int n, UINT dpi) {
  RECT box = ToPixels(kShapes[n - 1].box, dpi);
  InflateRect(&box, PenWidth(dpi) + 1, PenWidth(dpi) + 1);
  return box;
}

}  // namespace vyrel::app
