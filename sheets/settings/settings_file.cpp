// Reading and writing "VexlorHR.cfg", and where its folders lie on the disk.
#include <cstring>

#include "core/support/byte_reader.h"
#include "core/support/byte_writer.h"
#include "core/support/path_helpers.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "sheets/settings/settings_password.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/tagged_records.h"

namespace sheets {
namespace {

// The longest clear-text password an earlier version kept (an 80-byte field).
constexpr std::size_t kClearPasswordField = 80;

// The texts of the settings file, with the field each fills when read.
struct ConfigText {
  int tag;
  std::size_t field;
  std::string* text;
};

std::array<ConfigText, 9> config_texts(SheetSettings& c, SheetState& s) {
  return {{{kCfgLastTime, kSheetTextField, &c.last_time},
           {kCfgLastDate, kSheetTextField, &c.last_date},
           {kCfgFolder2d, kFolderField, &s.folder_2d},
           {kCfgSheetName, kSheetNameField, &s.sheet_name},
           {kCfgDrawingExt, kSheetNameField, &s.drawing_ext},
           {kCfgFolder3d, kFolderField, &s.folder_3d},
           {kCfgFolderNc, kFolderField, &s.folder_nc},
           {kCfgSheetFolder, kFolderField, &s.sheet_folder},
           {kCfgCompany, kSheetTextField, &c.company}}};
}

// As many bytes of the body as the widths hold go over them in file order; the rest is passed over.
template <std::size_t N>
bool read_widths(core::ByteReader& r, std::size_t length, std::array<std::int32_t, N>& widths) {
  if (length > r.left()) return false;
  unsigned char bytes[N * 4];
  std::memcpy(bytes, widths.data(), sizeof bytes);
  const std::size_t kept = std::min(length, sizeof bytes);
  r.read_bytes(bytes, kept);
  r.skip(length - kept);
  for (std::size_t i = 0; i < N; ++i)
    widths[i] = static_cast<std::int32_t>(bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) |
                                          (static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24));
  return true;
}

template <std::size_t N>
void write_widths(core::ByteWriter& w, int tag, const std::array<std::int32_t, N>& widths) {
  w.u16(static_cast<std::uint16_t>(tag));
  w.u16(static_cast<std::uint16_t>(N * 4));
  for (std::int32_t v : widths) w.i32(v);
}

bool read_password(core::ByteReader& r, std::size_t length, std::string& password) {
  if (length > r.left()) return false;
  std::string body(length, '\0');
  r.read_bytes(body.data(), length);
  if (is_stored_password(body)) {
    password = body;
    return true;
  }
  password = field_text(std::string_view(body.data(), ::strnlen(body.data(), body.size())), kClearPasswordField);
  return true;
}

// One record's body; false when the reading ends there.
bool read_config_record(core::ByteReader& r, int tag, std::size_t length, SheetSettings& c, SheetState& s) {
  switch (read_header_record(r, tag, length, s.header)) {
    case RecordResult::Read: return true;
    case RecordResult::Cut: return false;
    case RecordResult::NotMine: break;
  }
  for (const ConfigText& t : config_texts(c, s))
    if (t.tag == tag) return read_text_body(r, length, t.field, *t.text);
  switch (tag) {
    case kCfgProcessWidths: return read_widths(r, length, c.process_widths);
    case kCfgToolWidths: return read_widths(r, length, c.tool_widths);
    case kCfgLastQuantity: return read_i32_body(r, c.last_quantity);
    case kCfgPrint2d: {
      std::int32_t v = 0;
      if (!read_i32_body(r, v)) return false;
      c.print_2d = v & 1;
      return true;
    }
    case kCfgMargins: {
      // Four doubles whatever the length says, as the old reader did.
      double m[4];
      for (double& v : m)
        if (!r.read_f64(v)) return false;
      c.margin_top = m[0];
      c.margin_bottom = m[1];
      c.margin_left = m[2];
      c.margin_right = m[3];
      return true;
    }
    case kCfgPassword: return read_password(r, length, c.password);
    default: return r.skip(length);
  }
}

std::string settings_file_path(const std::string& folder) {
  return plat::map_path(kSettingsFileName, folder.empty() ? plat::current_dir() : folder);
}

}  // namespace

