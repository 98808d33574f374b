// Geometry element lists: the element node, the data record of each element type, the
// constructors that stamp the current drawing attributes, the contour builder and the list
// operations with their free and copy rules.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/types.h"

namespace core {

struct ElementNode;

// Counted doubly linked list of element nodes. The list owns its nodes and their data; the
// destructor frees whatever is still linked. Walk it from head by count.
struct ElementList {
  std::int32_t count = 0;
  ElementNode* head = nullptr;
  ElementNode* tail = nullptr;

  ElementList() = default;
  ~ElementList();
  ElementList(ElementList&& other) noexcept;
  ElementList& operator=(ElementList&& other) noexcept;
  ElementList(const ElementList&) = delete;
  ElementList& operator=(const ElementList&) = delete;
};

// Element type codes.
enum ElementType : std::uint8_t {
  kElemLine = 1,
  kElemArcCw = 2,   // clockwise from start to end
  kElemArcCcw = 3,  // counter-clockwise
  kElemCircle = 4,
  kElemPoint = 5,
  kElemBezier = 7,
  kElemText = 8,
  kElemDimension = 9,
  kElemTriangle = 10,
  kElemContour = 11,
  kElemToolHit = 15,
  kElemHitPattern = 16,
};

// Node flag bits.
constexpr std::uint32_t kElemFlagSelected = 0x3;         // bits 0-1, selection marks
constexpr std::uint32_t kElemFlagClosed = 0x8;           // closed contour (type 11)
constexpr std::uint32_t kElemFlagByLayer = 0x80000;      // draw with the layer's colour
constexpr std::uint32_t kElemFlagsNotCopied = 0xFFF00003;  // cleared by dup_element_node

struct LineData {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Arc of type 2 or 3; the radius is |start - centre|.
struct ArcData {
  double sx = 0, sy = 0, ex = 0, ey = 0, cx = 0, cy = 0;
};

struct CircleData {
  double cx = 0, cy = 0, r = 0;
};

struct PointData {
  double x = 0, y = 0;
};

struct BezierData {
  std::array<double, 2> p0{}, p1{}, p2{}, p3{};
};

// The filled triangle; it uses the first three of the four points (also a dimension's arrowhead).
struct TriangleData {
  std::int16_t kind = 0;
  std::array<std::array<double, 2>, 4> points{};
};

// The 252-byte text record of a part drawing, as the file stores it. The 140-byte form of older
// records fills the fields up to `text`; the rest keeps the defaults.
struct TextRecord {
  std::int16_t word0 = 0;
  std::int16_t text_kind = 0;  // strokes are drawn only when at most 1
  // Layout fields at offsets 4..59.
  std::int32_t layout_i4 = 0;
  std::int32_t layout_i8 = 0;
  double layout_d12 = 0;
  std::array<std::uint8_t, 16> layout_b20{};
  double layout_d36 = 0;
  double layout_d44 = 0;
  double layout_d52 = 0;
  std::array<char, 80> text{};  // NUL-terminated
  std::array<double, 4> tail_doubles{1.0, 0.1, 1.0, 1.0};
  std::array<char, 80> tail_text{};  // NUL-terminated, empty by default
};

struct TextData {
  TextRecord record;
  ElementList strokes;  // lines (type 1) and Bezier curves (type 7)
};

struct DimensionArcData {
  std::uint8_t type = 2;  // 2 or 3
  double sx = 0, sy = 0, ex = 0, ey = 0, cx = 0, cy = 0;
};

struct DimensionData {
  std::int16_t kind = 0;
  std::array<std::unique_ptr<LineData>, 4> lines;
  std::array<std::unique_ptr<DimensionArcData>, 2> arcs;
  std::array<std::unique_ptr<TriangleData>, 2> arrows;  // drawn filled
  std::unique_ptr<TextData> text;
};

struct ContourData {
  double sx = 0, sy = 0;
  ElementList members;  // lines and arcs (types 1, 2, 3), each continuing from the previous end
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // note the order: x range, then y range
};

constexpr std::size_t kShapeNameField = 16;  // name field of tool-hit and hit-pattern records

// Tool-hit record (GRP record 65) followed by its outline.
struct ToolHitData {
  std::int16_t shape_code = 0;  // 1..11, 11 = special punch shape
  std::int16_t flags = 0;
  std::array<char, kShapeNameField> name{};  // NUL-terminated special-shape name
  double x = 0, y = 0;
  double box_xmin = 0, box_ymin = 0, box_xmax = 0, box_ymax = 0;  // x, y, x, y order
  double width = 0;   // X size
  double height = 0;  // Y size
  double radius = 0;  // corner radius
  double angle = 0;   // degrees
  ElementList outline;
};

// Hit-pattern record (GRP record 66) followed by the outline of its expanded hits.
struct HitPatternData {
  std::int16_t shape_code = 0;
  std::int16_t flags = 0;
  std::array<char, kShapeNameField> name{};
  std::array<double, 4> tool_sizes{};  // width, height, corner radius, angle
  std::int16_t pattern_kind = 0;
  std::int16_t pattern_code2 = 0;
  double x = 0, y = 0;
  std::array<double, 4> extra{};  // not used by the simulator
  std::array<std::uint8_t, 80> params{};
  ElementList outline;
};

using ElementData =
    std::variant<std::monostate, LineData, ArcData, CircleData, PointData, BezierData, TextData,
                 DimensionData, TriangleData, ContourData, ToolHitData, HitPatternData>;

struct ElementNode {
  std::uint8_t type = 0;
  std::uint8_t layer = 0;
  std::uint8_t spare = 0;
  plat::Color colour = 0;  // used only when kElemFlagByLayer is clear
  std::uint32_t flags = 0;
  ElementData data;  // owned
  ElementNode* prev = nullptr;
  ElementNode* next = nullptr;

