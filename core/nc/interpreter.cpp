// Interprets a read NC block into path nodes: positioning, patterns, layouts, clamp repositioning
// and the macro words U, V, W, A and B.
#include "core/nc/interpreter.h"

#include <cmath>

#include "core/machine/settings.h"
#include "core/nc/g_codes.h"
#include "core/nc/path_model.h"
#include "core/nc/word_reader.h"
#include "platform/global_state.h"

namespace core {
namespace {

// Degrees to radians (pi / 180).
constexpr double kDegToRad = 0.017453292519943295;

// The path lists are created the first time any list is needed.
PathList* main_list() {
  PathStore& store = path_store();
  if (!store.main) create_path_lists();
  return store.main.get();
}

const NcBlockState& block() { return nc_block_state(); }

// Where a positioning block goes: the block's X and Y converted, an absent one keeps the current
// coordinate.
void new_point(double& px, double& py) {
  // Both axes are converted even when only one is given. An absent axis keeps the current
  // coordinate, which in incremental mode already includes the current position.
  const NcBlockState& bs = block();
  const NcMachineState& ms = nc_machine_state();
  double sx = 0, sy = 0;
  program_to_sheet_point(bs.value('X'), bs.value('Y'), sx, sy);
  px = bs.has('X') ? sx : ms.current_x;
  py = bs.has('Y') ? sy : ms.current_y;
}

// The current position moves to the new point even when no node could be added.
int build_positioning(int code) {
  NcMachineState& ms = nc_machine_state();
  double px = 0, py = 0;
  new_point(px, py);
  if (PathNode* n = add_hit_node(main_list(), px, py, ms.current_tool)) n->hit()->code = static_cast<std::int16_t>(code);
  ms.current_x = px;
  ms.current_y = py;
  return 1;
}

// X and Y go into the node unconverted (no origin, offset or incremental step), and the current
// position does not move.
int build_hit_as_written(int code) {
  const NcBlockState& bs = block();
  const NcMachineState& ms = nc_machine_state();
  if (PathNode* n = add_hit_node(main_list(), bs.value('X'), bs.value('Y'), ms.current_tool))
    n->hit()->code = static_cast<std::int16_t>(code);
  return 1;
}

// A pattern always starts at the current position; the block's X and Y are not used. The C flag is
// passed only for codes whose patterns take the C angle.
int build_pattern(int code, bool pass_c_given) {
  const NcBlockState& bs = block();
  const NcMachineState& ms = nc_machine_state();
  add_pattern_node(main_list(), ms.current_x, ms.current_y, code, pass_c_given ? ms.c_given : 0, bs.value('I'),
                   bs.value('J'), bs.value('P'), bs.value('K'), bs.value('Q'), bs.value('D'), ms.current_tool);
  return 1;
}

// For example, radius 10 at 90 degrees adds about 0 to X and 10 to Y.
void move_by_polar(double radius, double angle_deg) {
  NcMachineState& ms = nc_machine_state();
  ms.current_x += radius * std::cos(angle_deg * kDegToRad);
  ms.current_y += radius * std::sin(angle_deg * kDegToRad);
}

// Each reposition's X adds to a running total, which is updated even when no node is made. Clamp
// positions are the total plus each configured position. For example, clamps {100, 300, 0, 500}
// with total 50 give 150 and 350; the 500 is never reached.
int build_reposition(int code) {
  const NcBlockState& bs = block();
  NcMachineState& ms = nc_machine_state();
  const double move = bs.value('X');
  ms.total_repositioning += move;
  PathNode* n = add_reposition_node(main_list(), ms.current_x, ms.current_y, move, 0);
  if (!n) return 1;
  RepositionData* r = n->reposition();
  r->code = static_cast<std::int16_t>(code);
  // The configured clamps are the leading positive positions.
  const auto& positions = env_settings().clamp_positions;
  for (std::size_t i = 0; i < positions.size() && positions[i] > 0; ++i)
    r->clamp[i] = ms.total_repositioning + positions[i];
  return 1;
}

// Out-of-range slot numbers give nullptr, which the list helpers receive as the slot.
PathList* macro_slot(int n) {
  PathStore& store = path_store();
  if (n < 0 || n >= kMacroSlots) return nullptr;
  if (!store.macros[n]) create_path_lists();
  return store.macros[n].get();
}

PathList* node_slot(int n) {
  PathStore& store = path_store();
  if (n < 0 || n >= kNodeSlots) return nullptr;
  if (!store.node_slots[n]) create_path_lists();
  return store.node_slots[n].get();
}

PathList* saved_list() {
  PathStore& store = path_store();
  if (!store.saved) create_path_lists();
  return store.saved.get();
}

// The main list's nodes go to the saved header (whatever it held is freed) and slot n is emptied;
// recording goes on into the empty main list.
void start_recording(int n) {
  PathList* saved = saved_list();
  free_path_list(saved);
  move_path_nodes(main_list(), saved);
  // The slot is emptied when its definition opens, so the new recording replaces the old one.
  free_path_list(macro_slot(n));
}

// Slot n takes the recorded nodes, with the offset they were recorded at, and the main list gets
// the saved nodes back.
void store_recording(int n) {
  PathList* slot = macro_slot(n);
  free_path_list(slot);
  move_path_nodes(main_list(), slot);
  move_path_nodes(saved_list(), main_list());
  const NcMachineState& ms = nc_machine_state();
  // The offset is kept per slot so that later calls know where the macro was defined.
  if (n >= 0 && n < kMacroSlots) path_store().macro_offsets[n] = {ms.definition_x, ms.definition_y};
}

void macro_open(int n) {
  NcMachineState& ms = nc_machine_state();
  ms.macro_definition = 1;
  if (n < 90) {
    // Inside an open long definition (90 and up), a short U only sets macro_definition; its points
    // keep recording into the long definition.
    if (ms.long_definition) return;
  } else {
    ms.long_definition = 1;
  }
  // Recorded points take the local offset but not the layout origin.
  ms.definition_x = ms.offset_x;
  ms.definition_y = ms.offset_y;
  start_recording(n);
}

void macro_close(int n) {
  NcMachineState& ms = nc_machine_state();
  if (!ms.macro_definition && !ms.long_definition) {
    // No definition open: the slot takes the main list, whose points carry origin and offset.
    ms.definition_x = ms.origin_x + ms.offset_x;
    ms.definition_y = ms.origin_y + ms.offset_y;
  }
  ms.macro_definition = 0;
  // A V of 90 and up closes the long definition and stores it.
  if (n >= 90) {
    ms.long_definition = 0;
    store_recording(n);
    return;
  }
  // A short V inside a long definition stores nothing; the points stay in the long recording.
  if (ms.long_definition) return;
  store_recording(n);
  // Only macros 1..59 are punched at once where they were defined, and not after a G98 has set
  // copy_suppress (until reset_nc_interpreter).
  if (n < 1 || n > 59 || ms.copy_suppress) return;
  // Punch the macro where it was defined.
  PathList* main = main_list();
  PathList* slot = macro_slot(n);
  if (!slot) return;
  for (const PathNode* src = slot->head; src; src = src->next) {
    PathNode* c = copy_path_node(src);
    if (!c) break;
    // The copies are attributed to the V block's NC line.
    c->nc_line = ms.current_line;
    append_path_node(main, c);
  }
}

void slot_store(int n) {
  PathList* main = main_list();
  PathList* slot = node_slot(n);
  // Nothing happens when the main list is empty or the slot number is out of range.
  if (!main->tail || !slot) return;
  PathNode* c = copy_path_node(main->tail);
  if (!c) return;
  // The copy is made before the slot is freed, so a failed copy leaves the old contents in the
  // slot.
  free_path_list(slot);
  append_path_node(slot, c);
}

void slot_recall(int n) {
  const NcMachineState& ms = nc_machine_state();
  PathList* slot = node_slot(n);
  if (!slot || !slot->head) return;
  PathNode* c = copy_path_node(slot->head);
  if (!c) return;
  c->nc_line = ms.current_line;
  // The copy moves to the current position: a pattern's start or a hit's point. Other node kinds
  // keep their coordinates.
  if (PatternData* p = c->pattern()) {
    p->start_x = ms.current_x;
    p->start_y = ms.current_y;
  } else if (HitData* h = c->hit()) {
    h->x = ms.current_x;
    h->y = ms.current_y;
  }
  append_path_node(main_list(), c);
}

int build_multipart(int code) {
  const NcBlockState& bs = block();
  const NcMachineState& ms = nc_machine_state();
  const int macro = bs.int_value('W');
  auto copy = copy_of_path_list(macro_slot(macro));
  if (!copy) return 1;
  // The origin, counts and spacing come from the last G98. Counts and Q are truncated toward zero.
  PathNode* n = add_multipart_node(main_list(), code, ms.origin_x, ms.origin_y, truncate_to_int(ms.count_x),
                                   truncate_to_int(ms.count_y), ms.spacing_x, ms.spacing_y,
                                   truncate_to_int(bs.value('Q')), std::move(copy));
  if (n && macro >= 0 && macro < kMacroSlots) {
    n->multipart()->defined_x = path_store().macro_offsets[macro].x;
    n->multipart()->defined_y = path_store().macro_offsets[macro].y;
  }
  return 1;
}

}  // namespace

NcMachineState* g_nc_machine_state = nullptr;

NcMachineState& find_nc_machine_state() {
  // The reset hook is registered once, on the first call, and clears the cached pointer whenever
  // states are reset.
  static const bool registered = (plat::register_state_reset([] { g_nc_machine_state = nullptr; }), true);
  (void)registered;
  g_nc_machine_state = &plat::state<NcMachineState>();
  return *g_nc_machine_state;
}

// NaN gives 0, and values beyond the int32 range are clamped. Other values are truncated toward
// zero: 2.9 gives 2, -2.9 gives -2, 3e9 gives INT32_MAX.
std::int32_t truncate_to_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

void reset_nc_interpreter() {
  // Resets every machine field to its default, including the position, mode, layout and
  // copy_suppress.
  nc_machine_state() = NcMachineState{};
  PathStore& store = path_store();
  free_path_list(store.saved.get());
  reset_path_memory();
}

// During a macro definition the layout origin is left out. For example, with origin (100,0),
// offset (10,5) and absolute mode, (5,5) maps to (115,10), and to (15,10) inside a definition. In
// incremental mode the current position is added as well. Always returns 1.
int program_to_sheet_point(double x, double y, double& sheet_x, double& sheet_y) {
  const NcMachineState& ms = nc_machine_state();
  if (ms.macro_definition) {
    sheet_x = ms.offset_x + x;
    sheet_y = ms.offset_y + y;
  } else {
    sheet_x = ms.origin_x + ms.offset_x + x;
    sheet_y = ms.origin_y + ms.offset_y + y;
  }
  if (!ms.absolute) {
    sheet_x += ms.current_x;
    sheet_y += ms.current_y;
  }
  return 1;
}

int build_g92() {
  NcMachineState& ms = nc_machine_state();
  build_hit_as_written(92);
  // The new current position is taken from the raw X and Y, without conversion.
  ms.current_x = block().value('X');
  ms.current_y = block().value('Y');
  return 1;
}

int build_g93() {
  NcMachineState& ms = nc_machine_state();
  build_hit_as_written(93);
  // The raw X and Y become the local offset that later conversions add.
  ms.offset_x = block().value('X');
  ms.offset_y = block().value('Y');
  return 1;
}

int build_g50() {
  // The node is always at (0,0), and the current position does not change.
  if (PathNode* n = add_hit_node(main_list(), 0, 0, nc_machine_state().current_tool)) n->hit()->code = 50;
  return 1;
}

int build_g70() { return build_positioning(70); }
int build_g72() { return build_positioning(72); }
int build_punch_hit() { return build_positioning(100); }
int build_g25() { return build_reposition(25); }
int build_g27() { return build_reposition(27); }

int build_g04() {
  // The node carries the block's X as its x and 0 as its y.
  if (PathNode* n = add_hit_node(main_list(), block().value('X'), 0, nc_machine_state().current_tool))
    n->hit()->code = 4;
  return 1;
}

int build_g26() { return build_pattern(26, true); }

int build_g28() {
  build_pattern(28, false);
  const NcBlockState& bs = block();
  move_by_polar(bs.value('I') * bs.value('K'), bs.value('J'));
  return 1;
}

int build_g29() {
  build_pattern(29, true);
  const NcBlockState& bs = block();
  move_by_polar(bs.value('I'), bs.value('J') + bs.value('P') * bs.value('K'));
  return 1;
}

static int build_grid(int code) {
  build_pattern(code, false);
  const NcBlockState& bs = block();
  NcMachineState& ms = nc_machine_state();
  // The grid's far corner becomes current: I*P in X and J*K in Y. For example, I = 20, P = 3 adds
  // 60.
  ms.current_x += bs.value('I') * bs.value('P');
  ms.current_y += bs.value('J') * bs.value('K');
  return 1;
}

int build_g36() { return build_grid(36); }
int build_g37() { return build_grid(37); }

static int build_line_pattern(int code) {
  build_pattern(code, false);
  move_by_polar(block().value('I'), block().value('J'));
  return 1;
}

int build_g66() { return build_line_pattern(66); }
int build_g69() { return build_line_pattern(69); }
int build_g79() { return build_line_pattern(79); }
// Unlike the other pattern codes, G67 leaves the current position where it was.
int build_g67() { return build_pattern(67, false); }

static int build_arc_pattern(int code) {
  build_pattern(code, true);
  move_by_polar(block().value('I'), block().value('J') + block().value('K'));
  return 1;
}

int build_g68() { return build_arc_pattern(68); }
int build_g78() { return build_arc_pattern(78); }

int build_g98() {
  const NcBlockState& bs = block();
  NcMachineState& ms = nc_machine_state();
  // The node sits at the raw X and Y. The block then sets the layout origin, spacing and counts
  // that G75 and G76 use.
  add_pattern_node(main_list(), bs.value('X'), bs.value('Y'), 98, 0, bs.value('I'), bs.value('J'), bs.value('P'),
                   bs.value('K'), bs.value('Q'), bs.value('D'), ms.current_tool);
  ms.origin_x = bs.value('X');
  ms.origin_y = bs.value('Y');
  ms.spacing_x = bs.value('I');
  ms.spacing_y = bs.value('J');
  ms.count_x = bs.value('P');
  ms.count_y = bs.value('K');
  ms.copy_suppress = 1;
  return 1;
}

int build_g73() {
  const NcBlockState& bs = block();
  double ox = 0, oy = 0;
  // Converting (0,0) gives the origin plus offset, plus the current position in incremental mode.
  program_to_sheet_point(0, 0, ox, oy);
  const int macro = bs.int_value('W');
  auto copy = copy_of_path_list(macro_slot(macro));
  if (!copy) return 1;
  PathNode* n = add_mirror_node(main_list(), 73, ox, oy, truncate_to_int(bs.value('Q')), macro, bs.value('X'),
                                bs.value('Y'), std::move(copy));
  if (n && macro >= 0 && macro < kMacroSlots) {
    n->mirror()->defined_x = path_store().macro_offsets[macro].x;
    n->mirror()->defined_y = path_store().macro_offsets[macro].y;
  }
  return 1;
}

int build_g75() { return build_multipart(75); }
int build_g76() { return build_multipart(76); }

int build_macro_call() {
  const int macro = block().int_value('W');
  double ox = 0, oy = 0;
  program_to_sheet_point(0, 0, ox, oy);
  auto copy = copy_of_path_list(macro_slot(macro));
  if (!copy) return 1;
  PathNode* n = add_macro_call_node(main_list(), 0, ox, oy, macro, std::move(copy));
  if (n && macro >= 0 && macro < kMacroSlots) {
    n->macro_call()->defined_x = path_store().macro_offsets[macro].x;
    n->macro_call()->defined_y = path_store().macro_offsets[macro].y;
  }
  return 1;
}

int dispatch_nc_block() {
  const NcBlockState& bs = block();
  NcMachineState& ms = nc_machine_state();
  // Tool, C and mode are taken before any builder runs, so the same block's action sees them.
  if (bs.has('T')) ms.current_tool = bs.int_value('T');
  if (bs.has('C')) {
    ms.c_given = 1;
    ms.c_angle = bs.value('C');
  } else {
    // Without a C word the flag is cleared, so pattern codes only pass a C angle given in their
    // own block.
    ms.c_given = 0;
  }
  if (bs.g_mode_present) ms.absolute = bs.g_mode == 90 ? 1 : 0;

  // Only one of action, punch hit, U, V, W or B runs per block, in that order of precedence.
  if (bs.g_action_present) {
    // G05, G06, G08 and codes the table does not know build nothing.
    const GCodeRow* row = find_g_code_row(bs.g_action);
    // Only action rows with a builder build anything.
    if (row && row->group == GGroup::Action && row->build) row->build();
  } else if (bs.has('X') || bs.has('Y')) {
    build_punch_hit();
  } else if (bs.has('U')) {
    macro_open(bs.int_value('U'));
  } else if (bs.has('V')) {
    macro_close(bs.int_value('V'));
  } else if (bs.has('W')) {
    build_macro_call();
  } else if (bs.has('B')) {
    slot_recall(truncate_to_int(bs.value('B')));
  }

  // G06's A and B are material values, not slots.
  if (bs.has('A') && !(bs.g_action_present && bs.g_action == 6)) slot_store(truncate_to_int(bs.value('A')));
  return 1;
}

}  // namespace core
