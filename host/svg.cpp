#include "host/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace vyrel::host {
namespace {

struct Box {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void Add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  void Add(Pt p, double hx, double hy) {
    Add(p.x - hx, p.y - hy);
    Add(p.x + hx, p.y + hy);
  }
};

constexpr double kPi = 3.14159265358979323846;

// Half the width and half the height of a turned ellipse's bounding box.
void EllipseExtent(const Ellipse& e, double& hx, double& hy) {
  const double a = e.radius;
  const double b = e.radius * e.flatness;
  const double t = e.tilt * kPi / 180;
  hx = std::hypot(a * std::cos(t), b * std::sin(t));
  hy = std::hypot(a * std::sin(t), b * std::cos(t));
}

// Points along the arc from its start to its end, a degree or less apart.
std::vector<Pt> ArcPolyline(const Arc& a) {
  const double sweep = ArcSweep(a);
  const int pieces = std::max(1, static_cast<int>(std::ceil(sweep)));
  std::vector<Pt> points;
  for (int i = 0; i <= pieces; ++i) points.push_back(ArcPoint(a, a.start + sweep * i / pieces));
  return points;
}

// The longest of 1, 2 and 5 times a power of ten that is at most limit.
double ScaleLength(double limit) {
  const double p = std::pow(10.0, std::floor(std::log10(limit)));
  for (double m : {5.0, 2.0}) {
    if (m * p <= limit) return m * p;
  }
  return p;
}

class Svg {
 public:
  std::string text;

  Svg& Open(const char* tag) {
    text += '<';
    text += tag;
    return *this;
  }
  Svg& Attr(const char* name, double v) { return Attr(name, SvgNumber(v)); }
  Svg& Attr(const char* name, const std::string& v) {
    text += ' ';
    text += name;
    text += "=\"";
    text += v;
    text += '"';
    return *this;
  }
  void Close() { text += "/>\n"; }
};

}  // namespace

