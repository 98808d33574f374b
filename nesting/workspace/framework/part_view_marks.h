// The part view panel's two refresh marks: the plan changed (its cells are built again at the
// view's next redraw) and the nested counts changed (its numbers are updated at the next mouse move
// over the view). Commands and the document set them; the view serves them.
#pragma once

namespace nest {

struct PartViewMarks {
  bool plan_changed = false;
  bool counts_changed = false;
};
PartViewMarks& part_view_marks();

inline void mark_counts_changed() { part_view_marks().counts_changed = true; }
inline void mark_plan_changed() { part_view_marks().plan_changed = true; }

}  // namespace nest
