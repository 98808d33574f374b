// The whole sheet drawn at once gives the same device calls and the same picture as its nests drawn
// one by one, at every zoom, with nests turned, mirrored, selected, erased and cut by the view or the
// clip box.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "core/geometry/affine.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "core/geometry/line_types.h"
#include "nesting/engine/graphics/view_window.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/nest_part_samples.h"
#include "tests/fixtures/nest_parts.h"
#include "tests/support/nest_drawing_setup.h"
#include "tests/support/view_setup.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// World (x0, y0) at the device's bottom left, scale world units a pixel.
core::ViewTransform view_at(double x0, double y0, double scale) {
  core::ViewTransform v = test_support::unit_view(kWidth, kHeight);
  v.x0 = x0;
  v.y0 = y0;
  v.scale_x = v.scale_y = scale;
  v.x1 = x0 + kWidth * scale;
  v.y1 = y0 + kHeight * scale;
  return v;
}

// Places the part mirrored (first), turned about the origin, then moved.
void place(nest::PartRecord& part, double dx, double dy, double angle, bool mirrored) {
  nest::NestRecord templ;
  templ.part = &part;
  if (mirrored) {
    core::matrix_mirror_x(templ.placement);
    templ.flags |= nest::kNestMirrored;
  }
  core::matrix_rotate(angle, templ.placement);
  core::matrix_translate(dx, dy, templ.placement);
  nest::add_nest(templ);
}

class SheetDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::reset_nest_drawing(600, 400);
    sample_ = nest_fixture::sample_part();
    busy_ = nest_fixture::busy_part(60);
    dashed_busy_ = nest_fixture::busy_part(40);
    for (nest::ContourNode* k = dashed_busy_->contour_head; k; k = k->next) k->line_type = 1;
    labelled_ = test_support::labelled_part(0.4);
    const double pi = std::numbers::pi;
    // Rows across the sheet and beyond its edges, each part plain, turned, mirrored and both.
    const double angles[] = {0, pi / 2, pi / 6, 7 * pi / 6};
    nest::PartRecord* parts[] = {sample_.get(), busy_.get(), dashed_busy_.get(), labelled_.get()};
    int i = 0;
    for (double y = -40; y < 460; y += 85)
      for (double x = -50; x < 660; x += 110, ++i)
        place(*parts[i % 4], x, y, angles[(i / 4) % 4], (i / 2) % 2 == 1);
    // Some nests selected (XOR in the drag colour) and some erased (the background colour).
    int k = 0;
    for (nest::NestRecord* n = nest::current_sheet()->nests.head; n; n = n->next, ++k) {
      if (k % 5 == 3) nest::set_nest_draw_state(*n, nest::kDrawSelected);
      if (k % 7 == 4) nest::set_nest_draw_state(*n, nest::kDrawErased);
    }
  }
  void TearDown() override { test_support::clear_nest_drawing(); }

  std::unique_ptr<nest::PartRecord> sample_, busy_, dashed_busy_, labelled_;
  plat::ScopedScriptedUi ui_;
};

// The nests one at a time, each skipped when its box misses the window.
void draw_nest_by_nest(nest::NestDrawContext& c) {
  core::rescale_line_types(core::line_type_tables().main, c.view);
  for (nest::NestRecord* n = nest::current_sheet()->nests.head; n; n = n->next)
    if (nest::segment_may_meet_window(n->xmin, n->ymin, n->xmax, n->ymax, c.view)) nest::draw_nest(*n, c);
}

TEST_F(SheetDrawing, WholeSheetDrawsAsItsNestsOneByOne) {
  const plat::IRect no_clip{};
  const struct {
    const char* caption;
    core::ViewTransform view;
    plat::IRect clip;
  } cases[] = {
      {"whole sheet, holes of a pixel or two", view_at(-60, -60, 1.6), no_clip},
      {"a pixel a millimetre, nests cut by the top and right", view_at(0, 0, 1), no_clip},
      {"zoomed in, most nests cut or outside", view_at(40, 20, 0.15), no_clip},
      {"deep zoom across one hole's rim", view_at(63.795, -37.005, 0.00002), no_clip},
      {"far out: every hole a pixel", view_at(-2000, -2000, 12), no_clip},
      {"clip box smaller than the view", view_at(0, 0, 1), plat::IRect{100, 80, 420, 330}},
      {"clip box beside the view's corner", view_at(-60, -60, 1.6), plat::IRect{-50, -40, 200, 150}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.caption);
    plat::RecordingDC whole(test_support::kScreen), one_by_one(test_support::kScreen);
    plat::ImageDC whole_image(kWidth, kHeight), one_by_one_image(kWidth, kHeight);
    if (k.clip.right > k.clip.left) {
      whole.set_clip(k.clip);
      one_by_one.set_clip(k.clip);
      whole_image.set_clip(k.clip);
      one_by_one_image.set_clip(k.clip);
    } else {
      whole.set_clip({0, 0, kWidth, kHeight});
      one_by_one.set_clip({0, 0, kWidth, kHeight});
    }
    nest::NestDrawContext a(whole, k.view), b(one_by_one, k.view);
    nest::draw_nests(a);
    draw_nest_by_nest(b);
    ASSERT_FALSE(whole.calls.empty());
    ASSERT_EQ(whole.calls.size(), one_by_one.calls.size());
    for (std::size_t i = 0; i < whole.calls.size(); ++i) ASSERT_EQ(whole.calls[i], one_by_one.calls[i]) << i;

    nest::NestDrawContext ai(whole_image, k.view), bi(one_by_one_image, k.view);
    nest::draw_nests(ai);
    draw_nest_by_nest(bi);
    int inked = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        ASSERT_EQ(whole_image.pixel(x, y), one_by_one_image.pixel(x, y)) << x << "," << y;
        if (whole_image.pixel(x, y) != 0xFFFFFF) ++inked;
      }
    EXPECT_GT(inked, 0);
  }
}

}  // namespace
