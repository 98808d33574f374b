// What the DXF reader makes of a DXF drawing's entities: the colour map, bulge arcs and ellipses
// as Bezier pieces, the decoded CP950 texts, and the records the import walks, built
// entity by entity with their extents. Nothing here knows dxflib.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sheets/drawing/dxf_budget.h"
#include "sheets/drawing/dxf_reader.h"

namespace sheets {

using DxfPoint = std::array<double, 2>;

// A bulge over a chord shorter than this (squared) makes no arc and is left out.
constexpr double kDxfZeroChordSq = 1e-20;

// The palette index (0-15) of an AutoCAD Color Index: the six named colours by name, 7 black
// (white on the drawing's paper), 8 and 9 the greys, any other the palette's nearest colour.
std::uint8_t aci_to_palette(int aci);

// The centre of the arc from p1 to p2 with the bulge (tan of a quarter of the included angle,
// positive counter-clockwise); the chord must not be zero.
DxfPoint bulge_centre(const DxfPoint& p1, const DxfPoint& p2, double bulge);

// One cubic Bezier piece.
struct DxfBezier {
  DxfPoint p0, p1, p2, p3;
};

// The ellipse with the centre, the end of its major axis (relative to the centre) and the ratio of
// the minor axis, from parameter t1 to t2 (radians, counter-clockwise; equal ends give the whole
// ellipse), as one cubic piece per quarter turn or less.
std::vector<DxfBezier> ellipse_beziers(const DxfPoint& centre, const DxfPoint& major, double ratio,
                                       double t1, double t2);
// How many pieces ellipse_beziers makes from t1 to t2.
int ellipse_piece_count(double t1, double t2);

// How a DXF file writes its texts and names.
enum class DxfTextEncoding { cp950, utf8, latin1 };
// By the file's version ($ACADVER from AC1021 on writes UTF-8) and its code page ($DWGCODEPAGE).
DxfTextEncoding dxf_text_encoding(std::string_view acadver, std::string_view codepage);

// The text in CP950 with its escapes decoded: \U+XXXX, \M+nXXXX (n 2 is Big5; other code pages
// give '?'), %%d, %%p, %%c, %%%, %%nnn; the toggles %%o and %%u are dropped.
std::string decode_dxf_text(std::string_view raw, DxfTextEncoding encoding);
// A name in CP950.
std::string decode_dxf_name(std::string_view raw, DxfTextEncoding encoding);

// A layer's or block's name as CAD programs compare names: ASCII letters in upper case.
std::string dxf_upper_name(std::string_view name);

// CP950 bytes as character codes: a two-byte character as lead << 8 | trail.
std::vector<std::uint16_t> cp950_codes(std::string_view cp950);

// The records of one read, built entity by entity. Layers are named as the file names them; an
// entity on a layer the table does not have adds it (colour 7).
//
// The builder weighs what it keeps: the bytes its records hold with what the import makes of them.
// A record that would pass the limit throws DxfBudgetPassed and is not added; a new layer's bytes
// are weighed with the next record.
class DxfRecordBuilder {
 public:
  static constexpr long long kNoLimit = 1LL << 62;
  void limit_bytes(long long most) { most_bytes_ = most; }
  long long held_bytes() const { return held_bytes_; }
  long long bytes_left() const { return most_bytes_ - held_bytes_; }
  // Bytes weighed beside the records and not kept (an insert's weight beyond what it drew), against
  // the limit as records are.
  void hold(long long bytes) { take(bytes); }
  // Bytes kept beside the records (a block's shapes, an insert drawn once the file is read), weighed
  // the same way.
  void keep(long long bytes);

  // From here on every record is weighed as it would be kept, then dropped: a read that only tells
  // whether the drawing fits the limit, without the memory of its records. What is kept beside the
  // records still is, and passing most_kept bytes of it ends the read too (kept_passed).
  void weigh_only(long long most_kept);
  bool kept_passed() const { return kept_passed_; }

  // aci: the layer's colour (negative when the layer is off; 0 and 256 are taken as 7); flags bit 1
  // freezes it; plotted false marks it not to be printed.
  void add_layer(const std::string& name, int flags, int aci, bool plotted = true);
  // Whether what lies on the layer is not shown, as CAD programs hide it: the layer is off, frozen or
  // not printed, or it is DEFPOINTS, which holds construction points. Names in any letter case.
  bool hides(std::string_view layer) const;
  // Whether the layer is frozen: an insert on it hides its whole block.
  bool freezes(std::string_view layer) const;
  // An entity that was left out as hidden: a drawing of nothing else is an empty drawing, not one
  // with nothing to draw.
  void note_hidden() { hid_any_ = true; }
  bool hid_any() const { return hid_any_; }
  // Whether a record was made, also while weighing only.
  bool made_any() const { return made_any_; }
  // The entity's layer and colour (256 by layer, 0 by block) for the entities that follow; a colour
  // by layer is that of by_layer when given (a block's entity coloured by block, inserted by a
  // reference coloured by layer), else that of the entity's own layer.
  void set_attributes(const std::string& layer, int aci, const std::string* by_layer = nullptr);

