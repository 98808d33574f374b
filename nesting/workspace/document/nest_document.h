// The document side of the nesting program: the nesting and nest-file commands, the save
// question, the start-up nest, the recent-file open and what the frame does when it closes.
// Headless: dialogs come through NestDialogs, boxes through plat::ui(), the window through hooks.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "nesting/workspace/settings/work_folders.h"

namespace plat {
class DeviceContext;
}

namespace nest {

class NestDrawContext;

// Schedule dialog (one-shot command); 1.
int cmd_nest_build(int event, plat::DeviceContext& dc);
// Automatic nesting (one-shot command); 0.
int cmd_nest_execute(int event, plat::DeviceContext& dc);
// Registers the two nesting commands with the dispatcher, and New with new_nest_document as its reset.
void register_nest_commands();

// File Open: merges a nest file into the job; the reader's result, or 0 when cancelled.
int open_nest_file();
// "儲存目前排版?": 1 go on (saved, not saved or nothing to save), -1 cancel.
int ask_save_nest();
// Save dialog for files of the extension (".kpf"): 2 with path set to the chosen path, -1 cancel.
int run_save_file_dialog(std::string& path, std::string_view extension);
// Resets the job to one empty sheet and an empty plan; 0.
int new_nest_document();
// "讀入檔案 <path>..." on the prompt line.
void show_loading_prompt(std::string_view path);

// The view's file commands Save (57603) and Save As (57604); Open (57601) is below.
void file_save_command();
void file_save_as_command();

// The first idle moment after the window shows: loads the start-up nest named by the arguments
// (argument 0 is the program's own path), titles the window, shows the status line.
void first_idle(const std::vector<std::string>& args);
// Loads the start-up nest; 1 when a file was read.
int load_startup_nest(const std::vector<std::string>& args);

// A recent file chosen from the File menu; dc is the view's (the running command ends on it).
void open_recent_file(const std::string& path, plat::DeviceContext& dc);

// What the frame does when it closes: the save question for a changed job (before a hand-off too),
// the hand-off's temporary nest written or a stale one deleted, then "KLoma.cfg" and freeing the
// job. false when the program goes on: Cancel, a save not made, or a hand-off nest not written.
bool close_nest_document(bool hand_off_pending);

// File Open with the view's device context: the running command receives EV_END on it first.
void file_open_command(plat::DeviceContext& dc);

// "########.kpf" in the program folder: the nest a hand-off passes on.
std::string temp_nest_file_path();

}  // namespace nest
