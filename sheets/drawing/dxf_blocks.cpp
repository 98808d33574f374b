// DXF blocks and their inserts.
#include "sheets/drawing/dxf_blocks.h"

#include <algorithm>
#include <cmath>
#include <string_view>


namespace sheets {
namespace {

// Weights stop growing here: far beyond any bound, and a sum or product of two stays in range.
constexpr long long kWeightCap = 1LL << 60;
// Scales whose sizes differ by less than this part keep circles round.
constexpr double kUniformScale = 1e-9;

long long capped_sum(long long a, long long b) { return std::min(kWeightCap, a + b); }
long long capped_product(long long a, long long b) {
  if (a == 0 || b == 0) return 0;
  return a > kWeightCap / b ? kWeightCap : a * b;
}

// The blocks that hold a layout's entities (AutoCAD's and R12's names): no insert draws them.
bool is_layout_block(const std::string& upper_name) {
  for (std::string_view prefix : {"*MODEL_SPACE", "*PAPER_SPACE", "$MODEL_SPACE", "$PAPER_SPACE"})
    if (upper_name.starts_with(prefix)) return true;
  return false;
}

int at_least_one(int n) { return n < 1 ? 1 : n; }

// Whether the insert draws its block at all: a scale of 0 along the block's X or Y squeezes it flat
// onto a line or a point, and one beyond numbers leaves it no place, so such an insert is left out
// as one whose scale overflows is.
bool draws_its_block(const DxfInsertShape& ins) {
  const DxfPoint3& s = ins.scale;
  return std::isfinite(s[0]) && std::isfinite(s[1]) && std::isfinite(s[2]) && s[0] != 0 && s[1] != 0;
}

// Whether the insert keeps circles round in plan view: flat on the plan, the same size across.
bool keeps_round(const DxfShape& shape, const DxfInsertShape& ins) {
  const double sx = std::fabs(ins.scale[0]), sy = std::fabs(ins.scale[1]);
  return dxf_extrusion_is_plan(shape.extrusion) && std::isfinite(sx) && std::isfinite(sy) &&
         std::fabs(sx - sy) <= kUniformScale * std::max(sx, sy);
}

// One instance of the block as the insert places it: the base point to the insertion point, the
// scales, the turn, the column and row offset (turned, not scaled), then the insert's own object
// coordinates.
DxfPlacement instance_placement(const DxfShape& shape, const DxfInsertShape& ins, const DxfPoint3& base, int column,
                                int row) {
  const double a = ins.angle_deg * kDxfDegree, cs = std::cos(a), sn = std::sin(a);
  const DxfPoint3& s = ins.scale;
  const double vx = -s[0] * base[0] + column * ins.column_spacing, vy = -s[1] * base[1] + row * ins.row_spacing;
  DxfPlacement local;
  local.m[0] = {cs * s[0], -sn * s[1], 0, cs * vx - sn * vy + ins.at[0]};
  local.m[1] = {sn * s[0], cs * s[1], 0, sn * vx + cs * vy + ins.at[1]};
  local.m[2] = {0, 0, s[2], -s[2] * base[2] + ins.at[2]};
  return dxf_object_placement(shape.extrusion) * local;
}

}  // namespace

void DxfBlockTable::begin(const std::string& name, const DxfPoint3& base) {
  defining_ = true;
  current_ = kNone;
  std::string key = dxf_upper_name(name);
  if (is_layout_block(key) || by_name_.contains(key)) return;
  if (weighed_) {
    ++generation_;
    weighed_ = false;
  }
  current_ = blocks_.size();
  by_name_.emplace(std::move(key), current_);
  Block& b = blocks_.emplace_back();
  b.name = name;
  b.base = base;
}

long long DxfBlockTable::kept_bytes(const DxfShape& shape) {
  return static_cast<long long>(sizeof(KeptShape)) + dxf_shape_heap_bytes(shape);
}

void DxfBlockTable::add(DxfShape shape) {
  if (current_ != kNone) blocks_[current_].shapes.push_back({std::move(shape)});
}

void DxfBlockTable::end() {
  defining_ = false;
  current_ = kNone;
}

const DxfBlockTable::Block* DxfBlockTable::find(const std::string& name) const {
  const auto it = by_name_.find(dxf_upper_name(name));
  return it == by_name_.end() ? nullptr : &blocks_[it->second];
}

DxfBlockTable::Block* DxfBlockTable::find(const std::string& name) {
  return const_cast<Block*>(std::as_const(*this).find(name));
}

// The bytes one copy of the block keeps, each copy of its shapes and of the blocks it inserts at
// least a line, and the levels it nests, each block weighed once per generation and frame kind. The
// walk never goes deeper than the nesting limit.
DxfInsertFault DxfBlockTable::weigh(Block& b, bool similar, int depth, long long& weight) {
  if (b.visiting) return {kDxfBlockInsertsItself, b.name};
  if (b.weighed_in != generation_) {
    b.weight[0] = b.weight[1] = -1;
    b.weighed_in = generation_;
  }
  if (b.weight[similar] >= 0) {
    weight = b.weight[similar];
    return depth + b.height - 1 > kDxfMostNestedInserts ? DxfInsertFault{kDxfBlockNestingTooDeep, {}} : DxfInsertFault{};
  }
  if (depth > kDxfMostNestedInserts) return {kDxfBlockNestingTooDeep, {}};
  weighed_ = true;
  b.visiting = true;
  long long total = 0;
  int height = 1;
  for (auto& [shape, shape_bytes] : b.shapes) {
    const auto* ins = std::get_if<DxfInsertShape>(&shape.geometry);
    Block* child = ins ? find(ins->block) : nullptr;
    if (!child || !draws_its_block(*ins)) {
      if (shape_bytes[0] < 0) shape_bytes = dxf_shape_drawn_bytes(shape);
      total = capped_sum(total, std::max(kDxfLineBytes, shape_bytes[similar]));
      continue;
    }
    long long child_weight = 0;
    const DxfInsertFault fault = weigh(*child, similar && keeps_round(shape, *ins), depth + 1, child_weight);
    if (fault.kind != 0) {
      b.visiting = false;
      return fault;
    }
    const long long instances = static_cast<long long>(at_least_one(ins->columns)) * at_least_one(ins->rows);
    total = capped_sum(total, capped_product(instances, child_weight));
    height = std::max(height, 1 + child->height);
  }
  b.visiting = false;
  b.weight[similar] = std::max(kDxfLineBytes, total);
  b.height = height;
  weight = b.weight[similar];
  return {};
}

DxfInsertFault DxfBlockTable::draw_insert(const DxfShape& insert, DxfShapeWriter& out) {
  const auto& ins = std::get<DxfInsertShape>(insert.geometry);
  Block* b = find(ins.block);
  if (!b || !draws_its_block(ins)) return {};
  long long weight = 0;
  DxfInsertFault fault = weigh(*b, keeps_round(insert, ins), 1, weight);
  if (fault.kind == kDxfBlockNestingTooDeep) fault.detail = b->name;
  if (fault.kind != 0) return fault;
  const long long instances = static_cast<long long>(at_least_one(ins.columns)) * at_least_one(ins.rows);
  const long long total = capped_product(instances, weight);
  DxfRecordBuilder& builder = out.builder();
  if (builder.freezes(insert.layer)) {
    builder.note_hidden();
    return {};
  }
  if (total > builder.bytes_left()) return {kDxfExpansionTooLarge, {}};
  const long long before = builder.held_bytes();
  draw_instances(insert, DxfFrame{}, {&insert.layer, insert.aci, &insert.layer}, out);
  // What was weighed and not kept (copies weighed as a line, a shape that drew less) is taken too:
  // the bytes left bound the work of the inserts still to come.
  const long long drawn = builder.held_bytes() - before;
  if (total > drawn) builder.hold(total - drawn);
  return {};
}

void DxfBlockTable::draw_instances(const DxfShape& insert, const DxfFrame& f, const Inherited& inside,
                                   DxfShapeWriter& out) const {
  const auto& ins = std::get<DxfInsertShape>(insert.geometry);
  const Block* b = find(ins.block);
  if (!b || !draws_its_block(ins)) return;
  const bool similar = f.similar && keeps_round(insert, ins);
  // A dimension's block draws an annotation of the part, all of it.
  const DxfAnnotationScope annotation(out.builder(), ins.dimension);
  for (int row = 0; row < at_least_one(ins.rows); ++row)
    for (int column = 0; column < at_least_one(ins.columns); ++column)
      draw_block(*b, {f.placement * instance_placement(insert, ins, b->base, column, row), similar}, inside, out);
}

void DxfBlockTable::draw_block(const Block& b, const DxfFrame& f, const Inherited& from, DxfShapeWriter& out) const {
  DxfRecordBuilder& builder = out.builder();
  // The insert last met, whose attributes follow it: what they take from it as its block's
  // entities do, and whether it is shown. They stand in this block's frame, not its block's.
  Inherited owner = from;
  bool owner_shown = true;
  for (const KeptShape& kept : b.shapes) {
    const DxfShape& shape = kept.shape;
    const Inherited& takes = shape.attribute ? owner : from;
    const std::string* layer = shape.layer == "0" ? takes.layer : &shape.layer;
    const bool insert = std::holds_alternative<DxfInsertShape>(shape.geometry);
    if (insert) {
      owner = shape.aci == 0 ? Inherited{layer, from.aci, from.colour_layer} : Inherited{layer, shape.aci, layer};
      owner_shown = !builder.freezes(*layer);
    }
    // As in the drawing: a frozen layer hides an insert's whole block and its attributes, a hidden
    // one the rest of what lies on it.
    if ((shape.attribute && !owner_shown) || (insert ? !owner_shown : builder.hides(*layer))) {
      builder.note_hidden();
      continue;
    }
    if (insert) {
      draw_instances(shape, f, owner, out);
      continue;
    }
    if (shape.aci == 0) builder.set_attributes(*layer, takes.aci, takes.colour_layer);
    else builder.set_attributes(*layer, shape.aci);
    std::visit([&](const auto& g) { out.draw(g, shape.extrusion, f); }, shape.geometry);
  }
}

}  // namespace sheets
