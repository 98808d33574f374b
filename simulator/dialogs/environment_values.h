// The work environment's values: what its controls hold, the ranges the data exchange checks, and
// what OK stores into the settings (flags, sheet, clamps, data folder).
#pragma once
#include <array>
#include <optional>
#include <string>

#include "core/machine/settings.h"
#include "platform/field_rules.h"

namespace sim {

constexpr int kIdcIgnoreSlash = 1007;
constexpr int kIdcClampIds[4] = {1017, 1011, 1012, 1013};
constexpr int kIdcDangerZone = 1010;
constexpr int kIdcSheetHeight = 1015;
constexpr int kIdcSheetWidth = 1014;
constexpr int kIdcOnlineCheck = 1008;
constexpr int kIdcDataFolder = 1018;
constexpr int kIdcOnlineHelp = 1041;
constexpr int kIdcGraphicDisplay = 1060;
constexpr int kIdcBrowseFolder = 1016;

constexpr double kClampPositionMax = 10000;
// The largest sheet the dialog takes, mm: far beyond any press table, yet the view still fits it.
constexpr double kSheetSizeMax = 10000;

// What the dialog's controls hold while it is open.
struct EnvironmentValues {
  bool ignore_slash = false;
  std::array<std::string, 4> clamps;
  bool danger_zone_display = false;
  std::string sheet_height;  // Y, after "X"
  std::string sheet_width;   // X, after "材料尺寸:"
  bool online_check = false;
  std::string data_folder;
  bool online_help = false;
  bool graphic_display = false;
};

// The values once the data exchange has read them.
struct EnvironmentChoice {
  bool ignore_slash = false;
  std::array<double, 4> clamps{};
  bool danger_zone_display = false;
  double sheet_height = 0;
  double sheet_width = 0;
  bool online_check = false;
  std::string data_folder;
  bool online_help = false;
  bool graphic_display = false;
};

EnvironmentValues environment_values(const core::EnvSettings& env);
// In the order of the data exchange: clamps 0..10000, sheet sizes above 0 and up to the maximum.
std::optional<plat::FieldError> read_environment_values(const EnvironmentValues& values, EnvironmentChoice& out);

enum class DataFolderResult { Set, Missing, TooLong };
struct EnvironmentEffects {
  bool redraw = false;         // the graphic view must be drawn again
  bool sheet_changed = false;  // the sheet's view window must be set again
  DataFolderResult folder = DataFolderResult::Set;
};
// Stores the choice into env as OK does. The data folder: refused (old kept) when it is longer than
// the system's limit or no such folder exists; else a relative one is taken from the current
// folder, becomes the working and the saved data folder and the current folder.
EnvironmentEffects apply_environment_choice(const EnvironmentChoice& choice, core::EnvSettings& env);
// The box text for a data folder that was refused.
std::string data_folder_error_text(const std::string& typed, DataFolderResult result);

}  // namespace sim
