// The read-only commands of the nesting view: the nest query "排版查詢" (a box with the picked part's
// data or a division line's spacings), the distance "距離" between two points (dialog "距離") or
// two nests (the clearance on the prompt line), and the point "點座標". None changes the sheet.
#pragma once
#include <string>

#include "nesting/workspace/framework/dispatcher.h"

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;
struct NestRecord;
struct DivisionPolyline;

// The two picks of the distance (points, or nests in its nest mode).
enum QueryStep : int { kQueryFirstPick = kStepFirstPoint, kQuerySecondPick = 2 };

void cmd_display_objectlist(const CommandEvent& e);
void cmd_display_distance(const CommandEvent& e);
void cmd_display_point(const CommandEvent& e);

// The prompts, also for refresh_command_prompt after a snap-mode choice.
void prompt_nest_query();
void prompt_display_distance();
// The distance's prompt in its two-nest mode.
void prompt_distance_nests();
void prompt_display_point();
// text + ":" and the snap mode's name when one other than none is set; none gives the drawn
// cross-hair and typed input, a mode the pick box and no typed input.
void prompt_with_snap_mode(const std::string& text, int snap_mode);
// A blank after a non-empty text that does not end in one.
std::string ensure_trailing_space(std::string text);

// The query's boxes, captioned with the command's text: the nest's part (name, quantity, nested
// count, rotation), a division line's spacings (at most 15 lines, numbered from 2), and the current
// point "X= ..\nY= ..".
void show_nest_info(const NestRecord& nest);
void show_division_info(const DivisionPolyline& line);
void show_point_box();
// The dialog "距離" on the current point and the moving corner.
void run_distance_dialog();
// The texts of the first two boxes.
std::string nest_info_text(const NestRecord& nest);
std::string division_info_text(const DivisionPolyline& line);

}  // namespace nest
