#include "figure/leg.h"

#include <gtest/gtest.h>

namespace vyrel {
namespace {

// The direction rows: vertical lines get exact angles and a step of W whatever
// step the count gave; the others take their signs from the quadrant.
TEST(ComputeDirection, AngleAndStepForEachRow) {
  const struct {
    const char* what;
    double dx, dy, sx, sy;
    double angle, tolerance;
    Point step;
  } cases[] = {
      {"up", 0, 5, 7, 7, 90, 0, {0, 10}},
      {"down", 0, -5, 7, 7, 270, 0, {0, -10}},
      {"left", -5, 0, 10, 0, 180, 0, {-10, 0}},
      {"right", 5, 0, 10, 0, 0, 0, {10, 0}},
      {"quadrant 2", -3, 4, 6, 8, 126.86989764584402, 1e-12, {-6, 8}},
      {"quadrant 1", 3, 4, 6, 8, 53.13010235415598, 1e-12, {6, 8}},
      {"quadrant 3", -3, -4, 6, 8, 233.13010235415598, 1e-12, {-6, -8}},
      {"quadrant 4", 3, -4, 6, 8, 306.86989764584405, 1e-12, {6, -8}},
  };
  for (const auto& c : cases) {
    const Direction d = ComputeDirection(c.dx, c.dy, c.sx, c.sy, 10);
    EXPECT_NEAR(d.angle, c.angle, c.tolerance) << c.what;
    EXPECT_EQ(d.step.x, c.step.x) << c.what;
    EXPECT_EQ(d.step.y, c.step.y) << c.what;
  }
}

}  // namespace
}  // namespace vyrel
