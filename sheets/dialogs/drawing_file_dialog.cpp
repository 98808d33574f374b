// The drawing-file open dialog's preview rules.
#include "sheets/dialogs/drawing_file_dialog.h"

#include "core/support/ascii_text.h"
#include "platform/files.h"
#include "sheets/drawing/grp_drawing.h"
#include "sheets/drawing/sheet_primitives.h"

namespace sheets {

void drawing_preview_folder_change(DrawingFilePreview& p) { p.skip_next = true; }

bool drawing_preview_file_name_change(DrawingFilePreview& p, const std::string& path) {
  if (p.skip_next) {
    p.skip_next = false;
    return false;
  }
  if (path.find_first_of("*?") != std::string::npos) {
    p.last_path.clear();  // the same file selected after a pattern loads again
    return false;
  }
  if (path.size() == p.last_path.size() && core::starts_with_nocase(path, p.last_path)) return false;
  if (path.empty() || !plat::file_exists(path)) return false;
  p.last_path = path;
  // Under the preview flag the reader leaves the sheet's layers, header fields and tools alone. The
  // sheet's drawings are held meanwhile: the preview is read within what the machine's share leaves
  // beside them, and one that does not fit there is noted instead of named in a box.
  p.not_beside = false;
  p.opens_alone = false;
  DxfHeldBeside beside = p.beside;
  beside.not_beside = &p.not_beside;
  beside.opens_alone = &p.opens_alone;
  load_part_drawing(p.drawing, path, nullptr, beside);
  return true;
}

void paint_drawing_in_box(const PartDrawing& drawing, const plat::IRect& rect, plat::DeviceContext& dc) {
  core::ViewTransform view;
  const plat::IRect whole = dc.clip_box();
  core::set_unit_view(view, whole.left, whole.top, whole.right, whole.bottom);
  SheetDrawContext c(dc, view);
  const plat::DcToolSaver tools(dc);
  fill_preview_background(rect, c);
  draw_drawing_in_rect(drawing, rect, c);
}

bool paint_drawing_preview(const DrawingFilePreview& p, const plat::IRect& rect, plat::DeviceContext& dc) {
  if (!p.drawing.first) return false;
  paint_drawing_in_box(p.drawing, rect, dc);
  return true;
}

void drop_drawing_preview(DrawingFilePreview& p) { free_part_drawing(p.drawing); }

}  // namespace sheets
