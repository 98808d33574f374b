// The NC document: New, Open, Save, Save As, Close, the save prompt and the window title.
#include "simulator/document/nc_document.h"

#include <filesystem>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "core/program_hooks.h"
#include "core/tooling/mtf_file.h"
#include "core/tooling/turret_file.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"

namespace sim {
namespace {

constexpr int kFilterCount = 4;  // the NC filters before "All Documents"

std::vector<plat::FileFilter> nc_file_filters() {
  return {{"CNC files (*.cnc)", "*.cnc"},
          {"NC files (*.nc)", "*.nc"},
          {"NCP files (*.ncp)", "*.ncp"},
          {"GCD files (*.gcd)", "*.gcd"},
          {"All Documents (*.*)", "*"}};
}

}  // namespace

DocumentState& document_state() { return plat::state<DocumentState>(); }
const std::string& document_path() { return document_state().path; }

std::string untitled_document_path() { return plat::join_path(core::env_settings().data_folder, kUntitledName); }

const char* get_nc_extension(int filter_index) {
  switch (filter_index) {
    case 2:
      return "nc";
    case 3:
      return "ncp";
    case 4:
      return "gcd";
    default:
      return "cnc";
  }
}

std::string document_window_title(const std::string& path) {
  const std::filesystem::path p(path);
  std::string folder = p.parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::string machine;
  core::read_tbl_title("vexlor.tbl", machine);
  return core::message_text(core::kMsgProgramTitle) + "-" + folder + p.stem().string() + "     [" +
         plat::cp950_to_utf8(core::turret_name()) + "]  [" + plat::cp950_to_utf8(machine) + "]";
}

void set_document_window_title(const std::string& path) { plat::frame().set_window_title(document_window_title(path)); }

CRundDoc::CRundDoc(NcDocumentText& text, DocumentHooks hooks) : text_(text), hooks_(std::move(hooks)) {}

void CRundDoc::SetUntitled() {
  DocumentState& doc = document_state();
  doc.path = untitled_document_path();
  doc.has_file = false;
  doc.file = {};
  doc.companion = {};
  set_document_window_title(doc.path);
}

bool CRundDoc::refused_while_simulating() {
  if (!core::hooks().simulating()) return false;
  core::hooks().end_simulation();
  core::beep_tone();
  return true;
}

int CRundDoc::OnNewDocument() {
  if (refused_while_simulating()) return 0;
  text_.set_text_bytes({});
  core::clear_path_lists();
  core::change_directory(core::env_settings().data_folder);
  // The untitled name, so that a later save prompt never writes the new text over the file that
  // was open before.
  SetUntitled();
  return 1;
}

int CRundDoc::OnOpenDocument(const std::string& path) {
  if (refused_while_simulating()) return 0;
  // The whole file first: a read that fails leaves the text, its modified flag and the path.
  std::string bytes;
  if (!plat::read_file(path, bytes)) {
    const bool there = plat::file_exists(path) || plat::dir_exists(path);
    core::show_file_error(there ? core::kErrCannotRead : core::kErrFileMissing, path);
    return 0;
  }
  text_.set_text_bytes(bytes);
  core::clear_path_lists();
  DocumentState& doc = document_state();
  doc.path = path;
  doc.has_file = true;
  doc.file = plat::stamp_file(path, bytes);
  core::read_mtf_file(path, &doc.companion);
  set_document_window_title(path);
  return 1;
}

int CRundDoc::OnSaveDocument(const std::string& path) {
  DocumentState& doc = document_state();
  const std::string bytes = text_.text_bytes();
  // The program and its companion are replaced together or not at all, so they always match. The
  // program comes first: when both fail, the box names the file the user saved.
  const core::MtfWrite companion = core::prepare_mtf_write(path);
  std::vector<plat::FileWrite> files = {{path, bytes}};
  // A program saved under its companion's own name (".mtf") keeps its text, as it always has.
  const bool with_companion = companion.host_path != path;
  if (with_companion) files.push_back({companion.host_path, companion.bytes});
  plat::save_bytes_ready();
  // A companion written beside a program file that is not there yet: no dialog asked before it
  // replaces the ".mtf" of that name, which may be another program's.
  const bool new_program = !plat::file_exists(path);
  // Asked once both temporary files are written and synced, right before the renames, so that only
  // the renames are left open to another program: one question names every file that another
  // program or window changed; then one about a companion of another program's.
  const std::string title = core::message_text(core::kMsgProgramTitle);
  const auto may_replace = [&] {
    if (!with_companion) return plat::may_write_over(doc.file, path, title);
    if (!plat::may_write_over({{doc.file, path}, {doc.companion, companion.host_path}}, title)) return false;
    const bool anothers = new_program && plat::file_exists(companion.host_path) &&
                          !plat::names_stamped_file(doc.companion, companion.host_path);
    return !anothers || plat::ask_before_replacing(plat::other_file_question(companion.host_path, "程式"), title);
  };
  std::size_t failed = 0;
  const plat::WriteResult written = plat::save_files(files, may_replace, nullptr, &failed);
  if (written == plat::WriteResult::kDeclined) return 0;
  if (written == plat::WriteResult::kFailed) {
    core::show_file_error(core::kErrCannotWrite, failed == 0 ? path : companion.path);
    return 0;
  }
  doc.path = path;
  doc.has_file = true;
  doc.file = plat::stamp_file(path, bytes);
  doc.companion = with_companion ? plat::stamp_file(companion.host_path, companion.bytes) : doc.file;
  text_.set_modified(false);
  set_document_window_title(path);
  return 1;
}

void CRundDoc::OnCloseDocument() {
  core::write_rundenv_cfg();
  core::free_drawing_model();
  core::free_path_lists();
}

int CRundDoc::SaveModified() {
  if (!text_.is_modified()) return 1;
  const std::string text = core::message_text(core::kMsgSavePrompt) + " " + document_path();
  const int answer = plat::message_box(text, core::message_text(core::kMsgProgramTitle), plat::Buttons::YesNoCancel,
                                       plat::Icon::Warning, true);
  if (answer == plat::IDNO) return 1;
  if (answer != plat::IDYES) return -1;
  return OnFileSave();
}

int CRundDoc::OnFileNew() {
  // Ended and refused before the prompt, so a refused New changes nothing at all.
  if (refused_while_simulating()) return 0;
  const int saved = SaveModified();
  if (saved != 1) return saved;
  core::reset_drawing_model();
  if (hooks_.repaint_graphic_view) hooks_.repaint_graphic_view();
  text_.set_modified(false);
  return OnNewDocument();
}

int CRundDoc::OnFileOpen(const std::string& path) {
  if (refused_while_simulating()) return 0;
  const int saved = SaveModified();
  if (saved != 1) return saved;
  return OnOpenDocument(path);
}

int CRundDoc::OnFileSave() {
  const DocumentState& doc = document_state();
  if (!doc.has_file || doc.path.empty()) return OnFileSaveAs();
  return OnSaveDocument(doc.path);
}

int prompt_nc_file_name(std::string& path, const std::string& title, bool open) {
  core::EnvSettings& env = core::env_settings();
  int index = env.nc_filter_index;
  if (index < 1 || index > kFilterCount) index = 1;
  plat::FileDialogRequest request;
  request.save = !open;
  request.title = title;
  request.filters = nc_file_filters();
  request.filter_index = index - 1;
  request.default_ext = get_nc_extension(index);
  request.initial_name = std::string("*.") + request.default_ext;
  request.initial_dir = env.data_folder;
  request.overwrite_prompt = true;
  // The filter is remembered whether the dialog ends with OK or Cancel.
  int ended = index - 1;
  request.ended_filter = &ended;
  const auto chosen = plat::ui().file_dialog(request);
  env.nc_filter_index = (chosen ? chosen->filter_index : ended) + 1;
  if (!chosen || chosen->path.empty()) return 0;
  path = chosen->path;
  return 1;
}

int CRundDoc::OnFileSaveAs() {
  std::string chosen;
  if (prompt_nc_file_name(chosen, {}, false) != 1) return -1;
  const int result = OnSaveDocument(chosen);
  if (result == 1) core::env_settings().data_folder = plat::parent_folder(chosen);
  return result;
}

}  // namespace sim
