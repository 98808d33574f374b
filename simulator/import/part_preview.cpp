// Reading a part drawing by its extension and drawing it fitted into a preview box.
#include "simulator/import/part_preview.h"

#include <algorithm>
#include <cctype>

#include "core/drawings/grp_reader.h"
#include "core/drawings/ppf_reader.h"
#include "core/geometry/drawing_model.h"
#include "core/geometry/extents.h"
#include "core/geometry/primitives.h"
#include "core/messages/messages.h"
#include "platform/types.h"

namespace sim {
namespace {

constexpr plat::Color kPreviewGrey = 0xC0C0C0;

// The extension with its dot, upper-cased, or empty when there is no dot or the last dot belongs
// to a folder name. "a.b/part.grp" gives ".GRP", while "a.b/part" gives "" because the dot comes
// before the slash.
std::string upper_extension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// Reads with the given reader into the emptied drawing, then draws what it holds.
template <class Reader>
int preview_with(Reader read, const std::string& path, const plat::IRect& rect, core::DrawContext& dc) {
  // busy is raised for the span of the read and the draw, and is lowered whether or not the reader
  // took the file.
  PreviewState& s = preview_state();
  s.busy = 1;
  // The box goes to the background colour before reading. A file that fails to read therefore
  // leaves an empty background instead of the previous part.
  core::fill_background_rect(rect, dc.device(), dc.pen.background_colour);
  // Every read starts from an empty list, which the reader fills.
  core::free_element_list(core::current_part_drawing());
  const int taken = read(path) != 0 ? 1 : 0;
  // Drawn even when the read failed, showing whatever the reader left. An empty list draws
  // nothing.
  draw_preview_fitted(rect, core::current_part_drawing(), dc);
  s.busy = 0;
  return taken;
}

}  // namespace

PreviewState& preview_state() {
  static PreviewState state;
  return state;
}

PartFileKind part_file_kind(const std::string& path) {
  const std::string ext = upper_extension(path);
  if (ext == ".GRP" || ext == ".GBK") return PartFileKind::grp;
  if (ext == ".PPF") return PartFileKind::ppf;
  return PartFileKind::none;
}

int read_part_file(const std::string& path) {
  const PartFileKind kind = part_file_kind(path);
  if (kind == PartFileKind::none) return 0;
  core::free_element_list(core::current_part_drawing());
  // read_grp_file's result is turned into 0 or 1, while read_ppf_file's result is passed back as
  // it is.
  if (kind == PartFileKind::grp) return core::read_grp_file(path) != 0 ? 1 : 0;
  return core::read_ppf_file(path);
}

core::DrawContext preview_context(plat::DeviceContext& device, const core::DrawState& pen) {
  core::DrawContext dc(device);
  dc.pen.background_colour = pen.background_colour;
  // Only the low 24 bits are compared. A background of 0x000000 with a marker of 0x000000 gives a
  // marker of 0xFFFFFF, while a marker of 0xFF0000 on that background is kept.
  const plat::Color background = pen.background_colour & 0xFFFFFF;
  dc.pen.marker_colour = (pen.marker_colour & 0xFFFFFF) == background ? (~background & 0xFFFFFF) : pen.marker_colour;
  return dc;
}

int preview_part_file(const std::string& path, const plat::IRect& rect, core::DrawContext& dc) {
  switch (part_file_kind(path)) {
    case PartFileKind::grp:
      // Records which reader filled the drawing. An extension of kind none leaves the flag as it
      // was.
      preview_state().ppf_preview = 0;
      return preview_grp_file(path, rect, dc);
    case PartFileKind::ppf:
      preview_state().ppf_preview = 1;
      return preview_ppf_file(path, rect, dc);
    case PartFileKind::none:
      break;
  }
  return 0;
}

int preview_grp_file(const std::string& path, const plat::IRect& rect, core::DrawContext& dc) {
  return preview_with(core::read_grp_file, path, rect, dc);
}

int preview_ppf_file(const std::string& path, const plat::IRect& rect, core::DrawContext& dc) {
  return preview_with(core::read_ppf_file, path, rect, dc);
}

void redraw_preview(const plat::IRect& rect, core::DrawContext& dc) {
  core::fill_background_rect(rect, dc.device(), dc.pen.background_colour);
  draw_preview_fitted(rect, core::current_part_drawing(), dc);
}

void clear_preview_rect(const plat::IRect& rect, core::DrawContext& dc) {
  plat::DeviceContext& device = dc.device();
  plat::DcToolSaver saved(device);
  device.select_pen({plat::PenStyle::InsideFrame, 1, kPreviewGrey});
  device.select_brush({false, kPreviewGrey});
  device.set_raster_mode(plat::RasterMode::Copy);
  device.rectangle(rect);
}

void draw_preview_fitted(const plat::IRect& rect, const core::ElementList& drawing, core::DrawContext& dc) {
  // An empty list, or one whose extents call returns non-zero, leaves the box untouched.
  if (drawing.count == 0) return;
  double x0, y0, x1, y1;
  if (core::element_list_extents_deep(drawing, x0, y0, x1, y1) != 0) return;
  // One world unit per pixel over the box: the fit scales from there.
  core::set_unit_view(dc.view, rect.left, rect.top, rect.right, rect.bottom);
  // The pen changes stay on dc, so later draws through the same context use the marker colour.
  dc.pen.pen_colour = dc.pen.marker_colour;
  dc.pen.pen_width = 0;
  // Restores the device's selected tools on return.
  plat::DcToolSaver tools(dc.device());
  core::draw_elements_fitted(rect, drawing, x0, y0, x1, y1, dc);
}

}  // namespace sim
