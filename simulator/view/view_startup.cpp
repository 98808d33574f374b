// The data start-up at the graphic view's creation and the first-paint work.
#include "simulator/view/view_startup.h"

#include "core/geometry/drawing_model.h"
#include "core/geometry/elements.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/machine_table.h"
#include "core/machine/material.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "core/tooling/die_library.h"
#include "core/tooling/special_shapes.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_file.h"
#include "platform/files.h"
#include "simulator/app/command_line.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/view/view_state.h"

namespace sim {
namespace {

// The window-frame colour of the desktop the program was made for: black.
constexpr plat::Color kWindowFrameColour = 0x000000;

// The home folder is the process's current folder; the data and saved-data folders start there,
// and the turret folder is its "tol" subfolder. load_startup_data calls this before reading any
// settings, and its later fallback for a missing data folder reads the home folder set here.
void set_start_folders() {
  core::EnvSettings& env = core::env_settings();
  core::set_home_folder(plat::current_dir());
  env.data_folder = core::home_folder();
  env.saved_data_folder = core::home_folder();
  env.tol_folder = plat::join_path(core::home_folder(), "tol");
}

// Gives the screen context the screen's size and a pixel aspect of 1. It makes the element
// attributes and the pen black and solid, on layer 0 with colour by layer. Clearing the
// first-paint flag is what lets first_paint do its once-only work, and simulating starts at 0.
void set_view_defaults(int screen_width, int screen_height) {
  core::DrawContext& screen = paint_view_state().screen;
  core::ViewTransform& t = screen.view;
  t.device_width = screen_width;
  t.device_height = screen_height;
  t.pixel_aspect = 1.0;
  core::ElementAttributes& attributes = core::element_attributes();
  attributes.layer = 0;
  attributes.colour = kWindowFrameColour;
  attributes.colour_by_layer = 1;
  core::DrawState& ds = screen.pen;
  ds.pen_colour = kWindowFrameColour;
  ds.pen_style = plat::PenStyle::Solid;
  paint_view_state().first_paint = 0;
  simulation_state().simulating = 0;
}

// special.shp is optional: its reader runs only when the mapped path exists. The punch shapes, the
// turret file at current_tol_path and the machine table are read every time, and material 0 is
// loaded last.
void load_tooling_and_machine() {
  core::create_drawing_model();
  core::create_die_lists();
  core::read_punch_shp();
  if (plat::file_exists(plat::map_path("special.shp"))) core::read_special_shp();
  core::create_path_lists();
  core::create_tool_lists();
  core::read_tol_file(core::current_tol_path());
  core::read_machine_table();
  core::load_material(0);
}

}  // namespace

// Only the low 24 bits are kept: 0x336699 gives 0xCC9966, and black gives 0xFFFFFF.
plat::Color xor_colour_of(plat::Color work_area) { return ~work_area & 0x00FFFFFFu; }

void load_startup_data(const std::vector<std::string>& argv, int screen_width, int screen_height) {
  set_start_folders();
  core::load_message_table();
  core::load_startup_settings();
  // A stored data folder that is not there (settings from another machine, or none stored) gives
  // way to the home folder; the stored value itself is written back unchanged.
  core::EnvSettings& env = core::env_settings();
  if (env.data_folder.empty() || core::test_directory(env.data_folder) != 0) env.data_folder = core::home_folder();
  core::read_rund_env();
  apply_simulation_settings(core::env_settings());
  // The screen context takes the work-area colour as its background only after the settings are
  // read; first_paint sets it again on the paint context.
  paint_view_state().screen.pen.background_colour = core::env_settings().colours[core::kColourWorkArea];
  set_view_defaults(screen_width, screen_height);
  load_tooling_and_machine();
  read_command_line(argv);
}

bool first_paint(core::DrawContext& dc, const FirstPaintSteps& steps) {
  PaintViewState& v = paint_view_state();
  if (v.first_paint) return false;
  core::EnvSettings& env = core::env_settings();
  if (core::test_directory(env.import_folder) != 0) env.import_folder = env.data_folder;
  // The flag is set before any step runs, so a call to first_paint made from within a step returns
  // false instead of doing the work twice.
  v.first_paint = 1;
  if (steps.set_untitled) steps.set_untitled();

  const plat::IRect clip = dc.device().clip_box();
  core::ViewTransform& t = dc.view;
  t.left = clip.left;
  t.top = clip.top;
  t.right = clip.right;
  t.bottom = clip.bottom;
  t.device_width = clip.width();
  t.device_height = clip.height();
  t.sheet_x = env.sheet_origin_x;
  t.sheet_y = env.sheet_origin_y;
  t.sheet_width = env.sheet_width;
  t.sheet_height = env.sheet_height;
  core::set_sheet_window(v.history, t);
  core::init_view(dc);

  const plat::Color work_area = env.colours[core::kColourWorkArea];
  env.xor_colour = xor_colour_of(work_area);
  dc.pen.background_colour = work_area;
  // A graphic colour equal to the work area would not show; when both are black, it becomes
  // 0xFFFFFF.
  if (env.colours[core::kColourGraphic] == work_area) env.colours[core::kColourGraphic] = env.xor_colour;

  if (program_arguments().count() >= 2 && steps.process_switches) steps.process_switches();
  if (steps.set_main_menu) steps.set_main_menu();
  return true;
}

}  // namespace sim
