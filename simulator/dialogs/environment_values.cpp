// The work environment's ranges and OK.
#include "simulator/dialogs/environment_values.h"

#include <cstdio>

#include "core/messages/messages.h"
#include "platform/files.h"
#include "simulator/dialogs/folder_paths.h"

namespace sim {
namespace {

// %g keeps at most six significant digits and drops trailing zeros. For example, 1250 gives
// "1250", 0.5 gives "0.5" and 1234.5678 gives "1234.57", so a control can show a rounded value.
std::string number_text(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// On failure the error carries the control id of the field; on success the number goes to out. The
// test !(*v > 0) also rejects NaN, because any comparison with NaN is false. For example, 0 and -3
// are refused, 10000 is accepted and 10000.5 is refused.
std::optional<plat::FieldError> read_sheet_size(int id, const std::string& text, double& out) {
  const std::optional<double> v = plat::parse_double_text(text);
  if (!v) return plat::FieldError{id, plat::not_a_number_message()};
  if (!(*v > 0) || *v > kSheetSizeMax)
    return plat::FieldError{id, "材料尺寸必須大於 0 且不大於 " + number_text(kSheetSizeMax) + "。"};
  out = *v;
  return std::nullopt;
}

}  // namespace

// A nonzero integer flag in the settings becomes a checked box. The folder edit shows
// saved_data_folder, not the working data_folder.
EnvironmentValues environment_values(const core::EnvSettings& env) {
  EnvironmentValues v;
  v.ignore_slash = env.ignore_slash != 0;
  for (int i = 0; i < 4; ++i) v.clamps[static_cast<std::size_t>(i)] = number_text(env.clamp_positions[static_cast<std::size_t>(i)]);
  v.danger_zone_display = env.danger_zone_display != 0;
  v.sheet_height = number_text(env.sheet_height);
  v.sheet_width = number_text(env.sheet_width);
  v.online_check = env.online_check != 0;
  v.data_folder = env.saved_data_folder;
  v.online_help = env.online_help != 0;
  v.graphic_display = env.graphic_display != 0;
  return v;
}

// Fields are read in the order of the data exchange, and the first failing field is returned with
// its control id. Sheet height is checked before width. out is assigned only at the end, so a
// failure leaves it as it was.
std::optional<plat::FieldError> read_environment_values(const EnvironmentValues& values, EnvironmentChoice& out) {
  EnvironmentChoice c;
  c.ignore_slash = values.ignore_slash;
  for (std::size_t i = 0; i < 4; ++i)
    if (auto e = plat::read_double_field(kIdcClampIds[i], values.clamps[i], 0, kClampPositionMax, c.clamps[i])) return e;
  c.danger_zone_display = values.danger_zone_display;
  if (auto e = read_sheet_size(kIdcSheetHeight, values.sheet_height, c.sheet_height)) return e;
  if (auto e = read_sheet_size(kIdcSheetWidth, values.sheet_width, c.sheet_width)) return e;
  c.online_check = values.online_check;
  c.data_folder = values.data_folder;
  c.online_help = values.online_help;
  c.graphic_display = values.graphic_display;
  out = c;
  return std::nullopt;
}

// The slash, online-check and online-help flags are copied without causing a redraw. Only a change
// to the danger-zone or graphic flag, the sheet size or any clamp sets redraw.
EnvironmentEffects apply_environment_choice(const EnvironmentChoice& c, core::EnvSettings& env) {
  EnvironmentEffects fx;
  env.ignore_slash = c.ignore_slash ? 1 : 0;
  env.online_check = c.online_check ? 1 : 0;
  env.online_help = c.online_help ? 1 : 0;
  const int danger = c.danger_zone_display ? 1 : 0;
  const int graphic = c.graphic_display ? 1 : 0;
  if (env.danger_zone_display != danger || env.graphic_display != graphic) fx.redraw = true;
  env.danger_zone_display = danger;
  env.graphic_display = graphic;
  // The doubles are compared exactly. A change to either dimension replaces both and marks both
  // sheet_changed and redraw.
  if (env.sheet_width != c.sheet_width || env.sheet_height != c.sheet_height) {
    env.sheet_width = c.sheet_width;
    env.sheet_height = c.sheet_height;
    fx.sheet_changed = true;
    fx.redraw = true;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    if (env.clamp_positions[i] != c.clamps[i]) {
      env.clamp_positions[i] = c.clamps[i];
      fx.redraw = true;
    }
  }

  // The folder is handled after all other values are stored, so refusing it undoes nothing else. A
  // refused folder leaves data_folder, saved_data_folder and the current folder unchanged.
  if (c.data_folder.size() > folder_path_limit()) {
    fx.folder = DataFolderResult::TooLong;
  } else if (core::test_directory(c.data_folder) != 0) {
    fx.folder = DataFolderResult::Missing;
  } else {
    // A folder given relative to the current one is kept as the full path: the current folder
    // changes with the data folder.
    std::string folder = plat::map_path(c.data_folder);
    // A path that does not start with '/' is joined onto the current folder before
    // change_directory runs, so the stored path keeps pointing at the same place afterwards.
    if (folder.empty() || folder[0] != '/') folder = plat::join_path(plat::current_dir(), folder);
    env.data_folder = folder;
    env.saved_data_folder = folder;
    core::change_directory(folder);
  }
  return fx;
}

// For a path that is too long, only its first 200 bytes appear, followed by the byte limit from
// folder_path_limit. Any other result prints the whole typed text as missing, so callers pass only
// a refused result.
std::string data_folder_error_text(const std::string& typed, DataFolderResult result) {
  if (result == DataFolderResult::TooLong) {
    return typed.substr(0, 200) + "... " + "路徑太長 (最多 " + std::to_string(folder_path_limit()) + " 位元組) !";
  }
  return typed + " 不存在 !";
}
}  // namespace sim
