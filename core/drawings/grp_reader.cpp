// The simulator's GRP reader: file-level records, the geometry section, groups and contours.
#include "core/drawings/grp_reader.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/drawings/hit_outlines.h"
#include "core/geometry/drawing_model.h"
#include "core/geometry/extents.h"
#include "core/geometry/geom2d.h"
#include "core/messages/messages.h"
#include "platform/files.h"

namespace core {
namespace {

// A tenth of a micrometre: end points that agree here close a contour.
double closure_key(double v) { return std::trunc((v + 0.000005) * 10000); }

Point2D start_of(const ElementNode& n) {
  if (const LineData* l = n.as<LineData>()) return {l->x1, l->y1};
  if (const ArcData* a = n.as<ArcData>()) return {a->sx, a->sy};
  return {};
}

Point2D end_of(const ElementNode& n) {
  if (const LineData* l = n.as<LineData>()) return {l->x2, l->y2};
  if (const ArcData* a = n.as<ArcData>()) return {a->ex, a->ey};
  return {};
}

// The strokes of a text: '3' items as lines, 'G' items as curves.
void add_strokes(ElementList& strokes, const std::vector<GrpStrokeItem>& items) {
  for (const GrpStrokeItem& item : items) {
    const auto& c = item.c;
    if (item.kind == '3')
      add_line_element(strokes, c[0], c[1], c[2], c[3]);
    else if (item.kind == 'G')
      add_bezier_element(strokes, {c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]});
  }
}

// State of one geometry section: the open group and the contour it builds.
class SectionReader {
 public:
  SectionReader(GrpCursor& in, int version, ElementList& target, std::int64_t& hits_left)
      : in_(in), v_(version), target_(target), hits_left_(hits_left) {}

  int run() {
    if (!read_grp_section_header(in_, v_)) return 0;
    for (;;) {
      const std::uint8_t tag = in_.u8();
      if (!in_.ok()) return 0;  // the file ended before record 31
      GrpEntity e;
      switch (read_grp_entity(in_, tag, v_, e)) {
        case GrpEntityRead::failed:
          return 0;
        case GrpEntityRead::unknown_tag:
          show_error_by_index(kErrBadFormat);
          return -1;
        case GrpEntityRead::decoded:
          break;
      }
      if (std::holds_alternative<GrpSectionEndRecord>(e)) {
        finish_modern_contour();
        return 1;
      }
      if (std::holds_alternative<GrpSectionAbortRecord>(e)) return -1;
      if (!take(e)) return 0;
    }
  }

 private:
  // One decoded record; false when it breaks a limit (the fault set in the cursor).
  bool take(GrpEntity& e) {
    if (auto* g = std::get_if<GrpGroupBeginRecord>(&e)) {
      begin_group(*g);
    } else if (std::holds_alternative<GrpGroupEndRecord>(e)) {
      end_group();
    } else if (auto* l = std::get_if<GrpLineRecord>(&e)) {
      take_line_or_arc(kElemLine, l->special, l->line.x1, l->line.y1, l->line.x2, l->line.y2, 0, 0);
    } else if (auto* a = std::get_if<GrpArcRecord>(&e)) {
      take_line_or_arc(a->type, a->special, a->arc.sx, a->arc.sy, a->arc.ex, a->arc.ey, a->arc.cx,
                       a->arc.cy);
    } else if (auto* c = std::get_if<GrpCircleRecord>(&e)) {
      add_circle_element(target_, c->circle.cx, c->circle.cy, c->circle.r);
    } else if (auto* p = std::get_if<GrpPointRecord>(&e)) {
      add_point_element(target_, p->point.x, p->point.y);
    } else if (auto* t = std::get_if<GrpTextRecord>(&e)) {
      take_text(*t);
    } else if (auto* d = std::get_if<GrpDimensionRecord>(&e)) {
      take_dimension(*d);
    } else if (auto* t3 = std::get_if<GrpTriangleRecord>(&e)) {
      add_triangle_element(target_, static_cast<std::int16_t>(t3->kind & 0xFF), t3->points[0],
                           t3->points[1], t3->points[2]);
    } else if (auto* h = std::get_if<GrpToolHitRecord>(&e)) {
      if (ElementNode* n = append_element_node(target_, new_tool_hit_node(std::move(h->hit))))
        build_tool_hit_outline(*n);
    } else if (auto* hp = std::get_if<GrpHitPatternRecord>(&e)) {
      return take_pattern(*hp);
    }
    return true;
  }

