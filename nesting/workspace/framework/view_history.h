// The previous-view history: the base view (the whole sheet) and up to nine pushed windows.
#pragma once
#include <array>
#include <optional>

namespace nest {

struct ViewWindow {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  bool operator==(const ViewWindow&) const = default;
};

constexpr int kViewHistoryMax = 9;

struct ViewHistory {
  int count = 0;                                   // pushed windows; entry count is the top
  std::array<ViewWindow, kViewHistoryMax + 1> entries{};  // entry 0 the base view
};
ViewHistory& view_history();

// Empties the history with the window as its base view.
void set_base_view(const ViewWindow& base);
// Pushes a window; with nine held, the oldest pushed one goes and the base stays.
void push_view_window(const ViewWindow& window);
// Steps back one window and returns the window to show; none with nothing pushed.
std::optional<ViewWindow> pop_previous_view();
// The extent of the current sheet's nests widened by 5% of its width left and right and 5% of its
// height below and above, pushed on the history; none (nothing pushed) for a sheet without nests.
// The view then centres its scroll bars and shows the top window.
std::optional<ViewWindow> push_extent_window();

}  // namespace nest
