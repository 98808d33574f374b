// Element lists as short text lines, so tests can compare drawings with the geometry they expect.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/geometry/elements.h"

namespace testdump {

// A number rounded to 1e-6, without a negative zero.
inline std::string num(double v) {
  // -0.0000004 rounds to -0, and the comparison with 0 is true for -0, so the assignment makes it
  // +0 and the text "0" rather than "-0".
  double r = std::round(v * 1e6) / 1e6;
  if (r == 0) r = 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", r);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}
inline std::string pt(double x, double y) { return num(x) + "," + num(y); }

// Declared ahead because dump_node prints nested lists with dump, and dump prints each node with
// dump_node.
inline std::vector<std::string> dump(const core::ElementList& list);

inline std::string join(const std::vector<std::string>& parts) {
  std::string s;
  // The parts are separated by spaces, with no leading space; no parts give an empty string.
  for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
  return s;
}

// One element: L x1,y1 x2,y2 | A2/A3 s e c | C c r | P p | K closed/open s [members] box |
// T kind "text" [strokes] | D kind parts | V kind p1 p2 p3 | H code name x,y box [outline] |
// W kind [outline].
inline std::string dump_node(const core::ElementNode& n) {
  using namespace core;
  // Each line starts with one letter for the type; nested lists go in brackets through dump, and
  // an unknown type gives "?" and its number. A bezier shows only p0 and p3. A contour's box is
  // printed as xmin,xmax then ymin,ymax, not as two corners.
  switch (n.type) {
    case kElemLine: {
      const LineData* d = n.as<LineData>();
      return "L " + pt(d->x1, d->y1) + " " + pt(d->x2, d->y2);
    }
    case kElemArcCw:
    case kElemArcCcw: {
      const ArcData* d = n.as<ArcData>();
      return std::string(n.type == kElemArcCw ? "A2 " : "A3 ") + pt(d->sx, d->sy) + " " +
             pt(d->ex, d->ey) + " c" + pt(d->cx, d->cy);
    }
    case kElemCircle: {
      const CircleData* d = n.as<CircleData>();
      return "C " + pt(d->cx, d->cy) + " r" + num(d->r);
    }
    case kElemPoint: {
      const PointData* d = n.as<PointData>();
      return "P " + pt(d->x, d->y);
    }
    case kElemBezier: {
      const BezierData* d = n.as<BezierData>();
      return "B " + pt(d->p0[0], d->p0[1]) + " " + pt(d->p3[0], d->p3[1]);
    }
    case kElemContour: {
      const ContourData* d = n.as<ContourData>();
      return std::string("K ") + ((n.flags & kElemFlagClosed) ? "closed " : "open ") + pt(d->sx, d->sy) +
             " [" + join(dump(d->members)) + "] box " + pt(d->xmin, d->xmax) + " " + pt(d->ymin, d->ymax);
    }
    case kElemText: {
      const TextData* d = n.as<TextData>();
      return "T " + std::to_string(d->record.text_kind) + " \"" +
             std::string(name_field_text(d->record.text)) + "\" [" + join(dump(d->strokes)) + "]";
    }
    case kElemDimension: {
      const DimensionData* d = n.as<DimensionData>();
      std::string s = "D " + std::to_string(d->kind);
      // Null line, arc and arrow slots are skipped, so an absent part leaves no mark in the text.
      for (const auto& l : d->lines)
        if (l) s += " l" + pt(l->x1, l->y1) + ">" + pt(l->x2, l->y2);
      for (const auto& a : d->arcs)
        if (a) s += " a" + std::to_string(a->type) + ":" + pt(a->ex, a->ey);
      for (const auto& t : d->arrows)
        if (t) s += " v" + pt(t->points[0][0], t->points[0][1]);
      if (d->text)
        s += " t\"" + std::string(name_field_text(d->text->record.text)) + "\"[" + join(dump(d->text->strokes)) + "]";
      return s;
    }
    case kElemTriangle: {
      const TriangleData* d = n.as<TriangleData>();
      return "V " + std::to_string(d->kind) + " " + pt(d->points[0][0], d->points[0][1]) + " " +
             pt(d->points[1][0], d->points[1][1]) + " " + pt(d->points[2][0], d->points[2][1]);
    }
    case kElemToolHit: {
      const ToolHitData* d = n.as<ToolHitData>();
      return "H " + std::to_string(d->shape_code) + " \"" + std::string(name_field_text(d->name)) + "\" " +
             pt(d->x, d->y) + " box " + pt(d->box_xmin, d->box_ymin) + " " + pt(d->box_xmax, d->box_ymax) +
             " [" + join(dump(d->outline)) + "]";
    }
    case kElemHitPattern: {
      const HitPatternData* d = n.as<HitPatternData>();
      // A hit pattern shows only the number of outline members, not the members themselves.
      return "W " + std::to_string(d->pattern_kind) + " \"" + std::string(name_field_text(d->name)) +
             "\" " + pt(d->x, d->y) + " hits " + std::to_string(d->outline.count);
    }
    default:
      return "?" + std::to_string(n.type);
  }
}

// The list walked forwards by count, checked against the links.
inline std::vector<std::string> dump(const core::ElementList& list) {
  std::vector<std::string> out;
  const core::ElementNode* n = list.head;
  const core::ElementNode* prev = nullptr;
  // At most count nodes are walked. A wrong prev link adds a marker line, so the line count no
  // longer matches and "!bad count" follows as well. A chain shorter than count also gives "!bad
  // count", and a chain longer than count ends away from the tail. An empty list with no head, no
  // tail and count 0 gives no lines.
  for (int i = 0; i < list.count && n; ++i, prev = n, n = n->next) {
    if (n->prev != prev) out.push_back("!bad prev link");
    out.push_back(dump_node(*n));
  }
  if (prev != list.tail) out.push_back("!bad tail");
  if (static_cast<int>(out.size()) != list.count) out.push_back("!bad count");
  return out;
}

}  // namespace testdump
