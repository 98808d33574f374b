// Dense nesting "密排" and multiple nesting "多數取": copies of a group of selected nests packed as
// tightly as the nest gap allows, in a straight grid or in rows of pairs, found by bisections on
// the gap test, previewed where they fit on the sheet and added as one undo step.
#pragma once
#include <functional>
#include <vector>

#include "core/geometry/geom2d.h"
#include "nesting/engine/model/sheets.h"

namespace plat {
class DeviceContext;
}

namespace nest {

class NestDrawContext;
struct CommandEvent;
struct NestRunSettings;

// Dense and multiple nesting run the selection phase (kSelectPickNests, kSelectPickWindow), then
// ask two values.
enum PatternStep : int {
  kPatternFirstValue = 3,   // dense: the angle; multiple: the number of rows
  kPatternSecondValue = 4,  // dense: the number of nests; multiple: the number of columns
};
enum PatternMode : int { kPatternGrid = 2, kPatternPairs = 3 };

// Pitches below this are refused: a pattern of them would never leave its first place.
constexpr double kMinPatternPitch = 0.01;
// A search never takes more steps than this, whatever its ends.
constexpr int kMaxSearchSteps = 200;

// One bisection between the offset known to keep the gap and the one refused: `keeps_gap(offset)`
// moves the searched copies to that offset and answers for every listed pair. At least one step;
// it stops when the two ends are closer than the tolerance.
struct SearchResult {
  double offset = 0;
  int steps = 0;
};
SearchResult search_offset(double accepted, double refused, double tolerance,
                           const std::function<bool(double offset)>& keeps_gap);

// Whether two placed nests keep the nest gap: OutlineClearance in the program, a fake in tests.
using GapTest = std::function<bool(const NestRecord& a, const NestRecord& b)>;

// The group the searches move: the selected nests and their working and saved copies, index by
// index (not owned).
struct PatternGroup {
  std::vector<NestRecord*> nests, working, saved;
};

struct PatternSetup {
  double gap = 0;
  int angle = 0;     // degrees; 1 or more makes rows of pairs
  int h = 2, v = 3;  // growth: 1 left, 2 right; 3 up, 4 down
};

struct PatternPitches {
  int mode = kPatternGrid;
  double column_pitch = 0;  // grid: X offset between columns; pairs: the partner's X offset
  double partner_y = 0;
  double pair_pitch = 0;
  double row_pitch = 0;
  double pair_row_pitch = 0;
  ExtentsRect b0, b1;       // the nests' box; the working copies' box (pairs)
  int steps = 0;            // bisection steps of all searches
};

// The pattern mode and the pitches of the group (the nests are turned for a moment for rows of
// pairs and put back): every pitch keeps every copy of the pattern the gap from every neighbour the
// pitches bring within reach, partners included, on every side. The pitches are signed by the
// growth directions. In rows of pairs the partner stands along the angle from the nests, or as the
// same copy of the pattern one pair or one row over, whichever lies on the growth side within one
// pair and one row. The working copies end beside the nests along the angle (rows of pairs) or one
// column over (grid), the saved copies one row over.
PatternPitches dense_nest_pitch(PatternGroup& group, const PatternSetup& setup, const GapTest& keeps_gap);

// The growth directions of dense nesting: toward the side of the usable sheet with more room
// beside the group's box, right and up when the room is even.
void dense_directions(const ExtentsRect& group, const ExtentsRect& usable, int& h, int& v);

// What rotate_selection_copies turns: the group's nests, its working copies.
enum : int { kTurnNests = 1, kTurnWorking = 2 };
void rotate_selection_copies(PatternGroup& group, int what, double cx, double cy, double radians);

// The slack of a proof for the rounding of offsets added to placements.
constexpr double kPlaceRounding = 1e-7;
// Whether the nests, copied to each of the places (offsets from the nests), keep the gap from one
// another: every pair of copies at two places whose boxes come within the gap goes through the gap
// test. Copies at one place stand as the nests do and are not compared.
bool places_keep_gap(const std::vector<NestRecord*>& nests, const std::vector<core::Point2D>& places, double gap,
                     const GapTest& keeps_gap);
// Whether the group's box, moved to every place but the first (the group's own), lies in the
// usable sheet, to within the rounding of the places' sums.
bool places_on_sheet(const ExtentsRect& group, const std::vector<core::Point2D>& places, const ExtentsRect& usable);
// Every pitch that divides the sheet is at least kMinPatternPitch in size.
bool pitches_usable(const PatternPitches& p);

// What fits in the usable rectangle, growing from the group by the signed pitches: grid rows and
// columns, or for rows of pairs the rows, the group's places (t) and the partners' places (u) a
// row, and the extra row of the group alone. `places` are the offsets from the group of the places
// that lie in it, row after row, the group's own first. Every count is range checked
// and the whole held below kArrayCopiesMax places.
struct PatternFit {
  int rows = 0, columns = 0;
  int t = 0, u = 0;
  bool extra_row = false;
  std::vector<core::Point2D> places;
  int count() const { return static_cast<int>(places.size()); }
};
PatternFit pattern_fit(const PatternPitches& p, const ExtentsRect& usable);
// Multiple nesting: rows x columns of the grid, row after row.
std::vector<core::Point2D> grid_offsets(const PatternPitches& p, int rows, int columns);

// The growth directions of multiple nesting from the run's bump directions.
void pattern_directions(const NestRunSettings& run, int& h, int& v);

void prompt_nest_dense();
void prompt_nest_multiple();
void cmd_nest_dense(const CommandEvent& e);
void cmd_nest_multiple(const CommandEvent& e);

}  // namespace nest
