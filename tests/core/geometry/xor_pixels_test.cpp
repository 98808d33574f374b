// Rubber bands and XOR markers on the image back buffer: drawn twice they give the pixels back,
// drawn once they change exactly the pixels the line rules give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "tests/support/view_setup.h"

namespace {

// Image size in pixels, also the size handed to set_unit_view.
constexpr int kW = 120, kH = 90;

class XorPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    test_support::set_unit_view(view, kW, kH);
  }
  void TearDown() override { plat::reset_all_state(); }
  core::ViewTransform view;
};

// A work area with a few coloured blocks under the bands, so XOR meets more than one colour.
void paint_background(plat::ImageDC& dc, plat::Color work_area) {
  dc.fill_rect({0, 0, kW, kH}, work_area);
  dc.fill_rect({20, 10, 60, 50}, 0x3366CC);
  dc.fill_rect({40, 30, 100, 80}, 0x00FFFF);
}

// A snapshot of every pixel in row order, compared as a whole so any changed pixel fails.
std::vector<plat::Color> pixels(const plat::ImageDC& dc) {
  std::vector<plat::Color> p;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) p.push_back(dc.pixel(x, y));
  return p;
}

TEST_F(XorPixelsTest, BandsDrawnTwiceRestoreThePixels) {
  struct Case {
    const char* caption;
    plat::Color work_area;
    std::function<void(core::DrawContext&)> draw;
  };
  // Rows give the corners in both orders; the two selection boxes differ only in which point comes
  // first, and the captions tie that order to dotted or solid drawing.
  const std::vector<Case> cases = {
      {"rectangle band on a light work area", 0xC0C0C0,
       [](core::DrawContext& dc) { core::draw_xor_rect(10, 20, 90, 70, dc); }},
      {"rectangle band on black", 0x000000,
       [](core::DrawContext& dc) { core::draw_xor_rect(90, 70, 10, 20, dc); }},
      {"line band", 0xFFFFFF, [](core::DrawContext& dc) { core::draw_xor_line({5, 85}, {115, 3}, dc); }},
      {"world line band", 0x000000,
       [](core::DrawContext& dc) { core::draw_xor_world_line(-20, 10, 70, 200, dc); }},
      {"dotted selection box", 0xFFFFFF,
       [](core::DrawContext& dc) { core::draw_xor_selection_box({100, 80}, {15, 5}, dc); }},
      {"solid selection box", 0x000000,
       [](core::DrawContext& dc) { core::draw_xor_selection_box({15, 5}, {100, 80}, dc); }},
      {"marker", 0xFFFFFF, [](core::DrawContext& dc) { core::draw_marker_xor(50, 40, dc); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::ImageDC dc(kW, kH);
    paint_background(dc, c.work_area);
    core::DrawContext ctx(dc, view, {});
    auto& s = ctx.pen;
    s.background_colour = c.work_area;
    s.marker_colour = 0x123456;
    // The pen is the 24-bit complement of the work area; the band must still vanish on the second
    // pass whatever colours it crosses.
    s.pen_colour = ~c.work_area & 0xFFFFFF;  // the XOR colour
    const auto before = pixels(dc);
    // XOR drawing undoes itself: the first pass must change some pixel and the second must restore
    // all of them.
    c.draw(ctx);
    EXPECT_NE(pixels(dc), before) << "the band shows";
    c.draw(ctx);
    EXPECT_EQ(pixels(dc), before) << "drawn again it is gone";
  }
}

TEST_F(XorPixelsTest, BandPixelsFollowTheLineRules) {
  plat::ImageDC dc(kW, kH);
  dc.fill_rect({0, 0, kW, kH}, 0xFFFFFF);
  core::DrawContext ctx(dc, view, {});
  auto& s = ctx.pen;
  s.background_colour = 0xFFFFFF;
  s.pen_colour = 0x000000;  // NOT-XOR with black turns white to black

  // Each corner must be flipped exactly once; a corner reached by two sides would flip back to
  // white.
  core::draw_xor_rect(10, 20, 50, 60, ctx);
  struct Probe {
    const char* caption;
    int x, y;
    plat::Color colour;
  };
  const std::vector<Probe> rect_probes = {
      {"top-left corner drawn once", 10, 20, 0},
      {"top-right corner drawn once", 50, 20, 0},
      {"bottom-right corner drawn once", 50, 60, 0},
      {"bottom-left corner drawn once", 10, 60, 0},
      {"top side", 30, 20, 0},
      {"inside untouched", 30, 40, 0xFFFFFF},
      {"outside untouched", 51, 20, 0xFFFFFF},
  };
  for (const auto& p : rect_probes) {
    SCOPED_TRACE(p.caption);
    EXPECT_EQ(dc.pixel(p.x, p.y), p.colour);
  }

  // The "+" marker: 3 pixels each way on a narrow device, end pixels left out, and the centre
  // flipped by both strokes.
  plat::ImageDC m(kW, kH);
  m.fill_rect({0, 0, kW, kH}, 0xFFFFFF);
  plat::DeviceCaps caps = m.caps();
  caps.width_mm = 300;
  m.set_caps(caps);
  s.marker_colour = 0x000000;
  core::DrawContext mctx(m, view, s);
  core::draw_marker_xor(50, 40, mctx);  // device (50, 50)
  // Each stroke runs from centre - 3 towards centre + 3 with the end pixel left out, so 47 and 52
  // flip but 53 does not; the centre lies on both strokes and returns to white.
  const std::vector<Probe> marker_probes = {
      {"left end drawn", 47, 50, 0},
      {"right end left out", 53, 50, 0xFFFFFF},
      {"last pixel before the right end", 52, 50, 0},
      {"top end drawn", 50, 47, 0},
      {"bottom end left out", 50, 53, 0xFFFFFF},
      {"centre flipped twice", 50, 50, 0xFFFFFF},
  };
  for (const auto& p : marker_probes) {
    SCOPED_TRACE(p.caption);
    EXPECT_EQ(m.pixel(p.x, p.y), p.colour);
  }
}

}  // namespace
