// The companion ".mtf" file: writer, and a reader that checks the whole file before it puts the
// stored setting in force.
#include "core/tooling/mtf_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/geometry/elements.h"
#include "core/machine/machine_table.h"
#include "core/machine/material.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/support/text_numbers.h"
#include "core/tooling/special_shapes.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_file.h"
#include "platform/file_stamp.h"
#include "platform/files.h"

namespace core {

namespace {

// Byte widths of the fixed text fields; put_text_field stores at most size - 1 text bytes in each,
// followed by NUL padding.
constexpr std::size_t kMtfPathField = 32;
constexpr std::size_t kMtfClockField = 16;
constexpr std::size_t kMtfTurretNameField = 16;
constexpr std::size_t kMtfTitleField = 18;
constexpr std::size_t kMtfProductField = 16;
constexpr std::size_t kMtfMaterialNameField = 32;
// Zero bytes that close the setting block; the writer fills them and the reader skips them.
constexpr std::size_t kMtfReservedTail = 258;
constexpr std::size_t kMtfToolNameField = 16;
// At most three M-code numbers are stored per start or end list, and four clamp positions.
constexpr int kMtfMaxMCodes = 3;
constexpr int kMtfMaxClamps = 4;

// Values of the setting block, in file order.
struct MtfSetting {
  // The members follow file order, matching both put_setting_block and read_setting_block.
  double origin_x = 0, origin_y = 0;
  double x_travel_min = 0, x_travel_max = 0;
  std::array<double, 3> y_travel_min{}, y_travel_max{};
  double clamp_zone_width = 0, clamp_zone_depth = 0;
  double clamp_width = 0, clamp_depth = 0;
  double item12_value = 0, item13_value = 0;
  double plate_diameter = 0;
  double plate_offset1 = 0, plate_offset2 = 0;
  double item9_value = 0;
  // A two-byte integer stored between the twenty leading doubles and the sheet size.
  std::int16_t item10_flag = 0;
  double sheet_x = 0, sheet_y = 0;
  double thickness = 0, value4 = 0, value5 = 0, value6 = 0, value7 = 0;
  std::int16_t material_code = 0;
  std::string material_name;
  std::int16_t clamp_count = 0;
  std::array<double, 4> clamps{};
};

// A fixed text field: the text cut to size - 1 bytes (never inside a two-byte character) and
// NUL-padded.
void put_text_field(ByteWriter& out, std::string_view text, std::size_t size) {
  // The buffer starts zeroed, so every byte after the copied text is NUL padding.
  std::vector<char> field(size, '\0');
  copy_text_field(field.data(), size, text);
  out.raw({field.data(), size});
}

// Stops at the first NUL or at size. A field filled to the end without a NUL therefore still
// yields at most size bytes.
std::string mtf_field_text(const char* field, std::size_t size) {
  std::size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

// The number of an M-code line: the decimal integer after its first character.
std::int16_t mcode_number(std::string_view line) {
  // The first character is skipped, so "M30" gives 30; an empty line gives 0.
  if (line.empty()) return 0;
  return static_cast<std::int16_t>(text_to_int(line.substr(1)));
}

// Counts positive positions from the front and stops at the first zero or negative one. For
// example, {100, 250, 0, 400} gives 2, although all four positions are written.
std::int16_t leading_clamp_count(const std::array<double, 4>& clamps) {
  std::int16_t n = 0;
  while (n < kMtfMaxClamps && clamps[static_cast<std::size_t>(n)] > 0) ++n;
  return n;
}

// Writes the count and then always three slots, with unused slots 0. For example, lines "M8" and
// "M30" write 2, 8, 30, 0; lines after the third are not stored.
void put_mcodes(ByteWriter& out, const ToolTextList* lines) {
  std::array<std::int16_t, kMtfMaxMCodes> numbers{};
  std::int16_t n = 0;
  if (lines) {
    const ToolTextNode* t = lines->first;
    for (int i = 0; i < lines->count && t && n < kMtfMaxMCodes; ++i, t = t->next)
      numbers[static_cast<std::size_t>(n++)] = mcode_number(t->text);
  }
  out.i16(n);
  for (std::int16_t v : numbers) out.i16(v);
}

void put_tool_record(ByteWriter& out, const ToolRecord& t) {
  out.i16(static_cast<std::int16_t>(text_to_int(t.name)));
  out.u8(t.shape_code);
  // Codes SP and above store "SP" as the two-byte type; an SP tool's real type text goes into the
  // 16-byte name field at the end of the record.
  if (t.shape_code >= kShapeSP)
    out.field("SP", 2);
  else
    out.field(t.type_text, 2);
  // Only the first byte of the size text is stored, with 0 for empty; read_tool_record turns 0
  // back into an empty text.
  out.u8(t.size_text.empty() ? 0 : static_cast<std::uint8_t>(t.size_text[0]));
  out.u8(t.kind);
  out.u8(t.flags);
  for (double v : {t.length, t.width, t.radius, t.angle, t.clearance, t.reserved}) out.f64(v);
  // The colour is followed by a zero int32, which the reader reads and ignores.
  out.i32(static_cast<std::int32_t>(t.colour));
  out.i32(0);
  put_mcodes(out, t.start_lines.get());
  put_mcodes(out, t.end_lines.get());
  if (t.shape_code == kShapeSP)
    put_text_field(out, t.type_text, kMtfToolNameField);
  else
    out.field(kMtfPlainNameField, kMtfToolNameField);
}

// The byte order here must match read_setting_block field for field, or every later record is read
// at the wrong offset.
void put_setting_block(ByteWriter& out) {
  const MachineTable& m = machine_table();
  const EnvSettings& env = env_settings();
  const CurrentMaterial& mat = current_material();
  for (double v : {m.origin_x, m.origin_y, m.x_travel_min, m.x_travel_max, m.y_travel_min[0],
                   m.y_travel_max[0], m.y_travel_min[1], m.y_travel_max[1], m.y_travel_min[2],
                   m.y_travel_max[2], m.clamp_zone_width, m.clamp_zone_depth, m.clamp_width,
                   m.clamp_depth, m.item12_value, m.item13_value, m.plate_diameter,
                   m.plate_offset1, m.plate_offset2, m.item9_value})
    out.f64(v);
  out.i16(m.item10_flag);
  out.f64(env.sheet_width);
  out.f64(env.sheet_height);
  for (double v : {mat.thickness, mat.value4, mat.value5, mat.value6, mat.value7}) out.f64(v);
  out.i16(static_cast<std::int16_t>(mat.code));
  put_text_field(out, mat.name, kMtfMaterialNameField);
  // The stored count is the leading positive count, while all four positions are always written.
  out.i16(leading_clamp_count(env.clamp_positions));
  for (double v : env.clamp_positions) out.f64(v);
  out.zeros(kMtfReservedTail);
}

// ---- Reading ----

bool read_finite(ShapeByteReader& in, double& v) { return in.read_f64(v) && std::isfinite(v); }

// read_finite rejects NaN and infinities, so a damaged block fails the whole file instead of
// reaching the machine table.
bool read_setting_block(ShapeByteReader& in, MtfSetting& s) {
  for (double* v : {&s.origin_x, &s.origin_y, &s.x_travel_min, &s.x_travel_max, &s.y_travel_min[0],
                    &s.y_travel_max[0], &s.y_travel_min[1], &s.y_travel_max[1], &s.y_travel_min[2],
                    &s.y_travel_max[2], &s.clamp_zone_width, &s.clamp_zone_depth, &s.clamp_width,
                    &s.clamp_depth, &s.item12_value, &s.item13_value, &s.plate_diameter,
                    &s.plate_offset1, &s.plate_offset2, &s.item9_value})
    if (!read_finite(in, *v)) return false;
  if (!in.read_i16(s.item10_flag)) return false;
  for (double* v : {&s.sheet_x, &s.sheet_y, &s.thickness, &s.value4, &s.value5, &s.value6, &s.value7})
    if (!read_finite(in, *v)) return false;
  if (!in.read_i16(s.material_code)) return false;
  char name[kMtfMaterialNameField];
  if (!in.read_bytes(name, sizeof name)) return false;
  s.material_name = mtf_field_text(name, sizeof name);
  // The count must lie in 0..4; apply_setting still copies all four positions.
  if (!in.read_i16(s.clamp_count) || s.clamp_count < 0 || s.clamp_count > kMtfMaxClamps) return false;
  for (double& v : s.clamps)
    if (!read_finite(in, v)) return false;
  return in.skip(kMtfReservedTail);
}

// Start or end lines "M%d" of the stored numbers; at most three are stored.
bool read_mcodes(ShapeByteReader& in, ToolTextList& lines) {
  std::int16_t n = 0;
  std::array<std::int16_t, kMtfMaxMCodes> numbers{};
  if (!in.read_i16(n)) return false;
  for (std::int16_t& v : numbers)
    if (!in.read_i16(v)) return false;
  // All three slots are read before the count is clamped, so the record length stays fixed. A
  // stored count of 5 gives three lines; a negative count gives none.
  n = std::clamp<std::int16_t>(n, 0, kMtfMaxMCodes);
  for (int i = 0; i < n; ++i) {
    ToolTextNode* t = new_tool_text();
    if (!t) return false;
    set_tool_text(*t, "M" + std::to_string(numbers[static_cast<std::size_t>(i)]));
    append_tool_text(lines, t);
  }
  return true;
}

// One 96-byte tool record into a new record appended to turret.
bool read_tool_record(ShapeByteReader& in, ToolList& turret) {
  std::int16_t number = 0;
  std::uint8_t shape = 0, station = 0, kind = 0, flags = 0;
  char type_bytes[2];
  std::array<double, 6> d{};
  std::int32_t colour = 0, unused = 0;
  if (!in.read_i16(number) || !in.read_u8(shape) || !in.read_bytes(type_bytes, 2) ||
      !in.read_u8(station) || !in.read_u8(kind) || !in.read_u8(flags))
    return false;
  // An unknown shape code fails the file before any record is created.
  if (shape >= kShapeCodeCount) return false;  // no such punch shape
  for (double& v : d)
    if (!read_finite(in, v)) return false;
  if (!in.read_i32(colour) || !in.read_i32(unused)) return false;

  ToolRecord* rec = new_tool_record();
  if (!rec) return false;
  append_tool(turret, rec);  // the list owns it from here, also when a later field fails
  set_tool_name(*rec, std::to_string(number));
  set_tool_type_text(*rec, mtf_field_text(type_bytes, 2));
  rec->shape_code = shape;
  // A zero station byte gives an empty size text, mirroring the writer.
  set_tool_size_text(*rec, station ? std::string(1, static_cast<char>(station)) : std::string());
  rec->kind = kind;
  rec->flags = flags;
  rec->length = d[0];
  rec->width = d[1];
  rec->radius = d[2];
  rec->angle = d[3];
  rec->clearance = d[4];
  rec->reserved = d[5];
  rec->colour = static_cast<plat::Color>(colour);
  // Without both text lists the M codes have nowhere to go, so the file fails.
  if (!rec->start_lines || !rec->end_lines) return false;
  if (!read_mcodes(in, *rec->start_lines) || !read_mcodes(in, *rec->end_lines)) return false;
  char name[kMtfToolNameField];
  if (!in.read_bytes(name, sizeof name)) return false;
  // For SP the 16-byte name field holds the type text, which replaces the "SP" read from the
  // two-byte field.
  if (shape == kShapeSP) {
    set_tool_type_text(*rec, mtf_field_text(name, sizeof name));
    rec->shape_code = shape;
  }
  return true;
}

// Moves every record of from to the end of to.
void move_tools(ToolList& from, ToolList& to) {
  // Records are relinked, not copied, and from ends empty.
  while (from.first) {
    ToolRecord* t = from.first;
    unlink_tool(from, t);
    append_tool(to, t);
  }
}

// Only called after parse_mtf has checked the whole file, so the setting is never put in force
// partially.
void apply_setting(const MtfSetting& s) {
  MachineTable& m = machine_table();
  m.origin_x = s.origin_x;
  m.origin_y = s.origin_y;
  m.x_travel_min = s.x_travel_min;
  m.x_travel_max = s.x_travel_max;
  for (std::size_t i = 0; i < 3; ++i) {
    m.y_travel_min[i] = s.y_travel_min[i];
    m.y_travel_max[i] = s.y_travel_max[i];
  }
  m.clamp_zone_width = s.clamp_zone_width;
  m.clamp_zone_depth = s.clamp_zone_depth;
  m.clamp_width = s.clamp_width;
  m.clamp_depth = s.clamp_depth;
  m.item12_value = s.item12_value;
  m.item13_value = s.item13_value;
  m.plate_diameter = s.plate_diameter;
  m.plate_offset1 = s.plate_offset1;
  m.plate_offset2 = s.plate_offset2;
  m.item9_value = s.item9_value;
  m.item10_flag = s.item10_flag;

  EnvSettings& env = env_settings();
  env.sheet_width = s.sheet_x;
  env.sheet_height = s.sheet_y;
  env.clamp_positions = s.clamps;

  CurrentMaterial& mat = current_material();
  mat.thickness = s.thickness;
  mat.value4 = s.value4;
  mat.value5 = s.value5;
  mat.value6 = s.value6;
  mat.value7 = s.value7;
  mat.code = s.material_code;
  mat.name = s.material_name;
}

// Everything a companion file holds, read and checked before any of it is put in force.
struct MtfContents {
  // Holds the file's lists apart from the global ones, so a parse that fails partway leaves the
  // turret, used list, shapes and setting as they were.
  std::string turret_name;
  std::int16_t tool_count = 0, used_count = 0, shape_count = 0;
  MtfSetting setting;
  ToolList turret;
  ToolList used;
  ShapeList shapes;
};

bool parse_mtf(std::string_view bytes, MtfContents& c) {
  ShapeByteReader in(bytes);
  char header[kMtfHeaderBytes];
  if (!in.read_bytes(header, sizeof header)) return false;
  if (std::string_view(header, kMtfMagic.size()) != kMtfMagic) return false;
  // The counts are read through a second reader over the saved header, at their fixed offsets;
  // `in` is already past the header.
  ShapeByteReader h(std::string_view(header, sizeof header));
  std::int16_t format = 0;
  h.skip(kMtfOffToolCount);
  h.read_i16(c.tool_count);
  h.read_i16(c.used_count);
  h.read_i16(c.shape_count);
  ShapeByteReader f(std::string_view(header + kMtfOffFormat, 2));
  f.read_i16(format);
  if (format != kMtfFormatNumber) return false;
  if (c.tool_count < 0 || c.used_count < 0 || c.shape_count < 0) return false;
  // The minimum size is the setting end, plus one record per tool, plus two bytes per used entry,
  // plus the end byte. Special shapes are not counted because their size varies.
  const std::size_t needed = kMtfSettingEnd + kMtfToolRecordBytes * static_cast<std::size_t>(c.tool_count) +
                             2 * static_cast<std::size_t>(c.used_count) + 1;
  if (bytes.size() < needed) return false;
  // The turret name is read from at most 15 bytes of its field.
  c.turret_name = mtf_field_text(header + kMtfOffTurretName, kMtfTurretNameField - 1);

  if (!read_setting_block(in, c.setting)) return false;
  for (int i = 0; i < c.tool_count; ++i)
    if (!read_tool_record(in, c.turret)) return false;
  for (int i = 0; i < c.used_count; ++i) {
    std::int16_t t = 0;
    if (!in.read_i16(t)) return false;
    // Used entries are tool numbers looked up in the stored turret. A number not found is skipped,
    // and a found tool is duplicated so the used list owns its own records.
    const ToolRecord* tool = find_tool_by_number(&c.turret, t);
    if (!tool) continue;  // the stored turret lacks it
    ToolRecord* copy = dup_tool(*tool);
    if (!copy) return false;
    append_tool(c.used, copy);
  }
  bool end_seen = false;
  for (int i = 0; i < c.shape_count; ++i) {
    std::uint8_t tag = 0;
    if (!in.read_u8(tag)) return false;
    if (tag != kShpTagShape) {
      end_seen = true;  // fewer shapes than counted; this byte ends them
      break;
    }
    // A result of 0 fails the whole file; any result other than 0 or 1 stops reading shapes and
    // keeps those already read.
    const int r = read_special_shape(in, kSpecialShpVersion, c.shapes);
    if (r == 0) return false;
    if (r != 1) {
      end_seen = true;  // a bad element record: the shapes read so far are kept
      break;
    }
  }
  // The end byte is read only when all counted shapes were read; its value is not checked.
  if (!end_seen) {
    std::uint8_t end = 1;
    if (!in.read_u8(end)) return false;
  }
  return true;
}

}  // namespace

// Replaces the extension of the file name only, so a dot in a folder is ignored.
// "C:\jobs.v2\part.nc" gives "C:\jobs.v2\part.mtf", and "dir.x/part" gives "dir.x/part.mtf".
std::string mtf_path_of(std::string_view nc_path) {
  const std::size_t slash = nc_path.find_last_of("/\\");
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = nc_path.find_last_of('.');
  std::string path(nc_path);
  if (dot != std::string_view::npos && dot >= name_start) path.resize(dot);
  return path + ".mtf";
}

std::string mtf_file_bytes(std::string_view nc_path, const std::tm& when) {
  ByteWriter out;
  const ToolList* turret = turret_list();
  const ToolList* used = used_tool_list();
  // The names collected here are released by free_used_special_shape_names at the end; the shape
  // count written in the header comes from this call.
  const int shape_count = collect_used_special_shapes();

  // One buffer serves the time and then the date, each going into its own 16-byte field.
  char clock[kMtfClockField] = {};
  out.field(kMtfMagic, kMtfMagic.size());
  put_text_field(out, nc_path, kMtfPathField);
  std::strftime(clock, sizeof clock, "%H:%M:%S", &when);
  put_text_field(out, clock, kMtfClockField);
  std::strftime(clock, sizeof clock, "%m/%d/%y", &when);
  put_text_field(out, clock, kMtfClockField);
  put_text_field(out, turret_name(), kMtfTurretNameField);
  std::string title;
  read_tbl_title(kCurrentTableName, title);
  put_text_field(out, title, kMtfTitleField);
  out.i16(static_cast<std::int16_t>(turret ? turret->count : 0));
  out.i16(static_cast<std::int16_t>(used ? used->count : 0));
  out.i16(static_cast<std::int16_t>(shape_count));
  // The zero runs place the product tag and the format number at the offsets parse_mtf reads them
  // from.
  out.zeros(8);
  put_text_field(out, kMtfProductTag, kMtfProductField);
  out.zeros(56);
  out.i16(kMtfFormatNumber);
  out.zeros(22);

  put_setting_block(out);
  if (turret) {
    const ToolRecord* t = turret->first;
    for (int i = 0; i < turret->count && t; ++i, t = t->next) put_tool_record(out, *t);
  }
  if (used) {
    const ToolRecord* t = used->first;
    // The used list is stored as tool numbers only; the reader resolves them against the stored
    // turret.
    for (int i = 0; i < used->count && t; ++i, t = t->next)
      out.i16(static_cast<std::int16_t>(text_to_int(t->name)));
  }
  if (shape_count > 0) write_used_special_shapes(out);
  // The end byte that parse_mtf expects after the shapes.
  out.u8(0);
  free_used_special_shape_names();
  return std::move(out.bytes());
}

MtfWrite prepare_mtf_write(std::string_view nc_path) {
  MtfWrite w;
  w.path = mtf_path_of(nc_path);
  w.host_path = plat::map_path(w.path);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct with local time.
  localtime_r(&now, &local);
  w.bytes = mtf_file_bytes(nc_path, local);
  return w;
}

int write_mtf_file(std::string_view nc_path) {
  const MtfWrite w = prepare_mtf_write(nc_path);
  // The write is atomic, so on failure the old companion file remains.
  if (!plat::write_file_atomic(w.host_path, w.bytes)) {
    show_file_error(kErrCannotWrite, w.path);
    return 0;
  }
  return 1;
}

int apply_mtf_bytes(std::string_view bytes, const std::string& path) {
  MtfContents c;
  // Nothing is applied when the file fails any check.
  if (!parse_mtf(bytes, c)) {
    show_file_error(kErrBadFormat, path);
    return 0;
  }
  if (!turret_list() || !used_tool_list()) create_tool_lists();
  ToolList* turret = turret_list();
  ToolList* used = used_tool_list();
  if (!turret || !used) return 0;

  turret_name() = c.turret_name;
  apply_setting(c.setting);
  // The old records are freed first, then the stored records are relinked into the global lists.
  free_tooldatahead(turret);
  move_tools(c.turret, *turret);
  free_tooldatahead(used);
  move_tools(c.used, *used);
  // The stored shapes are merged into the special shapes, not substituted for them, and only when
  // the file counted any.
  if (c.shape_count > 0) merge_special_shapes(special_shapes(), c.shapes);
  return 1;
}

int read_mtf_file(std::string_view nc_path, plat::FileStamp* read) {
  const std::string path = mtf_path_of(nc_path);
  const std::string host = plat::map_path(path);
  std::string bytes;
  // Stamped before any box: a file another program writes while a box is up is not this one's.
  if (!plat::file_exists(host)) {
    // A missing file is stamped with empty contents.
    if (read) *read = plat::stamp_file(host, {});
    show_error(" " + path + " not found !");
    return 0;
  }
  const bool got = plat::read_file(host, bytes);
  // The stamp is taken even when the read fails, before the error box appears.
  if (read) *read = plat::stamp_file(host, bytes);
  if (!got) {
    show_file_error(kErrCannotRead, path);
    return 0;
  }
  return apply_mtf_bytes(bytes, path);
}

}  // namespace core
