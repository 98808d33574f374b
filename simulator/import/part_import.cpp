// The part import: the import dialog's rules and the import command's keep-or-restore flow.
#include "simulator/import/part_import.h"

#include "core/geometry/drawing_model.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/files.h"
#include "simulator/drawing/part_drawing.h"
#include "simulator/import/part_preview.h"

namespace sim {

void on_import_dialog_init(PartImportValues& v) {
  v.current_file.clear();
  v.first_paint_pending = 1;
}

PreviewStep on_import_selection(PartImportValues& v, const std::string& path, bool exists) {
  if (path.find_first_of("*?") != std::string::npos) {
    v.current_file.clear();
    return PreviewStep::none;
  }
  // Compared as the file system does: on this system two names in different case are two files.
  if (path == v.current_file || !exists) return PreviewStep::none;
  v.current_file = path;
  v.import_file = path;
  return v.preview_on ? PreviewStep::clear_and_read : PreviewStep::none;
}

void on_import_folder_change(PartImportValues& v) {
  core::free_element_list(core::current_part_drawing());
  // Selecting the same file again must read it again: the drawing is gone.
  v.current_file.clear();
  v.loaded_file.clear();
}

PreviewStep on_import_preview_toggle(PartImportValues& v, bool current_exists) {
  if (v.preview_on) {
    v.preview_on = 0;
    return PreviewStep::clear;
  }
  v.preview_on = 1;
  return current_exists && !v.current_file.empty() ? PreviewStep::clear_and_read : PreviewStep::none;
}

void on_import_preview_read(PartImportValues& v, const std::string& path, int taken) {
  v.loaded_file = taken ? path : std::string();
}

void on_import_ok(PartImportValues& v, const std::string& path) { v.import_file = path; }

void set_part_drawing_aside() {
  core::ElementList& backup = core::backup_part_drawing();
  core::free_element_list(backup);
  backup = std::move(core::current_part_drawing());
}

void restore_part_drawing() {
  core::ElementList& drawing = core::current_part_drawing();
  core::free_element_list(drawing);
  drawing = std::move(core::backup_part_drawing());
}

int import_part_drawing(const core::DrawState& view_pen,
                        const std::function<PartImportOutcome(const PartImportRequest&)>& run_dialog) {
  core::EnvSettings& env = core::env_settings();
  core::change_directory(env.import_folder);
  PartImportRequest request;
  request.pen = view_pen;
  request.folder = plat::current_dir();
  request.filter_index = env.import_filter == 1 ? 1 : 0;
  if (core::get_command_name(32814)) request.title = core::command_name();

  set_part_drawing_aside();
  part_drawing_view().show_backup = true;
  const PartImportOutcome out = run_dialog(request);
  part_drawing_view().show_backup = false;
  preview_state() = PreviewState{};

  int imported = 0;
  if (out.ok) {
    env.import_filter = out.filter_index;
    const std::string& chosen = out.values.import_file;
    if (!chosen.empty() && chosen == out.values.loaded_file) {
      imported = 1;
    } else if (!chosen.empty()) {
      // Preview off, a typed name, or a file chosen again after a folder change: read it now.
      if (part_file_kind(chosen) == PartFileKind::none)
        core::show_error_by_index(core::kErrBadFormat);
      else
        imported = read_part_file(chosen);
    }
  }
  if (imported)
    core::free_element_list(core::backup_part_drawing());
  else
    restore_part_drawing();  // cancelled, or nothing read: the previous drawing stays

  if (!out.folder.empty()) env.import_folder = out.folder;
  core::change_directory(env.data_folder);
  return imported;
}

}  // namespace sim
