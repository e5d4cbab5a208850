#include "tests/e2e/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/control_ids.h"
#include "tests/e2e/png.h"

namespace e2e {
namespace {

using namespace vyrel::ids;

constexpr Twips kSwitch(int left, int top) { return {left, top, 195, 180}; }
constexpr Twips kOptionBox(int left, int top) { return {left, top, 255, 255}; }

constexpr SegmentLine kLines[21] = {
    {},
    {960, 840, 4080, 840, true},     {960, 840, 960, 3960, true},     {960, 3975, 4080, 3975, true},
    {4080, 840, 4080, 3960, true},   {960, 3960, 4080, 840, true},    {960, 840, 4080, 3960, true},
    {960, 3960, 4080, 2400, false},  {960, 855, 4080, 2415, false},   {960, 2400, 4080, 840, false},
    {4080, 3960, 960, 2400, false},  {2520, 3960, 960, 840, false},   {4080, 840, 2520, 3960, false},
    {960, 3960, 2520, 840, false},   {4080, 3960, 2520, 840, false},  {960, 2415, 4080, 2415, true},
    {2535, 840, 2520, 3975, true},   {2520, 840, 960, 2400, false},   {2520, 3960, 960, 2400, false},
    {2520, 3960, 4080, 2400, false}, {2520, 840, 4080, 2400, false},
};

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
  const SegmentLine& l = kLines[n];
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
  static const std::vector<ControlPlace> places = {
      {Check(1), "Check1", kSwitch(3480, 750)},      {Check(2), "Check2", kSwitch(870, 3420)},
      {Check(3), "Check3", kSwitch(1410, 3900)},     {Check(4), "Check4", kSwitch(3990, 1245)},
      {Check(5), "Check5", kSwitch(3315, 1455)},     {Check(6), "Check6", kSwitch(1440, 1320)},
      {Check(7), "Check7", kSwitch(1680, 3480)},     {Check(8), "Check8", kSwitch(1740, 1170)},
      {Check(9), "Check9", kSwitch(3135, 1170)},     {Check(10), "Check10", kSwitch(3120, 3480)},
      {Check(11), "Check11", kSwitch(1275, 1575)},   {Check(12), "Check12", kSwitch(3555, 1620)},
      {Check(13), "Check13", kSwitch(2190, 1170)},   {Check(14), "Check14", kSwitch(2655, 1155)},
      {Check(15), "Check15", kSwitch(2040, 2325)},   {Check(16), "Check16", kSwitch(2445, 1920)},
      {Check(17), "Check17", kSwitch(1200, 1920)},   {Check(18), "Check18", kSwitch(1200, 2640)},
      {Check(19), "Check19", kSwitch(3600, 2640)},   {Check(20), "Check20", kSwitch(3600, 1920)},
      {Check(21), "Check21", kSwitch(3840, 3000)},   {Check(22), "Check22", kSwitch(4680, 2400)},
      {Check(23), "Check23", kSwitch(4680, 3240)},   {Check(24), "Check24", kSwitch(4680, 3600)},
      {Option(1), "Option1", kOptionBox(840, 720)},  {Option(2), "Option2", kOptionBox(840, 2280)},
      {Option(3), "Option3", kOptionBox(840, 3840)}, {Option(4), "Option4", kOptionBox(2430, 720)},
      {Option(5), "Option5", kOptionBox(2415, 2280)}, {Option(6), "Option6", kOptionBox(2430, 3840)},
      {Text(1), "Text1", {2190, 120, 705, 375}},     {Text(2), "Text2", {60, 1890, 720, 375}},
      {Text(3), "Text3", {5040, 2280, 630, 375}},    {Label(1), "Label1", {2895, 180, 495, 270}},
      {Label(2), "Label2", {330, 2250, 495, 270}},   {Label(3), "Label3", {720, 4200, 735, 375}},
      {Label(4), "Label4", {3840, 4200, 735, 375}},  {Label(5), "Label5", {4950, 3240, 735, 255}},
      {Label(6), "Label6", {4950, 3600, 735, 255}},  {Frame(1), "Frame1", {4560, 2040, 1245, 735}},
      {Frame(2), "Frame2", {4560, 2880, 1230, 1095}}, {Frame(3), "Frame3", {4440, 1800, 1455, 2295}},
      {Command(1), "Command1", {4695, 120, 1095, 495}}, {Command(2), "Command2", {4680, 840, 1095, 495}},
      {kProgressBar1, "ProgressBar1", {240, 4560, 5775, 255}},
  };
  return places;
}

const SegmentLine& Line(int n) { return kLines[n]; }

Twips MarkerBox(int gridPoint) {
  switch (gridPoint) {
    case 7: return {4020, 780, 135, 135};
    case 8: return {4035, 2340, 135, 135};
    default: return {4035, 3900, 135, 135};
  }
}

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
