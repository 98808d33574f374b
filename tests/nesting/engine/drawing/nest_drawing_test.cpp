// The nest drawing on the recording device (call streams) and on an image (drag images that give
// way to the mouse and are erased exactly).
#include "nesting/engine/drawing/nest_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "nesting/engine/graphics/drag_interrupt.h"
#include "nesting/engine/graphics/line_types.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/nest_parts.h"

namespace {

using Calls = std::vector<std::string>;

// World 0..640 x 0..480 at one unit a pixel: world (x, y) is device (x, 480 - y).
core::ViewTransform unit_view() {
  core::ViewTransform v;
  v.x1 = 640;
  v.y1 = 480;
  v.scale_x = v.scale_y = 1;
  v.right = 640;
  v.bottom = 480;
  return v;
}

class RecordingHost : public nest::NestHost {
 public:
  std::vector<std::pair<const nest::NestRecord*, int>> labels;
  void draw_sequence_label(const nest::NestRecord& n, int number, nest::NestDrawContext&) override {
    labels.emplace_back(&n, number);
  }
};

class NestDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    nest::reset_sheet_list();
    nest::set_cursor_shape(nest::kCursorCrossHair);
    nest::current_sheet()->size_x = 300;
    nest::current_sheet()->size_y = 200;
    nest::init_line_types();
    nest::LineTypeDefinition dash = nest::solid_line_type();
    dash.name = "Dash";
    dash.dash_lengths = {4, -2};
    nest::line_type_tables().main.push_back(nest::make_line_type(dash, unit_view()));
    part_ = nest_fixture::sample_part();
  }
  void TearDown() override {
    nest::reset_sheet_list();
    plat::reset_all_state();
  }
  int count(const char* verb) const {
    return static_cast<int>(std::count_if(dc_.calls.begin(), dc_.calls.end(),
                                          [&](const std::string& s) { return s.rfind(verb, 0) == 0; }));
  }
  bool has(const std::string& call) const {
    return std::find(dc_.calls.begin(), dc_.calls.end(), call) != dc_.calls.end();
  }

  plat::ScopedScriptedUi ui_;
  plat::RecordingDC dc_;
  nest::NestDrawContext c_{dc_, unit_view()};
  std::unique_ptr<nest::PartRecord> part_;
};

TEST_F(NestDrawing, NormalStateDrawsEveryEntityInItsContourColour) {
  nest::NestRecord* n = nest_fixture::place(*part_, 100, 100);
  ASSERT_EQ(nest::draw_nest(*n, c_), 1);
  EXPECT_TRUE(has("pen solid 1 000000")) << "outline colour";
  EXPECT_TRUE(has("move_to 100,380")) << "outline starts at the placed origin";
  // The marked bottom edge in the remaining-parts colour (settings colour 4).
  const std::string remaining = "pen solid 1 800080";
  EXPECT_TRUE(has(remaining));
  EXPECT_TRUE(has("ellipse 115,345,125,355")) << "the round hole";
  EXPECT_TRUE(has("move_to 177,330")) << "the point's marker";
  // The dashed square: the line type's pattern {4, -2} on its 20-pixel bottom edge.
  const auto at = std::find(dc_.calls.begin(), dc_.calls.end(), "move_to 170,375");
  ASSERT_NE(at, dc_.calls.end());
  EXPECT_EQ(*(at + 1), "line_to 174,375");
  EXPECT_EQ(*(at + 2), "move_to 176,375");
  EXPECT_EQ(dc_.raster_mode(), plat::RasterMode::Copy);
}

TEST_F(NestDrawing, AddNestDrawsTheNewNestWhenAsked) {
  nest::NestRecord templ;
  templ.part = part_.get();
  core::matrix_translate(100, 100, templ.placement);
  ASSERT_EQ(nest::add_nest(templ, 0, &c_), 1);
  EXPECT_TRUE(dc_.calls.empty());
  ASSERT_EQ(nest::add_nest(templ, 1, &c_), 1);
  EXPECT_TRUE(has("ellipse 115,345,125,355"));
}

TEST_F(NestDrawing, MirroredNestTurnsItsArcsRound) {
  auto arc_part = std::make_unique<nest::PartRecord>();
  // A clockwise arc from (10, 0) to (0, 10) about the origin: three quarters of a turn.
  nest_fixture::add_arc(*nest_fixture::add_contour(*arc_part, 0), nest::kEntityArcCw, 10, 0, 0, 10, 0, 0);
  for (const auto& [mirrored, chords] : {std::pair{false, 12}, std::pair{true, 12}}) {
    nest::reset_sheet_list();
    dc_.clear();
    nest::NestRecord* n = nest_fixture::place(*arc_part, 200, 200, mirrored);
    nest::draw_nest(*n, c_);
    EXPECT_EQ(count("line_to"), chords) << "mirrored " << mirrored;
  }
  // Without the swap the mirrored arc would be the quarter turn of 4 chords the other way.
  nest::reset_sheet_list();  // while the part is still there
}

TEST_F(NestDrawing, NestsOutsideTheWindowAreSkipped) {
  nest_fixture::place(*part_, -200, 100);  // box -200..-100: left of the window
  nest_fixture::place(*part_, -50, 100);   // straddles the left edge
  nest::draw_nests(c_);
  EXPECT_TRUE(has("move_to -1,320")) << "the top edge, cut at the window";
  EXPECT_FALSE(has("move_to -200,380"));
  EXPECT_FALSE(has("move_to -100,320"));
}

