// Fuzz target: a nest file read as the open dialog previews it (preview mode, lists of its own) and
// every sheet and part drawn fitted into a preview box; the stand-in parts hold each kind of entity,
// so odd sheet sizes, clamps and placements reach the preview drawing, on an image as the dialogs
// draw. The first byte picks the extension and the box size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/support/linked_list.h"
#include "fuzz/offscreen_app.h"
#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "nesting/engine/previews/dialog_previews.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "tests/support/part_sources.h"

namespace {

void add(nest::ContourNode& c, int type, const nest::EntityData& data) {
  nest::EntityNode* e = nest::new_entity(type);
  e->data = data;
  nest::append_entity(c, e);
}

// A 40 x 20 plate of lines and arcs with a hole and a Bezier; names starting with 'm' are missing.
int load_part(nest::PartRecord& part, std::string_view name) {
  if (name.starts_with("m")) return 0;
  nest::ContourNode* c = nest::new_contour();
  add(*c, nest::kEntityLine, core::LineData{0, 0, 40, 0});
  add(*c, nest::kEntityArcCcw, core::ArcData{40, 0, 40, 20, 40, 10});
  add(*c, nest::kEntityLine, core::LineData{40, 20, 0, 20});
  add(*c, nest::kEntityArcCw, core::ArcData{0, 20, 0, 0, 0, 10});
  add(*c, nest::kEntityCircle, core::CircleData{20, 10, 4});
  add(*c, nest::kEntityBezier, core::BezierData{{5, 5}, {10, 15}, {15, -5}, {20, 5}});
  add(*c, nest::kEntityPoint, core::PointData{1, 1});
  c->flags |= nest::kContourOuter;
  c->line_type = 1;
  nest::append_contour(part, c);
  part.flags |= nest::kPartGeometryLoaded;
  part.width = 40;
  part.height = 20;
  part.area = 800;
  return 1;
}

int load_parts(nest::PartList& list, std::string_view path, int file_index) {
  if (path.starts_with("m")) return 0;
  auto* part = new nest::PartRecord;
  part->flags = nest::with_field_10_12(0, nest::kPartOfMultiPartFile);
  part->file_index = static_cast<std::uint16_t>(file_index);
  part->part_number = 1;
  nest::set_part_name(*part, path);
  load_part(*part, "plate");
  core::link_at_tail(list, part);
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz_support::make_offscreen_app();
  plat::reset_all_state();
  core::init_line_types();
  core::LineTypeDefinition dash = core::solid_line_type();
  dash.dash_lengths = {3, -1, 0.5, -1};
  core::line_type_tables().preview.push_back(core::make_line_type(dash, core::ViewTransform{}));
  static test_support::FunctionPartSource source(&load_part, &load_parts);
  nest::set_part_source(&source);
  nest::set_nest_file_preview(true);
  const std::string_view path = (data[0] & 1) ? "job.ovf" : "job.kpf";
  const int side = 8 + (data[0] >> 1);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  nest::PartList parts;
  nest::SheetList sheets;
  nest::read_nest_bytes(sheets, parts, bytes, path);
  const plat::IRect box{3, 4, 3 + side * 2, 4 + side};
  plat::ImageDC dc(box.right + 3, box.bottom + 3);
  for (int n = 0; n < sheets.count; ++n)
    if (nest::draw_nth_sheet_preview(sheets, box, n, dc) != 1) __builtin_trap();
  if (nest::draw_nth_sheet_preview(sheets, box, sheets.count, dc) != 0) __builtin_trap();
  for (nest::PartRecord* p = parts.head; p; p = p->next) nest::draw_part_preview(p, box, 1, dc);
  nest::free_sheet_list(sheets, parts);
  if (sheets.count != 0 || sheets.head || parts.count != 0 || parts.head) __builtin_trap();
  return 0;
}
