// Dialog previews: the background, fitting sheets and parts into a rectangle, the n-th sheet, the
// preview lists of a nest file and the line types a preview leaves behind.
#include "nesting/engine/previews/dialog_previews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/support/linked_list.h"
#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/nest_parts.h"
#include "tests/fixtures/preview_job.h"
#include "tests/support/temp_dir.h"
#include "tests/support/view_setup.h"

namespace {

constexpr plat::Color kBorder = plat::rgb(0, 0, 255);
constexpr plat::Color kFigure = plat::rgb(255, 0, 0);
constexpr plat::Color kWorkArea = plat::rgb(255, 255, 255);
constexpr plat::Color kPaper = plat::rgb(10, 20, 30);  // the dialog around the preview

// The box of the pixels in one colour; empty (right <= left) when there is none.
plat::IRect colour_box(const plat::ImageDC& img, plat::Color colour) {
  plat::IRect box{img.width(), img.height(), 0, 0};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == colour) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

int count_colour(const plat::ImageDC& img, plat::Color colour, const plat::IRect& within) {
  int n = 0;
  for (int y = within.top; y < within.bottom; ++y)
    for (int x = within.left; x < within.right; ++x) n += img.pixel(x, y) == colour;
  return n;
}

class DialogPreviews : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    nest::settings().colours[nest::kColourBorder] = kBorder;
    nest::settings().colours[nest::kColourWorkArea] = kWorkArea;
    core::init_line_types();
  }
  void TearDown() override { plat::reset_all_state(); }

  // A sheet of the given size in the list, with nothing on it.
  nest::SheetRecord* add_sheet(nest::SheetList& list, double sx, double sy) {
    nest::SheetRecord* s = nest::new_sheet(list);
    s->size_x = sx;
    s->size_y = sy;
    return s;
  }

  plat::ScopedScriptedUi ui_;
};

TEST_F(DialogPreviews, BackgroundIsAFilledInsideFrameRectangleAndToolsComeBack) {
  plat::RecordingDC dc(test_support::kScreen);
  const plat::Pen pen_before = dc.pen();
  const plat::Brush brush_before = dc.brush();
  nest::fill_preview_background({10, 20, 110, 90}, dc);
  EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "pen insideframe 1 ffffff"), dc.calls.end());
  EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "brush ffffff"), dc.calls.end());
  EXPECT_NE(std::find(dc.calls.begin(), dc.calls.end(), "rectangle 10,20,110,90"), dc.calls.end());
  EXPECT_EQ(dc.pen(), pen_before);
  EXPECT_EQ(dc.brush(), brush_before);
}

// The border lands in the drawing area (2 pixels in) with the longer side filling it and the sheet's
// origin at the area's lower-left corner.
TEST_F(DialogPreviews, SheetsFitTheDrawingAreaFromItsLowerLeftCorner) {
  struct Case {
    const char* caption;
    double sx, sy;
    int width, height;  // expected border box, pixels (the area is 100 x 100)
  };
  const Case cases[] = {
      {"twice as wide: width filled, half the height", 200, 100, 100, 50},
      {"twice as high: height filled, half the width", 100, 200, 50, 100},
      {"square", 300, 300, 100, 100},
      {"size 0 drawn as 1 mm: a square", 0, 0, 100, 100},
      {"negative size drawn as 1 mm", -5, 50, 2, 100},
  };
  const plat::IRect rect{10, 10, 114, 114};  // drawing area x 12..112, y 12..112
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    nest::SheetList list;
    nest::SheetRecord* s = add_sheet(list, k.sx, k.sy);
    plat::ImageDC img(130, 130, kPaper);
    EXPECT_EQ(nest::draw_sheet_preview(*s, rect, img), 1);
    const plat::IRect box = colour_box(img, kBorder);
    EXPECT_NEAR(box.left, 12, 1);
    EXPECT_NEAR(box.bottom, 112, 1);
    EXPECT_NEAR(box.width(), k.width, 1);
    EXPECT_NEAR(box.height(), k.height, 1);
    // The background fills the rectangle and nothing reaches beyond it.
    EXPECT_EQ(img.pixel(rect.left, rect.top), kWorkArea);
    EXPECT_EQ(img.pixel(rect.right - 1, rect.bottom - 1), kWorkArea);
    EXPECT_EQ(img.pixel(rect.left - 1, rect.top), kPaper);
    EXPECT_EQ(img.pixel(rect.right, rect.bottom), kPaper);
  }
}

