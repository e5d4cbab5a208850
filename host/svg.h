// The picture the stand-in host draws: the records of the drawing, the two
// picked points and the line between them, and a scale bar.
#pragma once

#include <string>
#include <vector>

#include "host/records.h"

namespace vyrel::host {

// An SVG document. One SVG user unit is one drawing unit (millimetre); the
// drawing's y axis points up, so every y is negated. Segments become <line
// class="segment">, circles <circle class="circle">, ellipses <ellipse
// class="ellipse"> with rx = radius, ry = radius * flatness and a rotation by
// -tilt about the centre; the picked line is <line class="picked">, the points
// <circle class="base"> and <circle class="direction">.
std::string RenderSvg(const Drawing& drawing, Pt base, Pt direction);

// The same for a path of picked points: the first is the base point, every
// further one a direction point, and each leg between two a picked line.
// With showRecords, each segment record is drawn a little short of both its
// ends and half transparent (<line class="record">, in place of the
// segments), and the records are counted beside the scale bar: a line in
// pieces shows a gap where one record ends and the next begins, a line
// written twice shows darker. With overArea, the three points of an area
// (VYRELAREA.BAT) are named as what they are: 基準点, 方向点 and 奥行き (the
// point that sets the depth).
std::string RenderSvg(const Drawing& drawing, const std::vector<Pt>& path, bool showRecords = false,
                      bool overArea = false);

// A number as SVG text: shortest round trip, no locale, "0" for negative zero.
std::string SvgNumber(double value);

}  // namespace vyrel::host
