// The automatic nesting driver: candidates from the plan, one sheet after another filled with the
// block engine, identical sheet copies, program names, the time limit and the closing summary.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "nesting/engine/autonest/block_nesting.h"
#include "nesting/engine/autonest/nest_run.h"

namespace nest {

// Fills the run's candidate list from the plan; 1, or 0 after the out-of-memory box.
int build_nest_candidates(NestRun& run);
// The run's array: every listed candidate whose part has copies left, with that count as remaining.
void build_candidate_arrays(NestRun& run, int sort);
// Nests the job's current sheet; returns 0.
int nest_one_sheet(NestRun& run, int sheet_number);
// The whole run, ended by the summary; returns 0. The job's current sheet is the sheet being
// nested while it runs, so that the view shows it, and the run's first sheet when it ends.
int run_nest_sheet_loop(NestRun& run);
// The prefix and number that follow from a sheet's program name (the document name without one).
void next_sheet_program_name(NestHost& host, std::string& prefix, int& number, const SheetRecord* sheet);
// "prefix-number", or the number alone, cut to what a sheet keeps.
std::string sheet_program_name(const std::string& prefix, int number);
void show_nest_summary(int sheets, std::int64_t parts, std::int64_t seconds);

}  // namespace nest