  void begin_group(const GrpGroupBeginRecord& g) {
    finish_modern_contour();
    group_open_ = true;
    special_ = false;
    old_members_.clear();
    contour_group_ = false;
    contour_ = nullptr;
    if (!g.has_body) return;
    element_attributes().colour_by_layer = 1;
    if (g.kind & 2) {
      contour_group_ = true;
      closed_ = (g.kind & 3) == 3;
      box_ = {g.xmin, g.xmax, g.ymin, g.ymax};
    }
  }

  void end_group() {
    if (v_ >= kGrpVersionGroupBody)
      finish_modern_contour();
    else if (group_open_ && !special_ && old_members_.size() >= 2)
      make_old_contour();
    // The group is over: what follows it is plain geometry.
    group_open_ = false;
    contour_group_ = false;
    contour_ = nullptr;
    special_ = false;
    old_members_.clear();
  }

  // A contour group of version 300 on takes its box and closed flag from record 40.
  void finish_modern_contour() {
    if (contour_group_ && contour_) {
      ContourData* c = contour_->as<ContourData>();
      c->xmin = box_[0];
      c->xmax = box_[1];
      c->ymin = box_[2];
      c->ymax = box_[3];
      if (closed_)
        contour_->flags |= kElemFlagClosed;
      else
        contour_->flags &= ~kElemFlagClosed;
    }
    contour_group_ = false;
    contour_ = nullptr;
  }

  void take_line_or_arc(int type, bool special, double sx, double sy, double ex, double ey,
                        double cx, double cy) {
    if (special) special_ = true;
    if (sx == ex && sy == ey) return;  // no length: dropped, not counted
    if (contour_group_) {
      add_member(type, sx, sy, ex, ey, cx, cy);
      return;
    }
    ElementNode* n = type == kElemLine ? add_line_element(target_, sx, sy, ex, ey)
                                       : add_arc_element(target_, sx, sy, ex, ey, cx, cy, type);
    if (n && group_open_ && v_ < kGrpVersionGroupBody) old_members_.push_back(n);
  }

  // A member of a contour group: the first one starts the contour at its own start, later ones
  // run on from where the previous one ended.
  void add_member(int type, double sx, double sy, double ex, double ey, double cx, double cy) {
    ElementAttributes& attrs = element_attributes();
    if (!contour_) {
      contour_ = add_contour_element(target_, sx, sy, closed_ ? 1 : 0);
      if (!contour_) return;
      pen_x_ = sx;
      pen_y_ = sy;
    }
    ElementList& members = contour_->as<ContourData>()->members;
    // Hit outlines built in between use the same pen; each member continues from our own point.
    attrs.pen_x = pen_x_;
    attrs.pen_y = pen_y_;
    if (type == kElemLine)
      add_contour_line(members, ex, ey);
    else
      add_contour_arc(members, ex, ey, cx, cy, type);
    pen_x_ = ex;
    pen_y_ = ey;
  }

  // Before version 300 a group of two or more lines and arcs becomes a contour after the fact.
  void make_old_contour() {
    ElementNode* first = old_members_.front();
    const Point2D s = start_of(*first);
    const Point2D e = end_of(*old_members_.back());
    const bool closed =
        closure_key(s.x) == closure_key(e.x) && closure_key(s.y) == closure_key(e.y);
    ElementList scratch;
    ElementNode* contour = add_contour_element(scratch, s.x, s.y, closed ? 1 : 0);
    if (!contour) return;
    remove_element_node(scratch, contour);
    insert_element_before(target_, first, ElementNodePtr(contour));
    ContourData* c = contour->as<ContourData>();
    for (ElementNode* m : old_members_) {
      remove_element_node(target_, m);
      append_element_node(c->members, ElementNodePtr(m));
    }
    double x0, y0, x1, y1;
    if (element_list_extents_deep(c->members, x0, y0, x1, y1) == 0) {
      c->xmin = x0;
      c->xmax = x1;
      c->ymin = y0;
      c->ymax = y1;
    }
  }

  void take_text(const GrpTextRecord& t) {
    ElementNode* n = add_text_element(target_, t.record, name_field_text(t.record.text));
    if (!n) return;
    TextData* d = n->as<TextData>();
    d->record = t.record;  // as read, the text field's bytes included
    add_strokes(d->strokes, t.items);
  }

