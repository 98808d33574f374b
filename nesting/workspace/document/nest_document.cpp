// The nesting program's document commands: the schedule and the automatic nesting, nest files in
// and out, the save questions, the start-up nest, the recent files and the close.
#include "nesting/workspace/document/nest_document.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/support/path_helpers.h"
#include "nesting/engine/autonest/block_nesting.h"
#include "nesting/engine/autonest/nest_driver.h"
#include "nesting/engine/files/nest_file.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/file_new.h"
#include "nesting/workspace/framework/part_view_marks.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "nesting/workspace/framework/undo.h"
#include "nesting/workspace/framework/workspace_host.h"
#include "nesting/workspace/handoff/command_line.h"
#include "nesting/workspace/handoff/hand_off.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "nesting/workspace/settings/work_folders.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"

namespace nest {
namespace {

constexpr int kMsgSaveChangesTo = 40109;  // "儲存修改到"
constexpr int kMsgBusy = 40121;           // "忙祿,指令正在處理中..."
constexpr int kMsgSaveNest = 40130;       // "儲存目前排版?"
constexpr int kMsgNoPlan = 40141;         // "無排程計劃"
constexpr int kMsgAllNested = 40175;      // "全部零件已經排完"
constexpr std::string_view kNestExtension = ".kpf";
constexpr std::string_view kUntitledName = "Untitle";

bool sheet_has_nests(const SheetRecord* sheet) { return sheet && sheet->nest_count() > 0; }

// Save and Save As refuse a document with nothing in it.
bool nothing_to_save() { return !sheet_has_nests(current_sheet()) && plan().count == 0; }

// "<name>.kpf", or "*.kpf" without a document name: the save and open dialogs then list every nest
// file of the folder.
std::string proposed_nest_name() {
  const std::string& name = document_names().name;
  return (name.empty() ? std::string("*") : name) + std::string(kNestExtension);
}

// The current sheet's values become the current settings, as a sheet change does.
void take_sheet_settings(const SheetRecord& sheet) {
  NestSettings& s = settings();
  s.material = sheet.material;
  s.thickness = sheet.thickness;
  s.sheet_size_x = sheet.size_x;
  s.sheet_size_y = sheet.size_y;
  s.reserved_word = sheet.reserved_word;
}

// The path as the program keeps it once read: absolute, so that changing the current folder to
// the file's own does not lose it.
std::string absolute_path(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
  return ec ? path : p.lexically_normal().string();
}

// Whether a save may replace what is at host_path, asked once the temporary file is written and
// synced, right before the rename. The job's own file (the one it was read from or last written
// to) is asked about once another program or window changed it since; any other file that is
// there, once, unless the user has just chosen it in a save dialog that asked already. No is the
// default of both questions.
bool may_replace(const std::string& host_path, bool chosen_in_dialog) {
  const DocumentNames& names = document_names();
  if (!plat::names_stamped_file(names.file, host_path))
    return chosen_in_dialog || !plat::file_exists(host_path) ||
           plat::ask_before_replacing(plat::other_file_question(host_path, "排版"), names.app_title);
  return plat::may_write_over(names.file, host_path, names.app_title);
}

// How a save came to its path: the document's own name, or one chosen in a save dialog, which asks
// before it gives a file that is there.
enum class SavePath { kDocument, kChosen };

// Writes the job into path when may_replace allows it, asked right before the rename; the stamp is
// taken from the bytes written. The job's file is stamped again when path is that file or becomes
// it. false after No or a failed write.
bool write_job_file(const std::string& path, SavePath how, bool becomes_document = false) {
  DocumentNames& names = document_names();
  const NestFileToWrite file = nest_file_to_write(path);
  plat::save_bytes_ready();
  plat::FileStamp written;
  const auto asked = [&] { return may_replace(file.host_path, how == SavePath::kChosen); };
  if (write_nest_file(path, file, &written, asked) != 1) return false;
  if (becomes_document || plat::names_stamped_file(written, names.path)) names.file = std::move(written);
  return true;
}

// Parts in the plan or nests on any sheet: work that a file read into the job is added to.
bool job_has_work() {
  if (plan().count > 0) return true;
  for (const SheetRecord* s = sheet_list().head; s; s = s->next)
    if (s->nest_count() > 0) return true;
  return false;
}

// What a read can add to the job: parts, sheets, nests and clamps.
struct JobSize {
  int parts = 0, sheets = 0, nests = 0, clamps = 0;
  bool operator==(const JobSize&) const = default;
};
JobSize job_size() {
  JobSize size{plan().count, sheet_list().count};
  for (const SheetRecord* s = sheet_list().head; s; s = s->next) {
    size.nests += s->nest_count();
    size.clamps += s->clamps.count;
  }
  return size;
}

// Reads a nest file into the job after its sheets: what Open and a recent file share. On success
// the file's first sheet is current and the document is the file; a failed read leaves the current
// sheet and the settings as they were (records read before the failure stay in the lists, and are
// shown as the job now holds them). A job that was empty now equals the file; one that had work and
// took anything in is a merge that no file holds, so it stays modified and is asked about before it
// is dropped, whether the read ended or failed.
int merge_nest_file(const std::string& path) {
  // The file's parts are named from its folder, as at start-up (the open dialog has made it
  // current already).
  core::change_dir(plat::parent_folder(path));
  show_loading_prompt(path);
  const bool merged = job_has_work();
  const JobSize size_before = job_size();
  SheetList& list = sheet_list();
  // The reader fills an empty last sheet with the file's first one.
  SheetRecord* noted = list.tail;
  if (noted && noted->nest_count() == 0) noted = noted->prev;
  const NestSettings before = settings();
  plat::FileStamp read;
  const int result = read_nest_file(list, plan(), path, &read);
  if (result != 1) {
    settings() = before;
    sum_sheet_envelope_areas();
    nest_host().repaint_view();
    mark_plan_changed();
    if (merged && job_size() != size_before) job().modified = true;
    return result;
  }
  SheetRecord* first = noted ? noted->next : list.head;
  if (first) job().current = first;
  if (current_sheet()) take_sheet_settings(*current_sheet());
  workspace_host().show_whole_sheet();
  sum_sheet_envelope_areas();
  set_document_title(path);
  document_names().file = std::move(read);
  nest_host().repaint_view();
  workspace_host().add_recent_file(path);
  mark_plan_changed();
  job().modified = merged;
  return 1;
}

// A running command ends on the view's device before the job changes under it, and so does one
// waiting to resume after a paint (under a transparent zoom, or a pan); the file command's id is then
// active, so that the save question is captioned with its text.
void end_running_command_for(int id, plat::DeviceContext& dc) {
  end_running_commands(dc);
  command_state().active = id;
}

// The close question "儲存修改到 <path>?"; false when the program goes on: Cancel, a save dialog
// left without a name, or a write that failed (reported by the writer).
bool save_before_close() {
  const bool named = !document_names().path.empty();
  std::string path = named ? document_names().path : core::join_path_ext(work_folder(), kUntitledName, kNestExtension);
  const std::string text = nest_text(kMsgSaveChangesTo) + " " + path + "?";
  const int answer = ask_yes_no_cancel(document_names().app_title, text);
  if (answer == -1) return false;
  if (answer == 2) return true;
  // An untitled job from an earlier run is not replaced without the user's say.
  SavePath how = SavePath::kDocument;
  if (!named && plat::file_exists(path)) {
    core::change_dir(work_folder());
    if (run_save_file_dialog(path, kNestExtension) != 2) return false;
    how = SavePath::kChosen;
  }
  if (!write_job_file(path, how)) return false;
  job().modified = false;
  return true;
}

// Frees every record of the job: undo steps, selection, sheets, plan.
void free_job() {
  free_undo_records();
  selection_set().clear();
  SheetList& list = sheet_list();
  while (list.head) delete_sheet(list.head);
  job().current = nullptr;
  free_part_list(plan());
}

// A part whose geometry cannot be loaded is left out from now on, as the plan's reader marks it.
void load_part_geometries() {
  for (PartRecord* p = plan().head; p; p = p->next) {
    if (p->disabled || (p->flags & (kPartGeometryLoaded | kPartUnusable))) continue;
    if (ensure_part_geometry(*p) != 1) p->nested = 0;
  }
}

bool any_part_to_place() {
  for (const PartRecord* p = plan().head; p; p = p->next)
    if (!p->disabled && !(p->flags & kPartUnusable) && p->nested < p->quantity) return true;
  return false;
}

}  // namespace

std::string temp_nest_file_path() { return temp_nest_path(program_folder()); }

// ---- the nesting commands ----

int cmd_nest_build(int, plat::DeviceContext&) {
  core::change_dir(work_folder());
  const NestSettings& s = settings();
  ScheduleDialogSetup setup;
  setup.preview = s.part_dialog_preview != 0;
  setup.selected_row = -1;
  setup.x_gap = s.separate_gaps ? s.gap_x : s.nest_gap;
  setup.y_gap = s.separate_gaps ? s.gap_y : s.nest_gap;
  nest_dialogs().schedule(setup);
  return 1;
}

int cmd_nest_execute(int, plat::DeviceContext&) {
  core::change_dir(program_folder());
  if (plan().count == 0) {
    show_error(nest_text(kMsgNoPlan));
    return 0;
  }
  if (!any_part_to_place()) {
    show_error(nest_text(kMsgAllNested));
    return 0;
  }
  NestSettings& s = settings();
  const NestStartValues current{s.auto_mode, s.auto_start, s.time_limit, s.show_progress};
  const std::optional<NestStartValues> chosen = nest_dialogs().nest_start(current);
  if (!chosen) return 0;
  s.auto_mode = static_cast<std::int16_t>(chosen->mode);
  s.auto_start = static_cast<std::int16_t>(chosen->start_sheet);
  s.time_limit = chosen->time_limit;
  s.show_progress = static_cast<std::int16_t>(chosen->show_progress);

  // The run copies what it reads of the settings: the user's gaps stay as they are.
  NestRun run(s, job(), nest_host());
  set_prompt_utf8(nest_text(kMsgBusy));
  show_wait_cursor();
  load_part_geometries();
  if (build_nest_candidates(run) != 1) {
    show_status_line();
    restore_cursor();
    return 0;
  }
  show_status_line();
  run_nest_sheet_loop(run);
  mark_counts_changed();
  restore_cursor();
  return 0;
}

void register_nest_commands() {
  register_command(
      ID_NEST_BUILD, [](int event, plat::DeviceContext& dc) { if (event == EV_START) cmd_nest_build(event, dc); }, true);
  register_command(
      ID_NEST_EXECUTE, [](int event, plat::DeviceContext& dc) { if (event == EV_START) cmd_nest_execute(event, dc); },
      true);
  register_file_new([] { new_nest_document(); });
}

// ---- nest files ----

void show_loading_prompt(std::string_view path) {
  set_prompt_utf8(nest_text(kMsgLoadingFile) + " " + std::string(path) + "...");
}

int ask_save_nest() {
  if (!job().modified || nothing_to_save()) return 1;
  std::string caption;
  menu_text_of_command(caption, command_state().active);
  const int answer = ask_yes_no_cancel(caption, nest_text(kMsgSaveNest));
  if (answer == -1) return -1;
  if (answer == 2) return 1;
  core::change_dir(work_folder());
  std::string path = document_names().path.empty() ? "*" + std::string(kNestExtension) : document_names().path;
  if (run_save_file_dialog(path, kNestExtension) == 2) {
    // The command that asked would go on over work that is in no file: it stops instead.
    if (!write_job_file(path, SavePath::kChosen)) return -1;
    job().modified = false;
  }
  return 1;
}

int run_save_file_dialog(std::string& path, std::string_view extension) {
  const std::string bare(extension.starts_with('.') ? extension.substr(1) : extension);
  plat::FileDialogRequest request;
  request.save = true;
  request.filters = {{bare + " files (*" + std::string(extension) + ")", "*" + std::string(extension)}};
  request.default_ext = bare;
  const std::filesystem::path proposed(path);
  request.initial_dir = proposed.has_parent_path() ? proposed.parent_path().string() : plat::current_dir();
  request.initial_name = proposed.filename().string();
  request.overwrite_prompt = true;
  const std::optional<plat::FileDialogResult> chosen = plat::ui().file_dialog(request);
  if (!chosen || chosen->path.empty()) return -1;
  path = chosen->path;
  return 2;
}

int new_nest_document() {
  free_undo_records();
  selection_set().clear();
  reset_sheet_list();
  free_part_list(plan());
  nest_host().repaint_view();
  mark_plan_changed();
  return 0;
}

int open_nest_file() {
  CommandState& s = command_state();
  if (ask_save_nest() == -1) {
    s.active = 0;
    return 0;
  }
  const std::string folder = work_folder();
  core::change_dir(folder);
  NestOpenSetup setup;
  setup.folder = folder;
  setup.proposed_name = proposed_nest_name();
  setup.preview = settings().open_dialog_preview != 0;
  set_nest_file_preview(true);
  const NestOpenChoice choice = nest_dialogs().open_nest_file(setup);
  set_nest_file_preview(false);
  settings().open_dialog_preview = choice.preview ? 1 : 0;
  if (!choice.path) {
    core::change_dir(program_folder());
    s.active = 0;
    return 0;
  }
  const int result = merge_nest_file(*choice.path);
  core::change_dir(program_folder());
  free_undo_records();
  s.active = 0;
  show_status_line();
  return result;
}

void file_open_command(plat::DeviceContext& dc) {
  end_running_command_for(plat::cmd::kFileOpen, dc);
  open_nest_file();
}

void file_save_command() {
  if (nothing_to_save()) {
    show_no_nest();
    return;
  }
  const std::string path = document_names().path;
  if (path.empty()) {
    file_save_as_command();
    return;
  }
  core::change_dir(work_folder());
  if (write_job_file(path, SavePath::kDocument)) job().modified = false;
}

void file_save_as_command() {
  if (nothing_to_save()) {
    show_no_nest();
    return;
  }
  core::change_dir(work_folder());
  std::string path = proposed_nest_name();
  if (run_save_file_dialog(path, kNestExtension) != 2) return;
  if (!write_job_file(path, SavePath::kChosen, true)) return;
  set_document_title(path);
  workspace_host().add_recent_file(document_names().path);
  job().modified = false;
}

// ---- start-up, recent files, close ----

int load_startup_nest(const std::vector<std::string>& args) {
  DocumentNames& names = document_names();
  names.path.clear();
  names.folder.clear();
  const int code = parse_code_switch(args);
  names.name = code == 0 ? parse_lname_switch(args).value_or(std::string()) : std::string();
  if (code == 0) {
    if (const std::optional<std::string> handed = parse_file_switch(args)) {
      const std::string path = absolute_path(plat::map_path(*handed));
      core::change_dir(plat::parent_folder(path));
      if (!ends_with_nocase(path, kNestExtension)) return 0;
      // The handed-over nest is a temporary file that the next start deletes: it is read as the job
      // but does not become the document, which keeps the name it was handed.
      return read_nest_file(sheet_list(), plan(), path) == 1 ? 1 : 0;
    }
  }
  // A nest named on the command line opens whatever switches come with it: the launcher adds its
  // -C to every start. The first argument that is no switch names it.
  const auto named = std::find_if(args.begin() + std::min<std::size_t>(args.size(), 1), args.end(),
                                  [](const std::string& a) { return !a.empty() && !a.starts_with('-'); });
  if (named == args.end()) return 0;
  std::string arg = *named;
  if (arg.size() >= 1 && arg.front() == '"') arg.erase(0, 1);
  if (!arg.empty() && arg.back() == '"') arg.pop_back();
  if (arg.empty()) return 0;
  const std::string path = absolute_path(plat::map_path(arg));
  core::change_dir(plat::parent_folder(path));
  plat::FileStamp read;
  if (read_nest_file(sheet_list(), plan(), path, &read) != 1) return 0;
  const std::filesystem::path p(path);
  names.path = core::change_extension(path, kNestExtension);
  names.file = std::move(read);
  names.folder = p.parent_path().string();
  names.name = p.stem().string();
  return 1;
}

void first_idle(const std::vector<std::string>& args) {
  program_folder();  // taken before the start-up nest changes the current folder
  set_cursor_shape(kCursorCrossHair);
  if (load_startup_nest(args) == 1) {
    // The file's first sheet is shown, with its sizes and material.
    SheetList& list = sheet_list();
    if (list.head) job().current = list.head;
    if (current_sheet()) take_sheet_settings(*current_sheet());
    workspace_host().show_whole_sheet();
    mark_plan_changed();
    nest_host().repaint_view();
    const DocumentNames& names = document_names();
    if (!names.path.empty())
      set_document_title(names.path);
    else
      plat::frame().set_window_title(names.app_title +
                                     (names.name.empty() ? "" : " - " + plat::cp950_to_utf8(names.name)));
  }
  sum_sheet_envelope_areas();
  show_status_line();
  job().modified = false;
}

void open_recent_file(const std::string& path, plat::DeviceContext& dc) {
  end_running_command_for(plat::cmd::kFileOpen, dc);
  if (ask_save_nest() != -1) {
    merge_nest_file(absolute_path(plat::map_path(path)));
    core::change_dir(program_folder());
    free_undo_records();
    show_status_line();
  }
  command_state().active = 0;
}

bool close_nest_document(bool hand_off_pending) {
  program_folder();
  const std::string temp = temp_nest_file_path();
  const bool ask = job().modified && plan().count > 0;
  if (ask && !save_before_close()) return false;
  if (hand_off_pending && sheet_has_nests(current_sheet())) {
    // The program to start reads this file: without it there is no hand-off.
    if (write_nest_file(temp) != 1) return false;
  } else {
    plat::remove_file(temp);
  }
  core::change_dir(program_folder());
  write_cfg_file();
  free_job();
  return true;
}

}  // namespace nest
