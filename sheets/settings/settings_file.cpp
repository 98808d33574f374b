// Reading and writing "VexlorHR.cfg", and where its folders lie on the disk.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "core/support/byte_reader.h"
#include "core/support/byte_writer.h"
#include "core/support/path_helpers.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "sheets/settings/settings_password.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/tagged_records.h"
#include "sheets/support/sheet_messages.h"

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
// Widths the dialog's columns could not have (negative, or wider than any screen) are not taken:
// the dialog then works out its own.
template <std::size_t N>
void read_widths(core::ByteReader& body, std::array<std::int32_t, N>& widths) {
  unsigned char bytes[N * 4];
  std::memcpy(bytes, widths.data(), sizeof bytes);
  body.read_bytes(bytes, std::min(body.left(), sizeof bytes));
  std::array<std::int32_t, N> read{};
  for (std::size_t i = 0; i < N; ++i) {
    read[i] = static_cast<std::int32_t>(bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) |
                                        (static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24));
    if (read[i] < 0 || read[i] > kMaxColumnWidth) return;
  }
  widths = read;
}

// A margin as the settings dialog would take it.
bool margin_in_range(double mm) { return std::isfinite(mm) && std::abs(mm) <= kMaxMargin; }

template <std::size_t N>
void write_widths(core::ByteWriter& w, int tag, const std::array<std::int32_t, N>& widths) {
  w.u16(static_cast<std::uint16_t>(tag));
  w.u16(static_cast<std::uint16_t>(N * 4));
  for (std::int32_t v : widths) w.i32(v);
}

// Typed text as the password dialog could have taken it: printable ASCII and two-byte characters.
bool printable_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); i += plat::cp950_char_len(text, i)) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (plat::cp950_char_len(text, i) == 1 && (byte < 0x20 || byte > 0x7E)) return false;
  }
  return true;
}

// False for a damaged body: one that is neither the stored form nor a clear text an earlier version
// wrote (text up to a NUL, not empty, printable). A file with a password never lost it on the way,
// and a stored form cut or grown by a byte is no password anyone typed.
bool read_password(std::string_view body, SheetSettings& c) {
  if (is_stored_password(body)) {
    c.password = body;
    return true;
  }
  const std::string_view text = body.substr(0, ::strnlen(body.data(), body.size()));
  if (text.empty() || !printable_text(text)) return false;
  c.password = field_text(text, kClearPasswordField);
  return true;
}

// One record's body, exactly its length. A value the body is too short for stays as it was.
// False for a damaged password record.
bool read_config_record(core::ByteReader& body, int tag, SheetSettings& c, SheetState& s) {
  const std::size_t length = body.left();
  if (read_header_record(body, tag, length, s.header) != RecordResult::NotMine) return true;
  for (const ConfigText& t : config_texts(c, s))
    if (t.tag == tag) {
      read_text_body(body, length, t.field, *t.text);
      return true;
    }
  switch (tag) {
    case kCfgProcessWidths: read_widths(body, c.process_widths); return true;
    case kCfgToolWidths: read_widths(body, c.tool_widths); return true;
    case kCfgLastQuantity: {
      // The dialog takes quantities from 0 up.
      std::int32_t v = c.last_quantity;
      read_i32_body(body, length, v);
      if (v >= 0) c.last_quantity = v;
      return true;
    }
    case kCfgPrint2d: {
      std::int32_t v = c.print_2d;
      read_i32_body(body, length, v);
      c.print_2d = v & 1;
      return true;
    }
    case kCfgMargins: {
      // Top, bottom, left, right, as many as the body holds; one the dialog would refuse keeps its
      // default.
      double* margins[] = {&c.margin_top, &c.margin_bottom, &c.margin_left, &c.margin_right};
      for (double* m : margins) {
        double v = 0;
        if (!body.read_f64(v)) return true;
        if (margin_in_range(v)) *m = v;
      }
      return true;
    }
    case kCfgPassword: {
      std::string bytes(length, '\0');
      body.read_bytes(bytes.data(), length);
      return read_password(bytes, c);
    }
    default: return true;
  }
}

std::string settings_file_path(const std::string& folder) {
  return plat::map_path(kSettingsFileName, folder.empty() ? plat::current_dir() : folder);
}

// The sheet's fields that the settings file holds.
void copy_config_fields(const SheetState& from, SheetState& to) {
  to.sheet_name = from.sheet_name;
  to.drawing_ext = from.drawing_ext;
  to.folder_2d = from.folder_2d;
  to.folder_3d = from.folder_3d;
  to.folder_nc = from.folder_nc;
  to.sheet_folder = from.sheet_folder;
  to.header = from.header;
}

// The stored values as this run found them at start-up: the file's, or the defaults the run started
// on when there was none. The close writes back only what differs from them.
struct ConfigAtStart {
  bool found = false;  // the file was there at start-up
  SheetSettings settings;
  SheetState sheet;
};
ConfigAtStart& config_at_start() { return plat::state<ConfigAtStart>(); }

