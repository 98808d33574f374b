// Turret tool files (".tol"): the turret name and saved header line, the tool folder, and the text
// reader and writer of the turret's tools, station ranges and dead zones.
#pragma once
#include <string>
#include <string_view>

#include "core/tooling/tool_data.h"

namespace core {

constexpr std::string_view kTolMagic = "/VEXLOR-PUNCH-100/";
constexpr std::string_view kCurrentTolName = "vexlor.tol";
constexpr std::size_t kTolLineMax = 79;  // bytes of one turret-file line

// The turret's identity, kept for the whole run.
struct TurretIdentity {
  std::string turret_name;  // from the header line; shown in titles, stored in ".mtf"
  std::string header_line;  // the last '/' line read, without its line end; mode 0 writes it back
};
TurretIdentity& turret_identity();
std::string& turret_name();

// The folder of the turret files: TolPathName, else "tol" in the home folder (host path).
std::string tool_folder();
// Host path of "vexlor.tol" in the tool folder.
std::string current_tol_path();

// Header-line rule on one line that begins with '/': it becomes the saved header line, and when it
// begins with "/VEXLOR-PUNCH-100/" (any case) the rest, without line end and trailing blanks,
// becomes the turret name. Returns 1 when the turret name was set.
int read_turret_name(std::string_view line);

// Applies a turret file's text: tools appended to turret, tables refilled, header rule applied.
void parse_tol_text(std::string_view bytes, ToolList& turret);
// Reads the turret file at path (suite or host path) and appends its tools to the turret list:
// 1 when the file was read (also without tools), 0 after "檔案無法讀取" with the path.
int read_tol_file(const std::string& path);

// The text write_tol_file writes, CR LF line ends. Mode 0 starts with the saved header line, mode 1
// with "/VEXLOR-PUNCH-100/" and file_stem.
std::string tol_file_text(const ToolList& turret, int mode, std::string_view file_stem);
// Writes the turret list to path atomically: 1, or 0 after "檔案無法寫入" with the path (the old
// file kept).
int write_tol_file(const std::string& path, int mode);

}  // namespace core
