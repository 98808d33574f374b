// Reading a part drawing by its extension and drawing it fitted into a preview box.
#pragma once
#include <string>

#include "core/geometry/draw_context.h"
#include "core/geometry/elements.h"

namespace sim {

// The flags the preview functions keep while the import dialog is up.
struct PreviewState {
  int ppf_preview = 0;  // the last preview was a PPF file
  int busy = 0;         // a file is being read and drawn
};
PreviewState& preview_state();

enum class PartFileKind { none, grp, ppf };
// ".GRP" and ".GBK" are GRP drawings, ".PPF" a PPF one, in any case of letters.
PartFileKind part_file_kind(const std::string& path);

// Empties the current part drawing and reads the file into it by its kind: 1 when the reader took
// the file, 0 when it did not (its message shown) or the file is no part drawing.
int read_part_file(const std::string& path);

// The preview's own drawing context over its picture: the colours (work-area background, marker)
// come from pen, the view is set when a drawing is fitted in. A marker colour equal to the
// background (black on the black work area as shipped) is replaced by the XOR colour, as the
// graphic view does, so that a drawing always shows.
core::DrawContext preview_context(plat::DeviceContext& device, const core::DrawState& pen);

// Reads the file into the current part drawing and draws it fitted into rect: 1 when a drawing was
// read, 0 when not (another extension draws nothing and reads nothing).
int preview_part_file(const std::string& path, const plat::IRect& rect, core::DrawContext& dc);
int preview_grp_file(const std::string& path, const plat::IRect& rect, core::DrawContext& dc);
int preview_ppf_file(const std::string& path, const plat::IRect& rect, core::DrawContext& dc);
// Draws the drawing in memory again, the file not read; a PPF preview too.
void redraw_preview(const plat::IRect& rect, core::DrawContext& dc);
// Light grey, with a one-pixel inside-frame border of the same colour.
void clear_preview_rect(const plat::IRect& rect, core::DrawContext& dc);

// The drawing scaled and centred into rect in the marker colour.
void draw_preview_fitted(const plat::IRect& rect, const core::ElementList& drawing, core::DrawContext& dc);

}  // namespace sim
