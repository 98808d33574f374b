// Reading and writing "KLoma.cfg".
#include "nesting/workspace/settings/cfg_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/support/byte_reader.h"
#include "core/support/byte_writer.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/global_state.h"

namespace nest {
namespace {

constexpr std::size_t kColoursField = 28;
constexpr std::size_t kPlacementField = 44;

// The file's records: a 16-bit tag and a 16-bit body length, then the body.
class CfgWriter : public core::ByteWriter {
 public:
  void head(int tag, std::size_t length) {
    u16(static_cast<std::uint16_t>(tag));
    u16(static_cast<std::uint16_t>(length));
  }
};

std::string colour_bytes(const NestSettings& s) {
  CfgWriter w;
  for (plat::Color c : s.colours) w.u32(c);
  return w.bytes();
}

std::string placement_bytes(const WindowPlacement& p) {
  CfgWriter w;
  w.u32(p.length);
  w.u32(p.flags);
  w.u32(p.show_cmd);
  for (std::int32_t v : {p.min_x, p.min_y, p.max_x, p.max_y, p.left, p.top, p.right, p.bottom}) w.i32(v);
  return w.bytes();
}

// Copies what fits of a block into the field's bytes (the rest keeps the current values) and skips
// the remainder of the record.
bool read_block(core::ByteReader& r, std::size_t length, std::string& field) {
  const std::size_t n = std::min(length, field.size());
  if (!r.read_bytes(field.data(), n)) return false;
  return r.skip(length - n);
}

bool read_text(core::ByteReader& r, std::size_t length, std::size_t field, std::string& text) {
  if (length == 0) return true;  // an empty record leaves the text as it is
  std::string bytes(length, '\0');
  if (!r.read_bytes(bytes.data(), length)) return false;
  text = cut_text(std::string_view(bytes.data(), strnlen(bytes.data(), bytes.size())), field);
  return true;
}

void decode_colours(const std::string& bytes, NestSettings& s) {
  core::ByteReader r(bytes);
  for (plat::Color& c : s.colours) {
    std::int32_t v = 0;
    r.read_i32(v);
    c = static_cast<plat::Color>(v);
  }
}

void decode_placement(const std::string& bytes, WindowPlacement& p) {
  core::ByteReader r(bytes);
  std::int32_t v[11] = {};
  for (auto& x : v) r.read_i32(x);
  p.length = static_cast<std::uint32_t>(v[0]);
  p.flags = static_cast<std::uint32_t>(v[1]);
  p.show_cmd = static_cast<std::uint32_t>(v[2]);
  p.min_x = v[3];
  p.min_y = v[4];
  p.max_x = v[5];
  p.max_y = v[6];
  p.left = v[7];
  p.top = v[8];
  p.right = v[9];
  p.bottom = v[10];
}

// The difference of two edges as an edge; a damaged file's edges may lie too far apart for one.
std::int32_t edge_difference(std::int32_t a, std::int32_t b) {
  const std::int64_t d = static_cast<std::int64_t>(a) - b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, INT32_MIN, INT32_MAX));
}

// A panel placed beyond the screen comes back to its left or top edge with its size kept.
void bring_placement_on_screen(NestSettings& s) {
  WindowPlacement& p = s.part_view_placement;
  if (p.left > s.screen_width) {
    p.right = edge_difference(p.right, p.left);
    p.left = 0;
  }
  if (p.top > s.screen_height) {
    p.bottom = edge_difference(p.bottom, p.top);
    p.top = 0;
  }
}

bool read_view(core::ByteReader& r, NestSettings& s) {
  return r.read_f64(s.grid_step) && r.read_f64(s.snap_step) && r.read_f64(s.sheet_size_x) &&
         r.read_f64(s.sheet_size_y) && r.read_f64(s.sheet_origin_x) && r.read_f64(s.sheet_origin_y) &&
         r.read_f64(s.nest_gap) && r.read_i32(s.coordinate_system) && r.read_u8(s.big_cursor) &&
         r.read_u8(s.orthogonal_mode) && r.read_u8(s.grid_shown) && r.read_u8(s.snap_to_grid);
}

bool read_nesting(core::ByteReader& r, NestSettings& s) {
  return r.read_i16(s.rotation_step) && r.read_i16(s.auto_bump) && r.read_i16(s.bump_first) &&
         r.read_i16(s.bump_second) && r.read_i16(s.dense_angle) && r.read_i16(s.reserved_4100) &&
         r.read_i16(s.auto_mode) && r.read_i16(s.auto_start) && r.read_f64(s.time_limit) &&
         r.read_i16(s.start_corner) && r.read_i16(s.torch_count) && r.read_f64(s.margin_top) &&
         r.read_f64(s.margin_bottom) && r.read_f64(s.margin_left) && r.read_f64(s.margin_right) &&
         r.read_f64(s.reseq_ref_x) && r.read_f64(s.reseq_ref_y) && r.read_i16(s.reseq_mode) &&
         r.read_i16(s.reseq_corner) && r.read_i16(s.reseq_priority) && r.read_f64(s.reseq_zone) &&
         r.read_i16(s.torch_direction) && r.read_i16(s.clamp_side) && r.read_f64(s.clamp_size_1) &&
         r.read_f64(s.clamp_size_2) && r.read_f64(s.thickness);
}

