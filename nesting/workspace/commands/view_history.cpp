// The previous-view history.
#include "nesting/workspace/commands/view_history.h"

#include "platform/global_state.h"

namespace nest {

ViewHistory& view_history() { return plat::state<ViewHistory>(); }

// entries[0] holds the base view and count is the number of windows pushed above it, so setting a
// base also empties the history.
void set_base_view(const ViewWindow& base) {
  ViewHistory& h = view_history();
  h.count = 0;
  h.entries[0] = base;
}

void push_view_window(const ViewWindow& window) {
  ViewHistory& h = view_history();
  // A full history drops its oldest pushed window, entries[1], and shifts the rest down one. The
  // base in entries[0] stays, and the new window lands on top.
  if (h.count == kViewHistoryMax) {
    for (int i = 1; i < kViewHistoryMax; ++i) h.entries[i] = h.entries[i + 1];
    h.entries[kViewHistoryMax] = window;
    return;
  }
  h.entries[++h.count] = window;
}

// Returns the entry under the top one. After one push over the base, the pop gives the base and
// count goes back to 0. At count 0 there is no earlier view to return.
std::optional<ViewWindow> pop_previous_view() {
  ViewHistory& h = view_history();
  if (h.count == 0) return std::nullopt;
  --h.count;
  return h.entries[h.count];
}

}  // namespace nest