// Onto `onto`, every stored value in which `now` differs from `base`, and the password when it was
// set in this run; true when there was any. Values left alone keep what `onto` holds, so what
// another window wrote since stays.
bool take_changes(SheetSettings& base_c, SheetState& base_s, SheetSettings& now_c, SheetState& now_s,
                  SheetSettings& onto_c, SheetState& onto_s) {
  bool any = false;
  const auto take = [&any](const auto& base, const auto& now, auto& onto) {
    if (now == base) return;
    onto = now;
    any = true;
  };
  take(base_c.process_widths, now_c.process_widths, onto_c.process_widths);
  take(base_c.tool_widths, now_c.tool_widths, onto_c.tool_widths);
  take(base_c.last_quantity, now_c.last_quantity, onto_c.last_quantity);
  take(base_c.print_2d, now_c.print_2d, onto_c.print_2d);
  take(base_c.margin_top, now_c.margin_top, onto_c.margin_top);
  take(base_c.margin_bottom, now_c.margin_bottom, onto_c.margin_bottom);
  take(base_c.margin_left, now_c.margin_left, onto_c.margin_left);
  take(base_c.margin_right, now_c.margin_right, onto_c.margin_right);
  const auto base_texts = config_texts(base_c, base_s), now_texts = config_texts(now_c, now_s),
             onto_texts = config_texts(onto_c, onto_s);
  for (std::size_t i = 0; i < base_texts.size(); ++i)
    take(*base_texts[i].text, *now_texts[i].text, *onto_texts[i].text);
  for (const HeaderField& f : kHeaderFields) {
    if (f.text) take(base_s.header.*f.text, now_s.header.*f.text, onto_s.header.*f.text);
    else take(base_s.header.*f.quantity, now_s.header.*f.quantity, onto_s.header.*f.quantity);
  }
  // Setting the password again, even to none, is a change of its own.
  if (now_c.password_set || now_c.password != base_c.password) {
    onto_c.password = now_c.password;
    any = true;
  }
  return any;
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
  const std::string_view records = bytes.substr(kSettingsFileName.size());
  // The name alone holds nothing that could be lost: the defaults.
  if (records.empty()) return 1;
  core::ByteReader r(records);
  std::uint16_t tag = 0, length = 0;
  while (r.read_u16(tag)) {
    if (tag == 0) return 1;
    if (!r.read_u16(length) || length > r.left()) return 0;
    core::ByteReader body(records.substr(r.position(), length));
    r.skip(length);
    if (!read_config_record(body, tag, settings, sheet)) return 0;
  }
  return 0;  // the file ends before its end mark
}

std::string settings_damaged_text(const std::string& host_path) {
  return sheet_text(kMsgSettingsDamaged) + "\n" + host_path + "\n" + sheet_text(kMsgSettingsKept) + "\n" +
         sheet_text(kMsgSettingsClosed);
}

int read_sheet_config() {
  SheetSettings& c = sheet_settings();
  SheetState& s = sheet_state();
  for (std::string* text : {&s.folder_2d, &s.folder_3d, &s.folder_nc, &s.sheet_folder, &s.sheet_name,
                            &c.last_time, &c.last_date})
    text->clear();
  s.current = nullptr;
  c.kept_file.clear();
  ConfigAtStart& start = config_at_start();
  start.found = false;
  start.settings = c;
  copy_config_fields(s, start.sheet);
  const std::string path = settings_file_path(plat::current_dir());
  if (!plat::file_exists(path)) return 0;
  start.found = true;
  // Read into copies, so that a file that cannot be used leaves none of its values behind.
  SheetSettings read = c;
  SheetState read_sheet;
  copy_config_fields(s, read_sheet);
  std::string bytes;
  if (!plat::read_file(path, bytes) || read_config_bytes(bytes, read, read_sheet) != 1) {
    // The defaults stand, and the settings stay closed: what the file's password is, is not known.
    c.kept_file = path;
    show_sheet_error(settings_damaged_text(path));
    return 0;
  }
  start.settings = read;
  copy_config_fields(read_sheet, start.sheet);
  c = std::move(read);
  copy_config_fields(read_sheet, s);
  return 1;
}

std::string settings_password_now() {
  const SheetSettings& c = sheet_settings();
  if (c.password_set) return c.password;
  // Another window may have set a password since this run read the file: that one guards the
  // settings now, and this run's close would keep it.
  SheetSettings now;
  SheetState now_sheet;
  std::string bytes;
  const std::string path = settings_file_path(c.start_folder);
  if (plat::file_exists(path) && plat::read_file(path, bytes) && read_config_bytes(bytes, now, now_sheet) == 1 &&
      now.password != config_at_start().settings.password)
    return now.password;
  return c.password;
}

std::string settings_not_kept_text(const std::string& host_path) {
  return sheet_text(kMsgSettingsDamaged) + "\n" + host_path + "\n" + sheet_text(kMsgSettingsChangesLost);
}

int write_sheet_config() {
  SheetSettings& c = sheet_settings();
  if (!c.kept_file.empty()) return 1;
  ConfigAtStart& start = config_at_start();
  const std::string path = settings_file_path(c.start_folder);
  // The file as it is now, read again: another window may have written it since this one read it.
  return plat::merge_into_file(path, UINT64_MAX, [&](const plat::FileNow& now, int) -> std::optional<std::string> {
    SheetSettings disk;
    SheetState disk_sheet;
    if (now.found) {
      if (!now.read || read_config_bytes(now.bytes, disk, disk_sheet) != 1) {
        SheetSettings unused;
        SheetState unused_sheet;
        if (take_changes(start.settings, start.sheet, c, sheet_state(), unused, unused_sheet))
          show_sheet_error(settings_not_kept_text(path));
        return std::nullopt;
      }
    } else if (!start.found) {
      // Missing then and now: the defaults this run started on.
      disk = start.settings;
      copy_config_fields(start.sheet, disk_sheet);
    }
    take_changes(start.settings, start.sheet, c, sheet_state(), disk, disk_sheet);
    disk.password = password_record_body(disk.password);
    return config_file_bytes(disk, disk_sheet);
  });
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