bool read_printing(core::ByteReader& r, NestSettings& s) {
  return r.read_i32(s.print_listing) && r.read_i32(s.print_full_pages) && r.read_i32(s.open_dialog_preview) &&
         r.read_i16(s.show_progress) && r.read_i16(s.part_dialog_preview) && r.read_i16(s.part_view_shown);
}

bool read_gaps(core::ByteReader& r, NestSettings& s) {
  const bool whole = r.read_i32(s.separate_gaps) && r.read_f64(s.gap_y) && r.read_f64(s.gap_x);
  if (s.separate_gaps == 1 && std::abs(s.gap_y - s.gap_x) < 0.00001) s.separate_gaps = 0;
  return whole;
}

bool read_pen(core::ByteReader& r, NestSettings& s) {
  return r.read_i32(s.reserved_4106) && r.read_f64(s.reserved_4106_a) && r.read_f64(s.reserved_4106_b) &&
         r.read_f64(s.print_pen_width);
}

// One record's body, exactly its declared length; false ends the read. The fixed-size records read
// their fields in order within that length: a record too short for a field leaves that field and
// the ones after it as they were, and never reaches into the next record.
bool read_record(core::ByteReader& r, int tag, std::size_t length, NestSettings& s) {
  switch (tag) {
    case kCfgReserved: r.read_bytes(s.reserved_257.data(), s.reserved_257.size()); return true;
    case kCfgView: read_view(r, s); return true;
    case kCfgNesting: read_nesting(r, s); return true;
    case kCfgPrinting: read_printing(r, s); return true;
    case kCfgGaps: read_gaps(r, s); return true;
    case kCfgPen: read_pen(r, s); return true;
    case kCfgColours: {
      std::string field = colour_bytes(s);
      if (!read_block(r, length, field)) return false;
      decode_colours(field, s);
      return true;
    }
    case kCfgPartViewPlacement: {
      std::string field = placement_bytes(s.part_view_placement);
      if (!read_block(r, length, field)) return false;
      decode_placement(field, s.part_view_placement);
      bring_placement_on_screen(s);
      return true;
    }
    case kCfgWorkFolder: return read_text(r, length, kWorkFolderMax, s.work_folder);
    case kCfgMaterial: return read_text(r, length, kMaterialNameMax, s.material);
    case kCfgCustomer: return read_text(r, length, kCustomerNameMax, s.customer);
    default: return r.skip(length);
  }
}

void correct_after_read(NestSettings& s) {
  if (s.nest_gap < 0) s.nest_gap = 0;
  if (s.time_limit < 0.01) s.time_limit = 0;
  if (s.time_limit > 9999) s.time_limit = 9999;
  derive_gap_values(s);
  if (s.grid_step < 0.0001) s.grid_step = 50;
  if (s.snap_step < 0.0001) s.snap_step = 50;
}

void write_text_record(CfgWriter& w, int tag, const std::string& text, std::size_t field) {
  const std::string cut = cut_text(text, field);
  if (cut.empty()) return;
  w.head(tag, cut.size());
  w.raw(cut);
}

// The settings of a run that found no file to read.
NestSettings defaults() {
  NestSettings s;
  apply_cfg_presets(s);
  default_settings(s);
  return s;
}

// What this run started on: the file's bytes as read (none when it was not there or could not be
// read) and the settings after the read. The close writes back only what changed since.
struct CfgAtStart {
  std::optional<std::string> bytes;
  NestSettings values = defaults();
};
CfgAtStart& cfg_at_start() { return plat::state<CfgAtStart>(); }

