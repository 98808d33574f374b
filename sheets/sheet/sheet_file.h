// The sheet file ".hrf": a 16-byte header "VEXLOR HRF V100", then tagged records (folders, name,
// drawing extension, header fields, one group per process) up to a lone tag 0.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_stamp.h"
#include "sheets/sheet/sheet_state.h"

namespace sheets {

constexpr std::string_view kSheetMagic = "VEXLOR HRF V";  // then the version "100" and a zero byte

enum SheetFileTag : int {
  kTagFolder2d = 0x1001,
  kTagSheetName = 0x1002,
  kTagDrawingExt = 0x1003,
  kTagFolder3d = 0x1004,
  kTagFolderNc = 0x1005,
  kTagProcessStart = 0x2010,  // length: the bytes of the sub-records up to the end record
  kTagProcessEnd = 0x2011,
  kTagProcessName = 0x2021,
  kTagProcessQuantity = 0x2022,
  kTagProcessTime = 0x2023,
  kTagProcessDate = 0x2024,
  kTagProcessDescription = 0x2025,
  kTagProcessSubcontractor = 0x2026,
  kTagProcessOperator = 0x2027,
};

// The whole sheet as the file holds it. The sheet folder and the processes' marks are not stored.
std::string sheet_file_bytes(const SheetState& sheet);
// Writes a sheet's bytes (sheet_file_bytes) to the host path, atomically: 1 (and, when asked, the
// stamp of what was written), or 0 with the old file kept. `may_replace`, when given, is asked once
// the temporary file is written and synced, right before the rename (plat::save_files): false is
// -1, the old file kept. Shows nothing.
int write_sheet_file(const std::string& host_path, std::string_view bytes, plat::FileStamp* written = nullptr,
                     const std::function<bool()>& may_replace = {});

// Reads the bytes of a sheet file into the sheet state. The process list is emptied first, also
// when the bytes are no sheet (0, every other field as it was). A sheet's header, quantities, name
// and drawing extension are cleared before its records are read, so nothing is left from the sheet
// before; without a name record, or with a name that holds a folder separator, the sheet takes
// `file_name`. A record cut by the end of the bytes
// ends the reading, as does an unknown record that runs past it; both still read as a sheet (1),
// with what came before. The first process becomes the current one. `whole`, when given, tells
// whether the records ran up to their end mark: false for a sheet cut short (and for no sheet).
int read_sheet_bytes(std::string_view bytes, std::string_view file_name, bool* whole = nullptr);
// The same on a file, opened for reading only: 0 when it cannot be read. The name a sheet without a
// name record takes is the file's name without its extension. `read`, when given, receives the
// stamp of the file's bytes as read.
int read_sheet_file(const std::string& host_path, bool* whole = nullptr, plat::FileStamp* read = nullptr);

}  // namespace sheets