SheetSettings& sheet_settings() { return plat::state<SheetSettings>(); }

std::string config_file_bytes(const SheetSettings& c, const SheetState& s) {
  core::ByteWriter w;
  w.raw(kSettingsFileName);
  write_widths(w, kCfgProcessWidths, c.process_widths);
  write_widths(w, kCfgToolWidths, c.tool_widths);
  write_i32_record(w, kCfgLastQuantity, c.last_quantity);
  write_text_record(w, kCfgLastTime, c.last_time, kSheetTextField);
  write_text_record(w, kCfgLastDate, c.last_date, kSheetTextField);
  write_text_record(w, kCfgFolder2d, s.folder_2d, kFolderField);
  write_text_record(w, kCfgSheetName, s.sheet_name, kSheetNameField);
  write_text_record(w, kCfgDrawingExt, s.drawing_ext, kSheetNameField);
  write_text_record(w, kCfgFolder3d, s.folder_3d, kFolderField);
  write_text_record(w, kCfgFolderNc, s.folder_nc, kFolderField);
  write_text_record(w, kCfgSheetFolder, s.sheet_folder, kFolderField);
  write_i32_record(w, kCfgPrint2d, c.print_2d ? 1 : 0);
  w.u16(kCfgMargins);
  w.u16(32);
  for (double m : {c.margin_top, c.margin_bottom, c.margin_left, c.margin_right}) w.f64(m);
  write_text_record(w, kCfgCompany, c.company, kSheetTextField);
  const std::string password = password_record_body(c.password);
  if (!password.empty()) {
    w.u16(kCfgPassword);
    w.u16(static_cast<std::uint16_t>(password.size()));
    w.raw(password);
  }
  write_header_records(w, s.header);
  w.u16(0);
  return std::move(w.bytes());
}

int read_config_bytes(std::string_view bytes, SheetSettings& settings, SheetState& sheet) {
  if (bytes.substr(0, kSettingsFileName.size()) != kSettingsFileName) return 0;
  core::ByteReader r(bytes.substr(kSettingsFileName.size()));
  std::uint16_t tag = 0, length = 0;
  while (r.read_u16(tag) && tag != 0 && r.read_u16(length))
    if (!read_config_record(r, tag, length, settings, sheet)) break;
  return 1;
}

int read_sheet_config() {
  SheetSettings& c = sheet_settings();
  SheetState& s = sheet_state();
  for (std::string* text : {&s.folder_2d, &s.folder_3d, &s.folder_nc, &s.sheet_folder, &s.sheet_name,
                            &c.last_time, &c.last_date})
    text->clear();
  s.current = nullptr;
  std::string bytes;
  if (!plat::read_file(settings_file_path(plat::current_dir()), bytes)) return 0;
  return read_config_bytes(bytes, c, s);
}

int write_sheet_config() {
  SheetSettings& c = sheet_settings();
  c.password = password_record_body(c.password);
  return plat::write_file_atomic(settings_file_path(c.start_folder), config_file_bytes(c, sheet_state())) ? 1 : 0;
}

std::string folder_host_path(std::string_view folder) {
  const std::string& start = sheet_settings().start_folder;
  if (folder.empty()) return start.empty() ? plat::current_dir() : start;
  return plat::map_path(plat::cp950_to_utf8(folder), start);
}

std::string folder_file_path(std::string_view folder, std::string_view name, std::string_view extension) {
  return plat::map_path(plat::cp950_to_utf8(core::join_path_ext(folder, name, extension)),
                        sheet_settings().start_folder);
}

std::string stored_folder(const std::string& host_folder) {
  std::string start = sheet_settings().start_folder;
  while (start.size() > 1 && start.back() == '/') start.pop_back();
  std::string folder = host_folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!start.empty() && folder == start) {
    folder = ".";
  } else if (!start.empty() && folder.size() > start.size() && folder.compare(0, start.size(), start) == 0 &&
             (folder[start.size()] == '/' || start == "/")) {
    folder.erase(0, start == "/" ? 1 : start.size() + 1);
  }
  const std::string cp950 = plat::utf8_to_cp950(folder);
  if (plat::cp950_to_utf8(cp950) != folder || cp950.size() >= kFolderField) return {};
  return cp950;
}

}  // namespace sheets
