// Hits as geometry: the outline of one hit and the hits of the pattern G codes turned into
// elements (or straight into a box) instead of being drawn, for extents, snapping and picking.
#pragma once
#include <array>

#include "core/geometry/elements.h"
#include "core/geometry/extents.h"
#include "core/geometry/geom2d.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"
#include "platform/device_context.h"
#include "simulator/drawing/pattern_expansion.h"

namespace sim {

// Where the entities of hits go: an element list, or a box that takes their extents without
// building any element (zoom extents over a large program).
class EntitySink {
 public:
  virtual ~EntitySink() = default;
  virtual void line(core::Point2D s, core::Point2D e) = 0;
  // type 2 clockwise, 3 counter-clockwise, from s to e about c.
  virtual void arc(int type, core::Point2D s, core::Point2D e, core::Point2D c) = 0;
  virtual void circle(core::Point2D c, double r) = 0;
  virtual void point(core::Point2D p) = 0;
  // An element already in place (a special shape's outline element); the sink takes it.
  virtual void element(core::ElementNodePtr node) = 0;
  // One hit's entities (hit_to_sink below); a sink may take them a quicker way.
  virtual void hit(double x, double y, const core::ToolRecord* tool, double angle);
};

// Appends every entity to a list, with the current layer and colour.
class ElementListSink : public EntitySink {
 public:
  explicit ElementListSink(core::ElementList& list) : list_(list) {}
  void line(core::Point2D s, core::Point2D e) override;
  void arc(int type, core::Point2D s, core::Point2D e, core::Point2D c) override;
  void circle(core::Point2D c, double r) override;
  void point(core::Point2D p) override;
  void element(core::ElementNodePtr node) override;

 private:
  core::ElementList& list_;
};

// The box of every entity, as element_list_extents would measure the same elements. A hit's box
// is its punch's box at the origin moved to the hit, kept per tool and angle: a program punches
// with few tools at few angles, so zoom extents measures each outline once, not once a hit.
class ExtentsSink : public EntitySink {
 public:
  void line(core::Point2D s, core::Point2D e) override;
  void arc(int type, core::Point2D s, core::Point2D e, core::Point2D c) override;
  void circle(core::Point2D c, double r) override;
  void point(core::Point2D p) override;
  void element(core::ElementNodePtr node) override;
  void hit(double x, double y, const core::ToolRecord* tool, double angle) override;

  bool empty() const { return box_.xmin > box_.xmax; }
  const core::ExtentsBox& box() const { return box_; }

 private:
  void add(double x, double y);
  core::ExtentsBox box_;
  // Punch boxes about the origin by tool and angle, direct-mapped.
  struct PunchBox {
    const core::ToolRecord* tool = nullptr;
    double angle = 0;
    bool known = false;
    core::ExtentsBox box;
  };
  std::array<PunchBox, 256> punch_boxes_{};
};

// The entities of one hit at (x, y) turned by angle (degrees), the same outline draw_tool_hit
// draws without its centre cross: RO a circle of radius L/2; SQ, RE, TR lines; SD, DD, RR, OB, CR
// lines and arcs (an SD or DD whose flats miss its circle the round punch, as drawn); CP, or no
// tool, a point; SP a moved copy of each element of its special shape (nothing when the shape is
// not in the library); other codes nothing.
void hit_to_sink(double x, double y, const core::ToolRecord* tool, double angle, EntitySink& sink);
void hit_to_elements(double x, double y, const core::ToolRecord* tool, double angle, core::ElementList& list);

// The pattern walk of the drawing with its hits sent to a sink. Two counts differ from the
// drawing (PatternHost::Rules): a nibbled arc is a full circle only when its ends are equal, and
// a G66 whose K' is exactly |Q| makes no repeated last pass. No travel or clamp checks, and the
// tool's place after the pattern is not kept: what continues from a pattern starts where the
// interpreter put the next block. The hit limit of PatternHost still ends astronomical counts.
class EntityHost : public PatternHost {
 public:
  explicit EntityHost(EntitySink& sink);
  void draw_hit(double x, double y, const core::ToolRecord* tool, double angle, core::DrawContext& dc) override;
  // What the expanders are handed to draw on; the twin draws nothing on it.
  core::DrawContext& context() { return context_; }

 private:
  EntitySink& sink_;
  plat::RecordingDC unused_;
  core::DrawContext context_{unused_};
};

// The steppers and the pattern expanders of pattern_expansion.h appending to a list.
void nibble_line_to_elements(double sx, double sy, double ex, double ey, double pitch,
                             const core::ToolRecord* tool, double angle, core::ElementList& list);
void nibble_arc_to_elements(int type, double sx, double sy, double ex, double ey, double cx, double cy,
                            double pitch, const core::ToolRecord* tool, double angle, core::ElementList& list);
// The pattern of the G code (26, 28, 29, 36, 37, 66, 67, 68, 69, 78, 79) with its words; other
// codes append nothing.
void pattern_to_elements(const core::PatternData& pattern, const core::ToolRecord* tool, double angle,
                         core::ElementList& list);
void pattern_to_sink(const core::PatternData& pattern, const core::ToolRecord* tool, double angle,
                     EntityHost& host);

}  // namespace sim
