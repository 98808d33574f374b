// Test set-up for drawing: the view at one world unit per pixel, a screen's device caps, and the
// points of a recorded polyline or polygon call.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/view_transform.h"
#include "platform/device_context.h"

namespace test_support {

// A 640 x 480 screen, neither printer nor plotter.
inline const plat::DeviceCaps kScreen{640, 480, 169.3, 127.0, 96, 96, false, false};

// World x 0..width, y 0..height at one unit per pixel: world (x, y) is device (x, height - y).
inline core::ViewTransform& set_unit_view(core::ViewTransform& v, int width, int height) {
  v.x0 = 0;
  v.y0 = 0;
  v.x1 = width;
  v.y1 = height;
  v.scale_x = v.scale_y = 1;
  v.left = 0;
  v.top = 0;
  v.right = width;
  v.bottom = height;
  return v;
}

// A fresh view with world x 0..width, y 0..height at one unit per pixel (device size left as is).
inline core::ViewTransform unit_view(int width = 640, int height = 480) {
  core::ViewTransform v;
  return set_unit_view(v, width, height);
}

// The points of a recorded "<verb> x,y x,y ..." call; a call of another verb fails the test.
inline std::vector<plat::IPoint> recorded_points(const std::string& call, const std::string& verb) {
  std::vector<plat::IPoint> points;
  std::istringstream in(call);
  std::string word;
  in >> word;
  EXPECT_EQ(word, verb);
  while (in >> word) {
    plat::IPoint p;
    char comma = 0;
    std::istringstream pt(word);
    pt >> p.x >> comma >> p.y;
    points.push_back(p);
  }
  return points;
}

}  // namespace test_support
