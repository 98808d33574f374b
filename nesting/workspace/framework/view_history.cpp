// The previous-view history.
#include "nesting/workspace/framework/view_history.h"

#include "nesting/engine/model/sheets.h"
#include "platform/global_state.h"

namespace nest {

ViewHistory& view_history() { return plat::state<ViewHistory>(); }

void set_base_view(const ViewWindow& base) {
  ViewHistory& h = view_history();
  // The pushed windows are forgotten; the entries above 0 keep their old values but lie beyond
  // count.
  h.count = 0;
  h.entries[0] = base;
}

void push_view_window(const ViewWindow& window) {
  ViewHistory& h = view_history();
  // When full, entries 2 to 9 move down to 1 to 8 and the new window takes entry 9. Count stays 9,
  // and entry 0 is kept.
  if (h.count == kViewHistoryMax) {
    for (int i = 1; i < kViewHistoryMax; ++i) h.entries[i] = h.entries[i + 1];
    h.entries[kViewHistoryMax] = window;
    return;
  }
  h.entries[++h.count] = window;
}

std::optional<ViewWindow> pop_previous_view() {
  ViewHistory& h = view_history();
  if (h.count == 0) return std::nullopt;
  // The top is dropped and the entry below it is returned, so with one window pushed the base view
  // comes back.
  --h.count;
  return h.entries[h.count];
}

std::optional<ViewWindow> push_extent_window() {
  ViewWindow w;
  if (!sheet_nest_extents(w.xmin, w.ymin, w.xmax, w.ymax)) return std::nullopt;
  // For example, extents 0 to 200 by 0 to 100 give dx 10 and dy 5, so the window becomes -10 to
  // 210 by -5 to 105.
  const double dx = (w.xmax - w.xmin) * 0.05;
  const double dy = (w.ymax - w.ymin) * 0.05;
  w = {w.xmin - dx, w.ymin - dy, w.xmax + dx, w.ymax + dy};
  push_view_window(w);
  return w;
}

}  // namespace nest
