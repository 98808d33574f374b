// The simulator's settings: the EnvSettings record, "rundenv.cfg" (binary, tagged) and "rund.env"
// (the "[simulation]" section), with the start-up defaults and the failure defaults.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace core {

constexpr int kColourCount = 20;
// Entries 10-17 of the colour table, in the order of the graphic colour dialog.
enum ColourIndex : int {
  kColourToolPath = 10,
  kColourRapidMove = 11,
  kColourClamp = 12,
  kColourHoldDown = 13,
  kColourDangerZone = 14,
  kColourBoundary = 15,
  kColourWorkArea = 16,
  kColourGraphic = 17,  // also the part-drawing colour
};

// Longest texts a stored text may carry into its field (bytes).
constexpr std::size_t kFolderTextMax = 259;
constexpr std::size_t kMachineNameMax = 259;
constexpr std::size_t kFontFaceMax = 31;

struct EnvSettings {
  // Stored in "rundenv.cfg", in file order.
  std::int32_t ignore_slash = 0;         // a '/' ends the NC block when 1
  std::int32_t online_check = 0;
  std::int32_t reserved = 0;             // read and written back unchanged
  std::int32_t danger_zone_display = 0;
  double sheet_width = 0;                // X, mm
  double sheet_height = 0;               // Y, mm
  std::array<double, 4> clamp_positions{};  // X along the sheet edge; 0 = no clamp
  std::int32_t online_help = 0;
  std::string saved_data_folder;
  std::string machine_table_name;        // a file name of the "tbl" folder
  std::array<plat::Color, kColourCount> colours{};
  std::int32_t print_scale_mode = 0;     // 0 fill the page, 1 by ratio
  std::int32_t report_flag = 1;          // material and tool report
  double pen_width = 0.25;               // mm
  double ratio_numerator = 1.0;
  double ratio_denominator = 1.0;
  std::int32_t font_size = 10;           // points
  std::int32_t font_weight = 0;
  std::int32_t font_italic = 0;
  std::string font_face = "Times New Roman";
  std::int32_t show_rapid_path = 1;
  std::int32_t simulation_mode = 0;      // 0 continuous, 1 single step
  std::int32_t rapid_delay = 5;          // loop units
  std::int32_t nc_filter_index = 1;      // 1 "cnc", 2 "nc", 3 "ncp", 4 "gcd"
  std::int32_t graphic_display = 1;
  std::int32_t import_filter = 0;        // 0 GRP, 1 PPF
  std::string import_folder;
  std::int32_t tool_body_display = 0;

  // Not stored.
  double scale_factor = 1.0;             // ratio_numerator / ratio_denominator
  double sheet_origin_x = 0;
  double sheet_origin_y = 0;
  std::string home_folder;               // host folder current at start
  std::string data_folder;               // the working data folder
  std::string tol_folder;                // TolPathName
  std::string cnc_folder;                // CncPathName
  std::int32_t check_decimal_point = 1;  // CheckDecimalPoint
  plat::Color xor_colour = 0;            // the XOR drawing colour, 0 until the first paint sets it

  EnvSettings();
};

EnvSettings& env_settings();
// The home folder (host path); the folder that was current when the settings were first reached.
const std::string& home_folder();
void set_home_folder(const std::string& host_folder);

// Sets the ratio and derives the scale factor from it.
void set_print_ratio(EnvSettings& s, double numerator, double denominator);

// Failure defaults of the sheet, the clamps and the colour table (entries 8, 9, 18, 19 kept).
void apply_failure_defaults(EnvSettings& s);

// Start-up: presets, then "rundenv.cfg" of the home folder, failure defaults when that read does
// not return 0. Returns the read's result.
int load_startup_settings();

// Reads "rundenv.cfg" at path (relative to the home folder unless absolute) into env_settings().
// 0 read to the end tag; 1 missing file, wrong marker, unknown tag or a text count that does not
// fit its field; 2 the file ends before the end tag. Fields read before a failure keep their values.
int read_rundenv_cfg(const std::string& path);
// The same on the file's bytes, without the missing-file box.
int read_rundenv_cfg_bytes(std::string_view bytes, EnvSettings& s);

// The bytes write_rundenv_cfg writes: marker, tags 11-19 and 21 in order, end tag.
std::string rundenv_cfg_bytes(const EnvSettings& s);
// Writes "rundenv.cfg" in the home folder: 1, or 0 after "檔案無法寫入" (the old file kept).
int write_rundenv_cfg();

// Start-up after load_startup_settings: folder defaults, then "rund.env" of the home folder.
void read_rund_env();
// The same on the text of a "rund.env"; the folder checks and their message included.
void apply_rund_env(std::string_view text, EnvSettings& s);

}  // namespace core
