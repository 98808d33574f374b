// Reading and writing "rundenv.cfg" and reading "rund.env" into the settings record.
#include "core/machine/settings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/machine/machine_table.h"
#include "core/messages/messages.h"
#include "core/support/byte_writer.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/text_lines.h"

namespace core {
namespace {

// The first byte of every valid "rundenv.cfg"; any other first byte, or an empty file, makes the
// reader show the bad-format error and return kCfgBad.
constexpr std::uint8_t kCfgMarker = 1;
// A tag byte of this value ends the record list: the writer puts it after record 21, and the
// reader stops there with kCfgOk.
constexpr std::uint8_t kTagEnd = 1;
constexpr const char* kCfgName = "rundenv.cfg";
constexpr const char* kEnvName = "rund.env";
constexpr const char* kNoFolderText = "目錄不存在!";

// Read results of "rundenv.cfg".
constexpr int kCfgOk = 0;
// Returned for a wrong marker, an unknown tag, a bad text count or a missing file;
// load_startup_settings then applies the failure defaults.
constexpr int kCfgBad = 1;
// The bytes end inside a record or before the next tag; records read before that stay applied, and
// load_startup_settings still applies the failure defaults.
constexpr int kCfgShort = 2;

// Kept in plat::state so that env_settings(), home_folder() and set_home_folder() all reach the
// same single record.
struct SettingsState {
  EnvSettings settings;
};

// Little-endian reader over the file's bytes; every read checks the bytes left first.
class CfgReader {
 public:
  // The reader only views the bytes; the caller's buffer must outlive it.
  explicit CfgReader(std::string_view bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size() - pos_; }
  bool u8(std::uint8_t& v) {
    if (left() < 1) return false;
    v = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }
  // Assembles four bytes low byte first, so bytes 01 02 00 00 give 513; the caller must have
  // checked left() for four bytes before calling.
  std::int32_t i32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }
  std::uint32_t u32() { return static_cast<std::uint32_t>(i32()); }
  // Eight bytes low byte first, then memcpy reinterprets the bit pattern as a double; needs eight
  // bytes left, checked by the caller.
  double f64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 8;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  // substr would quietly shorten a view near the end while pos_ still moves by n, so read_text
  // checks left() before calling this.
  std::string_view take(std::size_t n) {
    std::string_view s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Adds to ByteWriter's number writers a text form laid out as read_text expects: int32 count, then
// the bytes.
class CfgWriter : public ByteWriter {
 public:
  // A text the readers of this file keep whole: cut to its field, never inside a two-byte character.
  void text(std::string_view s, std::size_t max_bytes) {
    // Cutting to max_bytes keeps the stored count within the field, so reading it back never
    // yields BadCount.
    const std::string_view cut = plat::cp950_cut(s, max_bytes);
    i32(static_cast<std::int32_t>(cut.size()));
    raw(cut);
  }
};

// Fixed body sizes of the records without a text.
constexpr std::size_t kBody11 = 4 * 4 + 2 * 8 + 4 * 8 + 4;
constexpr std::size_t kBody14 = kColourCount * 4;
// Print mode and report flag (int32), then pen width and the ratio numerator and denominator
// (doubles): 32 bytes.
constexpr std::size_t kBody15 = 2 * 4 + 3 * 8;
// The three font numbers before the face text; the text's length is checked separately by
// read_text.
constexpr std::size_t kBody16Fixed = 3 * 4;
constexpr std::size_t kBody17 = 4 * 4;
// Graphic display and import filter before the import folder text.
constexpr std::size_t kBody19Fixed = 2 * 4;

// Outcome of one record body.
enum class Body { Ok, Short, BadCount };

// A stored text: an int32 count and that many bytes. The count must fit the field and the file.
Body read_text(CfgReader& in, std::size_t max_bytes, std::string& out) {
  if (in.left() < 4) return Body::Short;
  const std::int32_t n = in.i32();
  // A negative or oversized count is a format error (BadCount), not a short file, so the caller
  // shows the bad-format box.
  if (n < 0 || static_cast<std::size_t>(n) > max_bytes) return Body::BadCount;
  if (in.left() < static_cast<std::size_t>(n)) return Body::Short;
  out.assign(in.take(static_cast<std::size_t>(n)));
  return Body::Ok;
}

// One size check of 68 bytes (4·4 + 2·8 + 4·8 + 4) covers every read below, so no field is half
// read.
Body read_tag11(CfgReader& in, EnvSettings& s) {
  if (in.left() < kBody11) return Body::Short;
  s.ignore_slash = in.i32();
  s.online_check = in.i32();
  s.reserved = in.i32();
  s.danger_zone_display = in.i32();
  s.sheet_width = in.f64();
  s.sheet_height = in.f64();
  for (double& c : s.clamp_positions) c = in.f64();
  s.online_help = in.i32();
  return Body::Ok;
}

// A good folder becomes both the saved and the current data folder; on a short or bad text neither
// changes.
Body read_tag12(CfgReader& in, EnvSettings& s) {
  std::string folder;
  const Body b = read_text(in, kFolderTextMax, folder);
  if (b != Body::Ok) return b;
  s.saved_data_folder = folder;
  s.data_folder = folder;
  return Body::Ok;
}

Body read_tag13(CfgReader& in, EnvSettings& s) {
  std::string name;
  const Body b = read_text(in, kMachineNameMax, name);
  if (b == Body::Ok) s.machine_table_name = name;
  return b;
}

// One uint32 per colour, kColourCount of them, in slot order.
Body read_tag14(CfgReader& in, EnvSettings& s) {
  if (in.left() < kBody14) return Body::Short;
  for (plat::Color& c : s.colours) c = in.u32();
  return Body::Ok;
}

// The raw ratio pair goes through set_print_ratio, so a zero denominator keeps the old scale
// factor while the pair itself is still stored.
Body read_tag15(CfgReader& in, EnvSettings& s) {
  if (in.left() < kBody15) return Body::Short;
  s.print_scale_mode = in.i32();
  s.report_flag = in.i32();
  s.pen_width = in.f64();
  const double numerator = in.f64();
  const double denominator = in.f64();
  set_print_ratio(s, numerator, denominator);
  return Body::Ok;
}

Body read_tag16(CfgReader& in, EnvSettings& s) {
  if (in.left() < kBody16Fixed) return Body::Short;
  const std::int32_t size = in.i32();
  const std::int32_t weight = in.i32();
  const std::int32_t italic = in.i32();
  std::string face;
  const Body b = read_text(in, kFontFaceMax, face);
  // The three numbers were read whole; they keep their values even when the face is bad.
  s.font_size = size;
  s.font_weight = weight;
  s.font_italic = italic;
  if (b == Body::Ok) s.font_face = face;
  return b;
}

// Four int32 in 16 bytes; the writer fills the fourth with show_rapid_path again.
Body read_tag17(CfgReader& in, EnvSettings& s) {
  if (in.left() < kBody17) return Body::Short;
  s.show_rapid_path = in.i32();
  s.simulation_mode = in.i32();
  s.rapid_delay = in.i32();
  s.show_rapid_path = in.i32();  // the second copy wins
  return Body::Ok;
}

Body read_tag18(CfgReader& in, EnvSettings& s) {
  if (in.left() < 4) return Body::Short;
  s.nc_filter_index = in.i32();
  return Body::Ok;
}

// Both numbers are applied even when the folder text that follows is short or too long.
Body read_tag19(CfgReader& in, EnvSettings& s) {
  if (in.left() < kBody19Fixed) return Body::Short;
  s.graphic_display = in.i32();
  s.import_filter = in.i32();
  std::string folder;
  const Body b = read_text(in, kFolderTextMax, folder);
  if (b == Body::Ok) s.import_folder = folder;
  return b;
}

Body read_tag21(CfgReader& in, EnvSettings& s) {
  if (in.left() < 4) return Body::Short;
  s.tool_body_display = in.i32();
  return Body::Ok;
}

// Reads one record body; false for a tag this file does not know.
bool read_record(std::uint8_t tag, CfgReader& in, EnvSettings& s, Body& body) {
  // Tag 20 and any other unlisted value return false, which the caller treats as a bad file with a
  // beep.
  switch (tag) {
    case 11: body = read_tag11(in, s); return true;
    case 12: body = read_tag12(in, s); return true;
    case 13: body = read_tag13(in, s); return true;
    case 14: body = read_tag14(in, s); return true;
    case 15: body = read_tag15(in, s); return true;
    case 16: body = read_tag16(in, s); return true;
    case 17: body = read_tag17(in, s); return true;
    case 18: body = read_tag18(in, s); return true;
    case 19: body = read_tag19(in, s); return true;
    case 21: body = read_tag21(in, s); return true;
    default: return false;
  }
}

// A relative name is resolved against the home folder.
std::string cfg_host_path(const std::string& path) { return plat::map_path(path, home_folder()); }

// The value of a "rund.env" key line: everything after the first '=' (leading blanks kept). The
// folders are host paths from here on, so their CP950 bytes become UTF-8.
std::string_view env_value(std::string_view line) {
  // Callers pass only lines that contain '=', so eq is a real position here.
  const std::size_t eq = line.find('=');
  return line.substr(eq + 1);
}

// Skips indentation before the key only; the value after '=' keeps its own leading blanks.
std::string_view skip_blanks_and_tabs(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return line.substr(i);
}

}  // namespace

// A fresh record takes the current directory as home; data and cnc folders start equal to it and
// tol is its "tol" subfolder.
EnvSettings::EnvSettings() {
  home_folder = plat::current_dir();
  saved_data_folder = home_folder;
  data_folder = home_folder;
  tol_folder = plat::join_path(home_folder, "tol");
  cnc_folder = data_folder;
}

EnvSettings& env_settings() { return plat::state<SettingsState>().settings; }

const std::string& home_folder() { return env_settings().home_folder; }

void set_home_folder(const std::string& host_folder) { env_settings().home_folder = host_folder; }

// Example: 1 and 2 set scale_factor 0.5; 1 and 0 store the pair but leave scale_factor as it was,
// and the stored pair is what gets written back.
void set_print_ratio(EnvSettings& s, double numerator, double denominator) {
  s.ratio_numerator = numerator;
  s.ratio_denominator = denominator;
  // A zero or broken denominator from a damaged file must not turn the print scale into inf/NaN.
  const double factor = numerator / denominator;
  if (denominator != 0 && std::isfinite(factor)) s.scale_factor = factor;
}

// Only sheet size, clamp positions and the named colour slots are set; other fields, and slots it
// does not name, keep what was read before the failure.
void apply_failure_defaults(EnvSettings& s) {
  s.sheet_width = 2440;
  s.sheet_height = 1270;
  s.clamp_positions = {300, 1000, 0, 0};
  auto& c = s.colours;
  c[0] = plat::rgb(0, 0, 255);
  c[1] = plat::rgb(0, 255, 0);
  c[2] = plat::rgb(255, 0, 255);
  c[3] = plat::rgb(0, 255, 255);
  c[4] = plat::rgb(0, 0, 128);
  c[5] = plat::rgb(255, 0, 0);
  c[6] = plat::rgb(0, 255, 255);
  c[7] = plat::rgb(255, 0, 255);
  c[10] = plat::rgb(255, 0, 0);
  c[11] = plat::rgb(0, 255, 0);
  c[12] = plat::rgb(0, 255, 255);
  c[13] = plat::rgb(0, 0, 255);
  c[14] = plat::rgb(255, 255, 0);
  c[15] = plat::rgb(0, 0, 128);
  c[16] = plat::rgb(0, 0, 0);
  c[17] = s.xor_colour;
}

// The clamp sizes and folders are preset first because the cfg never sets them; then any result
// other than kCfgOk lays the failure defaults over partly read values.
int load_startup_settings() {
  MachineTable& m = machine_table();
  m.clamp_width = 80;
  m.clamp_depth = 10;
  m.clamp_zone_width = 100;
  m.clamp_zone_depth = 20;
  EnvSettings& s = env_settings();
  s.data_folder = s.home_folder;
  s.saved_data_folder = s.home_folder;
  s.sheet_origin_x = 0;
  s.sheet_origin_y = 0;
  s.graphic_display = 1;
  const int result = read_rundenv_cfg(kCfgName);
  if (result != kCfgOk) apply_failure_defaults(s);
  return result;
}

// Records are applied to s as they are read, so a later failure leaves earlier records in place.
int read_rundenv_cfg_bytes(std::string_view bytes, EnvSettings& s) {
  CfgReader in(bytes);
  std::uint8_t marker = 0;
  if (!in.u8(marker) || marker != kCfgMarker) {
    show_error_by_index(kErrBadFormat);
    return kCfgBad;
  }
  std::uint8_t tag = 0;
  // A file holding only the marker counts as short.
  if (!in.u8(tag)) return kCfgShort;
  while (tag != kTagEnd) {
    Body body = Body::Ok;
    if (!read_record(tag, in, s, body)) {
      // An unknown tag gets a beep but no message box, unlike a bad marker or count.
      beep_tone();
      return kCfgBad;
    }
    if (body == Body::BadCount) {
      show_error_by_index(kErrBadFormat);
      return kCfgBad;
    }
    // After a good body the next tag byte must exist; a file ending right after a body is short,
    // not complete.
    if (body == Body::Short || !in.u8(tag)) return kCfgShort;
  }
  return kCfgOk;
}

int read_rundenv_cfg(const std::string& path) {
  std::string bytes;
  // The error box shows the given path, not the host path it was mapped to.
  if (!plat::read_file(cfg_host_path(path), bytes)) {
    show_error(path + " " + message_text(kMsgErrorBase + kErrFileMissing));
    return kCfgBad;
  }
  return read_rundenv_cfg_bytes(bytes, env_settings());
}

// Records 11 to 21 in fixed order, laid out exactly as the read functions take them, so a written
// file reads back into the same values.
std::string rundenv_cfg_bytes(const EnvSettings& s) {
  CfgWriter out;
  out.u8(kCfgMarker);

  out.u8(11);
  out.i32(s.ignore_slash);
  out.i32(s.online_check);
  out.i32(s.reserved);
  out.i32(s.danger_zone_display);
  out.f64(s.sheet_width);
  out.f64(s.sheet_height);
  for (double c : s.clamp_positions) out.f64(c);
  out.i32(s.online_help);

  out.u8(12);
  out.text(s.saved_data_folder, kFolderTextMax);

  out.u8(13);
  out.text(s.machine_table_name, kMachineNameMax);

  out.u8(14);
  for (plat::Color c : s.colours) out.u32(c);

  out.u8(15);
  out.i32(s.print_scale_mode);
  out.i32(s.report_flag);
  out.f64(s.pen_width);
  // The raw ratio pair is written, not scale_factor, so reading it back goes through the same zero
  // check.
  out.f64(s.ratio_numerator);
  out.f64(s.ratio_denominator);

  out.u8(16);
  out.i32(s.font_size);
  out.i32(s.font_weight);
  out.i32(s.font_italic);
  out.text(s.font_face, kFontFaceMax);

  out.u8(17);
  out.i32(s.show_rapid_path);
  out.i32(s.simulation_mode);
  out.i32(s.rapid_delay);
  out.i32(s.show_rapid_path);

  out.u8(18);
  out.i32(s.nc_filter_index);

  out.u8(19);
  out.i32(s.graphic_display);
  out.i32(s.import_filter);
  out.text(s.import_folder, kFolderTextMax);

  out.u8(21);
  out.i32(s.tool_body_display);

  out.u8(kTagEnd);
  return std::move(out.bytes());
}

int write_rundenv_cfg() {
  const EnvSettings& s = env_settings();
  // The atomic write keeps the old file when writing fails; the beep and error box then follow and
  // 0 is returned.
  if (!plat::write_file_atomic(plat::map_path(kCfgName, s.home_folder), rundenv_cfg_bytes(s))) {
    beep_tone();
    show_error_by_index(kErrCannotWrite);
    return 0;
  }
  return 1;
}

void apply_rund_env(std::string_view text, EnvSettings& s) {
  static constexpr std::string_view kSection = "[simulation]";
  static constexpr std::string_view kCheckDecimalPoint = "CheckDecimalPoint";
  static constexpr std::string_view kTolPathName = "TolPathName";
  static constexpr std::string_view kCncPathName = "CncPathName";

  // Paths are only collected during the walk and checked after it, so the last line for a key wins
  // and each folder is tested once.
  std::string tol_given;
  std::string cnc_given;
  bool tol_set = false;
  bool cnc_set = false;
  bool in_section = false;
  for (const std::string& raw : plat::split_lines(text)) {
    const std::string_view line = plat::trim_line_end(raw);
    if (!in_section) {
      // The section is known by its first ten characters; it runs to the end of the file.
      in_section = line.substr(0, 10) == kSection.substr(0, 10);
      continue;
    }
    const std::string_view key = skip_blanks_and_tabs(line);
    // Blank lines, lines starting with ';' and lines without '=' are skipped.
    if (key.empty() || key.front() == ';' || key.find('=') == std::string_view::npos) continue;
    // Keys match by prefix, so a longer key beginning with one of these names is taken as that
    // key.
    if (key.starts_with(kCheckDecimalPoint)) {
      // atoi gives 0 for a value that is not a number.
      s.check_decimal_point = std::atoi(std::string(env_value(key)).c_str());
    } else if (key.starts_with(kTolPathName)) {
      tol_given = plat::cp950_to_utf8(env_value(key));
      tol_set = true;
    } else if (key.starts_with(kCncPathName)) {
      cnc_given = plat::cp950_to_utf8(env_value(key));
      cnc_set = true;
    }
  }
  if (tol_set) {
    // A test_directory result of 0 accepts the folder; a rejected tol path shows an error and
    // keeps the previous tol folder.
    if (test_directory(tol_given) == 0) {
      s.tol_folder = tol_given;
    } else {
      show_error(tol_given + " " + kNoFolderText);
    }
  }
  // A rejected cnc path falls back quietly to the data folder, with no error box.
  if (cnc_set) s.cnc_folder = test_directory(cnc_given) == 0 ? cnc_given : s.data_folder;
}

// Both folders are reset before reading, so a missing file or a missing key leaves these defaults;
// a missing file is not reported.
void read_rund_env() {
  EnvSettings& s = env_settings();
  s.cnc_folder = s.data_folder;
  s.tol_folder = plat::join_path(s.home_folder, "tol");
  std::string text;
  if (!plat::read_file(plat::map_path(kEnvName, s.home_folder), text)) return;
  apply_rund_env(text, s);
}

}  // namespace core
