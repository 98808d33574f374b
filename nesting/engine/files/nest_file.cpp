// Reading and writing nest files.
#include "nesting/engine/files/nest_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/support/byte_reader.h"
#include "core/support/byte_writer.h"
#include "core/support/linked_list.h"
#include "nesting/engine/files/drawing_names.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/parts/contour_analysis.h"
#include "nesting/engine/parts/drawing_report.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "platform/events.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

constexpr char kSignature[] = "VEXLOR OVF V";
constexpr std::size_t kSignatureSize = 12;
constexpr std::size_t kFieldSize = 79;     // material and program name in the current layout
constexpr std::size_t kNameFieldBytes = 255;
constexpr int kMsgMaterialReplaced = 40122;
constexpr int kMsgOtherMaker = 40216;      // a file nested by another program

enum Tag : std::uint8_t {
  kTagNest = 20,
  kTagNestEnd = 21,
  kTagSheetSettings = 12,
  kTagPart = 30,
  kTagPartEnd = 31,
  kTagNewSheet = 144,
  kTagPartFile = 145,
  kTagSheetData = 147,
  kTagClamp = 148,
  kTagMargins = 149,
  kTagGaps = 150,
  kTagCurrentSheet = 151,
};

// A part name that starts from no folder: a drive, or a leading separator.
bool absolute_part_name(std::string_view name) {
  return (name.size() >= 2 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
}

// ---- writing ----

void write_header(core::ByteWriter& w) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%d-GRP", kSignature, kNestFileVersion);
  w.field(text, kNestFileHeaderSize);
}

void write_settings(core::ByteWriter& w) {
  const NestSettings& s = settings();
  w.u8(kTagSheetSettings);
  w.u16(32);
  for (double v : {s.sheet_origin_x, s.sheet_origin_y, s.sheet_size_x, s.sheet_size_y}) w.f64(v);
  w.u8(kTagMargins);
  w.u16(32);
  for (double v : {s.margin_top, s.margin_bottom, s.margin_left, s.margin_right}) w.f64(v);
  w.u8(kTagGaps);
  w.u16(28);
  w.i32(s.separate_gaps);
  for (double v : {s.nest_gap, s.gap_y, s.gap_x}) w.f64(v);
}

void write_part(core::ByteWriter& w, const PartRecord& p, DrawingNames& names) {
  w.u8(kTagPart);
  w.u16(283);
  const int kind = part_kind(p);
  w.u16(kind);
  if (kind == kPartOfMultiPartFile) {
    w.u16(p.file_index);
    w.u16(p.part_number);
    w.field(names.name_of(p, kNameFieldBytes - 5), kNameFieldBytes - 4);
  } else {
    w.field(names.name_of(p, kNameFieldBytes - 1), kNameFieldBytes);
  }
  w.i32(p.quantity);
  w.i32(p.nested);
  w.f64(p.gap_x);
  w.f64(p.gap_y);
  w.u8(p.rotate);
  w.u8(p.disabled);
  w.u8(kTagPartEnd);
}

void write_sheet(core::ByteWriter& w, const SheetRecord& s, const std::unordered_map<const PartRecord*, int>& index) {
  w.u8(kTagNewSheet);
  w.u8(kTagSheetData);
  w.i32(s.copies);
  w.field(s.material, kFieldSize);
  w.field(s.program_name, kFieldSize);
  w.f64(s.thickness);
  w.f64(s.size_x);
  w.f64(s.size_y);
  w.u16(s.reserved_word);
  for (const ClampRecord* c = s.clamps.head; c; c = c->next) {
    w.u8(kTagClamp);
    w.u32(c->flags);
    for (double v : {c->x0, c->y0, c->x1, c->y1}) w.f64(v);
  }
  for (const NestRecord* n = s.nests.head; n; n = n->next) {
    const auto it = index.find(n->part);
    if (it == index.end()) continue;  // its part is not in the plan
    w.u8(kTagNest);
    w.u16(86);
    w.u16(it->second);
    w.u32(n->flags);
    const core::Affine2D& m = n->placement;
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) w.f64(v);
    for (double v : {n->xmin, n->ymin, n->xmax, n->ymax}) w.f64(v);
    w.u8(kTagNestEnd);
  }
}

