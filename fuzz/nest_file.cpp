// Fuzz target: the nest-file reader on arbitrary bytes (the first byte picks ".kpf" or ".ovf" and the
// preview mode), with stand-in part readers; what was read writes out and reads back, and a second
// write gives the same bytes. Written for a file in another folder, its part names are taken from
// there and the file reads back too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/support/linked_list.h"
#include "nesting/engine/files/nest_file.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "tests/support/part_sources.h"

namespace {

// Part files whose name starts with 'm' are missing.
int load_square(nest::PartRecord& part, std::string_view name) {
  if (name.starts_with("m")) return 0;
  nest::ContourNode* c = nest::new_contour();
  nest::EntityNode* e = nest::new_entity(nest::kEntityCircle);
  *e->as<core::CircleData>() = {0, 0, 5};
  nest::append_entity(*c, e);
  c->flags |= nest::kContourOuter;
  nest::append_contour(part, c);
  part.flags |= nest::kPartGeometryLoaded;
  part.area = 78.5;
  return 1;
}

// Multi-part files: two parts, none for names starting 'e', a failure for names starting 'm'.
int load_parts(nest::PartList& list, std::string_view path, int file_index) {
  if (path.starts_with("m")) return 0;
  if (path.starts_with("e")) return 1;
  for (int k = 1; k <= 2; ++k) {
    auto* part = new nest::PartRecord;
    part->flags = nest::with_field_10_12(0, nest::kPartOfMultiPartFile);
    part->file_index = static_cast<std::uint16_t>(file_index);
    part->part_number = static_cast<std::uint16_t>(k);
    nest::set_part_name(*part, path);
    load_square(*part, "square");
    core::link_at_tail(list, part);
  }
  return 1;
}

std::string bytes_of(nest::PartList& parts, nest::SheetList& sheets) {
  return nest::nest_file_bytes(parts, sheets, sheets.head);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  plat::reset_all_state();
  static test_support::FunctionPartSource source(&load_square, &load_parts);
  nest::set_part_source(&source);
  nest::set_nest_file_preview(data[0] & 2);
  const std::string_view path = (data[0] & 1) ? "job.ovf" : "job.kpf";
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  nest::PartList parts;
  nest::SheetList sheets;
  nest::read_nest_bytes(sheets, parts, bytes, path);
  const std::string first = bytes_of(parts, sheets);
  const std::string elsewhere = nest::nest_file_bytes(parts, sheets, sheets.head, plat::current_dir() + "/elsewhere");
  nest::PartList parts_elsewhere;
  nest::SheetList sheets_elsewhere;
  if (nest::read_nest_bytes(sheets_elsewhere, parts_elsewhere, elsewhere, "job.kpf") != 1) __builtin_trap();

  nest::PartList parts2;
  nest::SheetList sheets2;
  if (nest::read_nest_bytes(sheets2, parts2, first, "job.kpf") != 1) __builtin_trap();
  const std::string second = bytes_of(parts2, sheets2);
  nest::PartList parts3;
  nest::SheetList sheets3;
  if (nest::read_nest_bytes(sheets3, parts3, second, "job.kpf") != 1) __builtin_trap();
  if (bytes_of(parts3, sheets3) != second) __builtin_trap();
  return 0;
}