// Every value the file stores.
constexpr auto kStoredValues = std::make_tuple(
    &NestSettings::reserved_257, &NestSettings::grid_step, &NestSettings::snap_step, &NestSettings::sheet_size_x,
    &NestSettings::sheet_size_y, &NestSettings::sheet_origin_x, &NestSettings::sheet_origin_y,
    &NestSettings::nest_gap, &NestSettings::coordinate_system, &NestSettings::big_cursor,
    &NestSettings::orthogonal_mode, &NestSettings::grid_shown, &NestSettings::snap_to_grid, &NestSettings::colours,
    &NestSettings::work_folder, &NestSettings::rotation_step, &NestSettings::auto_bump, &NestSettings::bump_first,
    &NestSettings::bump_second, &NestSettings::dense_angle, &NestSettings::reserved_4100, &NestSettings::auto_mode,
    &NestSettings::auto_start, &NestSettings::time_limit, &NestSettings::start_corner, &NestSettings::torch_count,
    &NestSettings::margin_top, &NestSettings::margin_bottom, &NestSettings::margin_left,
    &NestSettings::margin_right, &NestSettings::reseq_ref_x, &NestSettings::reseq_ref_y, &NestSettings::reseq_mode,
    &NestSettings::reseq_corner, &NestSettings::reseq_priority, &NestSettings::reseq_zone,
    &NestSettings::torch_direction, &NestSettings::clamp_side, &NestSettings::clamp_size_1,
    &NestSettings::clamp_size_2, &NestSettings::thickness, &NestSettings::material, &NestSettings::print_listing,
    &NestSettings::print_full_pages, &NestSettings::open_dialog_preview, &NestSettings::show_progress,
    &NestSettings::part_dialog_preview, &NestSettings::part_view_shown, &NestSettings::part_view_placement,
    &NestSettings::separate_gaps, &NestSettings::gap_y, &NestSettings::gap_x, &NestSettings::reserved_4106,
    &NestSettings::reserved_4106_a, &NestSettings::reserved_4106_b, &NestSettings::print_pen_width,
    &NestSettings::customer);

// Two values alike as the file stores them: a number by its bits, so that a NaN read stays itself.
template <class T>
bool same_stored(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  } else {
    return a == b;
  }
}

// Onto `onto`, every stored value in which `now` differs from `base`; true when there was any.
// The values left alone keep what `onto` holds.
bool take_changes(const NestSettings& base, const NestSettings& now, NestSettings& onto) {
  bool any = false;
  const auto take = [&](auto field) {
    if (same_stored(base.*field, now.*field)) return;
    onto.*field = now.*field;
    any = true;
  };
  std::apply([&](auto... fields) { (take(fields), ...); }, kStoredValues);
  return any;
}

// The box of a close that left the file as it is and with it this run's changes.
std::string changes_not_kept_text(const std::string& host_path) {
  return "設定檔損壞或無法讀取:\n" + host_path + "\n此檔案保持不變，本次對設定的變更未儲存。";
}

}  // namespace

void apply_cfg_presets(NestSettings& s) {
  s.auto_bump = 1;
  s.bump_first = kBumpLeft;
  s.bump_second = kBumpDown;
  s.dense_angle = 60;
  s.reserved_4100 = 8;
  s.clamp_side = 3;  // bottom
  s.part_view_shown = 1;
  s.separate_gaps = 0;
  s.reserved_4106_a = 1.0;
  s.reserved_4106_b = 1.0;
  s.grid_step = 50;
  s.snap_step = 50;
}

void default_settings(NestSettings& s) {
  s.grid_step = 10;
  s.snap_step = 10;
  s.sheet_origin_x = s.sheet_origin_y = 0;
  s.sheet_size_x = 2400;
  s.sheet_size_y = 1200;
  s.gap_y = 3;
  s.gap_x = 3;
  s.nest_gap = 3;
  derive_gap_values(s);
  // The fields the file alone would fill take their documented defaults.
  const NestSettings d;
  s.colours = d.colours;
  s.rotation_step = d.rotation_step;
  s.torch_count = d.torch_count;
  s.time_limit = d.time_limit;
  s.margin_top = d.margin_top;
  s.margin_bottom = d.margin_bottom;
  s.margin_left = d.margin_left;
  s.margin_right = d.margin_right;
  s.print_listing = d.print_listing;
  s.print_full_pages = d.print_full_pages;
  s.print_pen_width = d.print_pen_width;
  s.clamp_size_1 = d.clamp_size_1;
  s.clamp_size_2 = d.clamp_size_2;
}

void derive_gap_values(NestSettings& s) {
  s.half_gap = s.nest_gap / 2;
  s.double_gap = s.nest_gap * 2;
  s.quad_gap = s.nest_gap * 4;
}

int read_cfg_bytes(std::string_view bytes, NestSettings& s, bool* whole) {
  apply_cfg_presets(s);
  if (whole) *whole = false;
  if (bytes.substr(0, kCfgFileName.size()) != kCfgFileName) return 0;
  core::ByteReader r(bytes.substr(kCfgFileName.size()));
  for (;;) {
    std::uint16_t tag = 0, length = 0;
    if (!r.read_u16(tag)) break;
    if (tag == kCfgEnd) {
      if (whole) *whole = true;
      break;
    }
    if (!r.read_u16(length) || length > r.left()) break;
    core::ByteReader body(bytes.substr(kCfgFileName.size() + r.position(), length));
    r.skip(length);
    if (!read_record(body, tag, length, s)) break;
  }
  correct_after_read(s);
  return 1;
}

