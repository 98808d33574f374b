// Line-type tables, their pixel conversion, and the dashed line walk.
#include "core/geometry/line_types.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/global_state.h"

namespace core {
namespace {

// The text of a zero-terminated field, at most max bytes.
std::string fixed_field_text(const char* data, std::size_t size, std::size_t max) {
  // strnlen stops at the first zero byte or after min(size, max) bytes, so a field without a
  // terminator is cut at max.
  const std::size_t n = strnlen(data, size < max ? size : max);
  return std::string(data, n);
}

}  // namespace

LineTypeTables& line_type_tables() { return plat::state<LineTypeTables>(); }

LineTypeTable& active_line_types(bool preview_mode) {
  LineTypeTables& t = line_type_tables();
  return preview_mode ? t.preview : t.main;
}

LineTypeDefinition solid_line_type() {
  LineTypeDefinition d;
  d.id = 0;
  d.name = "Solid";
  d.description = "Solid ------------------------------ ";
  d.pattern_length = 1.0;
  return d;
}

int init_line_types() {
  LineTypeTables& t = line_type_tables();
  const ViewTransform unit;  // "Solid" has no dashes: the scale does not matter
  // Any loaded types are dropped, and each table ends with exactly one entry.
  t.main.clear();
  t.preview.clear();
  t.main.push_back(make_line_type(solid_line_type(), unit));
  t.preview.push_back(make_line_type(solid_line_type(), unit));
  return 1;
}

LineType make_line_type(const LineTypeDefinition& definition, const ViewTransform& view) {
  LineType t;
  t.definition = definition;
  // The definition is cut as well, so the stored dash lengths and the pixel pattern always have
  // the same count.
  if (t.definition.dash_lengths.size() > kMaxDashes) t.definition.dash_lengths.resize(kMaxDashes);
  t.pixel_pattern.reserve(t.definition.dash_lengths.size());
  for (const double len : t.definition.dash_lengths)
    t.pixel_pattern.push_back(world_to_device_length(len, view));
  return t;
}

void rescale_line_types(LineTypeTable& table, const ViewTransform& view) {
  // Only the pixels are rebuilt, from the millimetre lengths, in their order; the definitions stay
  // as they are.
  for (LineType& t : table) {
    t.pixel_pattern.clear();
    for (const double len : t.definition.dash_lengths)
      t.pixel_pattern.push_back(world_to_device_length(len, view));
  }
}

int line_type_pattern(const LineTypeTable& table, int index, std::vector<int>& pattern) {
  pattern.clear();
  // An empty table gives an empty pattern, and so does "Solid". DashLineWriter draws an empty
  // pattern as plain lines.
  if (table.empty()) return 1;
  std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index);
  if (i >= table.size()) i = table.size() - 1;
  pattern = table[i].pixel_pattern;
  return 1;
}

void free_line_type_table(LineTypeTable& table) {
  while (!table.empty()) table.pop_back();  // last to first
}

int free_line_types() {
  free_line_type_table(line_type_tables().main);
  free_line_type_table(line_type_tables().preview);
  return 1;
}

LineTypeDefinition line_type_from_grp(const GrpLineType& record) {
  LineTypeDefinition d;
  d.id = record.id;
  d.name = fixed_field_text(record.name.data(), record.name.size(), kLineTypeNameMax);
  d.description =
      fixed_field_text(record.description.data(), record.description.size(), kLineTypeDescriptionMax);
  const std::size_t n = record.dashes.size() < kMaxDashes ? record.dashes.size() : kMaxDashes;
  d.dash_lengths.assign(record.dashes.begin(), record.dashes.begin() + static_cast<long>(n));
  d.pattern_length = record.pattern_length;
  return d;
}

void replace_line_types(LineTypeTable& table, const std::vector<GrpLineType>& records,
                        const ViewTransform& view) {
  // The table never shrinks here. Equal or more records replace every entry, "Solid" at index 0
  // included, by the drawing's own records.
  if (records.size() < table.size()) return;
  free_line_type_table(table);
  for (const GrpLineType& r : records) table.push_back(make_line_type(line_type_from_grp(r), view));
}

