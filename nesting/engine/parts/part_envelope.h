// Part envelope, area and centroid: the closed contours as polygons offset by half the nest gap,
// and the net area and outer-contour centroid by horizontal scan lines.
#pragma once

#include "nesting/engine/model/plan.h"

namespace nest {

// Builds every closed contour's offset outline into its polygon list, the envelope box and area.
// Always sets the part's envelope flag. 1.
int build_part_envelope(PartRecord& part);
// The envelope of every part of the plan built again, in plan order: after the nest gap changed.
void rebuild_part_envelopes();

// The contour as a polygon (lines, or its single circle) into `result`; the result may be empty.
// 1.
int contour_to_polygon(EntityList& result, const ContourNode& contour);

// Appends the line p1-p2, or extends the list's last line to p2 when p2 lies within 0.01 of that
// line and the line goes on in the same sense. 1, 0 without memory.
int append_chord(EntityList& list, double x1, double y1, double x2, double y2);

// Area by scan lines: mode 0 the part's contours, mode 1 their envelope outlines. 1, or 0 when
// nothing is measured.
constexpr int kAreaOfContours = 0;
constexpr int kAreaOfEnvelope = 1;
int scanline_area(int mode, const PartRecord& part, double& area);
// Centroid of the first outer contour; 1, or 0 when the part has none.
int scanline_centroid(const PartRecord& part, double& cx, double& cy);

}  // namespace nest
