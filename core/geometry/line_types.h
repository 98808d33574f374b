// Line types of the drawing programs: the main and preview tables of dash patterns (millimetres and pixels at the current
// scale) and DashLineWriter, which draws lines on a device following a pixel pattern.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/drawings/grp_format.h"
#include "core/geometry/view_transform.h"
#include "platform/device_context.h"

namespace core {

// The most dash elements a line type keeps; a drawing's longer pattern loses the rest.
constexpr std::size_t kMaxDashes = 25;
constexpr std::size_t kLineTypeNameMax = 32;
constexpr std::size_t kLineTypeDescriptionMax = 79;

// A line type as a drawing defines it.
struct LineTypeDefinition {
  int id = 0;
  std::string name;                 // at most 32 bytes
  std::string description;          // at most 79 bytes
  std::vector<double> dash_lengths;  // mm; positive dash, negative gap; at most 25
  double pattern_length = 0;         // kept with the record, not used for drawing
};

struct LineType {
  LineTypeDefinition definition;
  std::vector<int> pixel_pattern;  // the dash lengths in pixels at the scale of the last conversion
};

using LineTypeTable = std::vector<LineType>;

// Both tables start with "Solid". The preview table is the active one while a program's open
// dialog previews drawings (the nesting program's nest-file dialog, the sheet program's drawing
// dialog); the main one is the nesting view's and the sheet program's sheet set.
struct LineTypeTables {
  LineTypeTable main;
  LineTypeTable preview;
};
LineTypeTables& line_type_tables();
// The table drawing readers and line_type_pattern work on under the preview flag.
LineTypeTable& active_line_types(bool preview_mode);

// The built-in continuous entry at index 0 of every table.
LineTypeDefinition solid_line_type();

// Empties both tables and gives each the "Solid" entry. Returns 1.
int init_line_types();
// A table entry from a definition, its pixels at the transform's scale.
LineType make_line_type(const LineTypeDefinition& definition, const ViewTransform& view);
// Converts every entry's dash lengths to pixels at the transform's scale.
void rescale_line_types(LineTypeTable& table, const ViewTransform& view);
// The pixel pattern of the entry at the index (the last entry when the index lies beyond the
// table; a negative index gives the first). Returns 1.
int line_type_pattern(const LineTypeTable& table, int index, std::vector<int>& pattern);
void free_line_type_table(LineTypeTable& table);
// Empties both tables. Returns 1.
int free_line_types();

// A drawing's line-type record as a definition: texts cut to their fields, dashes beyond 25
// dropped.
LineTypeDefinition line_type_from_grp(const GrpLineType& record);
// Replaces the table by a drawing's line types, in file order, so that the drawing's indexes
// apply; a drawing with fewer entries than the table leaves it as it is.
void replace_line_types(LineTypeTable& table, const std::vector<GrpLineType>& records,
                        const ViewTransform& view);

// Draws lines on a device following a pixel pattern. Dash lengths count pixels along each line's
// longer axis; the phase carries from one line_to to the next and restarts at move_to.
class DashLineWriter {
 public:
  DashLineWriter(plat::DeviceContext& dc, const std::vector<int>& pattern);
  void set_pattern(const std::vector<int>& pattern);
  void reset();
  void move_to(int x, int y);
  void line_to(int x, int y);

 private:
  // Ends the element in progress at the point: a dash draws up to it, a gap moves there.
  void finish_element(long long x, long long y);
  int element() const { return pattern_[position_]; }

  plat::DeviceContext& dc_;
  // Its own copy of at most 25 elements, kept inline: every primitive makes a writer.
  std::array<int, kMaxDashes> pattern_{};
  std::size_t count_ = 0;
  std::size_t position_ = 0;
  long long left_ = 0;  // pixels left in the current element
  int x_ = 0, y_ = 0;
};

}  // namespace core
