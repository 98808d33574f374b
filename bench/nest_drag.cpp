// Dragging a selection: 50 nests of a 500-entity part dragged across a 1280 x 800 back buffer,
// each move erasing and drawing the XOR drag image (draw_selection twice) with the interrupt check
// asking the real cursor of an offscreen widget, against a baseline in the same iteration that
// draws the same image once per move with the check off. The "ratio" counter is drag / baseline.
#include <benchmark/benchmark.h>

#include <QWidget>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/qt_application.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/graphics/drag_interrupt.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/selection_set.h"
#include "platform/device_context.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/qt_access.h"

namespace {

constexpr int kNests = 50;
constexpr int kEntities = 500;
constexpr int kWidth = 1280, kHeight = 800;
constexpr int kMoves = 40;

// The frame's cursor query as the program's main window answers it: the cursor over the view.
class WidgetFrame : public plat::FrameHost {
 public:
  explicit WidgetFrame(QWidget& view) : view_(view) {}
  void set_prompt_text(std::string_view) override {}
  void set_status_pane(int, std::string_view) override {}
  void set_cursor_shape(int) override {}
  void set_window_title(std::string_view) override {}
  std::optional<std::string> menu_text(int) override { return std::nullopt; }
  std::optional<plat::IPoint> view_cursor_position() override { return plat::widget_cursor_position(view_); }

 private:
  QWidget& view_;
};

// A closed polygon of kEntities sides about the origin, radius 20.
nest::PartRecord* polygon_part() {
  auto* part = new nest::PartRecord;
  nest::ContourNode* c = nest::new_contour();
  for (int i = 0; i < kEntities; ++i) {
    const double a0 = 2 * std::numbers::pi * i / kEntities, a1 = 2 * std::numbers::pi * (i + 1) / kEntities;
    nest::EntityNode* e = nest::new_entity(nest::kEntityLine);
    *e->as<core::LineData>() = {20 * std::cos(a0), 20 * std::sin(a0), 20 * std::cos(a1), 20 * std::sin(a1)};
    nest::append_entity(*c, e);
  }
  nest::append_contour(*part, c);
  part->flags |= nest::kPartGeometryLoaded | nest::kPartEnvelopeBuilt;
  return part;
}

void BM_DragSelection(benchmark::State& state) {
  bench_support::application("bench_nest_drag");
  QWidget view;
  view.resize(kWidth, kHeight);
  view.show();
  plat::reset_all_state();
  WidgetFrame frame(view);
  plat::FrameHost* previous = plat::set_frame_host(&frame);
  nest::reset_sheet_list();
  nest::PartRecord* part = polygon_part();
  for (int i = 0; i < kNests; ++i) {
    nest::NestRecord templ;
    templ.part = part;
    templ.placement.e = 100 + 50.0 * (i % 10);
    templ.placement.f = 100 + 50.0 * (i / 10);
    nest::add_nest(templ);
  }
  for (nest::NestRecord* n = nest::current_sheet()->nests.head; n; n = n->next) nest::select_add(n);
  nest::copy_selection(nest::kCopyWorking);
  std::vector<nest::NestRecord*> copies;
  for (nest::SelectionNode* s = nest::selection_set().head; s; s = s->next) copies.push_back(s->working_copy.get());

  plat::ImageDC buffer(kWidth, kHeight, 0xFFFFFF);
  nest::NestDrawContext c(buffer, core::ViewTransform{});
  core::ViewTransform& v = c.view;
  v.x0 = 0, v.y0 = 0, v.x1 = kWidth, v.y1 = kHeight, v.scale_x = v.scale_y = 1;
  v.left = 0, v.top = 0, v.right = kWidth, v.bottom = kHeight;
  // The cursor stands where the view last saw it: no drawing gives way.
  c.view_state.cursor = plat::widget_cursor_position(view);

  using clock = std::chrono::steady_clock;
  double drag_seconds = 0, baseline_seconds = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    nest::drag_stop() = {};
    for (int m = 0; m < kMoves; ++m) {
      nest::draw_selection(1, c);  // erase (the first one shows it)
      for (nest::NestRecord* n : copies) nest::shift_nest_x(*n, 5);
      nest::draw_selection(1, c);  // draw
    }
    nest::draw_selection(1, c);
    const auto t1 = clock::now();
    for (int m = 0; m < kMoves; ++m) {
      for (nest::NestRecord* n : copies) nest::shift_nest_x(*n, -5);
      nest::draw_drag_image(copies, false, c);
    }
    const auto t2 = clock::now();
    drag_seconds += std::chrono::duration<double>(t1 - t0).count();
    baseline_seconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * kMoves;
  state.counters["drag_ms_per_move"] = 1000 * drag_seconds / n;
  state.counters["baseline_ms_per_move"] = 1000 * baseline_seconds / n;
  state.counters["ratio"] = drag_seconds / baseline_seconds;
  nest::free_selection();
  nest::reset_sheet_list();
  delete part;
  plat::set_frame_host(previous);
}
BENCHMARK(BM_DragSelection)->Unit(benchmark::kMillisecond);

}  // namespace
