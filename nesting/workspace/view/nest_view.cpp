// The nesting view.
#include "nesting/workspace/view/nest_view.h"

#include "platform/device_context.h"

namespace nest {

COvrinView::COvrinView(QWidget* parent) : QAbstractScrollArea(parent) {}
COvrinView::~COvrinView() = default;

void COvrinView::start_up(const std::vector<std::string>&) {}
void COvrinView::initial_update() {}
bool COvrinView::view_ready() const { return false; }

plat::DeviceContext& COvrinView::dc() {
  static plat::RecordingDC placeholder;
  return placeholder;
}

void COvrinView::repaint_model() { viewport()->update(); }

ViewCommandState COvrinView::command_state(int) const { return {}; }

void COvrinView::press_function_key(int) {}

}  // namespace nest
