// What the instruction-sheet program does with its sheet as a whole: start-up (command line,
// settings, library, line types), the first idle moment's -LNAME: open, the save prompt, File Open
// and Save, the recent files, a new sheet from a 2D drawing (31001), the sheet data command's first
// step (31002) and the close. Plain C++: boxes and file dialogs go through plat::ui(), the title
// through plat::frame(), the rest through the HarlenHost the frame installs.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/file_stamp.h"
#include "sheets/drawing/dxf_budget.h"
#include "sheets/sheet/sheet_state.h"

namespace sheets {

// The program's own texts (UTF-8).
constexpr const char* kSavePromptFormat = "儲存修改至: %s%s?";
constexpr const char* kSaveFailedFormat = "無法寫入檔案:\n%s\n修改尚未儲存。";
constexpr const char* kNotSheetFormat = "不是作業指示書檔案:\n%s";
constexpr const char* kExitWriteFailedFormat = "無法寫入檔案:\n%s";
constexpr const char* kSheetFilter = "HRF Files (*.hrf)";
constexpr const char* kDrawingFilter = "Drawing Files (*.dxf;*.grp)";

struct HarlenState {
  std::string main_title;  // the main window's text right after start-up
  int first_idle_done = 0;
  int printing = 0;        // 1 while a print or print preview job runs
  int sheet_shown = 0;     // 1 once a sheet was opened or started: the title names it
  // 1 while the sheet started from a drawing has not been written: Save writes it unchanged too.
  int new_sheet = 0;
  // The sheet file the sheet was read from, or last written to, as it was then; no file for a sheet
  // started from a drawing. A save that would replace any other file, or this one after another
  // program or window changed it, asks first.
  plat::FileStamp read_from{};
  // 1 while the sheet read from a file cut short (no end mark) has not been written: the first save
  // asks before it writes.
  int read_cut = 0;
};
HarlenState& harlen_state();

// What the document asks of the window around it. The main frame installs itself while it lives;
// the defaults serve the document alone (tests, a frame not yet made).
class HarlenHost {
 public:
  virtual ~HarlenHost() = default;
  // A path enters the recent-file list.
  virtual void add_recent_file(const std::string& /*host_path*/) {}
  // Command 31001's drawing file: the chooser opened in the 2D folder (a host path); the chosen
  // host path, none on Cancel. The default: the layer's file dialog with the drawing filter.
  virtual std::optional<std::string> choose_drawing_file(const std::string& initial_dir);
  // Command 31002's dialog once a 2D drawing is there; true on OK. The default has no dialog.
  virtual bool sheet_data_dialog() { return false; }
};
HarlenHost& harlen_host();
HarlenHost* set_harlen_host(HarlenHost* host);  // not owned; nullptr restores the defaults

// The command line split into ProgramArguments (one argument a word; at most 20): the count.
int split_command_line(const std::vector<std::string>& argv);
// The view's creation: command line, "VexlorHR.cfg" of the current folder, which becomes the start
// folder, the library "vexlor.psl", the sheet extension and the line types.
void start_sheet_program(const std::vector<std::string>& argv);
// The first idle moment, once: the sheet, else the ".grp", else the ".dxf" drawing that -LNAME:
// names. 1 when something was opened.
int sheet_first_idle();

// The save prompt before command_id replaces the sheet or ends the program: 1 to go on, 0 to stop
// (Cancel, or Yes and the write failed).
int confirm_save_sheet(int command_id);
// Writes the sheet into the sheet folder under its own name and extension. A sheet read from a file
// cut short, one that would replace a file it was not read from, or one whose file another program
// or window changed since it was read or written, is written only after Yes to one question that
// says why and names the file written; No writes nothing: 0. A failed write shows an error naming
// the file and keeps the modified flag: 0. Else the modified flag is cleared and, when asked, the
// path enters the recent files: 1.
int save_sheet(bool add_recent);
// Opens a sheet file in place of the sheet: a file that is no sheet shows an error and leaves the
// sheet as it was (0). Else the sheet's drawings are loaded and it starts unmodified (1); a file that
// ends before its end mark is named in one box saying that it is incomplete and what was read is
// shown.
int open_sheet_file(const std::string& host_path);
// After a sheet file was read: recent entry, title, the three drawings, the expanded size.
void load_sheet_drawings(const std::string& host_path);
// Starts a sheet from a 2D drawing (host path); it starts unmodified.
void open_drawing_as_sheet(const std::string& host_path);
// What the sheet's drawings hold, beside which a drawing read while they are held (the sheet's own
// 3D drawing, 作業圖檔's preview) takes no more than the machine's share leaves.
DxfHeldBeside sheet_drawings_held(const SheetState& s);

void on_file_open();                       // 57601
// 57603: writes a changed sheet, or one started from a drawing that has no file yet; 1 when
// written or nothing to write.
int on_file_save();
void on_open_recent_file(const std::string& host_path);
void on_sheet_drawing();                   // 31001
int on_sheet_processes();                  // 31002: 1 when the dialog was confirmed
// The window title: the main title alone, or "%s - %s%s" with the sheet name and extension.
std::string sheet_window_title();

// The close, once no print preview is open: the save prompt (0: the program stays), then what this
// run changed in the settings and, when changed, in the library is written onto the files as they
// are then (a failed write is reported and the close goes on) and the sheet's data is freed. 1 when
// the program may close.
int close_sheet_program();

}  // namespace sheets
