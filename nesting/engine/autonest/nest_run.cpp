// The values a nesting run starts from.
#include "nesting/engine/autonest/nest_run.h"

#include "nesting/engine/model/nest_settings.h"

namespace nest {

NestRunSettings nest_run_settings(const NestSettings& s) {
  NestRunSettings r;
  r.nest_gap = s.nest_gap;
  r.half_gap = s.half_gap;
  r.sheet_size_x = s.sheet_size_x;
  r.sheet_size_y = s.sheet_size_y;
  r.sheet_origin_x = s.sheet_origin_x;
  r.sheet_origin_y = s.sheet_origin_y;
  r.start_corner = s.start_corner;
  r.bump_first = s.bump_first;
  r.bump_second = s.bump_second;
  r.margin_top = s.margin_top;
  r.margin_bottom = s.margin_bottom;
  r.margin_left = s.margin_left;
  r.margin_right = s.margin_right;
  r.time_limit = s.time_limit;
  r.show_progress = s.show_progress != 0;
  r.auto_start = s.auto_start;
  r.auto_mode = s.auto_mode;
  return r;
}

// Margins of 0.01 or less, negative ones too, count as none.
double sheet_margin(double margin) { return margin > 0.01 ? margin : 0; }

ExtentsRect usable_area(const NestRunSettings& s, double size_x, double size_y, double gap_x, double gap_y) {
  ExtentsRect r;
  // Example: origin 0, size 1000, left margin 10, right margin 0.005 and gap 2 give xmin 12 and
  // xmax 998.
  r.xmin = s.sheet_origin_x + sheet_margin(s.margin_left) + gap_x;
  r.ymin = s.sheet_origin_y + sheet_margin(s.margin_bottom) + gap_y;
  r.xmax = s.sheet_origin_x + size_x - gap_x - sheet_margin(s.margin_right);
  r.ymax = s.sheet_origin_y + size_y - gap_y - sheet_margin(s.margin_top);
  return r;
}

ExtentsRect usable_sheet(const NestRunSettings& s, double gap_x, double gap_y) {
  return usable_area(s, s.sheet_size_x, s.sheet_size_y, gap_x, gap_y);
}

// split_preference reads settings, which is declared before it and so is already set here; a
// square sheet gives 0.
NestRun::NestRun(const NestSettings& s, JobState& job_state, NestHost& run_host)
    : settings(nest_run_settings(s)),
      job(job_state),
      host(run_host),
      split_preference(settings.sheet_size_x < settings.sheet_size_y ? 1 : 0) {}

}  // namespace nest
