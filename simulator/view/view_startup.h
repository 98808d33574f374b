// The program's data start-up, run when the graphic view is created, and the first-paint work that
// completes the start-up once the main window is shown.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/geometry/draw_context.h"

namespace sim {

// In this order: home, data and turret folders from the current folder; the message table, the
// settings files; the background colour; the view and drawing defaults; the drawing model, the
// die library, the special shapes (only when "special.shp" is in the current folder), the path
// and tool lists, the turret file, the machine table and the first material; the argument list.
// A loader that fails reports it and the start goes on with what it has.
void load_startup_data(const std::vector<std::string>& argv, int screen_width, int screen_height);

// The steps of the first paint that belong to the frame and the application.
struct FirstPaintSteps {
  std::function<void()> set_untitled;      // window title and the untitled document path
  std::function<void()> process_switches;  // run when there are two or more arguments
  std::function<void()> set_main_menu;     // menu 128 to the menu bar
};

// Once only: the import folder falls back to the data folder, the first-paint flag, the title, the
// view window on the sheet (device window from the surface's clip box), the XOR and background
// colours, the switches and the main menu. Returns false when it had run before.
bool first_paint(core::DrawContext& dc, const FirstPaintSteps& steps);

// The XOR colour of a work-area colour: its low 24 bits inverted.
plat::Color xor_colour_of(plat::Color work_area);

}  // namespace sim