// ---- reading ----

// A read that runs over a second shows how far it got on the prompt line, and Esc stops it.
class ReadProgress {
 public:
  ReadProgress(std::string_view path, std::size_t size)
      : path_(path), size_(size), start_(plat::event_pump().now_ms()) {}

  // Between records: false when the user stopped the read. A preview, read while the open dialog
  // waits on its file name, pumps nothing.
  bool go_on(std::size_t position) {
    if (++records_ % kRecordsBetweenLooks != 0 || nest_file_preview()) return true;
    const std::int64_t now = plat::event_pump().now_ms();
    if (now - start_ < kQuietMs || now - shown_ < kStepMs) return true;
    shown_ = now;
    const int percent = size_ ? static_cast<int>(position * 100 / size_) : 100;
    nest_host().set_prompt(plat::utf8_to_cp950(nest_text(kMsgLoadingFile) + " ") + std::string(path_) + " " +
                           std::to_string(percent) + "%  (Esc)");
    nest_host().flush_view();
    plat::event_pump().pump_events();
    if (!escape_.pressed()) return true;
    nest_host().set_prompt(plat::utf8_to_cp950(nest_text(kMsgLoadingFile) + " ") + std::string(path_) + " " +
                           std::to_string(percent) + "%  Esc");
    return false;
  }

 private:
  static constexpr int kRecordsBetweenLooks = 4096;
  static constexpr std::int64_t kQuietMs = 1000;
  static constexpr std::int64_t kStepMs = 100;
  std::string_view path_;
  std::size_t size_;
  std::int64_t start_;
  std::int64_t shown_ = 0;
  std::int64_t records_ = 0;
  plat::EscapeWatch escape_;
};

// What one read keeps besides the lists.
struct ReadState {
  SheetList& sheets;
  PartList& parts;
  std::string_view path;
  std::string folder = {};  // the file's own folder, where relative part paths may start
  // The current folder of the read, where a part's relative name starts: one string for all its parts.
  std::shared_ptr<const std::string> names_from = {};
  bool kpf = false;
  int version = 0;
  int file_index = 1;
  bool first_part_file = true;
  PartRecord* current_part = nullptr;
  SheetRecord* current_sheet = nullptr;
  // The parts this read added, in order: a placed part names its part by its place among them.
  std::vector<PartRecord*> read_parts = {};
  bool material_box_shown = false;
};

enum class ReadStep { kGoOn, kFail };

bool read_u32(core::ByteReader& r, std::uint32_t& v) {
  std::int32_t i = 0;
  if (!r.read_i32(i)) return false;
  v = static_cast<std::uint32_t>(i);
  return true;
}

ReadStep wrong_file(const ReadState& st) {
  show_wrong_file(st.path);
  return ReadStep::kFail;
}

// A zero-terminated text from n bytes.
std::string text_of(const char* bytes, std::size_t n) {
  const std::size_t len = std::find(bytes, bytes + n, '\0') - bytes;
  return std::string(bytes, len);
}

// All the doubles or none: a short record leaves the destinations as they were.
bool read_doubles(core::ByteReader& r, std::initializer_list<double*> out) {
  if (r.left() < out.size() * 8) return false;
  for (double* p : out) r.read_f64(*p);
  return true;
}

ReadStep read_settings_record(ReadState& st, core::ByteReader& r, std::uint8_t tag) {
  std::uint16_t length = 0;
  if (!r.read_u16(length)) return wrong_file(st);
  if (nest_file_preview()) return r.skip(length) ? ReadStep::kGoOn : wrong_file(st);
  NestSettings& s = settings();
  bool ok = false;
  if (tag == kTagSheetSettings) {
    ok = read_doubles(r, {&s.sheet_origin_x, &s.sheet_origin_y, &s.sheet_size_x, &s.sheet_size_y});
  } else if (tag == kTagMargins) {
    ok = read_doubles(r, {&s.margin_top, &s.margin_bottom, &s.margin_left, &s.margin_right});
  } else {
    std::int32_t separate = 0;
    ok = r.read_i32(separate) && read_doubles(r, {&s.nest_gap, &s.gap_y, &s.gap_x});
    if (ok) s.separate_gaps = separate;
  }
  return ok ? ReadStep::kGoOn : wrong_file(st);
}

