// The automatic nesting driver: candidates from the plan, one sheet after another filled with the
// block engine, identical sheet copies, program names, the time limit and the closing summary.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "nesting/engine/autonest/block_nesting.h"

namespace nest {

// The run's candidate list (one per part still to place) and the program-name state.
struct NestDriverState {
  std::vector<NestCandidate> candidate_list;
  std::string name_prefix;
  int name_number = 1;
};
NestDriverState& nest_driver();

// Fills the candidate list from the plan; 1, or 0 after the out-of-memory box.
int build_nest_candidates(NestDrawContext* dc);
// The run's array: every listed candidate whose part has copies left, with that count as remaining.
void build_candidate_arrays(int sort);
// Nests the current sheet; returns 0.
int nest_one_sheet(int sheet_number, NestDrawContext* dc);
// The whole run, ended by the summary; returns 0.
int run_nest_sheet_loop(NestDrawContext* dc);
// The prefix and number that follow from a sheet's program name (the document name without one).
void next_sheet_program_name(std::string& prefix, int& number, const SheetRecord* sheet);
// "prefix-number", or the number alone, cut to what a sheet keeps.
std::string sheet_program_name(const std::string& prefix, int number);
void show_nest_summary(int sheets, std::int64_t parts, std::int64_t seconds);

}  // namespace nest