int read_cfg_file() {
  NestSettings& s = settings();
  CfgAtStart& start = cfg_at_start();
  start.bytes.reset();
  apply_cfg_presets(s);
  std::string bytes;
  int result = 0;
  if (plat::read_file(plat::map_path(kCfgFileName), bytes)) {
    result = read_cfg_bytes(bytes, s);
    start.bytes = std::move(bytes);
  }
  if (result != 1) default_settings(s);
  start.values = s;
  return result;
}

std::string cfg_file_bytes(const NestSettings& s) {
  CfgWriter w;
  w.raw(kCfgFileName);
  w.head(kCfgReserved, 4);
  for (std::uint8_t b : s.reserved_257) w.u8(b);
  w.head(kCfgView, 64);
  for (double d : {s.grid_step, s.snap_step, s.sheet_size_x, s.sheet_size_y, s.sheet_origin_x, s.sheet_origin_y,
                   s.nest_gap})
    w.f64(d);
  w.i32(s.coordinate_system);
  w.u8(s.big_cursor);
  w.u8(s.orthogonal_mode);
  w.u8(s.grid_shown);
  w.u8(s.snap_to_grid);
  w.head(kCfgColours, kColoursField);
  w.raw(colour_bytes(s));
  write_text_record(w, kCfgWorkFolder, s.work_folder, kWorkFolderMax);
  w.head(kCfgNesting, 118);
  for (std::int16_t v : {s.rotation_step, s.auto_bump, s.bump_first, s.bump_second, s.dense_angle, s.reserved_4100,
                         s.auto_mode, s.auto_start})
    w.i16(v);
  w.f64(s.time_limit);
  w.i16(s.start_corner);
  w.i16(s.torch_count);
  for (double d : {s.margin_top, s.margin_bottom, s.margin_left, s.margin_right, s.reseq_ref_x, s.reseq_ref_y})
    w.f64(d);
  w.i16(s.reseq_mode);
  w.i16(s.reseq_corner);
  w.i16(s.reseq_priority);
  w.f64(s.reseq_zone);
  w.i16(s.torch_direction);
  w.i16(s.clamp_side);
  w.f64(s.clamp_size_1);
  w.f64(s.clamp_size_2);
  w.f64(s.thickness);
  write_text_record(w, kCfgMaterial, s.material, kMaterialNameMax);
  w.head(kCfgPrinting, 18);
  w.i32(s.print_listing);
  w.i32(s.print_full_pages);
  w.i32(s.open_dialog_preview);
  w.i16(s.show_progress);
  w.i16(s.part_dialog_preview);
  w.i16(s.part_view_shown);
  if (s.part_view_placement.length != 0) {
    w.head(kCfgPartViewPlacement, kPlacementField);
    w.raw(placement_bytes(s.part_view_placement));
  }
  w.head(kCfgGaps, 20);
  w.i32(s.separate_gaps);
  w.f64(s.gap_y);
  w.f64(s.gap_x);
  w.head(kCfgPen, 28);
  w.i32(s.reserved_4106);
  w.f64(s.reserved_4106_a);
  w.f64(s.reserved_4106_b);
  w.f64(s.print_pen_width);
  write_text_record(w, kCfgCustomer, s.customer, kCustomerNameMax);
  w.u16(kCfgEnd);
  return w.bytes();
}

int write_cfg_file() {
  const std::string path = plat::map_path(kCfgFileName, plat::current_dir());
  const CfgAtStart& start = cfg_at_start();
  const NestSettings& now = settings();
  // The file as it is now: another window may have written it since this one read it.
  const int result =
      plat::merge_into_file(path, UINT64_MAX, [&](const plat::FileNow& disk, int) -> std::optional<std::string> {
        NestSettings onto = disk.found ? NestSettings{} : defaults();
        if (disk.found) {
          bool whole = false;
          if (disk.read) read_cfg_bytes(disk.bytes, onto, &whole);
          if (!whole) {
            // The file this run read, cut or foreign as it was then, takes the run's changes onto
            // what was read of it; another is not this run's to replace.
            if (!disk.read || start.bytes != disk.bytes) {
              NestSettings unused;
              if (take_changes(start.values, now, unused)) show_error(changes_not_kept_text(path));
              return std::nullopt;
            }
            onto = start.values;
          }
        }
        if (!take_changes(start.values, now, onto) && disk.found) return std::nullopt;
        return cfg_file_bytes(onto);
      });
  if (result != 1) show_cannot_open(std::string(kCfgFileName));
  return result;
}

}  // namespace nest