  void add_line(const DxfPoint& a, const DxfPoint& b);
  // Kind kDxfArcCw or kDxfArcCcw.
  void add_arc(int kind, const DxfPoint& start, const DxfPoint& end, const DxfPoint& centre);
  void add_circle(const DxfPoint& centre, double radius);
  void add_point(const DxfPoint& p);
  // A polyline with bulges (one per vertex, for the segment that leaves it); closed adds the
  // segment back to the first vertex. A zero chord with a bulge is left out.
  void add_bulge_polyline(const std::vector<DxfPoint>& points, const std::vector<double>& bulges, bool closed);
  // A polyline of straight segments through the points.
  void add_point_polyline(const std::vector<DxfPoint>& points);
  void add_bezier_polyline(const std::vector<DxfBezier>& pieces);
  // A polyline of the pieces as given: segments (start, end), arcs (start, end, centre) and cubic
  // Beziers (centre and inner2 the inner control points); the links are not read.
  void add_piece_polyline(const std::vector<DxfVertexNode>& pieces);
  void add_text(DxfTextData text);

  // Room for about this many entities and polyline vertices, so that the arrays are not moved as
  // they grow.
  void reserve(std::size_t entities, std::size_t vertices);
  // Links the records; the extents of what was converted (0, 0, 0, 0 when nothing was): of the
  // texts, the boxes they cover as drawn.
  void finish(double extents[4], DxfTextEncoding names);

  // What follows is an annotation of the part (a dimension, a leader, a solid), not the part's
  // geometry: it widens the drawing's extents, not the part's. Texts always are.
  void set_annotation(bool annotation) { annotation_ = annotation; }
  bool annotation() const { return annotation_; }
  // Valid after finish: the extents of the part's geometry, when it has any.
  bool part_extents(double extents[4]) const {
    std::copy(part_extents_, part_extents_ + 4, extents);
    return any_part_;
  }

  // Valid after finish.
  const DxfEntityList& entities() const { return list_; }
  const DxfLayerTable& layers() const { return layers_; }

 private:
  // A node of the kind, with the bytes it keeps beyond its own.
  DxfEntityNode& new_entity(int kind, long long more_bytes = 0);
  // A vertex of the polyline node just made (a node's vertices are made before the next node).
  DxfVertexNode& new_vertex(DxfEntityNode& polyline, int kind);
  void widen(const DxfPoint& p);
  void widen_arc(int kind, const DxfPoint& s, const DxfPoint& e, const DxfPoint& c);
  // By the curve, not its control points, which may lie well off it.
  void widen_bezier(const DxfBezier& b);
  int layer_index(const std::string& name);
  void take(long long bytes);
  void weigh_layer(const std::string& name);

  long long held_bytes_ = 0;
  long long most_bytes_ = kNoLimit;
  bool weigh_only_ = false;
  long long kept_bytes_ = 0;  // while weighing only: what is kept beside the records
  long long most_kept_ = kNoLimit;
  bool kept_passed_ = false;
  // Kept in arrays and linked when the read is done.
  std::vector<DxfEntityNode> nodes_;
  std::vector<DxfVertexNode> vertices_;
  std::deque<DxfTextData> texts_;
  std::unordered_map<std::string, int> layer_by_name_;
  // Upper-case names of the layers whose entities are hidden, and of those frozen among them.
  std::unordered_set<std::string> hidden_layers_, frozen_layers_;
  bool hid_any_ = false;
  bool made_any_ = false;
  DxfLayerTable layers_;
  DxfEntityList list_;
  int layer_ = 0;
  std::uint8_t colour_ = 0;
  double box_[4] = {1e300, 1e300, -1e300, -1e300};
  bool any_ = false;
  double part_box_[4] = {1e300, 1e300, -1e300, -1e300};
  double part_extents_[4] = {0, 0, 0, 0};
  bool any_part_ = false;
  bool annotation_ = false;
};

// Marks what a scope draws as an annotation of the part (when `on`), as it was before afterwards.
class DxfAnnotationScope {
 public:
  DxfAnnotationScope(DxfRecordBuilder& builder, bool on) : builder_(builder), was_(builder.annotation()) {
    if (on) builder.set_annotation(true);
  }
  ~DxfAnnotationScope() { builder_.set_annotation(was_); }
  DxfAnnotationScope(const DxfAnnotationScope&) = delete;
  DxfAnnotationScope& operator=(const DxfAnnotationScope&) = delete;

 private:
  DxfRecordBuilder& builder_;
  bool was_;
};

// The bytes a line keeps, its node and its drawing entity: the simple entity a limit of bytes is
// told in. A circle, an arc and a point keep as much.
constexpr long long kDxfLineBytes = static_cast<long long>(sizeof(DxfEntityNode)) + kDxfDrawnEntityBytes;
// A polyline's node (its vertices make the drawing entities), and a vertex of a segment or an arc,
// or of a Bezier piece, with its drawing entity.
constexpr long long kDxfPolylineBytes = static_cast<long long>(sizeof(DxfEntityNode));
constexpr long long kDxfSegmentBytes = static_cast<long long>(sizeof(DxfVertexNode)) + kDxfDrawnEntityBytes;
constexpr long long kDxfBezierPieceBytes = kDxfSegmentBytes + kDxfDrawnBezierBytes;
// What a text keeps beside its node: its record with its character codes and font name (their
// capacities), and its drawing entity.
constexpr long long dxf_text_bytes(std::size_t codes, std::size_t font) {
  return static_cast<long long>(sizeof(DxfTextData)) + dxf_heap_bytes(2 * codes) + dxf_string_heap_bytes(font) +
         kDxfDrawnTextBytes;
}

}  // namespace sheets