// A part of the current layout, appended to the list and zero-filled first.
ReadStep read_new_part(ReadState& st, core::ByteReader& r) {
  std::uint16_t kind = 0;
  char name[kNameFieldBytes];
  std::int32_t quantity = 0, nested = 0;
  double gap_x = 0, gap_y = 0;
  std::uint8_t rotate = 0, disabled = 0;
  if (!r.read_u16(kind) || !r.read_bytes(name, sizeof name) || !r.read_i32(quantity) || !r.read_i32(nested) ||
      !r.read_f64(gap_x) || !r.read_f64(gap_y) || !r.read_u8(rotate) || !r.read_u8(disabled))
    return wrong_file(st);
  PartRecord* part = new (std::nothrow) PartRecord;
  if (!part) {
    show_out_of_memory();
    return ReadStep::kFail;
  }
  part->flags = with_field_10_12(0, kind);
  std::string path;
  std::size_t room = kNameFieldBytes;
  if (part_kind(*part) == kPartOfMultiPartFile) {
    // The index words come first; the path follows them.
    part->file_index = static_cast<std::uint16_t>(static_cast<std::uint8_t>(name[0]) | (static_cast<std::uint8_t>(name[1]) << 8));
    part->part_number = static_cast<std::uint16_t>(static_cast<std::uint8_t>(name[2]) | (static_cast<std::uint8_t>(name[3]) << 8));
    path = text_of(name + 4, kNameFieldBytes - 4);
    room -= 4;
  } else {
    path = text_of(name, kNameFieldBytes);
  }
  resolve_part_path(path, room, st.folder, drawing_folders());
  set_part_name(*part, path);
  // The part keeps the name as the file has it; its drawing is found from this read's folder
  // whichever folder is current when it is loaded.
  part->folder = st.names_from;
  part->quantity = quantity;
  part->nested = nested;
  part->gap_x = gap_x;
  part->gap_y = gap_y;
  part->rotate = rotate;
  part->disabled = disabled;
  core::link_at_tail(st.parts, part);
  st.read_parts.push_back(part);
  return ReadStep::kGoOn;
}

// The older layouts fill the part the last record 145 brought, then move on to the next one.
ReadStep fill_current_part(ReadState& st, core::ByteReader& r) {
  PartRecord& part = *st.current_part;
  if (st.version >= 120) {
    std::uint16_t kind = 0;
    std::int32_t quantity = 0, nested = 0;
    std::uint8_t rotate = 0, disabled = 0;
    if (!r.read_u16(kind) || !r.read_i32(quantity) || !r.read_i32(nested) || !r.read_u8(rotate) || !r.read_u8(disabled))
      return wrong_file(st);
    part.quantity = quantity;
    part.nested = nested;
    set_part_rotate(part, rotate);
    part.disabled = disabled;
  } else {
    std::uint16_t quantity = 0, nested = 0, unused = 0, rotate = 0, disabled = 0;
    if (!r.read_u16(quantity) || !r.read_u16(nested) || !r.read_u16(unused) || !r.read_u16(rotate) ||
        !r.read_u16(unused))
      return wrong_file(st);
    if (st.version >= 110 && !r.read_u16(disabled)) return wrong_file(st);
    part.quantity = quantity;
    part.nested = nested;
    set_part_rotate(part, static_cast<std::uint8_t>(rotate & 0xFF));
    part.disabled = static_cast<std::uint8_t>(disabled & 0xFF);
  }
  part.gap_x = part.gap_y = settings().nest_gap;
  st.current_part = part.next;
  return ReadStep::kGoOn;
}

ReadStep read_part_record(ReadState& st, core::ByteReader& r) {
  std::uint16_t length = 0;
  if (!r.read_u16(length)) return wrong_file(st);
  if (st.kpf && st.version >= 120) return read_new_part(st, r);
  if (!st.current_part) return r.skip(length) ? ReadStep::kGoOn : wrong_file(st);
  return fill_current_part(st, r);
}

