#include "figure/figure.h"

#include <cassert>
#include <cmath>

namespace vyrel {

namespace {

// A choice the dialog cannot make counts as its default.
int ValidChoice(int basePointChoice) {
  return basePointChoice >= 1 && basePointChoice <= kBasePointChoices ? basePointChoice : kDefaultBasePoint;
}

// The base offset (x0, y0) that puts grid point basePointChoice on the origin.
Point BaseOffset(double w, double h, int basePointChoice) {
  switch (ValidChoice(basePointChoice)) {
    case 1: return {0, 0};
    case 3: return {0, h};
    case 4: return {-w / 2, 0};
    case 5: return {-w / 2, h / 2};
    case 6: return {-w / 2, h};
    default: return {0, h / 2};  // 2, the middle of the left side
  }
}

}  // namespace

Round CircleOrEllipse(double w, double h, double directionAngle) {
  if (w > h) return {CopyPlan::Shape::Ellipse, w / 2, h / w, directionAngle};
  if (w < h) return {CopyPlan::Shape::Ellipse, h / 2, w / h, directionAngle - 90};
  return {CopyPlan::Shape::Circle, w / 2, 0, 0};
}

PointTable BuildFramePoints(double w, double h, int basePointChoice) {
  const Point o = BaseOffset(w, h, basePointChoice);
  const double x0 = o.x;
  const double y0 = o.y;
  // The same sums as written column by column, in their own order of operands:
  // the centre column adds W/2 to x0, the right column W to x0.
  PointTable p{};
  p[1] = {x0, y0};
  p[2] = {x0, y0 - h / 2};
  p[3] = {x0, y0 - h};
  p[4] = {w / 2 + x0, y0};
  p[5] = {w / 2 + x0, y0 - h / 2};
  p[6] = {w / 2 + x0, y0 - h};
  p[7] = {x0 + w, y0};
  p[8] = {x0 + w, y0 - h / 2};
  p[9] = {x0 + w, y0 - h};
  return p;
}

PointTable PlaceFigure(const PointTable& framePoints, int basePointChoice, double x1, double y1,
                       double directionAngle) {
  const double t = Radians(directionAngle);
  const double c = std::cos(t);
  const double s = std::sin(t);
  const Point origin = framePoints[static_cast<std::size_t>(ValidChoice(basePointChoice))];
  PointTable placed{};
  for (std::size_t i = 1; i <= 9; ++i) {
    const double lx = framePoints[i].x - origin.x;
    const double ly = framePoints[i].y - origin.y;
    placed[i].x = (c * lx - s * ly) + x1;
    placed[i].y = (s * lx + c * ly) + y1;
  }
  return placed;
}

Point CopyPoint(const PointTable& placedPoints, int point, std::int64_t k, Point repeatStep) {
  const double n = static_cast<double>(k - 1);
  const Point placed = placedPoints[static_cast<std::size_t>(point)];
  return {placed.x + repeatStep.x * n, placed.y + repeatStep.y * n};
}

PointTable CopyFigure(const PointTable& placedPoints, std::int64_t k, Point repeatStep) {
  PointTable copy{};
  for (int i = 1; i <= 9; ++i) copy[static_cast<std::size_t>(i)] = CopyPoint(placedPoints, i, k, repeatStep);
  return copy;
}

CopyPlan PlanCopyBlock(const SwitchStates& switchStates, double w, double h,
                       double directionAngle) {
  CopyPlan plan;
  bool used[10] = {};
  for (std::size_t s = 1; s <= kSegmentSlots; ++s) {
    if (switchStates[s] != 1) continue;
    const Segment seg = SegmentTable[s];
    plan.segments[plan.segmentCount++] = seg;
    used[seg.from] = used[seg.to] = true;
  }
  if (switchStates[kCircleSlot] == 1) {
    used[kCentrePoint] = true;
    const Round round = CircleOrEllipse(w, h, directionAngle);
    plan.shape = round.shape;
    plan.radius = FormatNumberText(round.radius);
    plan.radiusValue = round.radius;
    if (round.shape == CopyPlan::Shape::Ellipse) {
      plan.flatness = FormatNumberText(round.flatness);
      plan.tilt = FormatNumberText(round.tilt);
      plan.flatnessValue = round.flatness;
      plan.tiltValue = round.tilt;
    }
  }
  for (int i = 1; i <= 9; ++i) {
    if (used[i]) plan.points[plan.pointCount++] = i;
  }
  return plan;
}

std::size_t LongestCopyBlock(const CopyPlan& plan, std::size_t number) {
  const std::size_t round = plan.shape == CopyPlan::Shape::Ellipse  ? EllipseRecordSize(number)
                            : plan.shape == CopyPlan::Shape::Circle ? CircleRecordSize(number)
                                                                    : 0;
  return plan.segmentCount * SegmentRecordSize(number) + round;
}

void AppendCopyBlock(std::string& copyBlock, const PointTable& copyPoints, const CopyPlan& plan,
                     NumberTextCache& texts, bool leaveOutAlike) {
  [[maybe_unused]] const std::size_t before = copyBlock.size();
  // The texts are copied out of the cache: a later lookup may take the slot.
  std::array<PointText, 10> points;
  for (std::size_t n = 0; n < plan.pointCount; ++n) {
    const auto i = static_cast<std::size_t>(plan.points[n]);
    points[i].x = texts.Text(copyPoints[i].x);
    points[i].y = texts.Text(copyPoints[i].y);
  }
  for (std::size_t n = 0; n < plan.segmentCount; ++n) {
    const Segment seg = plan.segments[n];
    const PointText& from = points[static_cast<std::size_t>(seg.from)];
    const PointText& to = points[static_cast<std::size_t>(seg.to)];
    if (!leaveOutAlike || !PrintAlike(from, to)) AppendSegmentRecord(copyBlock, from, to);
  }
  switch (plan.shape) {
    case CopyPlan::Shape::Ellipse:
      AppendEllipseRecord(copyBlock, points[kCentrePoint], plan.radius, plan.flatness, plan.tilt);
      break;
    case CopyPlan::Shape::Circle:
      AppendCircleRecord(copyBlock, points[kCentrePoint], plan.radius);
      break;
    case CopyPlan::Shape::None:
      break;
  }
  // What the look-ahead of the free space and the batches' room count on.
  assert(copyBlock.size() - before <= LongestCopyBlock(plan, kWidestNumber));
}

}  // namespace vyrel