  // The data record as the given type, or nullptr when the node holds another record.
  template <class T>
  T* as() { return std::get_if<T>(&data); }
  template <class T>
  const T* as() const { return std::get_if<T>(&data); }
};

using ElementNodePtr = std::unique_ptr<ElementNode>;

// Attributes every element constructor gives its node, the contour builder's current point, and
// the special-shape name last chosen in the tooling dialogs.
struct ElementAttributes {
  std::uint8_t layer = 0;
  plat::Color colour = 0;
  std::int16_t colour_by_layer = 1;
  double pen_x = 0, pen_y = 0;           // contour builder's current point
  std::string last_special_shape_name;   // stamped into tool hits and patterns of shape 11
};
ElementAttributes& element_attributes();

// Keeps the layer and colour new elements take; a file read that changes them puts them back
// whatever it ends with.
class ElementAttributeGuard {
 public:
  ElementAttributeGuard()
      : layer_(element_attributes().layer),
        colour_(element_attributes().colour),
        by_layer_(element_attributes().colour_by_layer) {}
  ~ElementAttributeGuard() {
    ElementAttributes& a = element_attributes();
    a.layer = layer_;
    a.colour = colour_;
    a.colour_by_layer = by_layer_;
  }
  ElementAttributeGuard(const ElementAttributeGuard&) = delete;
  ElementAttributeGuard& operator=(const ElementAttributeGuard&) = delete;