ReadStep read_part_file_record(ReadState& st, core::ByteReader& r) {
  std::uint16_t length = 0;
  if (!r.read_u16(length)) return wrong_file(st);
  // The path must fit in what a part of a multi-part file keeps of it.
  if (length > kNameFieldBytes - 4 || r.left() < length) return wrong_file(st);
  std::string raw(length, '\0');
  r.read_bytes(raw.data(), length);
  std::string path = text_of(raw.data(), raw.size());
  resolve_part_path(path, kNameFieldBytes - 4, st.folder, drawing_folders());
  PartRecord* last_before = st.parts.tail;
  const int count_before = st.parts.count;
  if (part_source().read_part_file(st.parts, path, st.file_index) != 1) return ReadStep::kFail;
  if (st.parts.count == count_before) {
    report_drawing_problem(kMsgEmptyPartFile, path);
    return ReadStep::kFail;
  }
  PartRecord* first_added = last_before ? last_before->next : st.parts.head;
  for (PartRecord* p = first_added; p; p = p->next) {
    p->folder = st.names_from;
    st.read_parts.push_back(p);
  }
  if (st.first_part_file) {
    st.current_part = first_added;
    st.first_part_file = false;
  }
  ++st.file_index;
  return ReadStep::kGoOn;
}

// A placement only ever turns, mirrors and moves a part. Anything else is a damaged record: a
// squashed or huge matrix would send the drawing billions of pixels away.
bool plain_placement(const core::Affine2D& m) {
  for (double v : {m.a, m.b, m.c, m.d, m.e, m.f})
    if (!std::isfinite(v)) return false;
  constexpr double kTolerance = 1e-6;
  return std::fabs(m.a * m.a + m.b * m.b - 1.0) <= kTolerance && std::fabs(m.c * m.c + m.d * m.d - 1.0) <= kTolerance &&
         std::fabs(m.a * m.c + m.b * m.d) <= kTolerance;
}

bool finite_nest_box(const NestRecord& n) {
  return std::isfinite(n.xmin) && std::isfinite(n.ymin) && std::isfinite(n.xmax) && std::isfinite(n.ymax);
}

ReadStep read_nest_record(ReadState& st, core::ByteReader& r) {
  std::uint16_t length = 0;
  if (!r.read_u16(length)) return wrong_file(st);
  if (length < 2) return wrong_file(st);
  if (!st.current_sheet) return r.skip(length) ? ReadStep::kGoOn : wrong_file(st);
  std::uint16_t index = 0;
  if (!r.read_u16(index)) return wrong_file(st);
  // A placed part whose part is not in the file cannot be kept: nothing would name it on a save.
  if (index >= st.read_parts.size()) return r.skip(length - 2u) ? ReadStep::kGoOn : wrong_file(st);
  PartRecord* part = st.read_parts[index];
  // A part whose drawing cannot be used (the read marks it) keeps its nests: they stay in the job,
  // drawn as their boxes, and are written back as they were read.
  ensure_part_geometry(*part);
  std::uint32_t flags = 0;
  NestRecord n;
  core::Affine2D& m = n.placement;
  if (!read_u32(r, flags) || !read_doubles(r, {&m.a, &m.b, &m.c, &m.d, &m.e, &m.f}) ||
      !read_doubles(r, {&n.xmin, &n.ymin, &n.xmax, &n.ymax}))
    return wrong_file(st);
  if (!plain_placement(m) || !finite_nest_box(n)) return wrong_file(st);
  NestRecord* nest = new (std::nothrow) NestRecord(n);
  if (!nest) {
    show_out_of_memory();
    return ReadStep::kFail;
  }
  nest->flags = flags & kNestMirrored;
  nest->creation_step = nest->undo_stamp = -1;
  nest->part = part;
  core::link_at_tail(st.current_sheet->nests, nest);
  note_nest_change();
  st.current_sheet->part_area_sum += part->area;
  return ReadStep::kGoOn;
}

