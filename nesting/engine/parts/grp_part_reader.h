// The nesting program's GRP part reader: one part of a drawing, or every part of a multi-part
// drawing, into part records with contours, the drawing's layer and line-type tables, and the
// finishing analysis that makes a part nestable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/drawings/grp_format.h"
#include "nesting/engine/model/plan.h"
#include "platform/types.h"

namespace nest {

struct PartLayer {
  bool on = true;
  std::uint8_t line_type = 0;
  plat::Color colour = 0;
  std::string name;  // at most 10 bytes
};

// The line types of the last drawing read, as its record holds them. The table starts out holding
// only the solid line; a drawing with fewer types than the table holds leaves it as it stands.
struct PartLineTypes {
  std::size_t held = 1;
  std::vector<core::GrpLineType> records;
};

struct PartDrawingTables {
  std::vector<PartLayer> layers;
  PartLineTypes line_types;
};

// The main tables and those of the nest-file open dialog's previews, and the preview flag under
// which the reader fills the preview tables and gives parts their box only.
struct PartReaderState {
  PartDrawingTables main;
  PartDrawingTables preview;
  bool preview_mode = false;
};
PartReaderState& part_reader_state();
PartDrawingTables& active_part_tables();

// Reads the part's geometry from its drawing (a relative name taken from the part's folder): the
// whole drawing for a kind-0 part, the part with the part's number for a kind-1 part. 1, or 0 after
// the reader's message; a part that fails keeps no contours and is not marked loaded.
int read_grp_part(PartRecord& part, std::string_view name);
// Appends one kind-1 part per part record of the drawing, each read and finished. 1 when the
// drawing ends properly; 0 on failure, with the parts finished so far left in the list.
int read_grp_all_parts(PartList& list, std::string_view path, int file_index);
// The parts of a drawing as a plan takes them, the file read once: one kind-0 part for a drawing
// of one part, a kind-1 part each (under the file index) for a drawing of several. 1 when at least
// one part was read, else 0 after the reader's message (a drawing that reads cleanly but holds no
// part says so: "不能輸入空檔案").
int read_grp_drawing_parts(PartList& list, std::string_view path, int file_index);
// The whole drawing as one part for a preview: every part of a multi-part drawing, side by side as
// the drawing has them. 1, or 0 after the reader's message.
int read_grp_drawing_preview(PartRecord& part, std::string_view path);
// The same reads over a drawing's bytes; the path names it in messages and in the part records.
int read_grp_part_bytes(PartRecord& part, std::string_view bytes, std::string_view path);
int read_grp_all_parts_bytes(PartList& list, std::string_view bytes, std::string_view path, int file_index);
// Reads entity records into the part's contours up to the part's end record (31 or 35, or the end
// tag 0) and finishes the part. 1, or 0 when the bytes fail (the cursor keeps the fault) or the part
// has nothing to nest.
int read_grp_part_entities(PartRecord& part, core::GrpCursor& in, int version);
// Finishing: empty and open contours, box, clockwise closed contours, outer contours, area, axis,
// centroid, envelope (the box alone under the preview flag). 1, or 0 when nothing can be nested.
int finish_part(PartRecord& part);

// The drawing's layer table (record 50) and line-type table (record 51) into the active tables; a
// line-type table holding fewer types than the tables already hold is passed over.
void read_grp_layers(core::GrpCursor& in, int version);
void read_grp_linetypes(core::GrpCursor& in);

// The GRP files as the part source: read_grp_part, read_grp_drawing_parts and read_grp_all_parts.
class GrpPartSource : public PartSource {
 public:
  int read_geometry(PartRecord& part, std::string_view name) override;
  int read_drawing_parts(PartList& list, std::string_view path, int file_index) override;
  int read_part_file(PartList& list, std::string_view path, int file_index) override;
  // Looked up in the open report's folder listings when there is one.
  bool drawing_missing(const PartRecord& part) override;
};
// Installs the program's GrpPartSource; returns the source it replaces.
PartSource* install_grp_part_source();

}  // namespace nest
