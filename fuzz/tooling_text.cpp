// Fuzz target for the tooling and machine text readers: machine table, turret file, die library and
// the NC number format, each fed the same bytes and written back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/machine/machine_table.h"
#include "core/support/text_numbers.h"
#include "core/tooling/die_library.h"
#include "core/tooling/tool_data.h"
#include "core/tooling/turret_file.h"
#include "platform/global_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  plat::reset_all_state();

  core::MachineTable table;
  if (core::parse_machine_table(bytes, table)) {
    // The table's own number format, and the input's first line as a format text, on values from the table.
    core::format_nc_number(table.origin_x, table.number_format);
    core::format_nc_number(-table.x_travel_max, table.number_format);
    core::NcNumberFormat spec;
    core::parse_number_format(spec, bytes.substr(0, bytes.find('\n')));
    core::format_nc_number(table.plate_diameter, spec);
  }
  core::TblFile file(bytes);
  std::string line;
  while (file.read_line(line)) {
    int status = 0;
    core::parse_tbl_code(line);
    core::read_tbl_value_list(line, file, status);
  }

  if (core::create_tool_lists()) {
    core::ToolList& turret = *core::turret_list();
    core::parse_tol_text(bytes, turret);
    std::string written = core::tol_file_text(turret, 0, "FUZZ");
    core::free_tooldatahead(&turret);
    core::parse_tol_text(written, turret);
    core::tol_file_text(turret, 1, "FUZZ");
    for (const core::ToolRecord* t = turret.first; t; t = t->next)
      core::tool_fits_station(t->size_text, t->length, t->width, t->shape_code);
  }

  core::DieList library;
  core::parse_punch_shp(bytes, library);
  std::string dies = core::punch_shp_text(library);
  core::DieList again;
  core::parse_punch_shp(dies, again);
  // Every die read goes back in by the insertion rules, duplicates and all.
  for (core::DieRecord* d = library.first; d; d = d->next) {
    core::DieRecord* copy = core::new_die_record();
    if (!copy) break;
    *copy = core::DieRecord{d->reserved, d->name, d->x, d->y, d->r, d->a, nullptr, nullptr};
    if (core::insert_die_sorted(again, copy, core::shape_code_of(d->name.substr(0, 2))) != core::kDieInserted)
      delete copy;
  }

  plat::reset_all_state();
  return 0;
}