// A part placed on the sheet shows at its place in the picture, a mirrored one too, and circles
// scale with the sheet.
TEST_F(DialogPreviews, NestsAreDrawnAtTheirPlacesScaledWithTheSheet) {
  nest::PartRecord part;
  nest::ContourNode* c = nest_fixture::add_contour(part, kFigure);
  nest_fixture::add_line(*c, 0, 0, 50, 0);
  nest_fixture::add_line(*c, 50, 0, 50, 50);
  nest_fixture::add_circle(*c, 25, 25, 10);
  part.flags |= nest::kPartGeometryLoaded;
  struct Case {
    const char* caption;
    core::Affine2D placement;
    bool mirrored;
    plat::IRect expected;  // figure pixels: sheet 200 x 200 into 100 x 100 halves every length
  };
  const Case cases[] = {
      {"at (100, 50)", {1, 0, 0, 1, 100, 50}, false, {62, 62, 88, 88}},
      {"mirrored about x = 100", {-1, 0, 0, 1, 100, 0}, true, {37, 87, 63, 113}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    nest::SheetList list;
    nest::SheetRecord* s = add_sheet(list, 200, 200);
    auto* n = new nest::NestRecord;
    n->part = &part;
    n->placement = k.placement;
    n->flags = k.mirrored ? nest::kNestMirrored : 0;
    core::link_at_tail(s->nests, n);
    plat::ImageDC img(130, 130, kPaper);
    nest::draw_sheet_preview(*s, {10, 10, 114, 114}, img);
    const plat::IRect box = colour_box(img, kFigure);
    EXPECT_NEAR(box.left, k.expected.left, 1);
    EXPECT_NEAR(box.right, k.expected.right, 1);
    EXPECT_NEAR(box.top, k.expected.top, 1);
    EXPECT_NEAR(box.bottom, k.expected.bottom, 1);
    // The circle of radius 10 became one of radius 5: its pixels lie within the line box.
    EXPECT_GT(count_colour(img, kFigure, box), 50);
    n->part = nullptr;
  }
}

// A file can hold a placement or clamp that maps far beyond the picture (a damaged matrix, values
// near 1e300): it is left out, and the rest of the picture is as it would be without it.
TEST_F(DialogPreviews, WhatMapsFarBeyondThePictureIsLeftOut) {
  nest::PartRecord part;
  nest::ContourNode* c = nest_fixture::add_contour(part, kFigure, 1);
  nest_fixture::add_line(*c, 0, 0, 40, 0);
  nest_fixture::add_arc(*c, nest::kEntityArcCcw, 40, 0, 40, 20, 40, 10);
  nest_fixture::add_circle(*c, 20, 10, 4);
  part.flags |= nest::kPartGeometryLoaded;
  core::LineTypeDefinition dash = core::solid_line_type();
  dash.dash_lengths = {1, -1};
  core::line_type_tables().main.push_back(core::make_line_type(dash, test_support::unit_view()));
  struct Case {
    const char* caption;
    core::Affine2D placement;
    double clamp;  // a clamp's far corner; 0: no clamp
  };
  const Case cases[] = {
      {"squashed matrix", {1, 0, 2e-310, -3.1e231, 4.3e96, 1.5e-312}, 0},
      {"moved to 1e200", {1, 0, 0, 1, 1e200, 50}, 0},
      {"not a number", {std::nan(""), 0, 0, 1, 0, 0}, 0},
      {"clamp reaching 1e300", {1, 0, 0, 1, 0, 0}, 1e300},
  };
  const auto picture = [&](const core::Affine2D* extra, double clamp) {
    nest::SheetList list;
    nest::SheetRecord* s = add_sheet(list, 300, 200);
    for (const core::Affine2D& m : {core::Affine2D{1, 0, 0, 1, 100, 50}}) {
      auto* n = new nest::NestRecord;
      n->part = &part;
      n->placement = m;
      core::link_at_tail(s->nests, n);
    }
    if (extra) {
      auto* n = new nest::NestRecord;
      n->part = &part;
      n->placement = *extra;
      core::link_at_tail(s->nests, n);
    }
    if (clamp != 0) {
      auto* k = new nest::ClampRecord;
      k->x0 = 10, k->y0 = 0, k->x1 = clamp, k->y1 = clamp;
      core::link_at_tail(s->clamps, k);
    }
    auto img = std::make_unique<plat::ImageDC>(130, 100, kPaper);
    nest::draw_sheet_preview(*s, {10, 10, 124, 90}, *img);
    for (nest::NestRecord* n = s->nests.head; n; n = n->next) n->part = nullptr;
    return img;
  };
  const auto expected = picture(nullptr, 0);
  ASSERT_GT(count_colour(*expected, kFigure, {0, 0, 130, 100}), 10);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    const auto got = picture(k.clamp == 0 ? &k.placement : nullptr, k.clamp);
    int differ = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 130; ++x) differ += got->pixel(x, y) != expected->pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(DialogPreviews, NthSheetDrawsOnlyAnIndexWithinTheList) {
  nest::SheetList list;
  add_sheet(list, 100, 100);
  add_sheet(list, 400, 100);
  struct Case {
    const char* caption;
    int n;
    int result;
    int border_height;  // 0: nothing drawn
  };
  const Case cases[] = {
      {"first sheet, square", 0, 1, 100},
      {"second sheet, four times as wide", 1, 1, 25},
      {"n equal to the count", 2, 0, 0},
      {"negative n", -1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    plat::RecordingDC rec(test_support::kScreen);
    plat::ImageDC img(130, 130, kPaper);
    EXPECT_EQ(nest::draw_nth_sheet_preview(list, {10, 10, 114, 114}, k.n, rec), k.result);
    EXPECT_EQ(nest::draw_nth_sheet_preview(list, {10, 10, 114, 114}, k.n, img), k.result);
    if (k.result == 0) {
      EXPECT_TRUE(rec.calls.empty());
      EXPECT_EQ(colour_box(img, kWorkArea).right, 0);
    } else {
      EXPECT_NEAR(colour_box(img, kBorder).height(), k.border_height, 1);
    }
  }
  nest::SheetList empty;
  plat::RecordingDC rec(test_support::kScreen);
  EXPECT_EQ(nest::draw_nth_sheet_preview(empty, {10, 10, 114, 114}, 0, rec), 0);
  EXPECT_TRUE(rec.calls.empty());
}

// The preview converts its own copy of the line types: the main view's pixels stay those of its
// scale, while the preview's dashes shrink with the picture.
TEST_F(DialogPreviews, MainLineTypePixelsStayThoseOfTheMainView) {
  core::LineTypeDefinition dash = core::solid_line_type();
  dash.name = "Dash";
  dash.dash_lengths = {40, -20};
  core::ViewTransform main_view = test_support::unit_view();
  main_view.scale_x = main_view.scale_y = 2;  // 2 mm a pixel: 20 and -10 pixels
  core::line_type_tables().main.push_back(core::make_line_type(dash, main_view));
  const std::vector<int> before = core::line_type_tables().main[1].pixel_pattern;

  nest::PartRecord part;
  nest::ContourNode* c = nest_fixture::add_contour(part, kFigure, 1);
  nest_fixture::add_line(*c, 0, 100, 200, 100);
  part.flags |= nest::kPartGeometryLoaded;
  nest::SheetList list;
  nest::SheetRecord* s = add_sheet(list, 200, 200);
  auto* n = new nest::NestRecord;
  n->part = &part;
  core::link_at_tail(s->nests, n);
  plat::ImageDC img(130, 130, kPaper);
  nest::draw_sheet_preview(*s, {10, 10, 114, 114}, img);
  n->part = nullptr;

  EXPECT_EQ(core::line_type_tables().main[1].pixel_pattern, before);
  // 40 mm on, 20 off at half a pixel a millimetre: 20 on, 10 off along a 100-pixel line.
  const int on = count_colour(img, kFigure, {0, 0, 130, 130});
  EXPECT_GE(on, 60);
  EXPECT_LE(on, 72);

  // set_preview_scale itself: a factor scales, 0 and tiny factors take the view's scale.
  struct Case {
    double factor;
    std::vector<int> pixels;
  };
  for (const Case& k : std::vector<Case>{{0.5, {10, -5}}, {0, {20, -10}}, {1e-7, {20, -10}}, {2, {40, -20}}}) {
    SCOPED_TRACE(k.factor);
    core::LineTypeTable table = core::line_type_tables().main;
    nest::set_preview_scale(table, k.factor, main_view);
    EXPECT_EQ(table[1].pixel_pattern, k.pixels);
  }
}

TEST_F(DialogPreviews, PartPreviewFitsTheBoxAtTheLowerLeftCorner) {
  struct Case {
    const char* caption;
    double x1, y1, x2, y2;  // one line: the part's whole box
    int frame;
    int width, height;      // of the figure in a 100 x 100 area
  };
  const Case cases[] = {
      {"100 x 10 scaled by its width", 0, 0, 100, 10, 0, 100, 10},
      {"vertical line of width 0 drawn with width 1", 5, 0, 5, 50, 0, 1, 100},
      {"framed, part off the origin", 20, 30, 70, 130, 1, 50, 100},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    nest::PartRecord part;
    nest::ContourNode* c = nest_fixture::add_contour(part, kFigure);
    nest_fixture::add_line(*c, k.x1, k.y1, k.x2, k.y2);
    nest_fixture::add_line(*c, k.x2, k.y2, k.x1, k.y2);
    part.flags |= nest::kPartGeometryLoaded;
    part.min_x = std::min(k.x1, k.x2);
    part.min_y = std::min(k.y1, k.y2);
    part.width = std::fabs(k.x2 - k.x1);
    part.height = std::fabs(k.y2 - k.y1);
    plat::ImageDC img(130, 130, kPaper);
    EXPECT_EQ(nest::draw_part_preview(&part, {10, 10, 114, 114}, k.frame, img), 1);
    const plat::IRect box = colour_box(img, kFigure);
    EXPECT_NEAR(box.left, 12, 1);
    EXPECT_NEAR(box.bottom, 112, 1);
    EXPECT_NEAR(box.width(), k.width, 1);
    EXPECT_NEAR(box.height(), k.height, 1);
    const plat::IRect frame = colour_box(img, kBorder);
    if (k.frame) {
      EXPECT_EQ(frame, (plat::IRect{10, 10, 114, 114}));
    } else {
      EXPECT_EQ(frame.right, 0);
    }
  }
  plat::RecordingDC rec(test_support::kScreen);
  EXPECT_EQ(nest::draw_part_preview(nullptr, {0, 0, 50, 50}, 0, rec), 0);
  EXPECT_NE(std::find(rec.calls.begin(), rec.calls.end(), "rectangle 0,0,50,50"), rec.calls.end());
}

TEST_F(DialogPreviews, FreeSheetListGivesBackCountsAndEmptiesBothLists) {
  nest::SheetList sheets;
  nest::PartList parts;
  auto* part = new nest::PartRecord;
  part->nested = 3;
  core::link_at_tail(parts, part);
  for (int i = 0; i < 2; ++i) {
    nest::SheetRecord* s = add_sheet(sheets, 100, 100);
    auto* n = new nest::NestRecord;
    n->part = part;
    core::link_at_tail(s->nests, n);
  }
  EXPECT_EQ(nest::free_sheet_list(sheets, parts), 1);
  EXPECT_EQ(sheets.count, 0);
  EXPECT_EQ(sheets.head, nullptr);
  EXPECT_EQ(sheets.tail, nullptr);
  EXPECT_EQ(parts.count, 0);
  EXPECT_EQ(parts.head, nullptr);
}

class PreviewLists : public DialogPreviews {
 protected:
  void SetUp() override {
    DialogPreviews::SetUp();
    previous_ = nest::install_grp_part_source();
    ASSERT_TRUE(dir_.create("previews"));
    ASSERT_TRUE(fixtures::write_preview_parts(dir_.path()));
  }
  void TearDown() override {
    nest::set_part_source(previous_);
    DialogPreviews::TearDown();
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    EXPECT_TRUE(fixtures::write_file(path, bytes));
    return path;
  }

  test_support::TempDir dir_;
  nest::PartSource* previous_ = nullptr;
};

// The preview reads into its own lists: the plan and the job stay as they were, and no box shows,
// whatever the file holds.
TEST_F(PreviewLists, LoadKeepsTheJobAndShowsNoBox) {
  nest::PartRecord templ;
  templ.name = dir_.path() + "/l_shape.grp";
  templ.quantity = 4;
  ASSERT_EQ(nest::insert_part(nullptr, templ), 1);
  nest::reset_sheet_list();
  const std::string good = fixtures::preview_job_kpf(dir_.path(), 3);
  std::string missing_part = fixtures::preview_job_kpf(dir_.path() + "/gone", 2);
  struct Case {
    const char* caption;
    std::string name;
    std::string bytes;  // empty: the file is not written
    int result;
    int sheets;
  };
  const Case cases[] = {
      {"three sheets", "job.kpf", good, 1, 3},
      // Without their drawings the parts keep their nests: the sheets stay, their nests drawn as boxes.
      {"parts missing: the sheets keep their nests", "gone.kpf", missing_part, 1, 2},
      {"cut short inside a record", "short.kpf", good.substr(0, good.size() - 40), 0, 0},
      {"not a nest file", "text.kpf", "hello, world", 0, 0},
      {"no such file", "absent.kpf", "", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    const std::string path = k.bytes.empty() ? dir_.path() + "/" + k.name : write(k.name, k.bytes);
    nest::SheetList sheets;
    nest::PartList parts;
    EXPECT_EQ(nest::load_preview_sheets(sheets, parts, path), k.result);
    EXPECT_EQ(sheets.count, k.sheets);
    if (k.result == 0) {
      EXPECT_EQ(parts.count, 0);
    }
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_TRUE(ui_.beeps.empty());
    EXPECT_FALSE(nest::part_reader_state().preview_mode);
    EXPECT_EQ(nest::plan().count, 1);
    EXPECT_EQ(nest::sheet_list().count, 1);
    EXPECT_EQ(nest::current_sheet()->nest_count(), 0);
    nest::free_sheet_list(sheets, parts);
  }
}

TEST_F(PreviewLists, LoadedSheetsDrawTheirNestsAndReloadingReplacesThem) {
  const std::string three = write("three.kpf", fixtures::preview_job_kpf(dir_.path(), 3));
  const std::string one = write("one.kpf", fixtures::preview_job_kpf(dir_.path(), 1));
  nest::SheetList sheets;
  nest::PartList parts;
  ASSERT_EQ(nest::load_preview_sheets(sheets, parts, three), 1);
  ASSERT_EQ(sheets.count, 3);
  EXPECT_EQ(parts.count, 3);
  EXPECT_EQ(sheets.tail->nest_count(), 6);
  // The figure's colour is the drawing's own; whatever it is, it is neither border nor background.
  plat::ImageDC img(220, 130, kPaper);
  ASSERT_EQ(nest::draw_nth_sheet_preview(sheets, {0, 0, 204, 104}, 2, img), 1);
  int figure = 0;
  for (int y = 0; y < 104; ++y)
    for (int x = 0; x < 204; ++x) {
      const plat::Color p = img.pixel(x, y);
      figure += p != kWorkArea && p != kBorder && p != kPaper;
    }
  EXPECT_GT(figure, 200);
  ASSERT_EQ(nest::load_preview_sheets(sheets, parts, one), 1);
  EXPECT_EQ(sheets.count, 1);
  EXPECT_EQ(parts.count, 3);
  nest::free_sheet_list(sheets, parts);
}

}  // namespace