 private:
  std::uint8_t layer_;
  plat::Color colour_;
  std::int16_t by_layer_;
};

// Copies text into a fixed NUL-terminated field, cut to the field (never inside a two-byte
// character) so the terminator always fits.
void copy_text_field(char* field, std::size_t size, std::string_view text);
template <std::size_t N>
void copy_name_field(std::array<char, N>& field, std::string_view text) {
  copy_text_field(field.data(), N, text);
}
// The text of a fixed field up to its terminator (or its end when it has none).
template <std::size_t N>
std::string_view name_field_text(const std::array<char, N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string_view(field.data(), n);
}

// ---- List and node operations ----
std::unique_ptr<ElementList> new_element_list();
ElementNodePtr new_element_node();
// The list takes the node; returns the linked node (nullptr when node was empty).
ElementNode* append_element_node(ElementList& list, ElementNodePtr node);
ElementNode* insert_element_before(ElementList& list, ElementNode* before, ElementNodePtr node);
ElementNode* insert_element_after(ElementList& list, ElementNode* after, ElementNodePtr node);
// Unlinks without freeing; the caller owns the node afterwards. Returns the new count.
int remove_element_node(ElementList& list, ElementNode* node);
// Unlinks and frees the node with its data. Returns the new count.
int delete_element_node(ElementList& list, ElementNode* node);
void free_element_node(ElementNode* node);
void free_element_list(ElementList& list);
void clear_element_list(ElementList& list);
ElementNodePtr dup_element_node(const ElementNode& node);

// ---- Element constructors: each appends to the list and returns the node (nullptr on failure) ----
ElementNode* add_point_element(ElementList& list, double x, double y);
ElementNode* add_line_element(ElementList& list, double x1, double y1, double x2, double y2);
ElementNode* add_circle_element(ElementList& list, double cx, double cy, double r);
ElementNode* add_arc_element(ElementList& list, double sx, double sy, double ex, double ey,
                             double cx, double cy, int type);
ElementNode* add_bezier_element(ElementList& list, const std::array<double, 2>& p0,
                                const std::array<double, 2>& p1, const std::array<double, 2>& p2,
                                const std::array<double, 2>& p3);
ElementNode* add_triangle_element(ElementList& list, std::int16_t kind,
                                  const std::array<double, 2>& p1, const std::array<double, 2>& p2,
                                  const std::array<double, 2>& p3);
// The text is copied into the record's 80-byte field, cut to 79 bytes.
ElementNode* add_text_element(ElementList& list, const TextRecord& record, std::string_view text);
ElementNode* add_dimension_element(ElementList& list, std::int16_t kind,
                                   std::array<std::unique_ptr<LineData>, 4> lines,
                                   std::array<std::unique_ptr<DimensionArcData>, 2> arcs,
                                   std::array<std::unique_ptr<TriangleData>, 2> arrows,
                                   std::unique_ptr<TextData> text);
ElementNode* add_tool_hit_element(ElementList& list, double x, double y, int shape_code,
                                  double width, double height, double radius, double angle);
ElementNode* add_hit_pattern_element(ElementList& list, double x, double y, int shape_code,
                                     const std::array<double, 4>& tool_sizes, int pattern_kind,
                                     const std::array<std::uint8_t, 80>& params);
// Nodes for records a reader filled, with the current attributes, not appended.
ElementNodePtr new_tool_hit_node(ToolHitData&& data);
ElementNodePtr new_hit_pattern_node(HitPatternData&& data);
// Without a list.
LineData make_line_data(double x1, double y1, double x2, double y2);
DimensionArcData make_dimension_arc_data(int type, double sx, double sy, double ex, double ey,
                                         double cx, double cy);
ElementNodePtr new_line_node(double x1, double y1, double x2, double y2);

// ---- Contour builder ----
// The box a new contour has until its members are known: a view's default world window
// (x0, y0, x1, y1). Readers and builders set the real box once the members are in.
constexpr std::array<double, 4> kProvisionalContourBox{0, 0, 1000, 1000};
// Appends a contour with no members; closed >= 1 sets the closed flag. The start becomes the
// current point; the box is provisionally `box` (x0, y0, x1, y1).
ElementNode* add_contour_element(ElementList& list, double sx, double sy, int closed,
                                 const std::array<double, 4>& box = kProvisionalContourBox);
ElementNode* add_contour_line(ElementList& members, double x, double y);
ElementNode* add_contour_arc(ElementList& members, double ex, double ey, double cx, double cy,
                             int type);

}  // namespace core
