// The schedule dialog's rules on its values: rows of the plan, the edits, and the provisional marks.
#include "nesting/workspace/dialogs/schedule_rules.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/support/linked_list.h"
#include "core/support/path_helpers.h"
#include "nesting/engine/files/drawing_names.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/contour_analysis.h"
#include "nesting/engine/parts/drawing_report.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/part_view_marks.h"
#include "nesting/workspace/framework/undo.h"
#include "nesting/workspace/settings/work_folders.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "platform/ui.h"

namespace nest {
namespace {

// The range messages of the dialog's fields.
constexpr const char* kWholeNumberText = "請輸入 0 或正整數。";
constexpr const char* kGapRangeText = "請輸入 0 到 10000000000 之間的數值。";

std::string label_text(int id) { return nest_text(id); }

int leading_int(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, -2147483647L, 2147483647L));
}

double leading_double(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A whole number from 0 to the largest quantity, nothing else in the text.
bool whole_number(const std::string& text, int& out) {
  const std::string t = trimmed(text);
  if (t.empty() || t.size() > 10 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const long long value = std::stoll(t);
  if (value > 2147483647LL) return false;
  out = static_cast<int>(value);
  return true;
}

// A number from 0 to 1e10, nothing else in the text.
bool gap_number(const std::string& text, double& out) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(value)) return false;
  if (value < 0 || value > kMaxScheduleGap) return false;
  out = value;
  return true;
}

ScheduleRow row_of(PartRecord* part) {
  ScheduleRow row;
  row.part = part;
  row.cells[kColName] = schedule_part_name(*part);
  row.cells[kColQuantity] = std::to_string(part->quantity);
  row.cells[kColNested] = std::to_string(part->nested);
  row.cells[kColGapX] = schedule_number_text(part->gap_x);
  row.cells[kColGapY] = schedule_number_text(part->gap_y);
  row.cells[kColRotate] = part->rotate ? "Y" : "N";
  row.icon = part->disabled != 0;
  return row;
}

void renumber(ScheduleValues& v) {
  for (std::size_t i = 0; i < v.rows.size(); ++i) v.rows[i].cells[kColNumber] = std::to_string(i + 1);
}

bool valid_row(const ScheduleValues& v, int row) { return row >= 0 && row < static_cast<int>(v.rows.size()); }

// The row after the selected one, the first after the last.
int next_row(const ScheduleValues& v) {
  if (v.rows.empty()) return -1;
  return (v.selected + 1) % static_cast<int>(v.rows.size());
}

void clear_selection(ScheduleValues& v) {
  v.selected = -1;
  v.row_buttons = false;
  v.size_line.clear();
}

void move_selection(ScheduleValues& v, int row) {
  clear_selection(v);
  schedule_select_row(v, row);
  v.scroll_to = v.selected;
}

// The duplicate and refused-file boxes: "<text>: <path>" with an OK button (no beep on the systems
// the program runs on).
void path_box(int id, const std::string& path) {
  plat::message_box(nest_text(id) + ": " + plat::path_to_utf8(path), document_names().app_title, plat::Buttons::Ok,
                    plat::Icon::Warning);
}

bool contains(const std::vector<PartRecord*>& list, const PartRecord* part) {
  return std::find(list.begin(), list.end(), part) != list.end();
}

// The drawings the plan holds, by the host path each part's name finds (letters compared without
// case), whatever folder it is named from: gathered once per Add, so a folder of many files is not
// compared with the whole plan file by file.
class PlannedDrawings {
 public:
  PlannedDrawings() {
    plat::FolderCache folders;
    for (const PartRecord* p = plan().head; p; p = p->next) {
      if (p->flags & kPartUnusable) continue;
      add(plat::map_path(p->name, part_folder(*p), &folders));
      if (part_kind(*p) == kPartOfMultiPartFile) last_file_index_ = std::max<int>(last_file_index_, p->file_index);
    }
  }
  bool contains(const std::string& host) const { return places_.count(key_of(host)) > 0; }
  void add(const std::string& host) { places_.insert(key_of(host)); }
  // A file index for the parts of another multi-part drawing.
  int next_file_index() { return ++last_file_index_; }

