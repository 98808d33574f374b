// The multi-torch division "多火嘴": the nests picked, their extent cut into as many equal strips as
// there are torches by division lines the user may shift, the nests beyond the first strip marked
// for the other torches (marks set or cleared by hand after), and the lines stored with the sheet.
#pragma once

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;

enum MultiTorchStep : int {
  kTorchPickNests = 1,   // nests picked one by one, or a pick window's first corner
  kTorchPickWindow = 2,  // the pick window's second corner
  kTorchPickLine = 3,    // a division line picked to shift
  kTorchMoveLine = 4,    // it follows the cursor
  kTorchMarkNests = 5,   // nests marked for the other torches one by one, or a window's first corner
  kTorchMarkWindow = 6,  // the mark window's second corner
};

class NestDrawContext;

// The division lines under construction from the stored torch count and direction over the picked
// nests' box, each drawn as it is made (line 0 on the box's low edge, none on its high edge). 0 and
// no lines with fewer than two torches or when the lines cannot be made.
int arrange_torch_groups(NestDrawContext& c);
// Every picked nest whose box centre lies beyond division line 1 gets the other-torch mark, the
// others lose it; each is drawn in its own state. 0 and nothing changed with fewer than two picked.
int mark_other_torch_nests(NestDrawContext& c);
// Every picked nest loses the other-torch mark (not drawn here). Returns 1.
int clear_torch_marks();
// The lines under construction become a division polyline at the tail of the current sheet's list,
// drawn; the job is modified. 0 after the out-of-memory box.
int new_torch_division(NestDrawContext& c);
// Dialog "多火嘴" over the stored torch count and direction: 1 (stored) or 0 on Cancel.
int run_multitorch_dialog();
void prompt_multitorch();

void cmd_nest_multitorch(const CommandEvent& e);

}  // namespace nest