ReadStep read_new_sheet(ReadState& st) {
  // An empty sheet takes the next sheet's records: a sheet left empty is not kept.
  if (!st.current_sheet || st.current_sheet->nest_count() > 0) {
    SheetRecord* sheet = new_sheet(st.sheets);
    if (!sheet) return ReadStep::kFail;
    st.current_sheet = sheet;
  }
  st.current_sheet->size_x = settings().sheet_size_x;
  st.current_sheet->size_y = settings().sheet_size_y;
  return ReadStep::kGoOn;
}

// Byte sizes of record 147's texts by version and extension.
std::size_t material_bytes(const ReadState& st) {
  if (st.version < 120) return 13;
  if (st.version == 120 && st.kpf) return 20;
  return kFieldSize;
}
bool has_program_name(const ReadState& st) { return st.version >= (st.kpf ? 121 : 120); }

ReadStep read_sheet_data(ReadState& st, core::ByteReader& r) {
  const bool has_copies = st.version >= 110;
  const std::size_t material_size = material_bytes(st);
  const std::size_t program_size = has_program_name(st) ? kFieldSize : 0;
  const std::size_t size = (has_copies ? 4 : 0) + material_size + program_size + 3 * 8 + 2;
  if (!st.current_sheet) return r.skip(size) ? ReadStep::kGoOn : wrong_file(st);
  std::int32_t copies = 1;
  char material[kFieldSize], program[kFieldSize];
  double thickness = 0, size_x = 0, size_y = 0;
  std::uint16_t reserved = 0;
  if ((has_copies && !r.read_i32(copies)) || !r.read_bytes(material, material_size) ||
      !r.read_bytes(program, program_size) || !r.read_f64(thickness) || !r.read_f64(size_x) || !r.read_f64(size_y) ||
      !r.read_u16(reserved))
    return wrong_file(st);
  SheetRecord& sheet = *st.current_sheet;
  // A sheet stands for itself at least. The list's total follows the change, which also keeps it
  // right when an empty sheet took over this record.
  set_copies_of_sheet(st.sheets, sheet, copies);
  sheet.material = text_of(material, material_size);
  sheet.program_name = program_size ? text_of(program, program_size) : std::string();
  sheet.thickness = thickness < 0.00001 ? 3.0 : thickness;
  sheet.size_x = size_x < 0.00001 ? 2400 : size_x;
  sheet.size_y = size_y < 0.00001 ? 1200 : size_y;
  sheet.reserved_word = reserved;
  if (!material_exists(sheet.material)) {
    if (!st.material_box_shown && !nest_file_preview()) {
      st.material_box_shown = true;
      show_error("\" " + plat::cp950_to_utf8(sheet.material) + " \" " + nest_text(kMsgMaterialReplaced) + " \" " +
                 plat::cp950_to_utf8(settings().material) + " \"");
    }
    sheet.material = std::string(cut_text(settings().material, kFieldSize));
  }
  return ReadStep::kGoOn;
}

ReadStep read_clamp(ReadState& st, core::ByteReader& r) {
  constexpr std::size_t kClampBytes = 4 + 32;
  if (!st.current_sheet) return r.skip(kClampBytes) ? ReadStep::kGoOn : wrong_file(st);
  ClampRecord c;
  if (!read_u32(r, c.flags) || !read_doubles(r, {&c.x0, &c.y0, &c.x1, &c.y1})) return wrong_file(st);
  ClampRecord* clamp = new (std::nothrow) ClampRecord(c);
  if (!clamp) {
    show_out_of_memory();
    return ReadStep::kFail;
  }
  core::link_at_tail(st.current_sheet->clamps, clamp);
  return ReadStep::kGoOn;
}

ReadStep skip_by_length(ReadState& st, core::ByteReader& r, bool any_length) {
  std::uint16_t length = 0;
  if (!r.read_u16(length)) return wrong_file(st);
  if (!any_length && (length == 0 || length >= 32000)) return wrong_file(st);
  return r.skip(length) ? ReadStep::kGoOn : wrong_file(st);
}

