// The companion ".mtf" file of an NC program: turret, used tools, special shapes, machine values,
// sheet, material and clamps, written beside the program on save and put in force on open.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/file_stamp.h"

namespace core {

constexpr std::string_view kMtfMagic = "MTF Version 1.02";  // 16 characters, no terminator
constexpr std::string_view kMtfProductTag = "Kestrovanta ";
constexpr std::int16_t kMtfFormatNumber = 102;
constexpr std::size_t kMtfHeaderBytes = 224;
constexpr std::size_t kMtfSettingEnd = 768;  // header and setting block
constexpr std::size_t kMtfToolRecordBytes = 96;
constexpr std::string_view kMtfPlainNameField = "0123456789ABCDEF";  // name field of non-special tools

// Header field offsets.
constexpr std::size_t kMtfOffPath = 16;
constexpr std::size_t kMtfOffTime = 48;
constexpr std::size_t kMtfOffDate = 64;
constexpr std::size_t kMtfOffTurretName = 80;
constexpr std::size_t kMtfOffMachineTitle = 96;
constexpr std::size_t kMtfOffToolCount = 114;
constexpr std::size_t kMtfOffUsedCount = 116;
constexpr std::size_t kMtfOffShapeCount = 118;
constexpr std::size_t kMtfOffProductTag = 128;
constexpr std::size_t kMtfOffFormat = 200;

// The companion path of an NC path: its extension replaced by ".mtf", or ".mtf" added.
std::string mtf_path_of(std::string_view nc_path);

// The bytes write_mtf_file writes for the current setting, stamped with the given local time.
// Collects the used special shapes and frees the collected names again.
std::string mtf_file_bytes(std::string_view nc_path, const std::tm& when);

// The companion of an NC file ready to be written: its path as reported, its host path and its bytes
// stamped with the local time now. A program's save writes it together with the program's text.
struct MtfWrite {
  std::string path;
  std::string host_path;
  std::string bytes;
};
MtfWrite prepare_mtf_write(std::string_view nc_path);

// Writes the companion of the NC file atomically: 1, or 0 after "檔案無法寫入" with the companion
// path (the old companion kept).
int write_mtf_file(std::string_view nc_path);

// Checks a whole companion file and, only when it is sound, puts its setting in force: turret,
// used tools, turret name, machine values, sheet, clamps, material, and its special shapes merged
// into the library by name. 1 when applied; 0 after "檔案格式錯誤" with path, nothing changed.
int apply_mtf_bytes(std::string_view bytes, const std::string& path);

// Reads the companion of the NC file: 1 when applied; 0 when missing (" %s not found !"), unreadable
// or bad (after its message), nothing changed. `read`, when given, receives the stamp of the
// companion as found: its bytes as read, or no file when it was missing.
int read_mtf_file(std::string_view nc_path, plat::FileStamp* read = nullptr);

}  // namespace core
