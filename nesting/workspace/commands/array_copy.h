// The array copy "矩陣複製": the selected nests copied into rows and columns at a pitch typed as two
// distances or shown as a cell by two points, without auto-bump, as one undo step.
#pragma once
#include <vector>

#include "core/geometry/geom2d.h"

namespace plat {
class DeviceContext;
}

namespace nest {

struct CommandEvent;

// Array copy runs the selection phase (kSelectPickNests, kSelectPickWindow), then these steps.
enum ArrayCopyStep : int {
  kArrayRows = 3,         // the number of rows typed
  kArrayColumns = 4,      // the number of columns typed
  kArrayCell = 5,         // the cell's first corner, or the row pitch typed
  kArraySecondPoint = 6,  // the cell's second corner
  kArrayPitchX = 7,       // the column pitch, after a typed row pitch
};
class NestDrawContext;

// Counts typed for rows, columns and copies are held below these.
constexpr int kArrayCountMax = 1000;        // rows, and columns, of an array copy
constexpr int kArrayCopiesMax = 100000;     // nests one array copy may add

// The whole part of a typed count, held from 0 to limit; -1 for a value that is no finite number.
int whole_count(double value, int limit);

struct ArrayCopyState {
  int rows = 0, columns = 0;
  double pitch_x = 0, pitch_y = 0;
  int saved_orthogonal = 0;
};
ArrayCopyState& array_copy_state();

// The offsets of the copies, row by row upward and column by column inside a row, the group's own
// place (0, 0) left out.
std::vector<core::Point2D> array_offsets(int rows, int columns, double pitch_x, double pitch_y);
// Adds every selected nest at every offset; one undo step. 0 when both pitches are below 0.00001.
int commit_array_copy(NestDrawContext& c);

void prompt_nest_arraycopy();
void cmd_nest_arraycopy(const CommandEvent& e);

}  // namespace nest
