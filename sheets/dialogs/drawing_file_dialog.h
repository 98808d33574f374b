// The drawing-file open dialog's preview without widgets: the file under the cursor is loaded and
// drawn each time the selected name changes; a pattern, the same file again (in any letter case),
// a name that is no file, and the first name after a folder change load nothing.
#pragma once
#include <string>

#include "platform/device_context.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/drawing/dxf_budget.h"

namespace sheets {

struct DrawingFilePreview {
  bool skip_next = false;   // set by a folder change: the next name change is ignored
  std::string last_path;    // host path last loaded; empty at first
  PartDrawing drawing;      // the previewed drawing, freed by drop_drawing_preview
  DxfHeldBeside beside;     // what the open sheet holds meanwhile, beside which the preview is read
  // The file last loaded does not fit beside the open sheet: nothing is shown and no box names it
  // (開啟 reads it once the sheet is gone). opens_alone: it was found within its own bound, so
  // that 開啟 opens it; otherwise the reader could not tell.
  bool not_beside = false;
  bool opens_alone = false;
};

// The folder shown changed.
void drawing_preview_folder_change(DrawingFilePreview& p);
// The selected name changed (the dialog's full host path). True when a file was loaded, so the
// preview is to be painted again.
bool drawing_preview_file_name_change(DrawingFilePreview& p, const std::string& path);
// Paints the preview drawing from memory into the rectangle: the background, then the drawing
// fitted into it. A preview without entities paints nothing (false).
bool paint_drawing_preview(const DrawingFilePreview& p, const plat::IRect& rect, plat::DeviceContext& dc);
// Frees the preview drawing (after the modal run, whatever its result).
void drop_drawing_preview(DrawingFilePreview& p);

// Draws a drawing fitted into a rectangle of a device in pixels, on the background colour; what
// the sheet data dialog's 2D preview and the open dialog's preview share.
void paint_drawing_in_box(const PartDrawing& drawing, const plat::IRect& rect, plat::DeviceContext& dc);

// What command 31001 starts the dialog with.
struct DrawingFileSetup {
  std::string folder;                   // host folder the dialog starts in (the 2D folder)
  std::string title;                    // empty: command 31001's label
  DxfHeldBeside beside;                 // what the open sheet's drawings hold while it runs
};

}  // namespace sheets
