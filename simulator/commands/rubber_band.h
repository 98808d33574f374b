// The rubber-band line of the measuring command: an XOR line in the XOR colour from the anchor to
// the cursor, drawn and erased by drawing it again.
#pragma once
#include "core/geometry/draw_context.h"
#include "platform/types.h"

namespace sim {

// Device coordinates of the view.
struct RubberBand {
  plat::IPoint anchor;
  plat::IPoint end;
  int drawn = 0;  // 1 while the band is on the screen
};

// Draws the band from its anchor to its end and marks it drawn.
void rubber_band_line(RubberBand& band, core::DrawContext& dc);
// Draws the band again when it is on the screen, which removes it.
void erase_rubber_band_line(RubberBand& band, core::DrawContext& dc);

}  // namespace sim
