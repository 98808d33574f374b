// The nest drawing on the recording device (call streams) and on an image (drag images that give
// way to the mouse and are erased exactly).
#include "nesting/engine/drawing/nest_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/graphics/drag_interrupt.h"
#include "nesting/engine/graphics/entity_drawing.h"
#include "core/geometry/line_types.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/nest_part_samples.h"
#include "tests/fixtures/nest_parts.h"
#include "tests/support/nest_drawing_setup.h"
#include "tests/support/view_setup.h"

namespace {

using Calls = std::vector<std::string>;

// World 0..640 x 0..480 at one unit a pixel: world (x, y) is device (x, 480 - y).
using test_support::unit_view;
using test_support::labelled_part;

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
    test_support::reset_nest_drawing(300, 200);
    part_ = nest_fixture::sample_part();
  }
  void TearDown() override { test_support::clear_nest_drawing(); }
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
  ASSERT_EQ(nest::add_nest(templ), 1);
  EXPECT_TRUE(dc_.calls.empty());
  ASSERT_EQ(nest::add_nest(templ, c_), 1);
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

// A nest moved absurdly far (its box left where the part was) draws nothing there and the drawing
// ends: clipping in world values rejects every entity before any pixel is walked.
TEST_F(NestDrawing, NestMovedFarBeyondItsBoxDrawsNothingOfIt) {
  for (const double far : {0.0, 1e12, -1e200, 1e300}) {
    SCOPED_TRACE(far);
    nest::reset_sheet_list();
    nest::current_sheet()->size_x = 300;
    nest::current_sheet()->size_y = 200;
    nest::NestRecord* n = nest_fixture::place(*part_, 100, 100);
    const double box[4] = {n->xmin, n->ymin, n->xmax, n->ymax};
    n->placement.e += far;
    n->placement.f += far;
    n->xmin = box[0], n->ymin = box[1], n->xmax = box[2], n->ymax = box[3];
    dc_.calls.clear();
    nest::draw_nests(c_);
    if (far == 0.0) {
      EXPECT_GT(count("line_to"), 0) << "the nest where its box is";
      continue;
    }
    EXPECT_EQ(count("line_to") + count("ellipse") + count("set_pixel"), 0);
  }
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

TEST_F(NestDrawing, TextRecordOfAReadPartGivesTheLabel) {
  const auto part = labelled_part(0.5);
  const nest::EntityNode* e = part->contour_tail->entities.head;
  ASSERT_EQ(e->type, nest::kEntityText);
  const core::TextEntity t = core::text_entity_of(*e->as<core::TextRecord>());
  EXPECT_EQ(t.x, 10);
  EXPECT_EQ(t.y, 20);
  EXPECT_EQ(t.height, 6);
  EXPECT_EQ(t.angle, 0.5);
  EXPECT_EQ(t.measured_width, 12);
  EXPECT_EQ(t.measured_height, 6);
  EXPECT_EQ(t.text, "AB");
  EXPECT_EQ(t.face, "Arial");
  EXPECT_FALSE(t.mirrored);
  EXPECT_EQ(part->width, 60) << "a label does not widen the part";
}

// The label as placed parts show it. The recorder measures "AB" at 6 pixels high as 6 x 6.
TEST_F(NestDrawing, PlacedTextsByPlacementAndState) {
  const double pi = std::numbers::pi;
  const struct {
    const char* caption;
    double text_angle;
    double rotation;  // about the part's origin, before the move to (100, 100)
    bool mirrored;
    int state;
    Calls expected;  // in this order among the calls
    bool text_drawn;
  } cases[] = {
      {"upright: top left of the box at (110, 126)", 0, 0, false, nest::kDrawNormal,
       {"font 6 400 0 0 Arial", "text_out 110,354 AB"}, true},
      {"turned a quarter: the insertion point at (80, 110), the box to its left", 0, pi / 2, false,
       nest::kDrawNormal, {"font 6 400 0 900 Arial", "text_out 74,370 AB"}, true},
      {"the placement's turn adds to the text's", 0.5, pi / 2, false, nest::kDrawNormal,
       {"font 6 400 0 1180 Arial"}, true},
      {"mirrored: the box hangs from the insertion point at (110, 80)", 0, 0, true, nest::kDrawNormal,
       {"font 6 400 0 0 Arial", "text_out 110,400 AB"}, true},
      {"mirrored: the text turns the other way", 0.5, 0, true, nest::kDrawNormal,
       {"font 6 400 0 -280 Arial", "text_out 110,400 AB"}, true},
      {"dragged: the stored 12 x 6 box as a rectangle", 0, 0, false, nest::kDrawDragged,
       {"move_to 110,360", "line_to 122,360", "move_to 122,360", "line_to 122,354", "move_to 122,354",
        "line_to 110,354", "move_to 110,354", "line_to 110,360"},
       false},
      {"dragged and turned: the four sides", 0, pi / 2, false, nest::kDrawDragged,
       {"move_to 80,370", "line_to 80,358", "move_to 80,358", "line_to 74,358", "move_to 74,358",
        "line_to 74,370", "move_to 74,370", "line_to 80,370"},
       false},
      {"erased: drawn in the background colour", 0, 0, false, nest::kDrawErased,
       {"text_color ffffff", "text_out 110,354 AB"}, true},
  };
  plat::ScopedRecordingFrame frame;  // the cursor stays where the view handled it
  c_.pen.background_colour = 0xFFFFFF;
  for (const auto& k : cases) {
    const auto part = labelled_part(k.text_angle);
    nest::NestRecord templ;
    templ.part = part.get();
    if (k.mirrored) {
      core::matrix_mirror_x(templ.placement);
      templ.flags |= nest::kNestMirrored;
    }
    core::matrix_rotate(k.rotation, templ.placement);
    core::matrix_translate(100, 100, templ.placement);
    ASSERT_EQ(nest::add_nest(templ), 1);
    nest::NestRecord* n = nest::current_sheet()->nests.tail;
    nest::set_nest_draw_state(*n, k.state);
    dc_.clear();
    nest::drag_stop() = {};
    EXPECT_EQ(nest::draw_nest(*n, c_), 1) << k.caption;
    auto from = dc_.calls.begin();
    for (const std::string& call : k.expected) {
      from = std::find(from, dc_.calls.end(), call);
      EXPECT_NE(from, dc_.calls.end()) << k.caption << ": " << call;
    }
    EXPECT_EQ(count("text_out") == 1, k.text_drawn) << k.caption;
    // Its own font, then the device's put back.
    EXPECT_EQ(count("font"), k.text_drawn ? 2 : 0) << k.caption;
    nest::reset_sheet_list();  // while the part is still there
  }
}

TEST_F(NestDrawing, PrintedSheetDrawsTextsAndPickingPassesThemOver) {
  const auto part = labelled_part(0);
  nest::NestRecord* n = nest_fixture::place(*part, 100, 100);
  dc_.set_caps({640, 480, 169.3, 127.0, 96, 96, true, false});
  nest::draw_nests_print(c_);
  EXPECT_TRUE(has("text_out 110,354 AB"));
  // Only the outline is picked: the label's box (110..122, 120..126) picks nothing.
  EXPECT_EQ(nest::nest_at_point(100, 120, 2, 1), n);
  EXPECT_EQ(nest::nest_at_point(116, 123, 2, 1), nullptr);
  core::Point2D p;
  EXPECT_EQ(nest::snap_on_nests(p, 116, 123, nest::kSnapNearest, 1, {0, 0}), 0);
  nest::reset_sheet_list();
}

// On paper the sequence numbers come after the part texts and draw with the font the printout
// chose: a part's label, turned or not, must not leave its own font (and angle) on the device.
TEST_F(NestDrawing, PrintedSequenceNumberKeepsTheCallersFontAfterAPartText) {
  const plat::Font numbers{"Arial", 10, 700, false, 0};
  const std::string numbers_call = "font 10 700 0 0 Arial";
  const struct {
    const char* caption;
    double text_angle;
    bool mirrored;
    bool plotter;
    const char* label_font;  // the part text's own font call
  } cases[] = {
      {"turned label on a printer", 0.5, false, false, "font 6 400 0 280 Arial"},
      {"label turned the other way", -1.2, false, false, "font 6 400 0 -680 Arial"},
      {"mirrored nest turns its label back", 0.5, true, false, "font 6 400 0 -280 Arial"},
      {"turned label on a plotter", 0.5, false, true, "font 6 400 0 280 Arial"},
      {"upright label of another size", 0, false, false, "font 6 400 0 0 Arial"},
  };
  for (const auto& k : cases) {
    const auto part = labelled_part(k.text_angle);
    nest_fixture::place(*part, 100, 100, k.mirrored);
    nest::nest_drawing_state().sequence_numbers = true;
    dc_.set_caps({640, 480, 169.3, 127.0, 96, 96, true, k.plotter});
    dc_.set_font(numbers);
    dc_.set_text_align(plat::kAlignLeft | plat::kAlignBaseline);
    dc_.clear();
    nest::draw_all(c_);
    const auto label = std::find_if(dc_.calls.begin(), dc_.calls.end(),
                                    [](const std::string& s) { return s.ends_with(" AB"); });
    const auto number = std::find_if(dc_.calls.begin(), dc_.calls.end(),
                                     [](const std::string& s) { return s.starts_with("text_out ") && s.ends_with(" 1"); });
    ASSERT_NE(label, dc_.calls.end()) << k.caption;
    ASSERT_NE(number, dc_.calls.end()) << k.caption;
    ASSERT_LT(label, number) << k.caption << ": the number comes after the part text";
    // The last font before the label is its own; the last one before the number is the caller's.
    const auto last_font = [&](Calls::const_iterator end) {
      const auto r = std::find_if(std::make_reverse_iterator(end), dc_.calls.crend(),
                                  [](const std::string& s) { return s.starts_with("font "); });
      return r == dc_.calls.crend() ? std::string("(none)") : *r;
    };
    EXPECT_EQ(last_font(label), k.label_font) << k.caption;
    EXPECT_EQ(last_font(number), numbers_call) << k.caption;
    EXPECT_EQ(dc_.font(), numbers) << k.caption;
    nest::reset_sheet_list();  // while the part is still there
  }
}

TEST_F(NestDrawing, DrawingBuildsAMissingEnvelopeOnce) {
  // A 60 x 40 outline; with the nest gap of the settings its envelope is the outline grown.
  auto part = std::make_unique<nest::PartRecord>();
  nest::ContourNode* outline = nest_fixture::add_contour(*part, 0);
  nest_fixture::add_line(*outline, 0, 0, 0, 40);
  nest_fixture::add_line(*outline, 0, 40, 60, 40);
  nest_fixture::add_line(*outline, 60, 40, 60, 0);
  nest_fixture::add_line(*outline, 60, 0, 0, 0);
  outline->flags |= nest::kContourOuter;
  part->flags |= nest::kPartGeometryLoaded;
  nest::NestRecord* n = nest_fixture::place(*part, 100, 100);
  nest::settings().nest_gap = 4;
  ASSERT_EQ(nest::draw_nest(*n, c_), 1);
  EXPECT_TRUE(part->flags & nest::kPartEnvelopeBuilt);
  EXPECT_GT(outline->polygon.count, 0);
  EXPECT_NEAR(part->envelope_width, 64, 1e-9);
  EXPECT_NEAR(part->envelope_height, 44, 1e-9);
  // A built envelope is kept as it stands.
  nest::settings().nest_gap = 10;
  ASSERT_EQ(nest::draw_nest(*n, c_), 1);
  EXPECT_NEAR(part->envelope_width, 64, 1e-9);
  nest::reset_sheet_list();
}

// Drag images on an image: a scripted cursor that leaves the handled position after k entity
// checks stops the drawing after k entities, and the next drawing of the same image erases exactly
// those k, whatever k is (0 included).
TEST(NestDragImage, InterruptedDrawingIsErasedExactly) {
  plat::reset_all_state();
  nest::reset_sheet_list();
  core::init_line_types();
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
