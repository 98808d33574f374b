// The text box of a drawing's text: plain, mirrored and turned.
#include "core/geometry/text_entity.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(TextBox, PlainMirroredAndTurned) {
  core::TextEntity t;
  t.x = 10;
  t.y = 20;
  t.measured_width = 30;
  t.measured_height = 5;
  core::Point2D p1, p2, p3, p4;
  // Unturned and unmirrored, p1 is the anchor, p2 is moved by the measured width along x (10 + 30
  // = 40), p3 by the height along y (20 + 5 = 25), and p4 is the far corner.
  core::text_entity_box(t, p1, p2, p3, p4);
  EXPECT_EQ(p1, (core::Point2D{10, 20}));
  EXPECT_EQ(p2, (core::Point2D{40, 20}));
  EXPECT_EQ(p3, (core::Point2D{10, 25}));
  EXPECT_EQ(p4, (core::Point2D{40, 25}));
  t.mirrored = true;
  // Mirrored, the box hangs below the anchor: p3 and p4 take y 20 and p1 drops to 20 - 5 = 15.
  core::text_entity_box(t, p1, p2, p3, p4);
  EXPECT_EQ(p3, (core::Point2D{10, 20}));
  EXPECT_EQ(p1, (core::Point2D{10, 15}));
  EXPECT_EQ(p4, (core::Point2D{40, 20}));
  t.mirrored = false;
  // A quarter turn sends the width along +y and the height along -x, giving p2 (10, 50) and p3 (5,
  // 20).
  t.angle = std::numbers::pi / 2;
  core::text_entity_box(t, p1, p2, p3, p4);
  EXPECT_EQ(p1, (core::Point2D{10, 20}));
  EXPECT_NEAR(p2.x, 10, 1e-12);
  EXPECT_NEAR(p2.y, 50, 1e-12);
  EXPECT_NEAR(p3.x, 5, 1e-12);
  EXPECT_NEAR(p3.y, 20, 1e-12);
}

}  // namespace
