// The undo steps of the editing commands: records of nests added and removed, stamped with the
// step counter, at most eight steps, always on the current sheet.
#pragma once
#include <cstdint>

namespace plat {
class DeviceContext;
}

namespace nest {

struct NestRecord;
struct PartRecord;

constexpr int kUndoStepsMax = 8;
enum UndoKind : std::int16_t { kUndoRemoved = 0, kUndoAdded = 1 };

struct UndoRecord {
  std::int16_t kind = kUndoAdded;
  std::int32_t step = 0;
  NestRecord* head = nullptr;  // removed nests it owns (kind 0)
  NestRecord* tail = nullptr;
  UndoRecord* older = nullptr;
  UndoRecord* newer = nullptr;
};

struct UndoState {
  int count = 0;
  std::int16_t steps_held = 0;  // newest step - oldest step + 1
  UndoRecord* oldest = nullptr;
  UndoRecord* newest = nullptr;
  UndoState() = default;
  UndoState(const UndoState&) = delete;
  UndoState& operator=(const UndoState&) = delete;
  ~UndoState();
};
UndoState& undo_state();

// A new record of the kind for the current step; with eight steps held the oldest step goes
// first. Null after the out-of-memory box.
UndoRecord* push_undo_record(int kind);
// Hands a removed nest to a kind-0 record, which owns it from now on.
void append_undo_nest(UndoRecord& record, NestRecord* nest);
// Takes the nest off the current sheet into the record (a delete or the first half of a move).
void remove_nest_to_undo(UndoRecord& record, NestRecord* nest);

// The handler of "復原": undoes the newest step whole (newest record first), erasing the nests it
// takes off and drawing those it puts back; with nothing to undo a beep. Ends the command either
// way, with the status line after an undo; 1 when a step was undone.
int undo_last_step(int event, plat::DeviceContext& dc);
// Removes the current sheet's nests stamped with the step.
void remove_nests_of_step(int step, plat::DeviceContext& dc);
// Frees every record with its nests; the step counter, count and steps held become 0.
void free_undo_records();
// Frees the saved nests of a part that leaves the plan.
void drop_undo_part(const PartRecord* part);

}  // namespace nest
