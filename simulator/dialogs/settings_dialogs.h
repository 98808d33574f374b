// The settings dialogs of the main frame: work environment (189), graphic colours (115), the
// function-key list (209) and the version box (120); each with the plain values it edits and the
// rules applied on OK.
#pragma once
#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/machine/settings.h"
#include "platform/types.h"
#include "simulator/dialogs/field_rules.h"

class QCheckBox;
class QLineEdit;
class QLabel;

namespace sim {

// ---- Work environment ----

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
std::optional<FieldError> read_environment_values(const EnvironmentValues& values, EnvironmentChoice& out);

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

class CEnvironmentDlg : public QDialog {
  Q_OBJECT

 public:
  // The folder picker behind "..." (initial folder in, chosen folder out); replaceable for tests.
  using FolderPicker = std::function<std::optional<std::string>(const std::string& initial)>;
  CEnvironmentDlg(const EnvironmentValues& values, FolderPicker picker, QWidget* parent = nullptr);

  EnvironmentValues values() const;
  const EnvironmentChoice& choice() const { return choice_; }
  void accept() override;
  void OnBrowse();

 private:
  QCheckBox* check(int id) const;
  QLineEdit* edit(int id) const;

  FolderPicker picker_;
  EnvironmentChoice choice_;
};

// The frame's side of the work environment dialog's OK.
struct EnvironmentHooks {
  std::function<void()> sheet_changed;  // the view window of the new sheet
  std::function<void()> redraw;         // the graphic view drawn again
  std::function<void()> flags_changed;  // the editor's status panes
};
// 32820: runs the dialog; OK applies the values, reports a refused folder, writes "rundenv.cfg".
// 1 for OK, 0 for Cancel.
int run_environment_dialog(QWidget* parent, const EnvironmentHooks& hooks);

// ---- Graphic colours ----

constexpr int kIdcColourButtons[8] = {1189, 1190, 1191, 1192, 1010, 1194, 1195, 1205};
constexpr int kIdcColourSwatches[8] = {1196, 1197, 1198, 1199, 1200, 1201, 1203, 1204};
constexpr int kIdcPaletteFrame = 1202;

struct GraphicColourValues {
  std::array<plat::Color, 8> colours{};  // tool path .. graphic: entries 10-17 of the colour table
  int selected = 0;                      // palette index 0..15
  bool changed = false;                  // a colour button was pressed
};

GraphicColourValues graphic_colour_values(const core::EnvSettings& env);
// The palette selection, kept between openings (0 at program start).
int& kept_palette_index();
// Cell i of the palette frame shrunk by 2: column i / 8, row i mod 8 of 2 x 8.
plat::IRect palette_cell(const plat::IRect& frame, int index);
// The index under a point of the frame, -1 outside it.
int palette_index_at(const plat::IRect& frame, int x, int y);
// A colour button: its colour becomes the palette colour of the selected index.
void take_palette_colour(GraphicColourValues& values, int slot);

struct ColourEffects {
  bool work_area_changed = false;
  bool redraw = false;
};
// OK: the colour table takes the eight colours; a new work-area colour becomes the view's and the
// editor's background with its complement as the XOR colour; a graphic colour equal to the work
// area takes the XOR colour, as at the first paint.
ColourEffects apply_graphic_colours(const GraphicColourValues& values, core::EnvSettings& env);

class CGraphicColorDlg : public QDialog {
  Q_OBJECT

 public:
  CGraphicColorDlg(const GraphicColourValues& values, QWidget* parent = nullptr);
  const GraphicColourValues& values() const { return values_; }
  // A left click in the palette frame at a point of the frame's own coordinates.
  void OnPaletteClick(int x, int y);
  void OnColourButton(int slot);
  QWidget* palette_frame() const { return palette_; }

 private:
  class PaletteFrame;
  void update_swatches();

  GraphicColourValues values_;
  std::array<QLabel*, 8> swatches_{};
  QWidget* palette_ = nullptr;
};

// 32824: runs the dialog; OK applies the colours and writes "rundenv.cfg". 1 for OK.
int run_graphic_color_dialog(QWidget* parent, const std::function<void(const ColourEffects&)>& after);

// ---- Function keys and version ----

// The lines of the function-key list, F1 to F12.
std::vector<std::string> function_key_lines();
constexpr const char* kVersionText = "2.1.03(2007-11-1)";
std::string version_line();

class CFunctionKeyDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CFunctionKeyDlg(QWidget* parent = nullptr);
};

class CVersionDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CVersionDlg(QWidget* parent = nullptr);
};

void run_function_key_dialog(QWidget* parent);
void run_version_dialog(QWidget* parent);

}  // namespace sim