  void take_dimension(const GrpDimensionRecord& r) {
    std::array<std::unique_ptr<LineData>, 4> lines;
    std::array<std::unique_ptr<DimensionArcData>, 2> arcs;
    std::array<std::unique_ptr<TriangleData>, 2> arrows;
    std::unique_ptr<TextData> text;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (r.lines[i]) lines[i] = std::make_unique<LineData>(*r.lines[i]);
    for (std::size_t i = 0; i < arcs.size(); ++i)
      if (r.arcs[i]) arcs[i] = std::make_unique<DimensionArcData>(*r.arcs[i]);
    for (std::size_t i = 0; i < arrows.size(); ++i)
      if (r.arrows[i]) arrows[i] = std::make_unique<TriangleData>(*r.arrows[i]);
    if (r.has_text) {
      text = std::make_unique<TextData>();
      text->record = r.text;
      add_strokes(text->strokes, r.text_items);
    }
    add_dimension_element(target_, r.kind, std::move(lines), std::move(arcs), std::move(arrows),
                          std::move(text));
  }

  // The pattern's hits count against the drawing's budget now; their outlines are built only
  // when the whole read is kept (append_to_part_drawing).
  bool take_pattern(GrpHitPatternRecord& r) {
    const std::int64_t hits = count_pattern_hits(r.pattern);
    if (hits > hits_left_) {
      in_.fail(GrpFault::bad_format);
      return false;
    }
    hits_left_ -= hits;
    append_element_node(target_, new_hit_pattern_node(std::move(r.pattern)));
    return true;
  }

  GrpCursor& in_;
  const int v_;
  ElementList& target_;
  std::int64_t& hits_left_;

  bool group_open_ = false;
  bool special_ = false;  // a 115-117 record came in this group
  std::vector<ElementNode*> old_members_;  // lines and arcs of an open group before version 300
  bool contour_group_ = false;
  bool closed_ = false;
  std::array<double, 4> box_{};  // xmin, xmax, ymin, ymax of record 40
  ElementNode* contour_ = nullptr;
  double pen_x_ = 0, pen_y_ = 0;
};

}  // namespace

void append_to_part_drawing(ElementList& read) {
  {
    ElementAttributeGuard attributes;
    ElementAttributes& a = element_attributes();
    for (ElementNode* n = read.head; n; n = n->next) {
      if (n->type != kElemHitPattern) continue;
      // The hits take the layer and colour the pattern took when it was read.
      a.layer = n->layer;
      a.colour_by_layer = (n->flags & kElemFlagByLayer) ? 1 : 0;
      a.colour = n->colour;
      expand_hit_pattern(*n);
    }
  }
  ElementList& drawing = current_part_drawing();
  while (read.head) {
    ElementNode* n = read.head;
    remove_element_node(read, n);
    append_element_node(drawing, ElementNodePtr(n));
  }
}

int read_part_geometry(GrpCursor& in, int version, ElementList& target,
                       std::int64_t& pattern_hits_left) {
  SectionReader reader(in, version, target, pattern_hits_left);
  return reader.run();
}

int read_grp_bytes(std::string_view bytes) {
  ElementAttributeGuard attributes;
  GrpCursor in(bytes);
  int version = 0;
  if (!read_grp_file_header(in, version)) {
    show_error_by_index(in.fault() == GrpFault::bad_format ? kErrBadFormat : kErrCannotRead);
    return 0;
  }
  // Elements gather here and reach the drawing only when the read succeeds.
  ElementList read;
  std::int64_t hits_left = kMaxDrawingPatternHits;
  int result = 0;
  for (;;) {
    const std::uint8_t tag = in.u8();
    if (!in.ok()) break;
    if (tag == kGrpEnd) {
      result = 1;
      break;
    }
    if (tag == kGrpGeometry) {
      if (read_part_geometry(in, version, read, hits_left) != 0) result = 2;
      break;
    }
    if (!skip_grp_file_record(in, tag, version)) break;
  }
  if (result == 0) {
    show_error_by_index(in.fault() == GrpFault::bad_format ? kErrBadFormat : kErrCannotRead);
    return 0;
  }
  append_to_part_drawing(read);
  return result;
}

int read_grp_file(const std::string& path) {
  std::string bytes;
  const std::string host = plat::map_path(path);
  if (!plat::read_file(host, bytes)) {
    show_file_error(kErrFileMissing, path);
    return 0;
  }
  return read_grp_bytes(bytes);
}

}  // namespace core
