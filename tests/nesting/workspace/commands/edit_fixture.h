// Set-up of the editing-command tests: a 1000 x 1000 sheet seen at one world unit per pixel
// (world (x, y) is device (x, 1000 - y)), the settings as shipped, parts of the plan built from
// contours, nests placed on the sheet, and the mouse, keys and typed texts as the view turns
// them into command events. Every event carries one recording DC, whose XOR layer the tests check.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "nesting/workspace/framework/undo.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "nesting/workspace/view/view_state.h"
#include "platform/device_context.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/kloma_cfg_bytes.h"
#include "tests/nesting/engine/part_geometry_fixture.h"
#include "tests/support/part_sources.h"
#include "tests/support/view_setup.h"
#include "tests/support/xor_layer.h"

namespace edit_test {

constexpr int kViewSize = 1000;

// The contours the next part read takes: the fixture's parts come from contours, not files.
inline std::vector<nest::ContourNode*>& pending_contours() {
  static std::vector<nest::ContourNode*> contours;
  return contours;
}
inline int contour_reader(nest::PartRecord& part, std::string_view) {
  if (pending_contours().empty()) return 0;
  for (nest::ContourNode* k : pending_contours()) nest::append_contour(part, k);
  pending_contours().clear();
  part.flags |= nest::kPartGeometryLoaded;
  return nest::finish_part(part);
}

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nest::reset_sheet_list();
    plat::reset_all_state();
    previous_reader_ = nest::set_part_source(&source_);
    // The settings as shipped in data/, on a sheet of the view's size.
    ASSERT_EQ(nest::read_cfg_bytes(fixtures::sample_kloma_cfg(), nest::settings()), 1);
    nest::settings().sheet_size_x = kViewSize;
    nest::settings().sheet_size_y = kViewSize;
    ASSERT_EQ(nest::reset_sheet_list(), 1);
    nest::current_sheet()->size_x = kViewSize;
    nest::current_sheet()->size_y = kViewSize;
    nest::set_cursor_shape(nest::kCursorCrossHair);
    dc_.set_caps({kViewSize, kViewSize, 264.6, 264.6, 96, 96, false, false});
    dc_.set_clip({0, 0, kViewSize, kViewSize});
    nest::NestDrawContext& c = nest::command_view().screen;
    test_support::set_unit_view(c.view, kViewSize, kViewSize);
    c.view.device_width = c.view.device_height = kViewSize;
    nest::cursor_box_size(c.view, c.view_state);
    nest::settle_view_colours();
    nest::command_draw_context(dc_);
    for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{
             {nest::ID_NEST_MOVE, "移動"}, {nest::ID_NEST_COPY, "複製"}, {nest::ID_NEST_ADD, "加入"},
             {nest::ID_NEST_DELETE, "消除"}, {nest::ID_DISPLAY_DISTANCE, "距離"},
             {nest::ID_DISPLAY_OBJECTLIST, "排版查詢"}, {nest::ID_DISPLAY_POINT, "點座標"},
             {nest::ID_DISPLAY_ZOOMIN, "細部觀察"}, {nest::ID_NEST_ARRAYCOPY, "矩陣複製"}})
      frame_.menu[id] = text;
  }
  void TearDown() override {
    nest::reset_sheet_list();
    plat::reset_all_state();
    nest::set_part_source(previous_reader_);
  }

  // A part of the plan: the contours given (the first the outline), finished as the reader does.
  nest::PartRecord* plan_part(const std::string& name, std::vector<nest::ContourNode*> contours, int quantity = 10) {
    nest::PartRecord templ;
    templ.name = name;
    templ.quantity = quantity;
    pending_contours() = std::move(contours);
    EXPECT_EQ(nest::insert_part(nest::plan().tail, templ), 1);
    return nest::plan().tail;
  }
  nest::PartRecord* square_part(const std::string& name, double size, int quantity = 10) {
    return plan_part(name, {nest_test::rect_cw(0, 0, size, size)}, quantity);
  }
  // A nest of the part moved by (x, y), at the end of the current sheet, stamped with step -1 as
  // the nests of a file are.
  nest::NestRecord* place(nest::PartRecord* part, double x, double y) {
    nest::NestRecord templ;
    templ.part = part;
    templ.placement.e = x;
    templ.placement.f = y;
    EXPECT_EQ(nest::add_nest(templ), 1);
    nest::NestRecord* n = nest::current_sheet()->nests.tail;
    n->creation_step = n->undo_stamp = -1;
    return n;
  }

  static plat::IPoint device(double x, double y) {
    return {static_cast<int>(x), kViewSize - static_cast<int>(y)};
  }
  // The mouse at the world point, as the view reports it: the cursor records, then EV_MOUSE_MOVE.
  void move(double x, double y) {
    set_cursor(x, y);
    send(nest::EV_MOUSE_MOVE);
  }
  void set_cursor(double x, double y) {
    const plat::IPoint p = device(x, y);
    nest::command_view().cursor_point = p;
    nest::command_view().screen.view_state.cursor = p;
    frame_.cursor_positions = {p};
    frame_.cursor_reads = 0;
  }
  void click(double x, double y) {
    move(x, y);
    send(nest::EV_LBUTTON);
  }
  void right_click(double x, double y) {
    move(x, y);
    send(nest::EV_RBUTTON);
  }
  void type(const std::string& text) {
    nest::command_state().typed_text = text;
    send(nest::EV_TEXT);
  }
  void key(int code) {
    nest::command_state().last_key = code;
    send(nest::EV_KEY);
  }
  void send(int event) { nest::dispatch_command_event(event, dc_); }
  void start(int id) { nest::route_command(id, dc_); }

  std::vector<std::string> sheet_parts() const {
    std::vector<std::string> out;
    for (const nest::NestRecord* n = nest::current_sheet()->nests.head; n; n = n->next)
      out.push_back(n->part ? n->part->name : "?");
    return out;
  }
  // The boxes' lower-left corners of the sheet's nests in list order, rounded to 0.01.
  std::vector<std::pair<double, double>> corners() const {
    std::vector<std::pair<double, double>> out;
    for (const nest::NestRecord* n = nest::current_sheet()->nests.head; n; n = n->next)
      out.push_back({std::round(n->xmin * 100) / 100, std::round(n->ymin * 100) / 100});
    return out;
  }
  // Nothing dragged, rubber-banded or highlighted in XOR stays on the screen.
  void expect_xor_layer_empty() {
    const auto left = test_support::xor_leftovers(dc_.calls);
    EXPECT_TRUE(left.empty()) << left.size() << " XOR figures left, first: " << left.begin()->first;
  }

  plat::RecordingDC dc_;
  plat::ScopedScriptedUi ui_;
  plat::ScopedRecordingFrame frame_;
  test_support::FunctionPartSource source_{&contour_reader};
  nest::PartSource* previous_reader_ = nullptr;
};

}  // namespace edit_test
