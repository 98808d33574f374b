// The drawing model: the current part drawing, its backup and the list of special punch shapes.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "core/geometry/elements.h"

namespace core {

// One special punch shape: its stored words and doubles, its name and its outline in millimetres
// around the punch centre.
struct ShapeHead {
  std::int16_t shape_word = 0;
  std::int16_t second_word = 0;
  double width = 0;   // X size (first double of the record)
  double height = 0;  // Y size (second double)
  double third = 0, fourth = 0, fifth = 0;  // carried through, unused
  std::array<char, 25> name{};              // NUL-terminated, at most 24 characters
  // Fields of files of version 500 and above; zero for older files.
  std::int16_t extra_value = 0;
  std::array<char, 10> text10{};
  std::array<char, 40> text40{};
  std::array<char, 25> text25{};
  ElementList outline;
  ShapeHead* prev = nullptr;
  ShapeHead* next = nullptr;
};

// The list owns its shapes; the destructor frees those still linked.
struct ShapeList {
  std::int16_t count = 0;
  ShapeHead* first = nullptr;
  ShapeHead* last = nullptr;

  ShapeList() = default;
  ~ShapeList();
  ShapeList(const ShapeList&) = delete;
  ShapeList& operator=(const ShapeList&) = delete;
};

std::unique_ptr<ShapeList> new_shape_list();
std::unique_ptr<ShapeHead> new_shape_head();
ShapeHead* append_shape_head(ShapeList& list, std::unique_ptr<ShapeHead> shape);
// Unlinks and frees the shape; the count is lowered while above 0.
void remove_shape_head(ShapeList& list, ShapeHead* shape);
// Frees every shape with its outline; the header stays, empty.
void free_shape_list(ShapeList& list);

struct DrawingModel {
  std::unique_ptr<ElementList> part_drawing;  // what the part-drawing readers fill
  std::unique_ptr<ElementList> backup;        // the previous drawing during an import
  std::unique_ptr<ShapeList> shapes;          // special punch shapes
};
DrawingModel& drawing_model();

// Convenience accessors; they create the model on first use so readers always have a target.
ElementList& current_part_drawing();
ElementList& backup_part_drawing();
ShapeList& special_shapes();

void create_drawing_model();
void reset_drawing_model();
// Frees both drawing lists and the special shapes with their headers, and both die lists
// (document close).
void free_drawing_model();

}  // namespace core
