// The program's settings and the file "VexlorHR.cfg" that keeps them from one run to the next,
// together with the names, folders and header of the sheet that was open last. The file lies in the
// start folder; it is read once at start-up and written once at exit.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sheets/sheet/sheet_state.h"

namespace sheets {

constexpr std::string_view kSettingsFileName = "VexlorHR.cfg";  // also the file's first 12 bytes

// The widest margin the settings take either way, mm: a margin beyond it lies off any page printed on.
constexpr double kMaxMargin = 1000;
// The widest list column the settings take, pixels.
constexpr std::int32_t kMaxColumnWidth = 32767;

enum SettingsTag : int {
  kCfgProcessWidths = 0x1001,  // 7 x i32
  kCfgToolWidths = 0x1002,     // 11 x i32
  kCfgLastQuantity = 0x1003,
  kCfgLastTime = 0x1004,
  kCfgLastDate = 0x1005,
  kCfgFolder2d = 0x1006,
  kCfgSheetName = 0x1007,
  kCfgDrawingExt = 0x1008,
  kCfgFolder3d = 0x1009,
  kCfgFolderNc = 0x100A,
  kCfgSheetFolder = 0x100B,
  kCfgPrint2d = 0x100C,  // u32, bit 0
  kCfgMargins = 0x100D,  // 4 doubles: top, bottom, left, right
  kCfgCompany = 0x100E,
  kCfgPassword = 0x100F,
};

struct SheetSettings {
  std::array<std::int32_t, 7> process_widths{};  // pixels; 0: the dialog works out its own
  std::array<std::int32_t, 11> tool_widths{};
  std::int32_t last_quantity = 0;  // defaults of the next process
  std::string last_time;
  std::string last_date;           // "%d/%d/%d"
  int print_2d = 0;                // 1: the print ends with a page of the 2D drawing
  double margin_top = 0, margin_bottom = 0, margin_left = 0, margin_right = 0;  // mm
  std::string company;             // CP950, printed in the page header
  // The password record's body: empty for none, the stored form, or the clear text an earlier
  // version wrote (see settings_password.h).
  std::string password;
  // Set when the password was set (or removed) in this run: the close then stores this run's
  // password over whatever another window stored. Not stored.
  bool password_set = false;
  // The host path of a settings file that is there but could not be used (unreadable, foreign, or
  // damaged anywhere): the program runs on defaults, the settings stay closed (what the file's
  // password is, is not known) and the exit leaves the file as it is. Empty otherwise. Not stored.
  std::string kept_file;
  std::string start_folder;        // host path: the folder current at start-up; not stored
};
SheetSettings& sheet_settings();

// The settings and the sheet's part of them as the file holds them.
std::string config_file_bytes(const SheetSettings& settings, const SheetState& sheet);
// Reads the records after the file's name into the settings and the sheet. Each record is read
// within its length: a record too short for its value leaves that value as it was and the reading
// goes on with the next record. Margins and column widths beyond what the settings dialog takes are
// not read (their defaults stand). 1 for the name alone (nothing read) and for a file read whole:
// its name, every record within the bytes, a password record of the stored form or of printable
// clear text, and the end mark. 0 for anything else, with what was read before the fault in the
// settings and the sheet.
int read_config_bytes(std::string_view bytes, SheetSettings& settings, SheetState& sheet);

// Clears the sheet's folders and name, the last processing time and finish date and the current
// process, then reads "VexlorHR.cfg" (found whatever its letter case) of the current folder, opened
// for reading only. 1 when read; 0 when missing, the defaults then standing, without a word. A file
// that is there but cannot be read whole gives 0 too, with the defaults (no record of it read), one
// box naming it (settings_damaged_text), and kept_file set: the settings stay closed and the exit
// leaves the file as it is.
int read_sheet_config();
// The box's text for a settings file that cannot be used: the file, the defaults run, it stays as
// it is, and the settings stay closed until it is repaired or removed.
std::string settings_damaged_text(const std::string& host_path);
// The password record's body that guards the settings now: the one this run set, else the one
// another window stored since this run read the file (the file read whole now), else the one read.
std::string settings_password_now();
// The box's text for a settings file that cannot be read whole at the close, when this run changed
// settings: the file, and that it stays as it is without this run's changes.
std::string settings_not_kept_text(const std::string& host_path);
// Writes "VexlorHR.cfg" into the start folder at the close, atomically, under the name an existing
// file has there. Another window may have written the file since this run read it: the file is read
// again, and only the values this run changed (those that differ from what it read at start-up, and
// the password when it was set in this run) go onto what the file holds now; the file is written
// when that differs from its bytes (a file of the program's own form that this run did not change
// stays as it is; a missing one is written); one that another window writes while the bytes are
// built or written is read and merged again (twice at most; the last check comes right before the
// rename). A password kept in the clear is stored digested.
// 1, or 0 with the old file kept (no message). A kept file is not written over: 1 with nothing
// written. A file that cannot be read whole now is left as it is too: 1, with one box naming it
// (settings_not_kept_text) when this run changed anything.
int write_sheet_config();

// Folders are kept as the files store them (CP950 bytes, maybe written on the shop's old machines
// as "D:\..."); this is the host folder one stands for: relative folders lie in the start folder,
// an empty one is the start folder itself.
std::string folder_host_path(std::string_view folder);
// The host path of a file named name + extension in a stored folder.
std::string folder_file_path(std::string_view folder, std::string_view name, std::string_view extension);
// The stored form of a host folder: relative to the start folder when it lies inside it, in CP950.
// Empty when the path has characters CP950 cannot hold or does not fit a folder field.
std::string stored_folder(const std::string& host_folder);

}  // namespace sheets
