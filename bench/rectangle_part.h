// A benchmark part read as a plain w x h rectangle: one outer contour of four lines, no drawing.
#pragma once
#include "nesting/engine/model/plan.h"

namespace bench_support {

inline void load_rectangle(nest::PartRecord& part, double w, double h) {
  nest::ContourNode* c = nest::new_contour();
  const double xs[5] = {0, 0, w, w, 0}, ys[5] = {0, h, h, 0, 0};
  for (int i = 0; i < 4; ++i) {
    nest::EntityNode* e = nest::new_entity(nest::kEntityLine);
    *e->as<core::LineData>() = {xs[i], ys[i], xs[i + 1], ys[i + 1]};
    nest::append_entity(*c, e);
  }
  c->flags |= nest::kContourOuter;
  nest::append_contour(part, c);
  part.flags |= nest::kPartGeometryLoaded;
  part.width = w;
  part.height = h;
  part.area = part.envelope_area = w * h;
}

}  // namespace bench_support
