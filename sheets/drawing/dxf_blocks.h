// A DXF drawing's blocks: their shapes kept as defined, and an insert drawn as its block's shapes
// moved, scaled, turned, repeated in rows and columns and nested as it says. What an insert draws
// is weighed before it is drawn, against what is left of the bytes the read may keep (dxf_budget.h),
// and taken from them.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheets/drawing/dxf_shapes.h"

namespace sheets {

// The deepest chain of inserts drawn: a block inserted from the drawing is at depth 1.
constexpr int kDxfMostNestedInserts = 32;

// Why an insert was not drawn: kind 0 when it was, else kDxfBlockInsertsItself (the detail names
// the block), kDxfBlockNestingTooDeep (the block inserted from the drawing) or
// kDxfExpansionTooLarge (what it draws would pass the bytes the read may keep).
struct DxfInsertFault {
  int kind = 0;
  std::string detail;
};

class DxfBlockTable {
 public:
  // Starts a block's definition. The layouts' blocks (model and paper space) are not drawn by any
  // insert and a second definition of a name is not used: their shapes are not kept.
  void begin(const std::string& name, const DxfPoint3& base);
  // Whether a block's definition is open, and whether its shapes are kept.
  bool defining() const { return defining_; }
  bool keeping() const { return current_ != kNone; }
  // The bytes a shape kept in a block holds, to be weighed before it is added.
  static long long kept_bytes(const DxfShape& shape);
  void add(DxfShape shape);
  void end();
  bool has(const std::string& name) const { return find(name) != nullptr; }

  // Draws an insert of the drawing (its shape as the file gives it) through the writer, when what
  // it draws fits the bytes the writer's builder has left, and takes its weight from them: what it
  // weighs, or what it drew when that is more. A copy of a block's shape weighs what it keeps and no
  // less than a line, so that no copy is walked for nothing: a copy of an empty block, or of a
  // shape that draws nothing (a line beyond numbers, an insert of a block the file does not
  // define), weighs as a line. The builder passes no more than the bytes it has left
  // (DxfBudgetPassed): a spline, weighed in its own plane, may make more pieces where the insert
  // puts it. An insert of a block the file does not define draws nothing, nor does one (at any
  // depth) whose X or Y scale is 0 or whose scale is not a finite number.
  DxfInsertFault draw_insert(const DxfShape& insert, DxfShapeWriter& out);

 private:
  // A shape of a block and the bytes a copy of it keeps in a frame that keeps circles round or not,
  // weighed when an insert first draws it (a spline's pieces take as long to count as to draw).
  struct KeptShape {
    DxfShape shape;
    std::array<long long, 2> bytes = {-1, -1};
  };
  struct Block {
    std::string name;  // as the file writes it
    DxfPoint3 base{};
    std::vector<KeptShape> shapes;
    long long weight[2] = {-1, -1};  // of a copy, in a frame that keeps circles round or not
    int height = 0;                  // the levels of blocks it draws, itself included
    unsigned weighed_in = 0;         // the table's generation the weights hold for
    bool visiting = false;
  };
  // What a block's entities take from the insert that draws them, and an insert's attributes from
  // their insert: its layer for those on layer "0", its colour for those coloured by block
  // (colour_layer the layer whose colour a colour by layer is).
  struct Inherited {
    const std::string* layer;
    int aci;
    const std::string* colour_layer;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  const Block* find(const std::string& name) const;
  Block* find(const std::string& name);
  DxfInsertFault weigh(Block& b, bool similar, int depth, long long& weight);
  void draw_block(const Block& b, const DxfFrame& f, const Inherited& from, DxfShapeWriter& out) const;
  void draw_instances(const DxfShape& insert, const DxfFrame& f, const Inherited& inside, DxfShapeWriter& out) const;

  std::vector<Block> blocks_;
  std::unordered_map<std::string, std::size_t> by_name_;  // upper-case names
  std::size_t current_ = kNone;
  bool defining_ = false;
  // A block defined after an insert was weighed may change what a name draws: weights of an older
  // generation are taken again.
  unsigned generation_ = 1;
  bool weighed_ = false;
};

}  // namespace sheets