TEST_F(NestDrawing, SequenceNumbersSkipOtherTorchNests) {
  RecordingHost host;
  nest::NestHost* previous = nest::set_nest_host(&host);
  nest::NestRecord* a = nest_fixture::place(*part_, 0, 0);
  nest::NestRecord* b = nest_fixture::place(*part_, 150, 0);
  b->flags |= nest::kNestOtherTorch;
  nest::NestRecord* d = nest_fixture::place(*part_, 300, 0);
  nest::draw_sequence_numbers(c_);
  nest::set_nest_host(previous);
  EXPECT_EQ(host.labels, (std::vector<std::pair<const nest::NestRecord*, int>>{{a, 1}, {d, 2}}));

  // On paper: at each centroid, bottom-centred half the text height below it.
  dc_.set_caps({640, 480, 169.3, 127.0, 96, 96, true, false});
  nest::nest_drawing_state().sequence_numbers = true;
  nest::draw_sequence_numbers_print(c_);
  EXPECT_TRUE(has("text_out 50,456 1"));
  EXPECT_TRUE(has("text_out 350,456 2"));
  EXPECT_EQ(count("text_out"), 2);
}

TEST_F(NestDrawing, ScreenAndPrintBranches) {
  nest::settings().grid_shown = 0;
  nest::current_sheet()->clamps.head = nullptr;
  auto* clamp = new nest::ClampRecord{0, 10, 10, 30, 20, nullptr, nullptr};
  nest::current_sheet()->clamps.head = nest::current_sheet()->clamps.tail = clamp;
  nest::current_sheet()->clamps.count = 1;
  nest_fixture::place(*part_, 100, 100);
  nest::nest_drawing_state().sequence_numbers = true;

  nest::draw_all(c_);
  EXPECT_EQ(dc_.calls.front(), "fill_rect 0,0,640,480 ffffff");
  EXPECT_TRUE(has("move_to 10,470")) << "the clamp on screen";
  EXPECT_TRUE(nest::cross_hair_state().shown);

  // A plotter: every line black, and the printed sheet has no clamps.
  dc_.clear();
  dc_.set_caps({640, 480, 169.3, 127.0, 96, 96, true, true});
  nest::draw_all(c_);
  EXPECT_FALSE(has("move_to 10,470"));
  for (const std::string& s : dc_.calls) {
    if (s.rfind("pen ", 0) == 0 && s != "pen solid 1 000000") ADD_FAILURE() << s;
    if (s.rfind("text_color", 0) == 0) {
      EXPECT_EQ(s, "text_color 000000");
    }
  }
  EXPECT_TRUE(nest::nest_drawing_state().plotter);
  EXPECT_TRUE(has("text_out 150,356 1"));

  // A printer: the print pen width from the settings (0.2 mm at 96 dpi is under a pixel: 1).
  dc_.clear();
  dc_.set_caps({640, 480, 169.3, 127.0, 600, 600, true, false});
  c_.pen_width = 1;
  nest::draw_all(c_);
  EXPECT_TRUE(has("pen solid 4 ff0000")) << "600 dpi x 0.2 mm: 4 pixels, border colour";
  EXPECT_EQ(c_.pen_width, 1) << "restored";
}

TEST_F(NestDrawing, GridRefusedBelowThreePixels) {
  nest::settings().grid_step = 2;
  EXPECT_EQ(nest::draw_grid(1, c_), 0);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "格點太密");
  EXPECT_EQ(count("set_pixel"), 0);
  nest::settings().grid_step = 100;
  EXPECT_EQ(nest::draw_grid(1, c_), 1);
  EXPECT_EQ(count("set_pixel"), 7 * 5);
}

// Drag images on an image: a scripted cursor that leaves the handled position after k entity
// checks stops the drawing after k entities, and the next drawing of the same image erases exactly
// those k, whatever k is (0 included).
TEST(NestDragImage, InterruptedDrawingIsErasedExactly) {
  plat::reset_all_state();
  nest::reset_sheet_list();
  nest::init_line_types();
  auto part = nest_fixture::sample_part();
  nest::NestRecord* n = nest_fixture::place(*part, 100, 100);
  nest::set_nest_draw_state(*n, nest::kDrawDragged);
  plat::ScopedRecordingFrame frame;
  int total = 0;
  for (const nest::ContourNode* k = part->contour_head; k; k = k->next) total += k->entities.count;

  for (int k : {0, 1, 5, total}) {
    plat::ImageDC img(640, 480);
    nest::NestDrawContext c(img, unit_view());
    c.pen.background_colour = 0xFFFFFF;
    c.view_state.cursor = {300, 300};
    std::vector<plat::Color> before;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) before.push_back(img.pixel(x, y));

    nest::drag_stop() = {};
    frame.cursor_positions.assign(static_cast<std::size_t>(k), plat::IPoint{300, 300});
    frame.cursor_positions.push_back(k == total ? plat::IPoint{300, 300} : plat::IPoint{310, 300});
    frame.cursor_reads = 0;
    EXPECT_EQ(nest::draw_nest(*n, c), k == total ? 1 : 0) << k;
    if (k > 0) {
      bool changed = false;
      for (int y = 0, i = 0; y < 480 && !changed; ++y)
        for (int x = 0; x < 640; ++x, ++i) changed |= img.pixel(x, y) != before[static_cast<std::size_t>(i)];
      EXPECT_TRUE(changed) << k << " entities drawn";
    }
    EXPECT_EQ(nest::draw_nest(*n, c), k == total ? 1 : 0) << k << ": the erase stops where the drawing did";
    bool same = true;
    for (int y = 0, i = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x, ++i) same &= img.pixel(x, y) == before[static_cast<std::size_t>(i)];
    EXPECT_TRUE(same) << "no ghost after stopping at " << k;
    EXPECT_FALSE(nest::drag_stop().pending) << k;
  }
  nest::reset_sheet_list();
  plat::reset_all_state();
}

}  // namespace
