// The nesting view's records and the plain rules behind its input.
#include "nesting/workspace/view/view_state.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/geometry/line_types.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/handoff/command_line.h"
#include "nesting/workspace/handoff/mode_menu.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "platform/files.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// The mode programs of the mode menu and the two fixed ones: started with -C only.
bool is_mode_program(int id) {
  return (id >= kCmdModeNothing && id < kCmdModeFirst + kMaxModeEntries) || id == kCmdModeButton1 ||
         id == kCmdModeButton2;
}

std::string format(const char* pattern, double a, double b) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

}  // namespace

void refresh_command_prompt() {
  const CommandState& s = command_state();
  switch (s.active) {
    case ID_NEST_ADD:
      prompt_nest_move();
      return;
    case ID_NEST_DELETE:
      if (s.delete_pick_mode == ID_DELETE_PICK_FIRST) prompt_nest_delete();
      return;
    case ID_NEST_MOVE:
    case ID_NEST_COPY:
      if (s.move_pick_mode == ID_MOVE_PICK_FIRST) prompt_nest_delete();
      return;
    default:
      break;
  }
  const auto& table = command_table();
  const auto it = table.find(s.active);
  if (it != table.end() && it->second.prompt) it->second.prompt();
}

NestViewRecord& nest_view_record() { return plat::state<NestViewRecord>(); }

void view_start_up(const std::vector<std::string>& args, int screen_width, int screen_height) {
  NestViewRecord& v = nest_view_record();
  core::ViewTransform& t = command_view().screen.view;
  // Sheet defaults until the settings are read.
  t.sheet_x = 0;
  t.sheet_y = 0;
  t.sheet_width = 2400;
  t.sheet_height = 1200;
  v.screen_width = screen_width;
  v.screen_height = screen_height;
  t.device_width = screen_width;
  t.device_height = screen_height;
  v.coordinate_readout = true;
  // Square pixels: the screen's shape says nothing about a pixel's.
  t.pixel_aspect = 1.0;
  // The program's own files are those of the folder it runs in; the settings come from there.
  v.program_folder = plat::current_dir();
  read_cfg_file();
  read_command_line(args);
  v.code_switch = parse_code_switch(program_arguments().args);
  settle_view_colours();
  reset_sheet_list();
  read_material_file();
  // The stored work folder stays as the file has it (a relative one, or one not there any more, is
  // taken at its use); the settings file is written back as it was read.
  t.sheet_x = settings().sheet_origin_x;
  t.sheet_y = settings().sheet_origin_y;
  if (settings().sheet_size_x > 0 && settings().sheet_size_y > 0) {
    t.sheet_width = settings().sheet_size_x;
    t.sheet_height = settings().sheet_size_y;
  }
  CommandState& c = command_state();
  c.active = 0;
  nest_drawing_state().sequence_numbers = false;
  c.distance_mode = ID_DISTANCE_POINTS;
  c.delete_pick_mode = ID_DELETE_PICK_FIRST;
  c.move_pick_mode = ID_MOVE_PICK_FIRST;
  core::init_line_types();
}

std::string coordinate_readout_text(double x, double y) {
  const CommandView& v = command_view();
  if (!command_state().last_point_valid) return format("X=%.3f  Y=%.3f", x, y);
  double px = x, py = y;
  if (settings().orthogonal_mode) ortho_point(v.last_point_x, v.last_point_y, px, py);
  const double dx = px - v.last_point_x, dy = py - v.last_point_y;
  std::string relative;
  if (settings().coordinate_system == 1) {
    const double length = std::sqrt(dx * dx + dy * dy);
    double angle = 0;
    if (length >= 0.00001) {
      angle = std::atan2(dy, dx) * 57.29577951308232;
      if (angle < 0) angle += 360;
    }
    relative = format("D=%.3f  A=%.3f", length, angle);
  } else {
    relative = format("DX=%.3f  DY=%.3f", dx, dy);
  }
  return format(" X=%.3f  Y=%.3f  ", x, y) + relative;
}

std::optional<ViewWindow> wheel_zoom_window(const ViewWindow& w, double x, double y, int delta) {
  const double factor = delta > 0 ? 0.5 : 2.0;
  const ViewWindow n{x - (x - w.xmin) * factor, y - (y - w.ymin) * factor, x + (w.xmax - x) * factor,
                     y + (w.ymax - y) * factor};
  const double width = n.xmax - n.xmin, height = n.ymax - n.ymin;
  // Written so that NaN is refused too.
  if (!(width >= kZoomMinSize && width <= kZoomMaxSize && height >= kZoomMinSize && height <= kZoomMaxSize))
    return std::nullopt;
  return n;
}

ViewWindow quick_zoom_window(const ViewWindow& w, double x, double y) {
  const double half_w = (w.xmax - w.xmin) / 8, half_h = (w.ymax - w.ymin) / 8;
  return {x - half_w, y - half_h, x + half_w, y + half_h};
}

ViewCommandRule view_command_rule(int id) {
  const CommandState& s = command_state();
  if (is_mode_program(id)) return {true, nest_view_record().code_switch != -1, false};
  switch (id) {
    case ID_DISPLAY_PARTVIEW:
      return {true, true, settings().part_view_shown != 0};
    case ID_DISPLAY_SEQUENCE:
      return {true, true, nest_drawing_state().sequence_numbers};
    case ID_DISPLAY_COORDINATE:
      return {true, true, nest_view_record().coordinate_readout};
    case ID_DISTANCE_NESTS:
    case ID_DISTANCE_POINTS:
      return {true, true, s.distance_mode == id};
    case ID_DELETE_PICK_FIRST:
    case ID_DELETE_PICK_SECOND:
      return {true, true, s.delete_pick_mode == id};
    case ID_MOVE_PICK_FIRST:
    case ID_MOVE_PICK_SECOND:
      return {true, true, s.move_pick_mode == id};
    default:
      return {};
  }
}

}  // namespace nest
