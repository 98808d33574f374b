// One automatic nesting run as a value: the settings it reads, copied in when it starts, the job
// whose sheets it fills, the host it tells of what it places, and its candidates. The nesting
// command makes one; the driver, the sheet step, the block nesting and the placing take it, so a
// run changes nothing of the user's settings and leaves nothing behind.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nesting/engine/model/sheets.h"

namespace nest {

class NestHost;
struct NestSettings;

// Candidate flags.
constexpr std::uint32_t kCandidateTurned = 0x4;     // the chosen block is turned by 90 degrees
constexpr std::uint32_t kCandidateMayTurn = 0x8;
constexpr std::uint32_t kCandidateLongAlongY = 0x100;

struct NestCandidate {
  std::uint32_t flags = 0;
  std::int32_t remaining = 0;
  double origin_x = 0, origin_y = 0;  // lower-left corner of the chosen block
  double long_side = 0, short_side = 0;  // a part that may not turn: X size and Y size
  double box_area = 0;
  double fill_ratio = 0;
  PartRecord* part = nullptr;          // not owned
  std::vector<NestRecord> templates;   // the part with its box's lower-left corner at the origin
  std::int32_t columns = 0, rows = 0;
  double offset_x = 0, offset_y = 0;   // where the first copy starts inside the block
  double block_width = 0, block_height = 0;  // one nest gap included
  double block_area = 0;
};

// What a run reads of the settings: the automatic nesting, and the dense and multiple nesting
// from their search to their commit.
struct NestRunSettings {
  double nest_gap = 0;   // around the blocks; a single part type widens it for this run
  double half_gap = 0;
  double sheet_size_x = 0, sheet_size_y = 0;
  double sheet_origin_x = 0, sheet_origin_y = 0;
  int start_corner = 0;  // 0 left-top, 1 left-bottom, 2 right-top, 3 right-bottom
  int bump_first = 0, bump_second = 0;  // the auto-bump directions (kBumpNone ... kBumpDown)
  double margin_top = 0, margin_bottom = 0, margin_left = 0, margin_right = 0;
  double time_limit = 0;  // minutes; none at 0.01 or below
  bool show_progress = false;
  int auto_start = 0;     // 0: the run begins on the current sheet
  int auto_mode = 0;      // 0: one sheet only
};
NestRunSettings nest_run_settings(const NestSettings& settings);

// A sheet margin counts only when it is above 0.01.
double sheet_margin(double margin);
// The part of a sheet of the size given that parts may take: the sheet as drawn, from the origin,
// less the margins and a gap from every edge.
ExtentsRect usable_area(const NestRunSettings& settings, double size_x, double size_y, double gap_x, double gap_y);
// The same of the current sheet, of the size in the settings.
ExtentsRect usable_sheet(const NestRunSettings& settings, double gap_x, double gap_y);

struct NestRun {
  // The settings are copied; the job and the host are the caller's and outlive the run.
  NestRun(const NestSettings& settings, JobState& job, NestHost& host);

  NestRunSettings settings;
  JobState& job;
  NestHost& host;
  int split_preference = 0;  // 1 when the sheet is taller than wide: blocks go in rows first
  std::vector<NestCandidate> candidate_list;                // one per part still to place
  std::vector<std::unique_ptr<NestCandidate>> candidates;   // the sheet's, with their counts left
  std::string name_prefix;  // the program names the run gives its sheets
  int name_number = 1;
};

}  // namespace nest