DashLineWriter::DashLineWriter(plat::DeviceContext& dc, const std::vector<int>& pattern) : dc_(dc) {
  set_pattern(pattern);
}

void DashLineWriter::set_pattern(const std::vector<int>& pattern) {
  // Elements beyond 25 are ignored, and the phase restarts at element 0.
  count_ = pattern.size() < kMaxDashes ? pattern.size() : kMaxDashes;
  std::copy_n(pattern.begin(), count_, pattern_.begin());
  reset();
}

void DashLineWriter::reset() {
  position_ = 0;
  // A gap's length is stored negative, so the pixel count is its absolute value.
  left_ = count_ == 0 ? 0 : std::llabs(static_cast<long long>(pattern_[0]));
}

void DashLineWriter::move_to(int x, int y) {
  // Every move_to restarts the pattern from its first element.
  reset();
  x_ = x;
  y_ = y;
  dc_.move_to(x, y);
}

void DashLineWriter::finish_element(long long x, long long y) {
  // A zero-length element counts as a dash.
  if (element() >= 0)
    dc_.line_to(static_cast<int>(x), static_cast<int>(y));
  else
    dc_.move_to(static_cast<int>(x), static_cast<int>(y));
  // This needs count_ > 0; line_to only calls it on that path. The modulo wraps back to the first
  // element.
  position_ = (position_ + 1) % count_;
  left_ = std::llabs(static_cast<long long>(element()));
}

// The walk steps one pixel at a time along the major axis with the minor axis following the
// integer line rule; after n steps the minor axis has moved floor(n * minor / major) pixels, so the
// walk jumps from one element's end to the next instead of visiting every pixel.
void DashLineWriter::line_to(int x, int y) {
  if (count_ == 0) {
    dc_.line_to(x, y);
    x_ = x;
    y_ = y;
    return;
  }
  const long long dx = static_cast<long long>(x) - x_;
  const long long dy = static_cast<long long>(y) - y_;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  // A zero-length line gives major 0: the loop breaks at once and a dash just draws to the point.
  const unsigned long long major = static_cast<unsigned long long>(std::llabs(x_major ? dx : dy));
  const unsigned long long minor = static_cast<unsigned long long>(std::llabs(x_major ? dy : dx));
  const long long major_sign = (x_major ? dx : dy) >= 0 ? 1 : -1;
  const long long minor_sign = (x_major ? dy : dx) >= 0 ? 1 : -1;

  // For example (0,0) to (10,4) with {3, -2}: the walk draws to (3,1), moves to (5,2), draws to
  // (8,3) and moves to (10,4), leaving 3 pixels of the next dash.
  unsigned long long done = 0;
  for (;;) {
    // An element of zero pixels still takes one step. A left_ carried over from the previous line
    // is used up first.
    const unsigned long long need = left_ > 0 ? static_cast<unsigned long long>(left_) : 1;
    // When the element reaches past this line's end, only the remaining pixels are taken off it
    // and it stays open.
    if (need > major - done) {
      if (left_ > 0) left_ -= static_cast<long long>(major - done);
      break;
    }
    done += need;
    left_ = 0;
    const long long along = major_sign * static_cast<long long>(done);
    // The product done * minor is divided as an unsigned integer, so the minor axis moves
    // floor(done * minor / major) pixels.
    const long long across = minor_sign * static_cast<long long>(done * minor / major);
    finish_element(x_major ? x_ + along : x_ + across, x_major ? y_ + across : y_ + along);
    if (done == major) {  // the element ended on the last step: nothing is left to finish
      x_ = x;
      y_ = y;
      return;
    }
  }
  // A dash still open draws to the end point; a gap does not move the device. x_ and y_ take the
  // end point either way.
  if (element() >= 0) dc_.line_to(x, y);
  x_ = x;
  y_ = y;
}

}  // namespace core
