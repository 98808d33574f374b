// The instruction-sheet program's document: start-up, the first idle moment, the save prompt, open,
// save, a sheet from a drawing, the close.
#include "sheets/app/harlen_document.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "core/geometry/line_types.h"
#include "core/support/ascii_text.h"
#include "core/support/switches.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/installed_host.h"
#include "platform/frame.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/app/harlen_commands.h"
#include "sheets/drawing/grp_drawing.h"
#include "sheets/library/process_library.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_file.h"
#include "sheets/support/command_label.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {
namespace {

// "%s"-style texts with one or two UTF-8 values.
std::string format(const char* pattern, const std::string& a, const std::string& b = {}) {
  std::string out;
  int n = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += n++ == 0 ? a : b;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

void add_recent(const std::string& host_path) {
  harlen_host().add_recent_file(host_path);
}

void set_title() {
  harlen_state().sheet_shown = 1;
  plat::frame().set_window_title(sheet_window_title());
}

MaterialFields material_fields(SheetHeader& h) {
  return MaterialFields{h.material, h.blank_size, h.thickness, h.reference_offset, h.clamp_position};
}

// "%.0fx%.0f" of the 2D drawing's part: a CAD drawing's geometry, which the shop cuts the blank
// by, else the drawing's size; 0x0 when nothing was loaded.
void set_expanded_size(SheetState& s) {
  const PartDrawing& d = s.drawing_2d;
  char text[96];
  std::snprintf(text, sizeof text, "%.0fx%.0f", d.has_part_size ? d.part_width : d.max_x - d.min_x,
                d.has_part_size ? d.part_height : d.max_y - d.min_y);
  s.header.expanded_size = field_text(text, kSheetTextField);
}

// Each load first empties its drawing; a missing file leaves it empty, without the reader's box. A
// DXF drawing keeps no more than the machine's share leaves beside the drawings given.
void load_drawing(PartDrawing& drawing, const std::string& host_path, SheetHeader& header,
                  const DxfHeldBeside& beside = {}) {
  free_part_drawing(drawing);
  if (!plat::file_exists(host_path)) return;
  MaterialFields material = material_fields(header);
  load_part_drawing(drawing, host_path, &material, beside);
}

// The 3D drawing. The file the 2D drawing was read from as a DXF drawing, or a copy of its bytes, is
// that drawing: held once (a drawing refused once is not read, and refused, again). Another file is
// read within its own bound and what the machine's share leaves beside the sheet's other drawings.
void load_drawing_3d(SheetState& s, const std::string& path_2d) {
  const std::string path = folder_file_path(s.folder_3d, s.sheet_name, ".dxf");
  free_part_drawing(s.drawing_3d);
  s.drawing_3d_is_2d = false;
  const std::string ext_2d = std::filesystem::path(path_2d).extension().string();
  if (core::upper_ascii(ext_2d) == ".DXF" && plat::same_contents(path, path_2d)) {
    s.drawing_3d_is_2d = true;
    return;
  }
  load_drawing(s.drawing_3d, path, s.header, sheet_drawings_held(s));
}

void free_drawings(SheetState& s) {
  free_part_drawing(s.drawing_2d);
  free_part_drawing(s.nc_picture);
  free_part_drawing(s.drawing_3d);
  s.drawing_3d_is_2d = false;
  free_tool_list();
}

void swap_process_lists(ProcessList& a, ProcessList& b) {
  std::swap(a.count, b.count);
  std::swap(a.head, b.head);
  std::swap(a.tail, b.tail);
}

// What a sheet file's read replaces, kept aside until the read succeeded.
struct SheetTexts {
  std::string sheet_name, drawing_ext, folder_2d, folder_3d, folder_nc;
  SheetHeader header;
};
SheetTexts sheet_texts(const SheetState& s) {
  return {s.sheet_name, s.drawing_ext, s.folder_2d, s.folder_3d, s.folder_nc, s.header};
}
void put_sheet_texts(SheetState& s, SheetTexts t) {
  s.sheet_name = std::move(t.sheet_name);
  s.drawing_ext = std::move(t.drawing_ext);
  s.folder_2d = std::move(t.folder_2d);
  s.folder_3d = std::move(t.folder_3d);
  s.folder_nc = std::move(t.folder_nc);
  s.header = std::move(t.header);
}

// The stored form of a name taken from the file system (UTF-8 there, CP950 in the sheet).
std::string cp950_name(const std::string& utf8) { return field_text(plat::utf8_to_cp950(utf8), kSheetNameField); }

}  // namespace

HarlenState& harlen_state() { return plat::state<HarlenState>(); }
namespace {
plat::InstalledHost<HarlenHost>& installed_host() {
  static plat::InstalledHost<HarlenHost> host;
  return host;
}
}  // namespace

HarlenHost& harlen_host() { return installed_host().get(); }
HarlenHost* set_harlen_host(HarlenHost* host) { return installed_host().install(host); }

std::optional<std::string> HarlenHost::choose_drawing_file(const std::string& initial_dir) {
  plat::FileDialogRequest request;
  request.filters = {{kDrawingFilter, "*.dxf;*.grp"}};
  request.initial_dir = initial_dir;
  if (auto r = plat::ui().file_dialog(request)) return r->path;
  return std::nullopt;
}

int split_command_line(const std::vector<std::string>& argv) {
  return core::read_command_line(argv, core::CommandLineRules{.own_name = "harlen"});
}

void start_sheet_program(const std::vector<std::string>& argv) {
  split_command_line(argv);
  read_sheet_config();
  sheet_settings().start_folder = plat::current_dir();
  read_process_library();
  sheet_state().sheet_ext = std::string(kSheetExtension);
  core::init_line_types();
}

int sheet_first_idle() {
  HarlenState& st = harlen_state();
  if (st.first_idle_done) return 0;
  st.first_idle_done = 1;
  const std::optional<std::string> name = core::parse_lname_switch(core::program_arguments().args);
  if (!name || name->empty()) return 0;
  SheetState& s = sheet_state();
  const std::string cp950 = plat::utf8_to_cp950(*name);
  if (cp950.empty()) return 0;
  // Existence means the file can be read.
  const auto readable = [](const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && plat::file_exists(path);
  };
  const std::string sheet_path = folder_file_path(s.sheet_folder, cp950, s.sheet_ext);
  if (readable(sheet_path)) return open_sheet_file(sheet_path);
  for (const char* ext : {".grp", ".dxf"}) {
    const std::string drawing = folder_file_path(s.folder_2d, cp950, ext);
    if (readable(drawing)) {
      free_sheet_data();
      open_drawing_as_sheet(drawing);
      return 1;
    }
  }
  return 0;
}

std::string sheet_window_title() {
  const HarlenState& st = harlen_state();
  const SheetState& s = sheet_state();
  if (!st.sheet_shown) return st.main_title;
  return format("%s - %s", st.main_title, plat::cp950_to_utf8(s.sheet_name + s.sheet_ext));
}

namespace {

// The question before a save into path: empty when the save writes at once. What lay beyond the
// cut of a sheet read from a file cut short would be gone for good; a file the sheet was not read
// from holds another sheet of its name, and the sheet's own file what another window saved there
// since, either of which would be replaced, so No is the default then.
struct SaveQuestion {
  std::string text;
  bool replaces_another = false;
};
SaveQuestion save_question(const std::string& path) {
  const HarlenState& st = harlen_state();
  std::string why;
  if (st.read_cut) why += sheet_text(kMsgSheetCutSave) + "\n";
  if (plat::changed_since_stamp(st.read_from, path)) return {why + plat::changed_file_question(path), true};
  std::error_code ec;
  const bool another = std::filesystem::exists(path, ec) && !plat::names_stamped_file(st.read_from, path);
  if (another) why += sheet_text(kMsgSheetReplaceSave) + "\n";
  if (why.empty()) return {};
  return {why + sheet_text(kMsgSaveAnywayTo) + "\n" + path, another};
}

}  // namespace

int save_sheet(bool add_recent_entry) {
  SheetState& s = sheet_state();
  HarlenState& st = harlen_state();
  const std::string path = folder_file_path(s.sheet_folder, s.sheet_name, s.sheet_ext);
  const std::string bytes = sheet_file_bytes(s);
  plat::save_bytes_ready();
  // Asked once the temporary file is written and synced, right before the rename, so that only the
  // rename is left open to another program.
  const auto may_replace = [&path] {
    const SaveQuestion question = save_question(path);
    if (question.text.empty()) return true;
    const std::string title = sheet_text(kMsgAppTitle);
    return question.replaces_another
               ? plat::ask_before_replacing(question.text, title)
               : plat::message_box(question.text, title, plat::Buttons::YesNo, plat::Icon::Warning) == plat::IDYES;
  };
  const int written = write_sheet_file(path, bytes, &st.read_from, may_replace);
  if (written == -1) return 0;
  if (written != 1) {
    show_sheet_error(format(kSaveFailedFormat, path));
    return 0;
  }
  if (add_recent_entry) add_recent(path);
  s.modified = 0;
  st.new_sheet = 0;
  st.read_cut = 0;
  return 1;
}

int confirm_save_sheet(int command_id) {
  SheetState& s = sheet_state();
  if (!s.modified) return 1;
  const std::string text =
      format(kSavePromptFormat, plat::cp950_to_utf8(s.sheet_name), plat::cp950_to_utf8(s.sheet_ext));
  std::string caption;
  command_label(caption, command_id);
  const int answer = plat::message_box(text, caption, plat::Buttons::YesNoCancel, plat::Icon::Question, true);
  if (answer == plat::IDCANCEL) return 0;
  if (answer == plat::IDYES) return save_sheet(command_id != plat::cmd::kAppExit);
  return 1;
}

int open_sheet_file(const std::string& host_path) {
  SheetState& s = sheet_state();
  // The read goes into a fresh sheet; the old one comes back when the file is no sheet.
  SheetTexts kept = sheet_texts(s);
  ProcessList kept_processes;
  swap_process_lists(kept_processes, s.processes);
  ProcessNode* kept_current = s.current;
  s.current = nullptr;
  bool whole = false;
  plat::FileStamp read;
  if (!read_sheet_file(host_path, &whole, &read)) {
    free_process_list(s.processes);
    swap_process_lists(kept_processes, s.processes);
    s.current = kept_current;
    put_sheet_texts(s, std::move(kept));
    show_sheet_error(format(kNotSheetFormat, host_path));
    return 0;
  }
  free_drawings(s);
  s.modified = 0;
  HarlenState& st = harlen_state();
  st.new_sheet = 0;
  st.read_from = std::move(read);
  st.read_cut = whole ? 0 : 1;
  load_sheet_drawings(host_path);
  if (!whole) show_sheet_error(sheet_text(kMsgSheetCut) + "\n" + host_path + "\n" + sheet_text(kMsgSheetCutShown));
  return 1;
}

DxfHeldBeside sheet_drawings_held(const SheetState& s) {
  DxfHeldBeside held;
  held.held_bytes = drawing_held_bytes(s.drawing_2d) + drawing_held_bytes(s.nc_picture);
  if (!s.drawing_3d_is_2d) held.held_bytes += drawing_held_bytes(s.drawing_3d);
  return held;
}

void load_sheet_drawings(const std::string& host_path) {
  SheetState& s = sheet_state();
  add_recent(host_path);
  set_title();
  const std::string path_2d = folder_file_path(s.folder_2d, s.sheet_name, s.drawing_ext);
  load_drawing(s.drawing_2d, path_2d, s.header);
  set_expanded_size(s);
  load_drawing(s.nc_picture, folder_file_path(s.folder_nc, s.sheet_name, ".gpv"), s.header);
  load_drawing_3d(s, path_2d);
}

void open_drawing_as_sheet(const std::string& host_path) {
  SheetState& s = sheet_state();
  load_drawing(s.drawing_2d, host_path, s.header);
  const std::filesystem::path p(host_path);
  s.sheet_name = cp950_name(p.stem().string());
  s.drawing_ext = cp950_name(p.extension().string());
  s.folder_2d = stored_folder(p.parent_path().string());
  set_title();
  s.header.customer_part = field_text(s.sheet_name, kSheetTextField);
  s.header.drawing_number = field_text(s.sheet_name, kSheetTextField);
  set_expanded_size(s);
  load_drawing(s.nc_picture, folder_file_path(s.folder_nc, s.sheet_name, ".gpv"), s.header);
  load_drawing_3d(s, host_path);
  s.modified = 0;
  HarlenState& st = harlen_state();
  st.new_sheet = 1;
  st.read_from = {};
  st.read_cut = 0;
}

void on_file_open() {
  if (!confirm_save_sheet(plat::cmd::kFileOpen)) return;
  plat::FileDialogRequest request;
  request.filters = {{kSheetFilter, "*.hrf"}};
  request.initial_dir = folder_host_path(sheet_state().sheet_folder);
  request.default_ext = "hrf";
  const std::optional<plat::FileDialogResult> chosen = plat::ui().file_dialog(request);
  if (!chosen || chosen->path.empty()) return;
  open_sheet_file(chosen->path);
}

int on_file_save() {
  if (!sheet_state().modified && !harlen_state().new_sheet) return 1;
  return save_sheet(true);
}

void on_open_recent_file(const std::string& host_path) {
  if (!confirm_save_sheet(plat::cmd::kFileOpen)) return;
  open_sheet_file(host_path);
}

void on_sheet_drawing() {
  if (!confirm_save_sheet(kCmdSheetDrawing)) return;
  const std::string initial = folder_host_path(sheet_state().folder_2d);
  const std::optional<std::string> chosen = harlen_host().choose_drawing_file(initial);
  if (!chosen || chosen->empty()) return;
  free_sheet_data();
  open_drawing_as_sheet(*chosen);
}

int on_sheet_processes() {
  const SheetState& s = sheet_state();
  if (!s.drawing_2d.first) {
    on_sheet_drawing();
    if (!s.drawing_2d.first) return 0;
  }
  return harlen_host().sheet_data_dialog() ? 1 : 0;
}

int close_sheet_program() {
  if (!confirm_save_sheet(plat::cmd::kAppExit)) return 0;
  const std::string& start = sheet_settings().start_folder;
  if (!write_sheet_config())
    show_sheet_error(format(kExitWriteFailedFormat, plat::join_path(start, std::string(kSettingsFileName))));
  if (process_library().changed && !write_process_library())
    show_sheet_error(format(kExitWriteFailedFormat, plat::join_path(start, std::string(kLibraryFileName))));
  free_process_names();
  free_sheet_data();
  DrawingState& d = drawing_state();
  d.sheet_layers.clear();
  d.preview_layers.clear();
  core::free_line_types();
  core::program_arguments().args.clear();
  return 1;
}

}  // namespace sheets
