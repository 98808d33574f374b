// The engine's host on the nesting view.
#include "nesting/workspace/view/view_nest_host.h"

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/undo.h"
#include "nesting/workspace/view/nest_view.h"
#include "nesting/workspace/view/view_state.h"

namespace nest {

void ViewNestHost::free_undo_records() { nest::free_undo_records(); }
std::string ViewNestHost::document_name() { return document_names().name; }
// Each placed nest is drawn on the view's screen context as soon as it is placed, with no full
// redraw.
void ViewNestHost::nest_placed(NestRecord& nest) { draw_nest(nest, view_.screen()); }
void ViewNestHost::flush_view() { view_.flush(); }
// Only marks the picture stale; the sheet is drawn again at the view's next paint.
void ViewNestHost::repaint_view() { view_.repaint_model(); }
std::string ViewNestHost::program_folder() { return nest_view_record().program_folder; }

}  // namespace nest