 private:
  static std::string key_of(const std::string& host) {
    const std::filesystem::path path(host);
    return name_key_nocase((path.is_absolute() ? path : std::filesystem::absolute(path)).lexically_normal().string());
  }
  std::unordered_set<std::string> places_;
  int last_file_index_ = 0;
};

// The folder the job's parts are named from: the job file's, or the work folder where an untitled
// job is proposed to be saved; one string shared by the parts of one Add.
std::shared_ptr<const std::string> job_folder() {
  const std::string& document = document_names().folder;
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::weakly_canonical(document.empty() ? work_folder() : plat::map_path(document), ec);
  return std::make_shared<const std::string>(ec ? plat::current_dir() : folder.string());
}

// Room in the name field for a part of a drawing of several parts.
constexpr std::size_t kMultiPartNameRoom = kPartNameField - 1 - 4;

// Adds one drawing's parts after `after`, their rows from `row` on: a drawing of several parts
// gives one part each, each named as the shipped jobs name theirs from the job's folder. The number
// of parts added; 0 when the drawing cannot be used (its reason goes to the open report). A drawing
// no name of which fits the part's name field would name another file: refused.
int add_drawing(ScheduleValues& v, PartRecord*& after, int row, bool keep_after, const PartRecord& templ,
                const std::string& path, const std::string& host, std::string name,
                const std::shared_ptr<const std::string>& folder, PlannedDrawings& planned, DrawingReport& unusable) {
  const std::size_t reasons_before = unusable.count();
  PartList read;
  const bool read_whole = !name.empty() && read_drawing_parts(read, path, planned.next_file_index()) == 1;
  if (read_whole && read.head && part_kind(*read.head) == kPartOfMultiPartFile && name.size() > kMultiPartNameRoom)
    name = drawing_name_from(host, *folder, kMultiPartNameRoom);
  if (!read_whole || name.empty()) {
    // Said once for the drawing: the reader's reason, else the one the dialog has always given.
    if (unusable.count() == reasons_before) report_drawing_problem(kMsgEmptyPartFile, path);
    return 0;
  }
  planned.add(host);
  int added = 0;
  PartRecord* last = after;
  while (PartRecord* part = read.head) {
    core::unlink_from(read, part);
    set_part_name(*part, name);
    part->folder = folder;
    // Read before its byte is set: turning allowed finds its principal axis now.
    set_part_rotate(*part, templ.rotate);
    insert_read_part(last, part, templ);
    v.added.push_back(part);
    ScheduleRow r = row_of(part);
    r.cells[kColNested] = "0";
    v.rows.insert(v.rows.begin() + row + added, std::move(r));
    last = part;
    ++added;
  }
  if (!keep_after) after = last;
  return added;
}

}  // namespace

std::string schedule_number_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  trim_trailing_zeros(s);
  return s;
}

std::string part_file_name(const PartRecord& part) {
  const std::string shown = plat::path_to_utf8(part.name);
  std::string name = shown.substr(plat::file_name_start(shown));
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return name;
}

std::string schedule_part_name(const PartRecord& part) {
  std::string text = part_file_name(part);
  if (part_kind(part) == kPartOfMultiPartFile) text += "(" + std::to_string(part.part_number) + ")";
  return text;
}

std::string schedule_part_path(const PartRecord& part) {
  std::string text = plat::path_to_utf8(part.name);
  if (part_kind(part) == kPartOfMultiPartFile) text += "(" + std::to_string(part.part_number) + ")";
  return text;
}

void schedule_open(ScheduleValues& v, const ScheduleDialogSetup& setup) {
  v = ScheduleValues{};
  for (PartRecord* p = plan().head; p; p = p->next)
    if (!(p->flags & kPartUnusable)) v.rows.push_back(row_of(p));
  renumber(v);
  v.preview = setup.preview;
  v.gap_x = schedule_number_text(setup.x_gap);
  v.gap_y = schedule_number_text(setup.y_gap);
  v.rotate = 1;
  v.file_line = label_text(kMsgScheduleFileName) + ":";
  v.disable_text = label_text(kMsgDisable);
  if (valid_row(v, setup.selected_row)) schedule_select_row(v, setup.selected_row);
}