std::string SvgNumber(double value) {
  if (value == 0) return "0";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string RenderSvg(const Drawing& d, Pt base, Pt direction) { return RenderSvg(d, {base, direction}); }

std::string RenderSvg(const Drawing& d, const std::vector<Pt>& path, bool showRecords, bool overArea) {
  Box box;
  for (const Pt& p : path) box.Add(p.x, p.y);
  for (const Segment& s : d.segments) {
    box.Add(s.from.x, s.from.y);
    box.Add(s.to.x, s.to.y);
  }
  for (const Circle& c : d.circles) box.Add(c.centre, c.radius, c.radius);
  for (const Ellipse& e : d.ellipses) {
    double hx = 0, hy = 0;
    EllipseExtent(e, hx, hy);
    box.Add(e.centre, hx, hy);
  }
  for (const Arc& a : d.arcs) {
    for (const Pt& p : ArcPolyline(a)) box.Add(p.x, p.y);
  }
  double extent = std::max(box.x1 - box.x0, box.y1 - box.y0);
  if (!(extent > 0)) extent = 10;
  const double font = extent / 36;
  const double margin = std::max(extent * 0.08, font * 5);  // room for a label beside a point
  const double stroke = extent / 600;
  const double marker = extent / 120;
  const double band = font * 3;  // room for the scale bar under the drawing

  const double left = box.x0 - margin;
  const double top = -box.y1 - margin;
  const double width = (box.x1 - box.x0) + 2 * margin;
  const double height = (box.y1 - box.y0) + 2 * margin + band;
  const double pixels = 900 / std::max(width, height);

  Svg s;
  s.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s.Open("svg")
      .Attr("xmlns", std::string("http://www.w3.org/2000/svg"))
      .Attr("width", std::round(width * pixels))
      .Attr("height", std::round(height * pixels))
      .Attr("viewBox", SvgNumber(left) + " " + SvgNumber(top) + " " + SvgNumber(width) + " " +
                           SvgNumber(height));
  s.text += ">\n";
  s.Open("rect").Attr("x", left).Attr("y", top).Attr("width", width).Attr("height", height)
      .Attr("fill", std::string("white")).Attr("stroke", std::string("none"));
  s.Close();

  s.text += "<g fill=\"none\" stroke=\"black\" stroke-width=\"" + SvgNumber(stroke) + "\">\n";
  for (const Segment& g : d.segments) {
    if (showRecords) continue;
    s.Open("line").Attr("class", std::string("segment")).Attr("x1", g.from.x).Attr("y1", -g.from.y)
        .Attr("x2", g.to.x).Attr("y2", -g.to.y);
    s.Close();
  }
  for (const Circle& c : d.circles) {
    s.Open("circle").Attr("class", std::string("circle")).Attr("cx", c.centre.x)
        .Attr("cy", -c.centre.y).Attr("r", c.radius);
    s.Close();
  }
  for (const Ellipse& e : d.ellipses) {
    // SVG turns clockwise on its y-down page, the drawing counter-clockwise.
    s.Open("ellipse").Attr("class", std::string("ellipse")).Attr("cx", e.centre.x)
        .Attr("cy", -e.centre.y).Attr("rx", e.radius).Attr("ry", e.radius * e.flatness)
        .Attr("transform", "rotate(" + SvgNumber(-e.tilt) + " " + SvgNumber(e.centre.x) + " " +
                               SvgNumber(-e.centre.y) + ")");
    s.Close();
  }
  // An arc as short segments through points the host's own reading gives,
  // rather than SVG's arc command, whose angles are its own.
  for (const Arc& a : d.arcs) {
    std::string points;
    for (const Pt& p : ArcPolyline(a)) points += SvgNumber(p.x) + "," + SvgNumber(-p.y) + " ";
    points.pop_back();
    s.Open("polyline").Attr("class", std::string("arc")).Attr("points", points);
    s.Close();
  }
  s.text += "</g>\n";

  if (showRecords) {
    // Each record a little short of both its ends and half transparent.
    const double gap = marker * 0.6;
    s.text += "<g fill=\"none\" stroke=\"#0050b0\" stroke-opacity=\"0.5\" stroke-width=\"" +
              SvgNumber(stroke * 2.5) + "\">\n";
    for (const Segment& g : d.segments) {
      const double length = std::hypot(g.to.x - g.from.x, g.to.y - g.from.y);
      const double cut = length > 4 * gap ? gap / length : 0;
      const Pt from{g.from.x + (g.to.x - g.from.x) * cut, g.from.y + (g.to.y - g.from.y) * cut};
      const Pt to{g.to.x - (g.to.x - g.from.x) * cut, g.to.y - (g.to.y - g.from.y) * cut};
      s.Open("line").Attr("class", std::string("record")).Attr("x1", from.x).Attr("y1", -from.y)
          .Attr("x2", to.x).Attr("y2", -to.y);
      s.Close();
    }
    s.text += "</g>\n";
  }

  for (size_t i = 1; i < path.size(); ++i) {
    s.Open("line").Attr("class", std::string("picked")).Attr("x1", path[i - 1].x)
        .Attr("y1", -path[i - 1].y).Attr("x2", path[i].x).Attr("y2", -path[i].y)
        .Attr("stroke", std::string("#0070c0")).Attr("stroke-width", stroke)
        .Attr("stroke-dasharray", SvgNumber(marker * 2) + " " + SvgNumber(marker));
    s.Close();
  }
  for (size_t i = 0; i < path.size(); ++i) {
    const Pt p = path[i];
    if (i == 0) {
      s.Open("circle").Attr("class", std::string("base")).Attr("cx", p.x).Attr("cy", -p.y)
          .Attr("r", marker).Attr("fill", std::string("white")).Attr("stroke", std::string("black"))
          .Attr("stroke-width", stroke);
    } else {
      s.Open("circle").Attr("class", std::string("direction")).Attr("cx", p.x).Attr("cy", -p.y)
          .Attr("r", marker).Attr("fill", std::string("red"));
    }
    s.Close();
  }

  // One family only: ImageMagick's own renderer takes no fallback list.
  const std::string label =
      "font-family=\"Noto Sans CJK JP\" stroke=\"none\" font-size=\"" + SvgNumber(font) + "\"";
  // The two points of a line are named; along a path, its start and end;
  // over an area, each of its three.
  const auto name = [&](Pt p, const char* fill, const char* words) {
    s.text += "<text " + label + fill + " x=\"" + SvgNumber(p.x + marker * 1.5) + "\" y=\"" +
              SvgNumber(-p.y - marker * 1.5) + "\">" + words + "</text>\n";
  };
  if (overArea && path.size() == 3) {
    name(path[0], "", "基準点");
    name(path[1], " fill=\"red\"", "方向点");
    name(path[2], " fill=\"red\"", "奥行き");
  } else {
    if (!path.empty()) name(path.front(), "", path.size() > 2 ? "始点" : "基準点");
    if (path.size() > 1) name(path.back(), " fill=\"red\"", path.size() > 2 ? "終点" : "方向点");
  }

  const double length = ScaleLength(extent / 4);
  const double sx = left + margin;
  const double sy = top + height - band / 2;
  s.text += "<g class=\"scale\" stroke=\"black\" stroke-width=\"" + SvgNumber(stroke * 2) + "\">\n";
  s.Open("line").Attr("x1", sx).Attr("y1", sy).Attr("x2", sx + length).Attr("y2", sy);
  s.Close();
  for (double x : {sx, sx + length}) {
    s.Open("line").Attr("x1", x).Attr("y1", sy - font / 3).Attr("x2", x).Attr("y2", sy + font / 3);
    s.Close();
  }
  s.text += "</g>\n<text " + label + " x=\"" + SvgNumber(sx + length + font / 2) + "\" y=\"" +
            SvgNumber(sy + font / 3) + "\">" + SvgNumber(length) + " mm</text>\n";
  if (showRecords) {
    s.text += "<text " + label + " fill=\"#0050b0\" x=\"" + SvgNumber(sx + length + font * 6) + "\" y=\"" +
              SvgNumber(sy + font / 3) + "\">線 " + std::to_string(d.segments.size()) + " 本</text>\n";
  }
  s.text += "</svg>\n";
  return s.text;
}

}  // namespace vyrel::host
