// Dialog "加入" without widgets: the plan as list rows (編號, 檔案名稱, 數量, 完成, 旋轉), the part
// chosen, the preview switch and the size label of the part shown.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "nesting/engine/model/plan.h"

namespace nest {

constexpr int kAddPartsColumns = 5;
// The columns' shares of the list's width, in percent.
constexpr std::array<int, kAddPartsColumns> kAddPartsColumnPercent = {15, 30, 20, 20, 15};
// The headers: 編號, 檔案名稱, 數量, 完成, 旋轉.
constexpr std::array<const char*, kAddPartsColumns> kAddPartsHeaders = {"編號", "檔案名稱", "數量", "完成", "旋轉"};

struct AddPartsRow {
  std::array<std::string, kAddPartsColumns> cells;  // UTF-8
  bool disabled = false;                             // shows the disabled mark
  PartRecord* part = nullptr;
};

struct AddPartsValues {
  std::vector<AddPartsRow> rows;
  int chosen = -1;         // -1 until an item is chosen
  bool preview = false;
  std::string size_line;   // "w x h" of the part shown
};

// One row per part of the plan in plan order.
void add_parts_open(AddPartsValues& v, bool preview);
// The list's item changed to the row: stored; with the preview on the size label follows it, and
// a row beyond the plan empties it.
void add_parts_choose(AddPartsValues& v, int row);
// The preview check box: off empties the size label, on shows the stored part's again.
void add_parts_toggle_preview(AddPartsValues& v);
// The part of the stored row, or the plan's first part when none was chosen; null for an empty
// plan.
PartRecord* add_parts_result(const AddPartsValues& v);
// The part the preview shows: the stored row's while the preview is on, else none.
PartRecord* add_parts_previewed(const AddPartsValues& v);

}  // namespace nest
