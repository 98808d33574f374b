// The drawing model's lists and the special-shape list operations.
#include "core/geometry/drawing_model.h"

#include <new>

#include "core/messages/messages.h"
#include "core/support/linked_list.h"
#include "core/tooling/die_library.h"
#include "platform/global_state.h"

namespace core {

ShapeList::~ShapeList() { free_shape_list(*this); }

std::unique_ptr<ShapeList> new_shape_list() {
  // nothrow new yields null instead of throwing; the error box is shown and the null is returned.
  std::unique_ptr<ShapeList> list(new (std::nothrow) ShapeList);
  if (!list) show_error_by_index(kErrOutOfMemory);
  return list;
}

std::unique_ptr<ShapeHead> new_shape_head() {
  std::unique_ptr<ShapeHead> shape(new (std::nothrow) ShapeHead);
  if (!shape) show_error_by_index(kErrOutOfMemory);
  return shape;
}

// The list takes ownership: the pointer is released before linking, and a null shape leaves the
// list unchanged.
ShapeHead* append_shape_head(ShapeList& list, std::unique_ptr<ShapeHead> shape) {
  if (!shape) return nullptr;
  ShapeHead* s = shape.release();
  link_at_tail(list, s);
  return s;
}

void remove_shape_head(ShapeList& list, ShapeHead* shape) {
  if (!shape) return;
  unlink_from(list, shape);
  delete shape;
}

void free_shape_list(ShapeList& list) {
  // Walks by links, not by count, and reads next before each delete.
  ShapeHead* s = list.first;
  while (s) {
    ShapeHead* next = s->next;
    delete s;
    s = next;
  }
  list.count = 0;
  list.first = list.last = nullptr;
}

// There is one model per program state. Its lists stay unallocated until create_drawing_model or
// an accessor runs.
DrawingModel& drawing_model() { return plat::state<DrawingModel>(); }

void create_drawing_model() {
  DrawingModel& m = drawing_model();
  // Only missing lists are made, so calling this again keeps their contents.
  if (!m.part_drawing) m.part_drawing = new_element_list();
  if (!m.backup) m.backup = new_element_list();
  if (!m.shapes) m.shapes = new_shape_list();
}

ElementList& current_part_drawing() {
  create_drawing_model();
  return *drawing_model().part_drawing;
}

ElementList& backup_part_drawing() {
  create_drawing_model();
  return *drawing_model().backup;
}

ShapeList& special_shapes() {
  create_drawing_model();
  return *drawing_model().shapes;
}

// Empties both element lists but keeps the lists themselves, the special shapes and the die lists.
void reset_drawing_model() {
  DrawingModel& m = drawing_model();
  if (m.part_drawing) free_element_list(*m.part_drawing);
  if (m.backup) free_element_list(*m.backup);
}

void free_drawing_model() {
  DrawingModel& m = drawing_model();
  if (m.part_drawing) free_element_list(*m.part_drawing);
  if (m.backup) free_element_list(*m.backup);
  if (m.shapes) free_shape_list(*m.shapes);
  // The lists are emptied before their owners are released; the accessors make new empty ones on
  // next use.
  m.part_drawing.reset();
  m.backup.reset();
  m.shapes.reset();
  free_die_lists();
}

}  // namespace core
