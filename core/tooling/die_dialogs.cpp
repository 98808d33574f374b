// The die library and tool shape dialogs' rules: shape buttons, list rows, special-shape choice,
// the tool shape OK, Add with its Enter walk, Delete, Load and Save.
#include "core/tooling/die_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/geometry/drawing_model.h"
#include "core/geometry/elements.h"
#include "core/messages/messages.h"
#include "core/tooling/die_library.h"
#include "core/tooling/special_shapes.h"
#include "core/tooling/turret_dialog.h"
#include "platform/global_state.h"

namespace core {
namespace {

// Indexes into the four-field arrays in the order X, Y, R, A, the same order used_values and
// shape_button_fields use.
enum Field { kX = 0, kY = 1, kR = 2, kA = 3 };

// Formats a list-cell value with two decimals, so 12.7 shows as "12.70" and 0 as "0.00".
std::string two_decimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Which of X, Y, R, A a shape takes from the fields at the tool shape dialog's OK.
std::array<bool, 4> used_values(int code) {
  // Unlike shape_button_fields, TR and CR take A here in both dialogs, and SP takes X, Y and A, so
  // at OK the SP X and Y come from whatever text those fields hold.
  switch (code) {
    case kShapeRO:
      return {true, false, false, false};
    case kShapeSQ:
      return {true, false, false, true};
    case kShapeSD:
    case kShapeDD:
    case kShapeRE:
    case kShapeOB:
    case kShapeTR:
    case kShapeSP:
      return {true, true, false, true};
    case kShapeRR:
      return {true, true, true, true};
    case kShapeCR:
      return {true, false, true, true};
    // CP and any out-of-range code take no value, so tool_shape_ok sets all four current values to
    // 0.
    default:
      return {false, false, false, false};
  }
}

// The code text must be exactly two bytes. A name shorter than two bytes compares unequal, so a
// one-byte name "R" is not listed under "RO".
bool listed_under_code(const DieRecord& d, std::string_view code_text) {
  return code_text.size() == 2 && d.name.compare(0, 2, code_text) == 0;
}

// Exchanges only the count and the head and tail pointers, so the shapes move between the two
// lists without being copied.
void swap_shape_lists(ShapeList& a, ShapeList& b) {
  std::swap(a.count, b.count);
  std::swap(a.first, b.first);
  std::swap(a.last, b.last);
}

}  // namespace

// A single instance from plat::state, read and written by both dialogs for the whole run.
ShapeDialogState& shape_dialog_state() { return plat::state<ShapeDialogState>(); }

// Codes RO..SP map to their zero-based index, so code 3 gives 2. Code 0 and out-of-range codes
// give 0, which is RO.
int shape_index_for_tool(int shape_code) {
  return shape_code >= kShapeRO && shape_code <= kShapeSP ? shape_code - 1 : 0;
}

// "%.15g" drops trailing zeros, so 12.7 shows as "12.7" and 0 shows as "0".
std::string field_text(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

std::array<ShapeField, 4> shape_button_fields(int code, ShapeDialogKind kind) {
  // Which field shows its remembered value and is enabled, per shape; the A column differs
  // between the dialogs for TR, CR (shown "0" but enabled) and the special shapes.
  std::array<bool, 4> value{}, on{};
  switch (code) {
    case kShapeRO:
      value = on = {true, false, false, false};
      break;
    case kShapeSQ:
      value = on = {true, false, false, true};
      break;
    case kShapeSD:
    case kShapeDD:
    case kShapeRE:
    case kShapeOB:
      value = on = {true, true, false, true};
      break;
    case kShapeRR:
      value = on = {true, true, true, true};
      break;
    case kShapeTR:
      value = {true, true, false, false};
      on = {true, true, false, kind == ShapeDialogKind::ToolShape};
      break;
    case kShapeCR:
      value = {true, false, true, false};
      on = {true, false, true, kind == ShapeDialogKind::ToolShape};
      break;
    // The special shapes show "0" in X, Y and R with those fields disabled. A also shows "0", but
    // it is enabled in the tool shape dialog.
    case kShapeSP:
      value = on = {false, false, false, kind == ShapeDialogKind::ToolShape};
      break;
    // CP and unknown codes leave all four fields as "0" and disabled.
    default:  // CP
      break;
  }
  // An out-of-range code reads row 0 instead of indexing past the remembered array.
  const auto& remembered = shape_dialog_state().remembered[static_cast<std::size_t>(
      code >= 0 && code < kShapeCodeCount ? code : 0)];
  std::array<ShapeField, 4> fields;
  // For example, SQ with remembered {10, 5, 0, 45} shows "10", "0", "0", "45", with only X and A
  // enabled.
  for (std::size_t i = 0; i < 4; ++i) fields[i] = {value[i] ? field_text(remembered[i]) : "0", on[i]};
  return fields;
}

// Only dies whose name starts with the code text are counted. `n-- == 0` returns the n-th such
// die, so n = 1 skips the first match. The walk also stops after count records.
DieRecord* die_of_shape_at(int code, int n) {
  const DieList* lib = die_library();
  if (!lib || n < 0) return nullptr;
  int walked = 0;
  for (DieRecord* d = lib->first; d && walked < lib->count; d = d->next, ++walked)
    if (listed_under_code(*d, shape_text(code)) && n-- == 0) return d;
  return nullptr;
}

std::vector<std::array<std::string, 5>> special_shape_list_rows() {
  std::vector<std::array<std::string, 5>> rows;
  const ShapeList& shapes = special_shapes();
  int walked = 0;
  for (const ShapeHead* s = shapes.first; s && walked < shapes.count; s = s->next, ++walked)
    rows.push_back({std::string(special_shape_name(*s)), two_decimals(s->width), two_decimals(s->height), "0.0", "0.0"});
  return rows;
}

std::vector<std::array<std::string, 5>> die_list_rows(int code) {
  std::vector<std::array<std::string, 5>> rows;
  // CP and the special shapes have no dies, so they get an empty list.
  if (code < kShapeRO || code > kShapeCR) return rows;
  const DieList* lib = die_library();
  int walked = 0;
  // With no library the walk starts at null. `lib->count` is only read once `d` is non-null, which
  // requires `lib`.
  for (const DieRecord* d = lib ? lib->first : nullptr; d && walked < lib->count; d = d->next, ++walked)
    if (listed_under_code(*d, shape_text(code))) rows.push_back({d->name, two_decimals(d->x), two_decimals(d->y), two_decimals(d->r), two_decimals(d->a)});
  return rows;
}

int choose_special_shape(std::string_view name, ShapeDialogKind kind) {
  // The die library dialog accepts any name. A refusal leaves the current special-shape name
  // unchanged.
  if (kind == ShapeDialogKind::ToolShape && !check_special_shape_name(name)) return 0;
  element_attributes().last_special_shape_name = std::string(name);
  return 1;
}

const std::string& current_special_shape_name() { return element_attributes().last_special_shape_name; }

// All four texts are parsed before anything is stored, so one bad text leaves the shared state
// untouched.
int tool_shape_ok(int code, const std::array<std::string, 4>& fields) {
  std::array<double, 4> read{};
  for (std::size_t i = 0; i < 4; ++i)
    if (!parse_dialog_number(fields[i], read[i])) {
      show_error("請輸入一個數字");
      return 0;
    }
  ShapeDialogState& s = shape_dialog_state();
  const std::array<bool, 4> used = used_values(code);
  // A value the shape does not use becomes 0 whatever its field held.
  for (std::size_t i = 0; i < 4; ++i) s.current[i] = used[i] ? read[i] : 0.0;
  // CP still overwrites the current values, but current_code, shape_index and the remembered rows
  // keep their earlier contents.
  if (code >= kShapeRO && code <= kShapeSP) {
    s.remembered[static_cast<std::size_t>(code)] = s.current;
    s.current_code = code;
    s.shape_index = code - 1;
  }
  return 1;
}

AddStep die_add_step(int code, int last_field) {
  if (code < kShapeRO || code > kShapeCR) return AddStep::Nothing;
  // With no field focused yet (0) or an unknown field, Enter first moves to X.
  if (last_field < 1 || last_field > 4) return AddStep::FocusX;
  using S = AddStep;
  // Rows: from X, from Y, from R, from A.
  auto pick = [last_field](S x, S y, S r, S a) { return std::array<S, 4>{x, y, r, a}[static_cast<std::size_t>(last_field - 1)]; };
  switch (code) {
    case kShapeRO:
      // RO uses only X: Enter in X adds, and Enter from any other field returns focus to X.
      return pick(S::Add, S::FocusX, S::FocusX, S::FocusX);
    case kShapeSQ:
      return pick(S::FocusA, S::Add, S::Add, S::Add);
    case kShapeRR:
      return pick(S::FocusY, S::FocusR, S::FocusA, S::Add);
    case kShapeTR:
      return pick(S::FocusY, S::Add, S::Add, S::Add);
    case kShapeCR:
      return pick(S::FocusR, S::Add, S::Add, S::Add);
    // SD, DD, RE and OB step X → Y → A → Add; Enter from R also adds.
    default:  // SD, DD, RE, OB
      return pick(S::FocusY, S::FocusA, S::Add, S::Add);
  }
}

int add_die(int code, const std::array<std::string, 4>& fields) {
  DieList* lib = die_library();
  if (!lib || code < kShapeRO || code > kShapeCR) return kDieRefused;
  DieRecord* die = new_die_record();
  if (!die) {
    show_error_by_index(kErrOutOfMemory);
    return kDieRefused;
  }
  die->name = std::string(shape_text(code));
  // atof reads text that is not a number as 0; no parse check is made here, unlike tool_shape_ok.
  die->x = std::atof(fields[kX].c_str());
  die->y = std::atof(fields[kY].c_str());
  die->r = std::atof(fields[kR].c_str());
  die->a = std::atof(fields[kA].c_str());
  const int result = insert_die_sorted(*lib, die, code);
  // The library only owns a die it linked, so a duplicate or refused record is freed here.
  if (result != kDieInserted) delete die;
  return result;
}

int delete_shape_row(int code, int row) {
  if (code == kShapeSP) {
    // List rows count from 0 while special_shape_at counts from 1.
    ShapeHead* shape = special_shape_at(row + 1);
    if (!shape) return 0;
    const std::string name(special_shape_name(*shape));
    // The name becomes the current special-shape name even when the deletion is then refused.
    element_attributes().last_special_shape_name = name;
    if (special_shape_in_use(name)) {
      show_error("模具已被使用,不能刪除");
      return 0;
    }
    remove_shape_head(special_shapes(), shape);
    return 1;
  }
  DieRecord* die = die_of_shape_at(code, row);
  if (!die) return 0;
  // `die_of_shape_at` only returns a die when the library exists, so dereferencing `die_library()`
  // here is not null.
  remove_die(*die_library(), die);
  return 1;
}

void reload_die_libraries() {
  // The dies are freed before reading, so if "punch.shp" cannot be read the library stays empty.
  if (DieList* lib = die_library()) {
    free_die_list(lib);
    read_punch_shp();
  }
  // The shapes in memory are kept aside until the file has been read: a missing or damaged
  // "special.shp" must not leave an empty library that the next Save would write over it.
  ShapeList aside;
  swap_shape_lists(special_shapes(), aside);
  const int result = read_special_shp();
  // Results 1 and 2 keep what was read; any other result frees the partial read and swaps the
  // earlier shapes back in.
  if (result == 1 || result == 2) return;
  free_shape_list(special_shapes());
  swap_shape_lists(special_shapes(), aside);
}

int save_die_libraries() {
  // Both writers run even when the first fails, so each shows its own message.
  const int dies = write_punch_shp();
  const int shapes = write_special_shp();
  return dies == 1 && shapes == 1 ? 1 : 0;
}

}  // namespace core
