// Pictures in dialog rectangles: the preview background, a sheet layout or a part fitted into a
// rectangle with a drawing context of the preview's own, and the preview lists of a nest file.
#pragma once
#include <string_view>

#include "core/geometry/line_types.h"
#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "platform/device_context.h"
#include "platform/ui.h"

namespace nest {

// Fills the rectangle with the work-area colour, outlined by a one-pixel inside-frame pen of the
// same colour; the device's tools are put back.
void fill_preview_background(const plat::IRect& rect, plat::DeviceContext& dc);

// Converts the table's dashes to pixels at the view's scale divided by the factor, or at the view's
// own scale for a factor of 0 (up to 1e-6). A preview converts a copy of the active table, so the
// main view's pixels never change under it.
void set_preview_scale(core::LineTypeTable& table, double factor, const core::ViewTransform& view);

// A preview's drawing context over the device: one world unit a pixel, the world window the
// rectangle (world (0, 0) its bottom-left pixel), square pixels, the work-area background.
NestDrawContext preview_draw_context(const plat::IRect& rect, plat::DeviceContext& dc);

// The sheet layout fitted into the rectangle (2 pixels in from each side): the sheet's origin at
// the lower-left corner, border and clamps, division lines, every nest. 1.
int draw_sheet_preview(const SheetRecord& sheet, const plat::IRect& rect, plat::DeviceContext& dc);
// The n-th sheet (from 0) of the list; 0 without drawing when the list is empty or n is not below
// its count, else 1.
int draw_nth_sheet_preview(const SheetList& sheets, const plat::IRect& rect, int n, plat::DeviceContext& dc);

// The part fitted into the rectangle (2 pixels in), its box at the lower-left corner; with frame 1
// the rectangle's outline in the border colour. 0 without a part or when its geometry cannot be
// loaded (the background is filled all the same), else 1.
int draw_part_preview(PartRecord* part, const plat::IRect& rect, int frame, plat::DeviceContext& dc);

// Gives every sheet's nests back to their parts, frees the sheets (the list is left empty) and
// then the parts. 1.
int free_sheet_list(SheetList& sheets, PartList& parts);
// Frees both lists, then reads the nest file into them as a preview: settings records skipped,
// no box shown. 1 when the whole file was read; 0 with both lists empty when it cannot be read or
// previewed, so a file that fails shows nothing at all.
int load_preview_sheets(SheetList& sheets, PartList& parts, std::string_view path);

// Swallows every box and beep for the life of the scope: reading a file for a preview shows no
// message, whatever the file holds.
class PreviewBoxesMuted : public plat::UiHandler {
 public:
  PreviewBoxesMuted() : previous_(plat::set_ui_handler(this)) {}
  ~PreviewBoxesMuted() override { plat::set_ui_handler(previous_); }
  PreviewBoxesMuted(const PreviewBoxesMuted&) = delete;
  PreviewBoxesMuted& operator=(const PreviewBoxesMuted&) = delete;

  int message_box(const plat::MessageBoxRequest&) override { return plat::IDCANCEL; }
  void beep(int, int) override {}
  std::optional<plat::FileDialogResult> file_dialog(const plat::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> folder_dialog(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<plat::Color> color_dialog(plat::Color) override { return std::nullopt; }
  std::optional<plat::FontChoice> font_dialog(const plat::FontChoice&) override { return std::nullopt; }

 private:
  plat::UiHandler* previous_;
};

}  // namespace nest
