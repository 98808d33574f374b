// The nesting program's settings: one record that "KLoma.cfg" and "KLoma.env" fill and every part of
// the program reads. The initial values are the documented defaults of the fields the files and
// their defaults leave open.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace nest {

// Byte limits of the stored texts (the terminator excluded).
constexpr std::size_t kWorkFolderMax = 260;
constexpr std::size_t kMaterialNameMax = 79;
constexpr std::size_t kCustomerNameMax = 255;

// Colours of the settings, in file order.
enum SettingsColour : int {
  kColourFigure = 0,
  kColourBorder,
  kColourDrag,
  kColourSequence,
  kColourRemainingCount,
  kColourWorkArea,
  kColourReserved,
  kSettingsColourCount
};

// Bump directions.
enum BumpDirection : std::int16_t { kBumpNone = 0, kBumpLeft = 1, kBumpRight = 2, kBumpUp = 3, kBumpDown = 4 };

// The system's window-placement record, as stored for the part-view panel (44 bytes).
struct WindowPlacement {
  std::uint32_t length = 0;  // the record's own size; 0: nothing stored
  std::uint32_t flags = 0;
  std::uint32_t show_cmd = 0;
  std::int32_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// "KLoma.env", section "[kloma]".
struct EnvValues {
  int height_of_parts_view = 60;
  int width_of_parts_view = 80;
  int minimum_size_of_parts_view = 30;
  int auto_select_long_entity = 0;
  std::array<double, 4> print_edges{0.25, 0.25, 1.0, 0.25};  // top, bottom, left, right, mm
  double print_text_height = 4.5;
  int print_frame = 0;
  double minimum_detail_nest_height = 100.0;
  friend bool operator==(const EnvValues&, const EnvValues&) = default;
};

struct NestSettings {
  // Record 257.
  std::array<std::uint8_t, 4> reserved_257{};
  // Record 4097.
  double grid_step = 0;
  double snap_step = 0;
  double sheet_size_x = 0;
  double sheet_size_y = 0;
  double sheet_origin_x = 0;
  double sheet_origin_y = 0;
  double nest_gap = 0;
  std::int32_t coordinate_system = 0;  // 0 relative Cartesian read-out, 1 polar
  std::uint8_t big_cursor = 0;
  std::uint8_t orthogonal_mode = 0;
  std::uint8_t grid_shown = 0;
  std::uint8_t snap_to_grid = 0;
  // Record 4098: figure black on a white work area, the marks in colours of their own.
  std::array<plat::Color, kSettingsColourCount> colours{
      plat::rgb(0, 0, 0),    plat::rgb(0, 0, 255),      plat::rgb(255, 0, 0), plat::rgb(0, 128, 0),
      plat::rgb(128, 0, 128), plat::rgb(255, 255, 255), plat::rgb(0, 0, 0)};
  // Record 4099: CP950 bytes; empty: the program folder serves.
  std::string work_folder;
  // Record 4100.
  std::int16_t rotation_step = 90;       // degrees
  std::int16_t auto_bump = 0;
  std::int16_t bump_first = kBumpNone;
  std::int16_t bump_second = kBumpNone;
  std::int16_t dense_angle = 0;          // degrees
  std::int16_t reserved_4100 = 0;
  std::int16_t auto_mode = 0;            // 0 one sheet and pause, 1 all sheets
  std::int16_t auto_start = 0;           // 0 the current sheet, 1 a new sheet
  double time_limit = 0;                 // minutes, 0 = none
  std::int16_t start_corner = 0;         // 0 left-top, 1 left-bottom, 2 right-top, 3 right-bottom
  std::int16_t torch_count = 1;          // 1 = no multi-torch division
  double margin_top = 0, margin_bottom = 0, margin_left = 0, margin_right = 0;
  double reseq_ref_x = 0, reseq_ref_y = 0;
  std::int16_t reseq_mode = 0;           // 1 automatic, 0 manual
  std::int16_t reseq_corner = 0;         // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
  std::int16_t reseq_priority = 0;       // 0 horizontal first, 1 vertical first
  double reseq_zone = 0;                 // 0 = none
  std::int16_t torch_direction = 0;      // 0 left to right, 1 bottom to top
  std::int16_t clamp_side = 0;           // 0 left, 1 right, 2 top, 3 bottom
  double clamp_size_1 = 80;
  double clamp_size_2 = 30;
  double thickness = 0;                  // of the current material, mm
  // Record 4101: the current material's name, CP950 bytes.
  std::string material;
  // Record 4102: the listing on, full pages off.
  std::int32_t print_listing = 1;
  std::int32_t print_full_pages = 0;
  std::int32_t open_dialog_preview = 0;
  std::int16_t show_progress = 0;
  std::int16_t part_dialog_preview = 0;
  std::int16_t part_view_shown = 0;
  // Record 4104.
  WindowPlacement part_view_placement;
  // Record 4105.
  std::int32_t separate_gaps = 0;
  double gap_y = 0;  // vertical
  double gap_x = 0;  // horizontal
  // Record 4106.
  std::int32_t reserved_4106 = 0;
  double reserved_4106_a = 0;
  double reserved_4106_b = 0;
  double print_pen_width = 0.2;  // mm
  // Record 4107: CP950 bytes.
  std::string customer;

  // Derived from the nest gap (derive_gap_values).
  double half_gap = 0;
  double double_gap = 0;
  double quad_gap = 0;

  // Not stored: the reserved word new sheets take, and the screen the panel placement is checked
  // against (the view records it at start-up).
  std::uint16_t reserved_word = 0;
  int screen_width = 1920;
  int screen_height = 1080;

  EnvValues env;
};

NestSettings& settings();

}  // namespace nest
