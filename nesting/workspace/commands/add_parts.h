// Add parts ("加入"): a part of the plan, chosen in dialog "加入" or clicked in the part view
// panel, hangs at the cursor as an XOR template that the placement keys turn and mirror; every
// click puts down one nest (one undo step), normally with auto-bump, until the part's quantity is
// reached.
#pragma once

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;

// Add parts has one step: the part hangs at the cursor until it is placed.
enum AddStep : int { kAddPlace = 1 };

struct NestRecord;
struct PartRecord;

// The template hanging at the cursor: not on any sheet, drawn in the dragged state.
NestRecord& new_nest_template();

void cmd_nest_add(const CommandEvent& e);
// Makes the template hang at the cursor with the part, its box centred on the cursor: 1, or 0
// without a part or when its geometry cannot be loaded. The template is not drawn yet.
int prepare_new_nest(PartRecord* part, plat::DeviceContext& dc);
// Dialog "加入" (its preview check is the setting), then prepare_new_nest for the chosen part: 1,
// or 0 on Cancel or a failed preparation.
int run_add_parts_dialog(plat::DeviceContext& dc);
// What the part view panel does after its click: the template prepared for the part, the add
// command active with its prompt and the template drawn. 1, or 0 when the part cannot be prepared.
int start_adding_part(PartRecord* part, plat::DeviceContext& dc);

}  // namespace nest