ReadStep read_record(ReadState& st, core::ByteReader& r, std::uint8_t tag) {
  switch (tag) {
    case kTagNestEnd:
    case kTagPartEnd: return ReadStep::kGoOn;
    case kTagSheetSettings:
    case kTagMargins:
    case kTagGaps: return read_settings_record(st, r, tag);
    case kTagCurrentSheet: return skip_by_length(st, r, true);
    case kTagPartFile: return read_part_file_record(st, r);
    case kTagPart: return read_part_record(st, r);
    case kTagNest: return read_nest_record(st, r);
    case kTagNewSheet: return read_new_sheet(st);
    case kTagSheetData: return read_sheet_data(st, r);
    case kTagClamp: return read_clamp(st, r);
    default: return skip_by_length(st, r, false);
  }
}

constexpr int kWrongHeader = -1;
constexpr int kOtherKind = -2;

// The header's version, above the current one read as the current one; kWrongHeader when the
// signature or the three version digits are wrong, kOtherKind for a file of another kind than GRP.
int header_version(std::string_view header) {
  if (header.size() < kNestFileHeaderSize || header.substr(0, kSignatureSize) != kSignature) return kWrongHeader;
  int version = 0;
  for (std::size_t i = kSignatureSize; i < kSignatureSize + 3; ++i) {
    if (header[i] < '0' || header[i] > '9') return kWrongHeader;
    version = version * 10 + (header[i] - '0');
  }
  if (header[kSignatureSize + 3] != '-') return kWrongHeader;
  if (header.substr(kSignatureSize + 4, 3) != "GRP") return kOtherKind;
  return std::min(version, kNestFileVersion);
}

