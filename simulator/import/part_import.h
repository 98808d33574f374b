// The part import: the import dialog's values and the rules that move them, and the import command
// that runs the dialog with the previous drawing set aside and keeps or restores it.
#pragma once
#include <functional>
#include <string>

#include "core/geometry/draw_context.h"

namespace sim {

// The values of the import dialog.
struct PartImportValues {
  int preview_on = 0;           // check box "預視"
  int first_paint_pending = 0;  // the preview box is placed at the first paint
  std::string current_file;     // the file last selected (empty: none)
  std::string loaded_file;      // the file whose drawing the current part drawing holds (empty: none)
  std::string import_file;      // the file the import takes on OK
};

// What the dialog does to its preview box after a rule has run.
enum class PreviewStep { none, clear, clear_and_read };

// Initialisation: no file selected, the preview box placed at the first paint.
void on_import_dialog_init(PartImportValues& v);
// The selection changed to path (exists: it names an existing file). A pattern forgets the
// current file; the current file again does nothing; another existing file becomes the current
// and the import file, and is read when the preview is on.
PreviewStep on_import_selection(PartImportValues& v, const std::string& path, bool exists);
// The folder changed: the drawing in memory is emptied, so no file is in it or selected.
void on_import_folder_change(PartImportValues& v);
// The check box was clicked: on -> off clears the box; off -> on reads the current file when it
// exists.
PreviewStep on_import_preview_toggle(PartImportValues& v, bool current_exists);
// A preview read of path ended: it is in memory when the reader took it.
void on_import_preview_read(PartImportValues& v, const std::string& path, int taken);
// OK with the chosen path (selected or typed).
void on_import_ok(PartImportValues& v, const std::string& path);

// What the import command gives the dialog and gets back from it.
struct PartImportRequest {
  std::string title;
  core::DrawState pen;   // the graphic view's colours: the preview is drawn in them
  std::string folder;    // host folder to start in
  int filter_index = 0;  // 0 GRP, 1 PPF
};
struct PartImportOutcome {
  bool ok = false;
  int filter_index = 0;
  std::string folder;  // the folder the dialog showed when it closed
  PartImportValues values;
};

// Command 32814: makes the part-import folder current, sets the current drawing aside, runs the
// dialog (which previews into the emptied drawing), then keeps the import or puts the previous
// drawing back. On OK the chosen file is read unless its drawing is already in memory; when nothing
// could be read the previous drawing stays. The filter is remembered on OK, the folder always; the
// data folder is current again afterwards. 1 when a drawing was imported, else 0.
int import_part_drawing(const core::DrawState& view_pen,
                        const std::function<PartImportOutcome(const PartImportRequest&)>& run_dialog);

// Moves the current part drawing into the backup list (the drawing becomes empty), and back.
void set_part_drawing_aside();
void restore_part_drawing();

}  // namespace sim
