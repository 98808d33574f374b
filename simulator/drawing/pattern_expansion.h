// Hit-pattern expansion: the hits of the eleven pattern G codes (bolt-hole circle, line, arc,
// grids, shearing, rectangle, nibbling and punching along arcs and lines), each tested and drawn,
// with the line and arc steppers and the segment and arc offset operations they share.
#pragma once
#include <cstdint>
#include <span>

#include "core/geometry/draw_context.h"
#include "core/geometry/geom2d.h"
#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"

namespace sim {

// Nibbling pitch in percent of the tool size: square and rectangular tools, every other tool.
constexpr double kPitchPercentSquare = 95;
constexpr double kPitchPercentOther = 25;

// What the expanders need from the run around them. The run derives from it to plug in its
// travel and clamp checks (check_travel_limits, check_clamp_zone), its `current_point` and its
// event pump; the defaults check nothing, keep nothing and never stop, which suits a plain redraw.
//
// Every hit goes through here: check_travel_limits, then check_clamp_zone when that passed, then
// draw_hit (the end hits that close a nibble are drawn first and tested after). After every
// kHitsPerPump hits of one pattern keep_going() is asked; once it answers false the pattern ends
// at once and stopped() stays true until resume(), so callers walking several patterns (layouts,
// macro copies) can leave too. The run connects keep_going to its event pump and answers false
// after Esc or End. Counts come from the NC text and can be astronomical, so the default
// keep_going, which cannot pump, answers false once the host has counted hit_limit hits: a plain
// redraw or extents pass of such a pattern ends after a few seconds instead of never.
class PatternHost {
 public:
  static constexpr int kHitsPerPump = 256;
  static constexpr std::int64_t kDefaultHitLimit = 4'000'000;

  // The two places where the geometry twin (hit_entities.h) counts differently from the drawing;
  // the positions are otherwise the same walk.
  struct Rules {
    // Arc ends closer than this make a nibbled arc a full circle; 0: only ends that are equal.
    double full_circle_distance = 0.01;
    // G66: n = trunc(K'/|Q|) is raised by 1 when n·|Q| <= K' (the drawing, which repeats the last
    // pass when K' is exactly |Q|), or else only when n·|Q| < K', or = K' with n > 1.
    bool shear_raise_on_equal = true;
  };
  Rules rules;

  explicit PatternHost(std::int64_t hit_limit = kDefaultHitLimit) : hit_limit_(hit_limit) {}
  virtual ~PatternHost() = default;
  // 1 inside, -1..-4 outside the travel range.
  virtual int check_travel_limits(double x, double y);
  // 1 outside every clamp danger zone, -6 inside one; a null tool is never in a zone.
  virtual int check_clamp_zone(double x, double y, const core::ToolRecord* tool);
  // draw_tool_hit by default.
  virtual void draw_hit(double x, double y, const core::ToolRecord* tool, double angle,
                        core::DrawContext& dc);
  // Where the simulated tool stands after the pattern (all patterns but G26 and G67).
  virtual void set_current_point(double x, double y);
  // false ends the pattern being expanded; by default once hit_limit hits were counted.
  virtual bool keep_going();

  bool stopped() const { return stopped_; }
  void resume() { stopped_ = false; }
  // Counts one hit and asks keep_going at every kHitsPerPump-th; false once stopped.
  bool count_hit();

 private:
  std::int64_t hits_ = 0;
  std::int64_t hit_limit_;
  bool stopped_ = false;
};

// ---- Expanders: 1 when every hit passed its checks, else the code of the last failing one ----
// X, Y is the pattern's start point; angle the hit angle in degrees; tool null when its T number
// is not in the turret (each hit is then drawn as a point marker and sized 0).
int draw_g26_pattern(int c_given, double x, double y, double i, double j, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host);
int draw_g28_pattern(double x, double y, double i, double j, double k, const core::ToolRecord* tool,
                     double angle, core::DrawContext& dc, PatternHost& host);
int draw_g29_pattern(int c_given, double x, double y, double i, double j, double p, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host);
int draw_g36_pattern(double x, double y, double i, double j, double p, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host);
int draw_g37_pattern(double x, double y, double i, double j, double p, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host);
int draw_g66_pattern(double x, double y, double i, double j, double p, double q, double d, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host);
int draw_g67_pattern(double x, double y, double i, double j, double p, double q,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host);
int draw_g68_pattern(int c_given, double x, double y, double i, double j, double k, double p,
                     double q, const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host);
int draw_g69_pattern(double x, double y, double i, double j, double p, double q,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host);
int draw_g78_pattern(int c_given, double x, double y, double i, double j, double k, double p,
                     double q, double d, const core::ToolRecord* tool, double angle,
                     core::DrawContext& dc, PatternHost& host);
int draw_g79_pattern(double x, double y, double i, double j, double p, double q, double d,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host);

// The expander of a pattern code: draws the node's hits from its PatternData words. Every code the
// G-code table marks as a pattern has one.
struct PatternExpander {
  int code;
  int (*expand)(const core::PatternData& pattern, const core::ToolRecord* tool, double angle,
                core::DrawContext& dc, PatternHost& host);
};
std::span<const PatternExpander> pattern_expanders();

// The expander of the node's G code with its PatternData words; 0 for any other code (G98 is the
// path drawing's own case).
int expand_pattern(const core::PatternData& pattern, const core::ToolRecord* tool, double angle,
                   core::DrawContext& dc, PatternHost& host);

// ---- Steppers ----
// Hits from S to E at most |pitch| apart (S first, E last); a pitch of 0 places S and E only.
int nibble_line(double sx, double sy, double ex, double ey, double pitch,
                const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                PatternHost& host);
// Hits along the arc S -> E about C, type 2 clockwise or 3 counter-clockwise, one |pitch| apart as
// chords; the direction comes from the type alone. A pitch of 0, a pitch longer than the
// diameter, or a radius of 0 places the end hit only. flag is passed through and not used.
int nibble_arc(int flag, int type, double sx, double sy, double ex, double ey, double cx, double cy,
               double pitch, const core::ToolRecord* tool, double angle, core::DrawContext& dc,
               PatternHost& host);

// ---- Offset operations ----
// Moves a backwards and b forwards by d along a -> b (a negative d shortens the segment); a
// segment shorter than 1e-5 has no direction and stays as it is.
void extend_segment(core::Point2D& a, core::Point2D& b, double d);
// The segment moved sideways by d: side 1 to the left of a -> b, side 2 to the right. |d| < 1e-5
// copies the inputs (1); a segment shorter than 1e-5 gives 0 and leaves the outputs alone.
int offset_segment(int side, double d, double ax, double ay, double bx, double by,
                   core::Point2D& out_a, core::Point2D& out_b);
// Moves an arc's ends radially by d: 1 moved (or |d| < 1e-5), 0 radius below 1e-5 (outputs not
// written), 2 or 3 when an inward move would reach or pass the centre (outputs = inputs).
int offset_arc(int mode, double d, int type, core::Point2D s, core::Point2D e, core::Point2D c,
               core::Point2D& out_s, core::Point2D& out_e);
// The tool's size across the nibbling direction: L for RO, SQ, CR; W for SD..TR and SP; else 0.
double tool_side_size(const core::ToolRecord* tool);

}  // namespace sim
