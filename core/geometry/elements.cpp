// Element lists: node and list operations, constructors, contour builder, free and copy rules.
#include "core/geometry/elements.h"

#include <cstdio>
#include <new>
#include <utility>

#include "core/messages/messages.h"
#include "platform/global_state.h"

namespace core {
namespace {

// These are the twelve types the free routines accept without a message. The check only reports;
// it never stops a free.
bool is_known_type(int type) {
  switch (type) {
    case kElemLine: case kElemArcCw: case kElemArcCcw: case kElemCircle: case kElemPoint:
    case kElemBezier: case kElemText: case kElemDimension: case kElemTriangle: case kElemContour:
    case kElemToolHit: case kElemHitPattern:
      return true;
    default:
      return false;
  }
}

// Contour members may only be lines and arcs of either direction.
bool is_member_type(int type) { return type == kElemLine || type == kElemArcCw || type == kElemArcCcw; }

void report_out_of_memory() { show_error_by_index(kErrOutOfMemory); }

// A node with the current layer and either the by-layer flag or the current colour.
ElementNodePtr make_node(std::uint8_t type, ElementData&& data) {
  ElementNodePtr node(new (std::nothrow) ElementNode);
  if (!node) {
    report_out_of_memory();
    return nullptr;
  }
  // The layer comes from the shared attributes. A colour_by_layer of 1 sets the by-layer flag and
  // leaves colour as constructed; any other value stores the current colour.
  const ElementAttributes& attrs = element_attributes();
  node->type = type;
  node->layer = attrs.layer;
  if (attrs.colour_by_layer == 1)
    node->flags |= kElemFlagByLayer;
  else
    node->colour = attrs.colour;
  node->data = std::move(data);
  return node;
}

ElementNode* add_node(ElementList& list, std::uint8_t type, ElementData&& data) {
  // A failed allocation gives a null pointer, which append_element_node turns into a null return
  // with the list untouched.
  return append_element_node(list, make_node(type, std::move(data)));
}

// Contour members of the wrong type are reported and dropped; the node itself goes either way.
void check_contour_members(const ElementNode& node) {
  // This only reports. The members are freed by the contour's own list when the node is deleted.
  const ContourData* contour = node.as<ContourData>();
  if (!contour) return;
  const ElementNode* m = contour->members.head;
  for (int i = 0; i < contour->members.count && m; ++i, m = m->next)
    if (!is_member_type(m->type)) show_error("free pnode error ");
}

// Declared ahead because copying nested lists recurses: copy_data calls copy_list_into, which
// calls dup_element_node, which calls copy_data.
void copy_list_into(const ElementList& from, ElementList& to);

// ElementList declares a move constructor, so its copy constructor is deleted. Every alternative
// that holds a list or unique_ptrs is therefore copied by hand; the others are copied by value.
ElementData copy_data(const ElementNode& node) {
  struct Copier {
    ElementData operator()(const std::monostate&) const { return std::monostate{}; }
    ElementData operator()(const LineData& d) const { return d; }
    ElementData operator()(const ArcData& d) const { return d; }
    ElementData operator()(const CircleData& d) const { return d; }
    ElementData operator()(const PointData& d) const { return d; }
    ElementData operator()(const BezierData& d) const { return d; }
    ElementData operator()(const TriangleData& d) const { return d; }
    ElementData operator()(const TextData& d) const { return copy_text(d); }
    ElementData operator()(const DimensionData& d) const {
      DimensionData c;
      c.kind = d.kind;
      // Each present piece gets its own allocation, and absent pieces stay null.
      for (std::size_t i = 0; i < d.lines.size(); ++i)
        if (d.lines[i]) c.lines[i] = std::make_unique<LineData>(*d.lines[i]);
      for (std::size_t i = 0; i < d.arcs.size(); ++i)
        if (d.arcs[i]) c.arcs[i] = std::make_unique<DimensionArcData>(*d.arcs[i]);
      for (std::size_t i = 0; i < d.arrows.size(); ++i)
        if (d.arrows[i]) c.arrows[i] = std::make_unique<TriangleData>(*d.arrows[i]);
      if (d.text) c.text = std::make_unique<TextData>(copy_text(*d.text));
      return c;
    }
    ElementData operator()(const ContourData& d) const {
      ContourData c;
      c.sx = d.sx;
      c.sy = d.sy;
      c.xmin = d.xmin;
      c.xmax = d.xmax;
      c.ymin = d.ymin;
      c.ymax = d.ymax;
      const ElementNode* m = d.members.head;
      for (int i = 0; i < d.members.count && m; ++i, m = m->next) {
        // A member of another type is reported and left out, so the copy may have fewer members
        // than the source.
        if (!is_member_type(m->type)) {
          show_error("dup_element_node() error");
          continue;
        }
        append_element_node(c.members, dup_element_node(*m));
      }
      return c;
    }
    // The fields are listed one by one because the outline list cannot be copied by assignment.
    ElementData operator()(const ToolHitData& d) const {
      ToolHitData c;
      c.shape_code = d.shape_code;
      c.flags = d.flags;
      c.name = d.name;
      c.x = d.x;
      c.y = d.y;
      c.box_xmin = d.box_xmin;
      c.box_ymin = d.box_ymin;
      c.box_xmax = d.box_xmax;
      c.box_ymax = d.box_ymax;
      c.width = d.width;
      c.height = d.height;
      c.radius = d.radius;
      c.angle = d.angle;
      copy_list_into(d.outline, c.outline);
      return c;
    }
    ElementData operator()(const HitPatternData& d) const {
      HitPatternData c;
      c.shape_code = d.shape_code;
      c.flags = d.flags;
      c.name = d.name;
      c.tool_sizes = d.tool_sizes;
      c.pattern_kind = d.pattern_kind;
      c.pattern_code2 = d.pattern_code2;
      c.x = d.x;
      c.y = d.y;
      c.extra = d.extra;
      c.params = d.params;
      copy_list_into(d.outline, c.outline);
      return c;
    }
    static TextData copy_text(const TextData& d) {
      TextData c;
      c.record = d.record;
      copy_list_into(d.strokes, c.strokes);
      return c;
    }
  };
  return std::visit(Copier{}, node.data);
}

void copy_list_into(const ElementList& from, ElementList& to) {
  const ElementNode* n = from.head;
  // A node that fails to duplicate is skipped, so after an out-of-memory the copy is shorter.
  for (int i = 0; i < from.count && n; ++i, n = n->next) append_element_node(to, dup_element_node(*n));
}

// Frees the nodes of a list by count, stopping early if the links run out first.
void release_nodes(ElementList& list) {
  // Unlike free_element_list, this does no type check and shows no message; the destructor and
  // move assignment use it.
  ElementNode* n = list.head;
  for (int i = 0; i < list.count && n; ++i) {
    ElementNode* next = n->next;
    delete n;
    n = next;
  }
  list.count = 0;
  list.head = list.tail = nullptr;
}

}  // namespace

// ---- ElementList ----

ElementList::~ElementList() { release_nodes(*this); }

// The source is left empty with count 0, so its destructor frees nothing.
ElementList::ElementList(ElementList&& other) noexcept
    : count(std::exchange(other.count, 0)),
      head(std::exchange(other.head, nullptr)),
      tail(std::exchange(other.tail, nullptr)) {}

ElementList& ElementList::operator=(ElementList&& other) noexcept {
  // Self-assignment is skipped; otherwise the list would free its own nodes and end up empty.
  if (this != &other) {
    release_nodes(*this);
    count = std::exchange(other.count, 0);
    head = std::exchange(other.head, nullptr);
    tail = std::exchange(other.tail, nullptr);
  }
  return *this;
}

ElementAttributes& element_attributes() { return plat::state<ElementAttributes>(); }

// Copies up to the first NUL, keeping room for the terminator, and fills the rest of the field
// with NUL. With size 4 and text "ab" followed by a lead and a trail byte, n is 2 after "ab", and
// the pair would need 2 + 2 > 3, so the field holds "ab" and two NULs.
void copy_text_field(char* field, std::size_t size, std::string_view text) {
  if (size == 0) return;
  std::size_t n = 0;
  while (n < text.size() && text[n] != '\0') {
    const auto byte = static_cast<unsigned char>(text[n]);
    // A CP950 lead byte takes its trail byte with it or stays out.
    const std::size_t width = (byte >= 0x81 && byte <= 0xFE && n + 1 < text.size()) ? 2 : 1;
    // A lead byte with nothing after it in text counts as one byte. n never passes size - 1, so
    // the field always ends in NUL.
    if (n + width > size - 1) break;
    n += width;
  }
  for (std::size_t i = 0; i < size; ++i) field[i] = i < n ? text[i] : '\0';
}

// ---- List and node operations ----

std::unique_ptr<ElementList> new_element_list() {
  std::unique_ptr<ElementList> list(new (std::nothrow) ElementList);
  if (!list) report_out_of_memory();
  return list;
}

ElementNodePtr new_element_node() {
  ElementNodePtr node(new (std::nothrow) ElementNode);
  if (!node) report_out_of_memory();
  return node;
}

// The list takes ownership. A count of 0 or less, or a missing tail, is treated as empty and the
// node becomes head and tail. A negative count restarts from 0, so the result is 1.
ElementNode* append_element_node(ElementList& list, ElementNodePtr node) {
  if (!node) return nullptr;
  ElementNode* n = node.release();
  n->prev = list.tail;
  n->next = nullptr;
  if (list.count <= 0 || !list.tail) {
    n->prev = nullptr;
    list.head = n;
  } else {
    list.tail->next = n;
  }
  list.tail = n;
  list.count = (list.count < 0 ? 0 : list.count) + 1;
  return n;
}

ElementNode* insert_element_before(ElementList& list, ElementNode* before, ElementNodePtr node) {
  if (!node) return nullptr;
  // An empty list or a null before appends instead; before must be a node of this list.
  if (list.count <= 0 || !list.head || !before) return append_element_node(list, std::move(node));
  ElementNode* n = node.release();
  n->next = before;
  n->prev = before->prev;
  if (before->prev)
    before->prev->next = n;
  else
    list.head = n;
  before->prev = n;
  ++list.count;
  return n;
}

ElementNode* insert_element_after(ElementList& list, ElementNode* after, ElementNodePtr node) {
  if (!node) return nullptr;
  // On an empty list after is ignored and the node is appended.
  if (list.count <= 0 || !list.head) return append_element_node(list, std::move(node));
  if (!after) {  // becomes the new head
    ElementNode* n = node.release();
    n->prev = nullptr;
    n->next = list.head;
    list.head->prev = n;
    list.head = n;
    ++list.count;
    return n;
  }
  // The tail case goes through append so the tail pointer moves to the new node.
  if (after == list.tail) return append_element_node(list, std::move(node));
  ElementNode* n = node.release();
  n->prev = after;
  n->next = after->next;
  after->next->prev = n;
  after->next = n;
  ++list.count;
  return n;
}

namespace {
// node must belong to list. The tail is tested first so that a single node, both head and tail,
// clears both ends. The count drops by one; at 0 or below the error text is shown and the count
// stays 0. Returns the count left.
int unlink_node(ElementList& list, ElementNode* node, const char* error_text) {
  if (node == list.tail) {
    list.tail = node->prev;
    if (list.tail)
      list.tail->next = nullptr;
    else
      list.head = nullptr;
    if (node == list.head) list.head = nullptr;
  } else if (node == list.head) {
    list.head = node->next;
    if (list.head) list.head->prev = nullptr;
  } else {
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
  }
  // The node's links are cleared so it can be linked elsewhere or freed on its own.
  node->prev = node->next = nullptr;
  if (list.count <= 0) {
    show_error(error_text);
    list.count = 0;
  } else {
    --list.count;
  }
  return list.count;
}
}  // namespace

int remove_element_node(ElementList& list, ElementNode* node) {
  // The node is only unlinked: the caller now owns it and must free it or link it again.
  return unlink_node(list, node, "remove_element_node() error ");
}

int delete_element_node(ElementList& list, ElementNode* node) {
  const int count = unlink_node(list, node, "delete_element_node() error ");
  // The node is freed after unlinking, so no neighbour still points at it.
  free_element_node(node);
  return count;
}

void free_element_node(ElementNode* node) {
  if (!node) return;
  // An unknown type is reported, but the node is still deleted.
  if (!is_known_type(node->type)) {
    char text[64];
    std::snprintf(text, sizeof text, " free element error,type=%x", node->type);
    show_error(text);
  }
  check_contour_members(*node);
  delete node;
}

void free_element_list(ElementList& list) {
  ElementNode* n = list.head;
  // Walks by count and by links, stopping at whichever ends first, and reads next before each
  // delete; the header is left empty for reuse.
  for (int i = 0; i < list.count && n; ++i) {
    ElementNode* next = n->next;
    if (!is_known_type(n->type)) {
      char text[96];
      // head_no in the message is the list's count.
      std::snprintf(text, sizeof text, "free element error,type=%d,i=%d,head_no=%d", n->type, i,
                    list.count);
      show_error(text);
    }
    check_contour_members(*n);
    delete n;
    n = next;
  }
  list.count = 0;
  list.head = list.tail = nullptr;
}

void clear_element_list(ElementList& list) { free_element_list(list); }

ElementNodePtr dup_element_node(const ElementNode& node) {
  ElementNodePtr copy(new (std::nothrow) ElementNode);
  if (!copy) {
    report_out_of_memory();
    return nullptr;
  }
  // prev and next are not copied, so the copy starts unlinked, and flags in kElemFlagsNotCopied
  // are cleared.
  copy->type = node.type;
  copy->layer = node.layer;
  copy->spare = node.spare;
  copy->colour = node.colour;
  copy->flags = node.flags & ~kElemFlagsNotCopied;
  // The data is a deep copy: nested lists and dimension pieces get nodes of their own.
  copy->data = copy_data(node);
  return copy;
}

// ---- Constructors ----

ElementNode* add_point_element(ElementList& list, double x, double y) {
  // Every constructor takes layer and colour from the current attributes through make_node, and
  // returns null when the node could not be made.
  return add_node(list, kElemPoint, PointData{x, y});
}

ElementNode* add_line_element(ElementList& list, double x1, double y1, double x2, double y2) {
  return add_node(list, kElemLine, LineData{x1, y1, x2, y2});
}

ElementNode* add_circle_element(ElementList& list, double cx, double cy, double r) {
  return add_node(list, kElemCircle, CircleData{cx, cy, r});
}

ElementNode* add_arc_element(ElementList& list, double sx, double sy, double ex, double ey,
                             double cx, double cy, int type) {
  // type becomes the node's type, so it picks the arc's direction.
  return add_node(list, static_cast<std::uint8_t>(type), ArcData{sx, sy, ex, ey, cx, cy});
}

ElementNode* add_bezier_element(ElementList& list, const std::array<double, 2>& p0,
                                const std::array<double, 2>& p1, const std::array<double, 2>& p2,
                                const std::array<double, 2>& p3) {
  return add_node(list, kElemBezier, BezierData{p0, p1, p2, p3});
}

ElementNode* add_triangle_element(ElementList& list, std::int16_t kind,
                                  const std::array<double, 2>& p1, const std::array<double, 2>& p2,
                                  const std::array<double, 2>& p3) {
  TriangleData t;
  t.kind = kind;
  // The fourth corner is stored as (0, 0).
  t.points = {p1, p2, p3, std::array<double, 2>{}};
  return add_node(list, kElemTriangle, std::move(t));
}

ElementNode* add_text_element(ElementList& list, const TextRecord& record, std::string_view text) {
  TextData t;
  t.record = record;
  copy_name_field(t.record.text, text);
  return add_node(list, kElemText, std::move(t));
}

ElementNode* add_dimension_element(ElementList& list, std::int16_t kind,
                                   std::array<std::unique_ptr<LineData>, 4> lines,
                                   std::array<std::unique_ptr<DimensionArcData>, 2> arcs,
                                   std::array<std::unique_ptr<TriangleData>, 2> arrows,
                                   std::unique_ptr<TextData> text) {
  DimensionData d;
  d.kind = kind;
  d.lines = std::move(lines);
  d.arcs = std::move(arcs);
  d.arrows = std::move(arrows);
  d.text = std::move(text);
  // Ownership of every piece passes to the node.
  return add_node(list, kElemDimension, std::move(d));
}

ElementNode* add_tool_hit_element(ElementList& list, double x, double y, int shape_code,
                                  double width, double height, double radius, double angle) {
  ToolHitData d;
  d.shape_code = static_cast<std::int16_t>(shape_code);
  // Only shape code 11 copies the last special shape's name; every other code leaves the name as
  // constructed.
  if (shape_code == 11) copy_name_field(d.name, element_attributes().last_special_shape_name);
  d.x = x;
  d.y = y;
  d.width = width;
  d.height = height;
  d.radius = radius;
  d.angle = angle;
  return add_node(list, kElemToolHit, std::move(d));
}

ElementNode* add_hit_pattern_element(ElementList& list, double x, double y, int shape_code,
                                     const std::array<double, 4>& tool_sizes, int pattern_kind,
                                     const std::array<std::uint8_t, 80>& params) {
  HitPatternData d;
  d.shape_code = static_cast<std::int16_t>(shape_code);
  if (shape_code == 11) copy_name_field(d.name, element_attributes().last_special_shape_name);
  d.tool_sizes = tool_sizes;
  d.pattern_kind = static_cast<std::int16_t>(pattern_kind);
  d.x = x;
  d.y = y;
  d.params = params;
  return add_node(list, kElemHitPattern, std::move(d));
}

// The node gets the current attributes but is linked nowhere, and the caller owns it.
ElementNodePtr new_tool_hit_node(ToolHitData&& data) { return make_node(kElemToolHit, std::move(data)); }

ElementNodePtr new_hit_pattern_node(HitPatternData&& data) {
  return make_node(kElemHitPattern, std::move(data));
}

LineData make_line_data(double x1, double y1, double x2, double y2) { return {x1, y1, x2, y2}; }

DimensionArcData make_dimension_arc_data(int type, double sx, double sy, double ex, double ey,
                                         double cx, double cy) {
  return {static_cast<std::uint8_t>(type), sx, sy, ex, ey, cx, cy};
}

ElementNodePtr new_line_node(double x1, double y1, double x2, double y2) {
  return make_node(kElemLine, LineData{x1, y1, x2, y2});
}

// ---- Contour builder ----

ElementNode* add_contour_element(ElementList& list, double sx, double sy, int closed,
                                 const std::array<double, 4>& box) {
  // box is read as xmin, ymin, xmax, ymax.
  ContourData d;
  d.sx = sx;
  d.sy = sy;
  d.xmin = box[0];
  d.ymin = box[1];
  d.xmax = box[2];
  d.ymax = box[3];
  ElementNode* node = add_node(list, kElemContour, std::move(d));
  if (!node) return nullptr;
  if (closed >= 1) node->flags |= kElemFlagClosed;
  // The pen moves to the start only when the node was made, so the first add_contour_line or
  // add_contour_arc on its members begins there.
  element_attributes().pen_x = sx;
  element_attributes().pen_y = sy;
  return node;
}

ElementNode* add_contour_line(ElementList& members, double x, double y) {
  ElementAttributes& attrs = element_attributes();
  // The line runs from the pen, and the pen moves to (x, y) only on success, so members chain end
  // to start. After add_contour_element at (0, 0), calls with (10, 0) and then (10, 5) give lines
  // (0, 0)-(10, 0) and (10, 0)-(10, 5).
  ElementNode* node = add_line_element(members, attrs.pen_x, attrs.pen_y, x, y);
  if (!node) return nullptr;
  attrs.pen_x = x;
  attrs.pen_y = y;
  return node;
}

ElementNode* add_contour_arc(ElementList& members, double ex, double ey, double cx, double cy,
                             int type) {
  ElementAttributes& attrs = element_attributes();
  // The arc starts at the pen and leaves it at (ex, ey); the centre does not move the pen.
  ElementNode* node = add_arc_element(members, attrs.pen_x, attrs.pen_y, ex, ey, cx, cy, type);
  if (!node) return nullptr;
  attrs.pen_x = ex;
  attrs.pen_y = ey;
  return node;
}

}  // namespace core
