#include "tests/e2e/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/control_ids.h"
#include "tests/e2e/png.h"

namespace e2e {
namespace {

using namespace vyrel::ids;

// Segment lines 1 to 20 of the preview; row 0 unused.
const std::vector<SegmentLine>& SegmentLines() {
  static const std::vector<SegmentLine> lines = [] {
    std::vector<SegmentLine> all(1);
    for (const vyrel::app::LineDef& l : vyrel::app::kLines) {
      if (l.number > 20) continue;
      all.push_back({l.x1, l.y1, l.x2, l.y2, l.start == vyrel::app::LineStart::WindowText});
    }
    return all;
  }();
  return lines;
}

// The name the control table gives a control: its kind and number.
std::string DesignName(int id) {
  const struct {
    int base;
    const char* kind;
  } kinds[] = {{kCheckBase, "Check"}, {kOptionBase, "Option"}, {kTextBase, "Text"},
               {kCommandBase, "Command"}, {kFrameBase, "Frame"}, {kLabelBase, "Label"}};
  if (id == kProgressBar1) return "ProgressBar1";
  for (const auto& k : kinds) {
    if (id > k.base && id < k.base + 100) return k.kind + std::to_string(id - k.base);
  }
  return "control " + std::to_string(id);
}

struct PointD {
  double x, y;
};

double DistanceToSegment(PointD p, PointD a, PointD b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

PointD LineEnd(int n, bool second, UINT dpi) {
  const SegmentLine& l = Line(n);
  return second ? PointD{Px(l.x2, dpi), Px(l.y2, dpi)} : PointD{Px(l.x1, dpi), Px(l.y1, dpi)};
}

// True when p is at least `margin` pixels from every preview shape but the
// one being probed, and outside every control sitting on the preview.
bool Clear(PointD p, int exceptLine, bool exceptCircle, UINT dpi) {
  const double margin = 4.0 * dpi / 96.0;
  for (int n = 1; n <= 20; ++n) {
    if (n == exceptLine) continue;
    if (DistanceToSegment(p, LineEnd(n, false, dpi), LineEnd(n, true, dpi)) < margin) return false;
  }
  if (!exceptCircle) {
    double r = Px(kCircleBox.width, dpi) / 2;
    double cx = Px(kCircleBox.left, dpi) + r, cy = Px(kCircleBox.top, dpi) + r;
    if (std::abs(std::hypot(p.x - cx, p.y - cy) - r) < margin) return false;
  }
  auto outside = [&](Twips b) {
    return p.x < Px(b.left, dpi) - margin || p.x > Px(b.left + b.width, dpi) + margin ||
           p.y < Px(b.top, dpi) - margin || p.y > Px(b.top + b.height, dpi) + margin;
  };
  for (const ControlPlace& c : ControlPlaces()) {
    bool onPreview = (c.id > kCheckBase && c.id <= Check(21)) || (c.id > kOptionBase && c.id <= Option(6));
    if (onPreview && !outside(c.box)) return false;
  }
  for (int g : {7, 8, 9}) {
    if (!outside(MarkerBox(g))) return false;
  }
  return true;
}

// A few of the candidates, spread over their run.
std::vector<POINT> Spread(const std::vector<PointD>& candidates) {
  std::vector<POINT> out;
  if (candidates.empty()) return out;
  for (size_t i : {size_t{0}, candidates.size() / 2, candidates.size() - 1}) {
    POINT p{static_cast<LONG>(std::lround(candidates[i].x)), static_cast<LONG>(std::lround(candidates[i].y))};
    if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
  }
  return out;
}

}  // namespace

const std::vector<ControlPlace>& ControlPlaces() {
  static const std::vector<ControlPlace> places = [] {
    std::vector<ControlPlace> all;
    for (const vyrel::app::ControlDef& def : vyrel::app::kControls) all.push_back({def.id, DesignName(def.id), def.box});
    return all;
  }();
  return places;
}

const SegmentLine& Line(int n) { return SegmentLines()[static_cast<size_t>(n)]; }

// Markers Shape2, Shape3 and Shape4 sit on grid points 7, 8 and 9.
Twips MarkerBox(int gridPoint) { return vyrel::app::kShapes[gridPoint - 6].box; }

double Px(int twips, UINT dpi) { return twips * static_cast<double>(dpi) / 1440.0; }

std::vector<POINT> LineProbes(int n, UINT dpi) {
  std::vector<PointD> candidates;
  PointD a = LineEnd(n, false, dpi), b = LineEnd(n, true, dpi);
  for (int step = 10; step <= 90; ++step) {
    double t = step / 100.0;
    PointD p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    if (Clear(p, n, false, dpi)) candidates.push_back(p);
  }
  return Spread(candidates);
}

std::vector<POINT> CircleProbes(UINT dpi) {
  std::vector<PointD> candidates;
  double r = Px(kCircleBox.width, dpi) / 2;
  double cx = Px(kCircleBox.left, dpi) + r, cy = Px(kCircleBox.top, dpi) + r;
  for (int degrees = 0; degrees < 360; degrees += 2) {
    double t = degrees * 3.14159265358979 / 180;
    PointD p{cx + r * std::cos(t), cy - r * std::sin(t)};
    if (Clear(p, 0, true, dpi)) candidates.push_back(p);
  }
  return Spread(candidates);
}

POINT MarkerProbe(int gridPoint, UINT dpi) {
  // One pixel up and right of the marker's centre: inside the dot, and off
  // the lines that meet at its grid point, which all run left or down.
  Twips b = MarkerBox(gridPoint);
  return {static_cast<LONG>(std::floor(Px(b.left, dpi) + Px(b.width, dpi) / 2)) + 1,
          static_cast<LONG>(std::floor(Px(b.top, dpi) + Px(b.height, dpi) / 2)) - 1};
}

Screenshot::Screenshot(HWND window) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return;
  origin_ = {r.left, r.top};
  client_ = {0, 0};
  ClientToScreen(window, &client_);
  RECT client{};
  GetClientRect(window, &client);
  clientSize_ = {client.right, client.bottom};
  width_ = r.right - r.left;
  height_ = r.bottom - r.top;
  if (width_ <= 0 || height_ <= 0) return;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (BitBlt(memory, 0, 0, width_, height_, screen, origin_.x, origin_.y, SRCCOPY)) {
      GdiFlush();
      const auto* p = static_cast<const unsigned*>(bits);
      pixels_.assign(p, p + static_cast<size_t>(width_) * static_cast<size_t>(height_));
      for (unsigned& v : pixels_) v &= 0x00FFFFFF;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

COLORREF Screenshot::AtClient(POINT p) const {
  int x = static_cast<int>(p.x + client_.x - origin_.x), y = static_cast<int>(p.y + client_.y - origin_.y);
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  unsigned rgb = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool Screenshot::NearClient(POINT p, COLORREF colour) const {
  for (LONG dy = -1; dy <= 1; ++dy) {
    for (LONG dx = -1; dx <= 1; ++dx) {
      if (AtClient({p.x + dx, p.y + dy}) == colour) return true;
    }
  }
  return false;
}

void Screenshot::SavePng(const std::filesystem::path& file) const { WritePng(file, width_, height_, pixels_); }

Picture Screenshot::Region(const RECT& client) const {
  const LONG left = std::max(client.left + client_.x - origin_.x, 0L);
  const LONG top = std::max(client.top + client_.y - origin_.y, 0L);
  const LONG right = std::min(client.right + client_.x - origin_.x, static_cast<LONG>(width_));
  const LONG bottom = std::min(client.bottom + client_.y - origin_.y, static_cast<LONG>(height_));
  Picture picture;
  if (right <= left || bottom <= top) return picture;
  picture.width = static_cast<int>(right - left);
  picture.height = static_cast<int>(bottom - top);
  for (LONG y = top; y < bottom; ++y) {
    const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    picture.pixels.insert(picture.pixels.end(), row + left, row + right);
  }
  return picture;
}

Picture Screenshot::Client() const { return Region({0, 0, clientSize_.cx, clientSize_.cy}); }

std::string Hex(COLORREF colour) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(colour));
  return text;
}

}  // namespace e2e