void schedule_select_row(ScheduleValues& v, int row) {
  if (row == v.selected) return;
  if (!valid_row(v, row)) {
    clear_selection(v);
    v.file_line = label_text(kMsgScheduleFileName) + ":";
    return;
  }
  v.selected = row;
  const ScheduleRow& r = v.rows[static_cast<std::size_t>(row)];
  v.file_line = label_text(kMsgScheduleFileName) + ":";
  if (r.part) v.file_line += " " + schedule_part_path(*r.part);
  v.quantity = r.cells[kColQuantity];
  v.gap_x = r.cells[kColGapX];
  v.gap_y = r.cells[kColGapY];
  v.rotate = r.cells[kColRotate].starts_with("Y") ? 1 : 0;
  v.row_buttons = true;
  v.disable_text = label_text(r.icon ? kMsgEnable : kMsgDisable);
  v.size_line = v.preview ? schedule_size_line(v) : std::string{};
}

std::string schedule_size_line(const ScheduleValues& v) {
  if (!valid_row(v, v.selected)) return {};
  const PartRecord* p = v.rows[static_cast<std::size_t>(v.selected)].part;
  if (!p) return {};
  return schedule_number_text(p->width) + " x " + schedule_number_text(p->height);
}

void schedule_update(ScheduleValues& v) {
  if (v.focus == ScheduleFocus::kQuantity) {
    v.focus = ScheduleFocus::kGapX;
    v.select_focus_text = true;
    return;
  }
  if (v.focus == ScheduleFocus::kGapX) {
    v.focus = ScheduleFocus::kGapY;
    v.select_focus_text = true;
    return;
  }
  if (!valid_row(v, v.selected)) return;
  const int quantity = leading_int(v.quantity);
  if (quantity > 0) {
    ScheduleRow& r = v.rows[static_cast<std::size_t>(v.selected)];
    r.cells[kColQuantity] = std::to_string(quantity);
    r.cells[kColGapX] = schedule_number_text(leading_double(v.gap_x));
    r.cells[kColGapY] = schedule_number_text(leading_double(v.gap_y));
    r.cells[kColRotate] = v.rotate ? "Y" : "N";
  }
  move_selection(v, next_row(v));
  v.focus = ScheduleFocus::kQuantity;
  v.select_focus_text = true;
}

void schedule_disable(ScheduleValues& v) {
  if (!valid_row(v, v.selected)) return;
  ScheduleRow& r = v.rows[static_cast<std::size_t>(v.selected)];
  r.icon = !r.icon;
  v.disable_text = label_text(r.icon ? kMsgEnable : kMsgDisable);
}

void schedule_toggle_rotate(ScheduleValues& v) { v.rotate = v.rotate ? 0 : 1; }

void schedule_toggle_preview(ScheduleValues& v) {
  std::int16_t& stored = settings().part_dialog_preview;
  stored = stored ? 0 : 1;
  v.preview = stored != 0;
  v.size_line = v.preview ? schedule_size_line(v) : std::string{};
}

int schedule_delete(ScheduleValues& v) {
  if (!valid_row(v, v.selected)) return 0;
  PartRecord* part = v.rows[static_cast<std::size_t>(v.selected)].part;
  if (!part) return 0;
  if (part->nested > 0) {
    show_error(nest_text(kMsgCannotDeleteNested));
    return 0;
  }
  part->flags |= kPartUnusable;
  v.deleted.push_back(part);
  v.rows.erase(v.rows.begin() + v.selected);
  renumber(v);
  clear_selection(v);
  v.file_line = label_text(kMsgScheduleFileName) + ":";
  return 1;
}

