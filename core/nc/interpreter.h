// The NC block interpreter: the machine state across blocks and the builders that turn one read
// block into path nodes of the main path list.
#pragma once
#include <cstdint>

namespace core {

struct NcMachineState {
  std::int32_t absolute = 1;      // 1 after G90, 0 after G91
  std::int32_t current_line = 0;  // 1-based line being interpreted
  std::int32_t current_tool = 0;  // last T value
  double c_angle = 0;             // last C value, degrees
  std::int32_t c_given = 0;       // the current block carried a C word
  double current_x = 0, current_y = 0;
  double offset_x = 0, offset_y = 0;  // G93
  double origin_x = 0, origin_y = 0;  // G98 layout origin
  double spacing_x = 0, spacing_y = 0;
  double count_x = 0, count_y = 0;
  double total_repositioning = 0;     // sum of the G25 / G27 moves
  std::int32_t macro_definition = 0;  // set by U, cleared by V
  std::int32_t long_definition = 0;   // a U90..U99 definition is open
  std::int32_t copy_suppress = 0;     // set by G98: closing a macro does not punch it
  double definition_x = 0, definition_y = 0;  // offset in force when the open macro began recording
};

// Reached for every node, so the record's address is kept until the next reset of all state.
extern NcMachineState* g_nc_machine_state;
NcMachineState& find_nc_machine_state();
inline NcMachineState& nc_machine_state() { return g_nc_machine_state ? *g_nc_machine_state : find_nc_machine_state(); }

// The run feed's clean start: the whole machine state back to its start values (absolute mode,
// no tool, no C angle, current point, offsets, layout and repositioning zero, no definition open),
// and the saved header's nodes freed.
void reset_nc_interpreter();

int dispatch_nc_block();
int program_to_sheet_point(double x, double y, double& sheet_x, double& sheet_y);

int build_g92();
int build_g93();
int build_g50();
int build_g70();
int build_g72();
int build_punch_hit();
int build_g25();
int build_g27();
int build_g04();
int build_g26();
int build_g28();
int build_g29();
int build_g36();
int build_g37();
int build_g66();
int build_g67();
int build_g68();
int build_g69();
int build_g78();
int build_g79();
int build_g98();
int build_g73();
int build_g75();
int build_g76();
int build_macro_call();

// Truncates toward zero into the 32-bit range (huge or invalid values saturate, NaN gives 0).
std::int32_t truncate_to_int(double v);

}  // namespace core
