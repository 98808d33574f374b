// Dialog "加入"'s rules.
#include "nesting/workspace/dialogs/add_parts_rules.h"

#include "nesting/workspace/dialogs/schedule_rules.h"

namespace nest {
namespace {

bool valid(const AddPartsValues& v, int row) { return row >= 0 && row < static_cast<int>(v.rows.size()); }

// The label gets the chosen part's width and height only while the preview is on and the chosen
// row is inside the list; otherwise it stays empty.
void show_size(AddPartsValues& v) {
  v.size_line.clear();
  if (!v.preview || !valid(v, v.chosen)) return;
  const PartRecord* p = v.rows[static_cast<std::size_t>(v.chosen)].part;
  if (p) v.size_line = schedule_number_text(p->width) + " x " + schedule_number_text(p->height);
}

}  // namespace

void add_parts_open(AddPartsValues& v, bool preview) {
  // Everything starts from defaults, so the chosen row is -1 and the size label stays empty until
  // a row is chosen.
  v = AddPartsValues{};
  v.preview = preview;
  int number = 0;
  for (PartRecord* p = plan().head; p; p = p->next) {
    AddPartsRow row;
    row.part = p;
    row.disabled = p->disabled != 0;
    // Numbers count from 1 in plan order, and the cells follow the header order.
    row.cells = {std::to_string(++number), part_file_name(*p), std::to_string(p->quantity), std::to_string(p->nested),
                 std::to_string(p->rotate)};
    v.rows.push_back(std::move(row));
  }
}

void add_parts_choose(AddPartsValues& v, int row) {
  // Choosing the row that is already chosen changes nothing, label included.
  if (row == v.chosen) return;
  v.chosen = row;
  show_size(v);
}

void add_parts_toggle_preview(AddPartsValues& v) {
  v.preview = !v.preview;
  show_size(v);
}

PartRecord* add_parts_result(const AddPartsValues& v) {
  // Any row outside the list, -1 included, falls back to the plan's head, which is null when the
  // plan is empty.
  if (valid(v, v.chosen)) return v.rows[static_cast<std::size_t>(v.chosen)].part;
  return plan().head;
}

PartRecord* add_parts_previewed(const AddPartsValues& v) {
  return v.preview && valid(v, v.chosen) ? v.rows[static_cast<std::size_t>(v.chosen)].part : nullptr;
}

}  // namespace nest
