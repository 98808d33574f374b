// The resequencing command "順序調整": the order of the current sheet's nest list rewritten by hand
// (nests picked one by one or by windows, the run put first, last or after a base nest) or
// automatically (the sheet cut into strips by zone lines, swept strip by strip from a corner).
// Nests with the other-torch mark keep their places. Also the zone lines both this command and the
// multi-torch division draw.
#pragma once
#include <vector>

#include "core/geometry/geom2d.h"
#include "nesting/engine/model/sheets.h"

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;
class NestDrawContext;

// Base corners and priorities of the automatic order.
enum ResequenceStep : int {
  kReseqChooseMode = 1,  // manual (M) or automatic (A)
  kReseqPick = 2,        // manual: nests in their new order; automatic: a zone line to shift
  kReseqDrag = 3,        // manual: the pick window's second corner; automatic: the line follows
  kReseqBase = 4,        // manual: the nests not picked go first (F) or last (L)
};

enum ReseqCorner : int { kCornerTopLeft = 0, kCornerTopRight = 1, kCornerBottomLeft = 2, kCornerBottomRight = 3 };
enum ReseqPriority : int { kHorizontalFirst = 0, kVerticalFirst = 1 };

// The lines a command shows and moves while it runs (the zone lines here, the division lines of the
// multi-torch division): only one command runs at a time.
std::vector<DivisionSegment>& zone_lines();
// A zone line: a dotted one-pixel line in the sequence colour, XOR (NOT-XOR on a background that is
// not black), the cross-hair hidden; drawing it twice erases it.
void draw_zone_line(const DivisionSegment& line, NestDrawContext& c);
void draw_zone_lines(NestDrawContext& c);

// The strips of a sheet side of length L cut at size s: L / s, one more when the remainder is more
// than 0.44 s; 0 for a size below 0.01.
int zone_strip_count(double length, double size);
// The zone lines between the strips (one fewer than the strips; none for one strip): horizontal
// priority cuts along Y from the corner's edge, vertical priority along X.
std::vector<DivisionSegment> build_zone_lines(double size_x, double size_y, int corner, int priority, double size);

// The sweep type of the first strip, and of the strip after strip i: 1 sweeps towards +X, 3
// towards -X, 2 towards +Y, 4 towards -Y.
int first_sweep(int corner, int priority);
int next_sweep(int corner, int priority, int strip_index);

// Orders the current sheet by the zone lines and the stored corner and priority, strip by strip;
// each nest is labelled with its number as it is placed. The zone lines are dropped, the sheet's
// list relinked, the job modified.
void resequence_automatic(NestDrawContext& c);
// Puts the picked nests (the selection, in pick order) as one run after the base nest (first when
// none); the others keep their order. The job is modified.
void apply_manual_order(const NestRecord* base);

// Dialog "順序調整" over the stored base corner, priority and zone size: 1 on OK (stored), 0 on
// Cancel.
int run_resequence_dialog();

void cmd_nest_resequence(const CommandEvent& e);

}  // namespace nest