// A part of this read whose nested count disagrees with its nests read (copies counted) takes the
// nests' count: nests skipped for a missing part file are nested again.
void settle_nested_counts(PartRecord* first_part, SheetRecord* first_sheet) {
  std::unordered_map<PartRecord*, std::int64_t> counts;
  for (PartRecord* p = first_part; p; p = p->next) counts[p] = 0;
  for (SheetRecord* s = first_sheet; s; s = s->next)
    for (NestRecord* n = s->nests.head; n; n = n->next)
      if (auto it = counts.find(n->part); it != counts.end()) it->second += s->copies;
  for (auto& [part, count] : counts)
    part->nested = static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool nest_file_preview() { return part_reader_state().preview_mode; }
void set_nest_file_preview(bool on) { part_reader_state().preview_mode = on; }

std::string nest_file_bytes(const PartList& parts, const SheetList& sheets, const SheetRecord* current,
                            std::string_view folder, std::vector<std::string>* lost) {
  DrawingNames names{std::string(folder)};
  core::ByteWriter w;
  write_header(w);
  write_settings(w);
  std::unordered_map<const PartRecord*, int> index;
  int i = 0;
  for (const PartRecord* p = parts.head; p; p = p->next) index[p] = i++;
  if (current) {
    int k = 0;
    for (const SheetRecord* s = sheets.head; s && s != current; s = s->next) ++k;
    w.u8(kTagCurrentSheet);
    w.u16(4);
    w.i32(k);
  }
  for (const PartRecord* p = parts.head; p; p = p->next) write_part(w, *p, names);
  for (const SheetRecord* s = sheets.head; s; s = s->next) write_sheet(w, *s, index);
  if (lost) *lost = names.lost();
  return std::move(w.bytes());
}

NestFileToWrite nest_file_to_write(std::string_view path) {
  NestFileToWrite file;
  file.host_path = plat::map_path(path);
  // The folder as the reader will find it current (links resolved), so that a save in place
  // recognises the folder its parts were read in.
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(file.host_path, ec).parent_path();
  if (!ec) folder = std::filesystem::weakly_canonical(folder, ec);
  file.bytes = nest_file_bytes(plan(), sheet_list(), current_sheet(), ec ? std::string() : folder.string(), &file.lost);
  return file;
}

int write_nest_file(std::string_view path, const NestFileToWrite& file, plat::FileStamp* written,
                    const std::function<bool()>& may_replace) {
  const plat::WriteResult result =
      may_replace ? plat::save_files({{file.host_path, file.bytes}}, may_replace)
                  : (plat::write_file_atomic(file.host_path, file.bytes) ? plat::WriteResult::kWritten
                                                                         : plat::WriteResult::kFailed);
  if (result == plat::WriteResult::kDeclined) return 0;
  if (result == plat::WriteResult::kFailed) {
    show_cannot_open(path);
    return 0;
  }
  if (written) *written = plat::stamp_file(file.host_path, file.bytes);
  show_lost_drawings(file.lost);
  return 1;
}

int write_nest_file(std::string_view path, plat::FileStamp* written) {
  return write_nest_file(path, nest_file_to_write(path), written);
}

int read_nest_file(SheetList& sheets, PartList& parts, std::string_view path, plat::FileStamp* read) {
  std::string bytes;
  const std::string host = plat::map_path(path);
  if (!plat::read_file(host, bytes)) {
    show_cannot_open(path);
    return 0;
  }
  if (read) *read = plat::stamp_file(host, bytes);
  return read_nest_bytes(sheets, parts, bytes, path);
}

int read_nest_bytes(SheetList& sheets, PartList& parts, std::string_view bytes, std::string_view path) {
  ReadState st{sheets, parts, path};
  st.kpf = ends_with_nocase(path, ".kpf");
  if (!path.empty()) {
    std::error_code ec;
    st.folder = std::filesystem::absolute(plat::map_path(path), ec).parent_path().string();
  }
  st.names_from = std::make_shared<const std::string>(plat::current_dir());
  const int version = header_version(bytes.substr(0, std::min(bytes.size(), kNestFileHeaderSize)));
  if (version == kWrongHeader) {
    show_wrong_file(path);
    return 0;
  }
  if (version == kOtherKind) {
    show_error(nest_text(kMsgOtherMaker));
    return 0;
  }
  st.version = version;
  st.current_sheet = sheets.tail;
  PartRecord* last_part_before = parts.tail;
  SheetRecord* last_sheet_before = sheets.tail;

  // The drawings this read cannot use are told of in one box at its end; the folders its paths are
  // looked up in are listed once.
  DrawingReport drawings;
  const std::string_view records = bytes.substr(kNestFileHeaderSize);
  ReadProgress progress(path, records.size());
  core::ByteReader r(records);
  int result = 1;
  std::uint8_t tag = 0;
  while (r.read_u8(tag)) {
    if (read_record(st, r, tag) == ReadStep::kFail || !progress.go_on(r.position())) {
      result = 0;
      break;
    }
  }
  // A drawing of the job that is not there is tried now, so that this read's one box names it with
  // the others; the panel, the report and the redraws then find its part marked and do not read it
  // again. The drawings that are there are still read when first needed.
  if (result == 1 && !nest_file_preview())
    for (PartRecord* p = last_part_before ? last_part_before->next : parts.head; p; p = p->next)
      if (!(p->flags & (kPartGeometryLoaded | kPartUnusable)) && part_source().drawing_missing(*p))
        ensure_part_geometry(*p);
  // Sheets from the one the read started on: its nests may have come from this file.
  settle_nested_counts(last_part_before ? last_part_before->next : parts.head,
                       last_sheet_before ? last_sheet_before : sheets.head);
  return result;
}

int resolve_part_path(std::string& path, std::size_t max_bytes, std::string_view nest_folder,
                      plat::FolderCache* folders) {
  const auto file_exists = [folders](const std::string& host) {
    return folders ? folders->file_exists(host) : plat::file_exists(host);
  };
  if (path.empty() || file_exists(plat::map_path(path, {}, folders))) return 0;
  if (!absolute_part_name(path) && !nest_folder.empty()) {
    const std::string beside =
        std::filesystem::path(plat::map_path(path, nest_folder, folders)).lexically_normal().string();
    // A found path too long for the field is passed over: the current folder may still hold the file.
    if (beside.size() <= max_bytes && file_exists(beside)) {
      path = beside;
      return 1;
    }
  }
  // The name and extension: after the last separator, as the path is read.
  const std::string name = path.substr(plat::file_name_start(path));
  if (name.empty()) return 0;
  // Read once per job, not once per part.
  const std::string folder = folders ? folders->current_folder() : plat::current_dir();
  if (!file_exists(plat::join_path(folder, name))) return 0;
  std::string replaced = folder;
  if (replaced.empty() || replaced.back() != '/') replaced += '/';
  replaced += name;
  if (replaced.size() > max_bytes) return 0;
  path = replaced;
  return 1;
}

}  // namespace nest
