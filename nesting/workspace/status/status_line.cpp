// Status line and sheet copies.
#include "nesting/workspace/status/status_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "nesting/engine/graphics/entity_drawing.h"
#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/graphics/view_window.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "platform/frame.h"
#include "platform/text_codec.h"

namespace nest {

std::string status_line_text() {
  const SheetRecord* sheet = current_sheet();
  if (!sheet) return {};
  const SheetList& list = sheet_list();
  int k = 1;
  // k is the current sheet's 1-based position in the list, counted by walking from the head.
  for (const SheetRecord* s = list.head; s && s != sheet; s = s->next) ++k;
  double efficiency = 0, net = 0;
  // For example, a 1000 by 2000 sheet gives an area of 20000, so an envelope area sum of 1500000
  // prints as 75.0.
  const double sheet_area = settings().sheet_size_x * settings().sheet_size_y * 0.01;
  // A sheet size of zero would print "inf"; the figures then stay 0.
  if (sheet->nest_count() > 0 && sheet_area > 0) {
    efficiency = sheet->envelope_area_sum / sheet_area;
    net = sheet->part_area_sum / sheet_area;
  }
  char buf[512];
  // snprintf cuts the text at 511 characters rather than writing past buf.
  std::snprintf(buf, sizeof buf, "NEST-%d/%d(%lld):  %s=%d(x%d)  %s=%.1f  %s=%.1f", k, list.count,
                static_cast<long long>(list.total_copies),
                nest_text(40139).c_str(), sheet->nest_count(), sheet->copies, nest_text(40140).c_str(), efficiency,
                nest_text(40149).c_str(), net);
  return buf;
}

void show_status_line() { plat::frame().set_prompt_text(status_line_text()); }

void draw_sequence_labels(const NestRecord& nest, int number, NestDrawContext& c) {
  if (!nest.part) return;
  // The label's point is the part's centroid carried through this nest's placement.
  const core::Point2D at = transform_point({nest.part->centroid_x, nest.part->centroid_y}, nest.placement);
  const std::string text = std::to_string(number);
  const plat::IPoint size = c.device().text_extent(text);
  // Measured without the snap rounding: a snapped length would make small labels vanish.
  const double w = core::device_to_world_length(size.x, c.view);
  const double h = core::device_to_world_length(size.y, c.view);
  // The label's box, centred on that point in world units, is tested against the view, and the
  // label is skipped when the box cannot meet the window.
  if (!segment_may_meet_window(at.x - w / 2, at.y - h / 2, at.x + w / 2, at.y + h / 2, c.view)) return;
  c.device().set_text_align(plat::kAlignBottom | plat::kAlignCenter);
  c.device().set_text_color(settings().colours[kColourSequence]);
  // The text is anchored bottom-centre at the box's lower world edge.
  c.device().text_out(core::world_to_device_x(at.x, c.view), core::world_to_device_y(at.y - h / 2, c.view), text);
}

// The engine gives the prompt in CP950, and it is converted to UTF-8 before the frame shows it.
void WorkspaceNestHost::set_prompt(std::string_view cp950) { plat::frame().set_prompt_text(plat::cp950_to_utf8(cp950)); }

}  // namespace nest
