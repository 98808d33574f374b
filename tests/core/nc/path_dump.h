// A compact text of a path list for tests: one item per node, sub-lists in braces.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

#include "core/nc/path_model.h"

namespace core::testing_dump {

inline std::string num(double v) {
  double r = std::round(v * 1e6) / 1e6;
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", r);
  return buf;
}

inline std::string dump(const PathList* list);

// Kind and code first, then the point(s), then L<line> T<tool> C<angle> where they are not 0.
inline std::string dump_node(const PathNode& n) {
  std::string s;
  if (const HitData* h = n.hit()) {
    s = "U" + std::to_string(h->code) + " " + num(h->x) + "," + num(h->y);
  } else if (const PatternData* p = n.pattern()) {
    s = "W" + std::to_string(p->code) + " " + num(p->start_x) + "," + num(p->start_y) + " ijpkqd=" + num(p->i) +
        "," + num(p->j) + "," + num(p->p) + "," + num(p->k) + "," + num(p->q) + "," + num(p->d);
    if (p->c_given) s += " cgiven";
  } else if (const MultiPartData* m = n.multipart()) {
    s = "Z" + std::to_string(m->code) + " " + num(m->origin_x) + "," + num(m->origin_y) + " n" +
        std::to_string(m->count_x) + "x" + std::to_string(m->count_y) + " s" + num(m->spacing_x) + "," +
        num(m->spacing_y) + " v" + std::to_string(m->variant) + " {" + dump(m->copy.get()) + "}";
  } else if (const MacroCallData* c = n.macro_call()) {
    s = "[" + std::to_string(c->macro) + " " + num(c->offset_x) + "," + num(c->offset_y);
    if (c->defined_x != 0 || c->defined_y != 0) s += " def " + num(c->defined_x) + "," + num(c->defined_y);
    s += " {" + dump(c->copy.get()) + "}";
  } else if (const MirrorData* r = n.mirror()) {
    s = "\\" + std::to_string(r->macro) + " " + num(r->offset_x) + "," + num(r->offset_y) + " v" +
        std::to_string(r->variant) + " " + num(r->x) + "," + num(r->y) + " {" + dump(r->copy.get()) + "}";
  } else if (const RepositionData* r = n.reposition()) {
    s = "_" + std::to_string(r->code) + " " + num(r->x) + "," + num(r->y) + " m" + num(r->move) + " c" +
        num(r->clamp[0]) + "," + num(r->clamp[1]) + "," + num(r->clamp[2]) + "," + num(r->clamp[3]);
  } else {
    s = "?";
  }
  s += " L" + std::to_string(n.nc_line);
  if (n.tool) s += " T" + std::to_string(n.tool);
  if (n.c_angle != 0) s += " C" + num(n.c_angle);
  return s;
}

inline std::string dump(const PathList* list) {
  std::string s;
  if (!list) return s;
  for (const PathNode* n = list->head; n; n = n->next) {
    if (!s.empty()) s += "; ";
    s += dump_node(*n);
  }
  return s;
}

}  // namespace core::testing_dump