int schedule_add(ScheduleValues& v, const GrpOpenChoice& choice) {
  v.rotate = 1;
  PartRecord templ;
  const int typed = leading_int(v.quantity);
  templ.quantity = typed > 0 ? typed : 1;
  templ.gap_x = leading_double(v.gap_x);
  templ.gap_y = leading_double(v.gap_y);
  templ.rotate = 1;

  const bool with_row = valid_row(v, v.selected);
  PartRecord* after = with_row ? v.rows[static_cast<std::size_t>(v.selected)].part
                               : (v.rows.empty() ? nullptr : v.rows.back().part);
  // With a row selected every file goes right after it; else each is appended after the last.
  const auto row_position = [&] { return with_row ? v.selected + 1 : static_cast<int>(v.rows.size()); };
  int attempts = 0;

  // The files chosen (host paths, or paths from the current folder), or every GRP file of the
  // add-all folder in the order the folder lists them.
  std::vector<std::string> paths = choice.paths;
  if (choice.add_all) {
    const std::string folder = plat::map_path(choice.add_all_folder);
    core::change_dir(folder);
    paths.clear();
    for (const std::string& name : plat::list_dir(folder, "*.grp")) paths.push_back(plat::join_path(folder, name));
  }
  // A drawing that cannot be added is passed over and the others go on; the ones passed over are
  // named in one box after the last.
  DrawingReport unusable;
  PlannedDrawings planned;
  const std::shared_ptr<const std::string> folder = job_folder();
  for (const std::string& path : paths) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(plat::map_path(path), ec);
    const std::string host = ec ? path : absolute.lexically_normal().string();
    const std::string name = drawing_name_from(host, *folder, kPartNameField - 1);
    if (planned.contains(host)) {
      // A folder's files already planned are passed over without a word; a file chosen is told of.
      if (!choice.add_all) path_box(kMsgDuplicatePart, path);
      continue;
    }
    ++attempts;
    add_drawing(v, after, row_position(), with_row, templ, path, host, name, folder, planned, unusable);
  }
  unusable.show();
  renumber(v);

  if (attempts > 0) {
    // The folder the files came from is the work folder from now on, when it fits the setting.
    const std::string current = plat::current_dir();
    if (!current.empty()) set_work_folder(current);
    if (with_row) move_selection(v, next_row(v));
  }
  return attempts;
}

bool schedule_ok(ScheduleValues& v) {
  // Everything is checked before anything changes, so a refused OK leaves Cancel its whole undo.
  int quantity = 0;
  double gap = 0;
  if (!whole_number(v.quantity, quantity)) {
    plat::message_box(kWholeNumberText, document_names().app_title, plat::Buttons::Ok, plat::Icon::Warning);
    v.focus = ScheduleFocus::kQuantity;
    v.select_focus_text = true;
    return false;
  }
  for (ScheduleFocus field : {ScheduleFocus::kGapX, ScheduleFocus::kGapY}) {
    if (!gap_number(field == ScheduleFocus::kGapX ? v.gap_x : v.gap_y, gap)) {
      plat::message_box(kGapRangeText, document_names().app_title, plat::Buttons::Ok, plat::Icon::Warning);
      v.focus = field;
      v.select_focus_text = true;
      return false;
    }
  }
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    const ScheduleRow& r = v.rows[i];
    if (!gap_number(r.cells[kColGapX], gap) || !gap_number(r.cells[kColGapY], gap)) {
      plat::message_box(kGapRangeText, document_names().app_title, plat::Buttons::Ok, plat::Icon::Warning);
      move_selection(v, static_cast<int>(i));
      return false;
    }
  }

  for (const ScheduleRow& r : v.rows) {
    if (!r.part) continue;
    r.part->disabled = r.icon ? 1 : 0;
    r.part->quantity = leading_int(r.cells[kColQuantity]);
    r.part->gap_x = leading_double(r.cells[kColGapX]);
    r.part->gap_y = leading_double(r.cells[kColGapY]);
    set_part_rotate(*r.part, r.cells[kColRotate].starts_with("Y") ? 1 : 0);
  }
  for (PartRecord* p : v.deleted) {
    drop_undo_part(p);
    delete_part(p);
  }
  for (PartRecord* p : v.added)
    if (!contains(v.deleted, p)) p->flags &= ~kPartUnconfirmed;
  v.added.clear();
  v.deleted.clear();
  job().modified = true;
  mark_plan_changed();
  return true;
}

void schedule_cancel(ScheduleValues& v) {
  for (PartRecord* p : v.deleted)
    if (!contains(v.added, p)) p->flags &= ~kPartUnusable;
  for (PartRecord* p : v.added) delete_part(p);
  v.added.clear();
  v.deleted.clear();
  v.rows.clear();
  v.selected = -1;
}

}  // namespace nest
