// The settings dialogs' runner.
#include "nesting/workspace/dialogs/settings_runner.h"

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/parts/part_envelope.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/settings/cfg_file.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/installed_host.h"
#include "platform/ui.h"

namespace nest {
namespace {

// Function-local static created on first use; settings_dialogs() and set_settings_dialogs() both
// go through it.
plat::InstalledHost<SettingsDialogs>& installed() {
  static plat::InstalledHost<SettingsDialogs> dialogs;
  return dialogs;
}

// Calls a hook only when it holds a target, so empty SettingsView members do nothing.
template <class F, class... Args>
void call(const F& f, Args&&... args) {
  if (f) f(std::forward<Args>(args)...);
}

// nullptr when the view gives no screen hook; the drawing steps below skip themselves then.
NestDrawContext* screen_of(const SettingsView& view) { return view.screen ? view.screen() : nullptr; }

// The envelopes follow the nest gap: every part that has its geometry builds its envelope again.
void rebuild_loaded_part_envelopes() {
  // Parts whose geometry is not loaded are skipped.
  for (PartRecord* p = plan().head; p; p = p->next)
    if (p->flags & kPartGeometryLoaded) build_part_envelope(*p);
}

void run_environment(const SettingsView& view) {
  NestSettings& s = settings();
  // May raise a stored rotation step below 1 to 1 before the dialog shows.
  const EnvironmentForm form = environment_form(s);
  const std::optional<EnvironmentForm> answer = settings_dialogs().environment(form);
  if (!answer) return;
  EnvironmentValues values;
  // The dialog checked its fields; a form that fails here stores nothing.
  if (check_environment(*answer, values)) return;
  // Read before apply_environment overwrites it, so the cross-hair can be erased at its old size.
  const bool old_big_cursor = s.big_cursor != 0;
  const EnvironmentChanges c = apply_environment(values, s);
  if (c.hidden_message) {
    plat::message_box(unscramble_message(hidden_message_scrambled()), "作業環境", plat::Buttons::Ok,
                      plat::Icon::Information);
    return;
  }
  // Runs only when the stored gap moved by more than 0.01: derived gap values, then every loaded
  // envelope, then the sheet area sums, then the status line.
  if (c.gap_changed) {
    derive_gap_values(s);
    rebuild_loaded_part_envelopes();
    sum_sheet_envelope_areas();
    show_status_line();
  }
  NestDrawContext* screen = screen_of(view);
  // The old flag is put back just for the erase at the same point, then the new flag draws the
  // cross-hair again.
  if (c.big_cursor_changed && screen) {
    const plat::IPoint at = screen->view_state.cursor;
    screen->view_state.big_cursor = old_big_cursor;
    erase_cross_hair(at, *screen);
    screen->view_state.big_cursor = s.big_cursor != 0;
    draw_cross_hair(at, *screen);
  }
  // erase_old_grid takes this path too, so an old grid leaves through the whole-sheet redraw; the
  // current sheet copies the new sizes first.
  if (c.sheet_changed || c.erase_old_grid) {
    if (SheetRecord* sheet = current_sheet()) {
      sheet->size_x = s.sheet_size_x;
      sheet->size_y = s.sheet_size_y;
    }
    call(view.show_whole_sheet);
  } else if (c.grid_changed && s.grid_shown && screen) {
    draw_grid(1, *screen);
  }
}

void run_auto_bump() {
  const std::optional<AutoBumpForm> answer = settings_dialogs().auto_bump(auto_bump_form(settings()));
  // The form is checked again here; a failure stores nothing.
  if (!answer || check_auto_bump(*answer)) return;
  apply_auto_bump(*answer, settings());
}

void run_material() {
  std::vector<std::string> names;
  // Names are taken in list order; material_form sorts them.
  for (const MaterialRecord* m = material_list().head; m; m = m->next) names.push_back(m->name);
  const std::optional<MaterialForm> answer = settings_dialogs().material(material_form(settings(), names));
  if (!answer || check_material(*answer)) return;
  apply_material(*answer, settings());
}

void run_colours(const SettingsView& view) {
  NestSettings& s = settings();
  const DialogColours before = dialog_colours(s);
  // Each change goes into the settings at once, so the view can follow it; slots outside 0..5 are
  // ignored.
  const bool ok = settings_dialogs().colours(before, [&s, &before](int slot, plat::Color colour) {
    if (slot >= 0 && slot < static_cast<int>(before.size())) s.colours[static_cast<std::size_t>(slot)] = colour;
  });
  if (!ok) {
    // Cancel puts back all six colours from the copy.
    set_dialog_colours(before, s);
    return;
  }
  // Compared against the background colour the command view's pen uses now.
  const ColourChanges c = colour_changes(before, command_view().screen.pen.background_colour, s);
  if (c.background_changed) {
    settle_view_colours();
    call(view.parts_changed);
  }
  if (c.repaint) call(view.repaint);
}

void run_print_format() {
  const std::optional<PrintFormatForm> answer = settings_dialogs().print_format(print_format_form(settings()));
  if (!answer || check_print_format(*answer)) return;
  apply_print_format(*answer, settings());
}

}  // namespace

SettingsDialogs& settings_dialogs() { return installed().get(); }

SettingsDialogs* set_settings_dialogs(SettingsDialogs* dialogs) { return installed().install(dialogs); }

void run_settings_dialog(int id, const SettingsView& view) {
  switch (id) {
    case ID_SET_ENVIRONMENT: run_environment(view); return;
    case ID_SET_AUTOBUMP: run_auto_bump(); return;
    case ID_SET_MATERIAL: run_material(); return;
    case ID_SET_COLOR: run_colours(view); return;
    case ID_FILE_PRINT_SCALE: run_print_format(); return;
    case ID_DISPLAY_FUNCTIONKEY: settings_dialogs().function_keys(); return;
    default: return;
  }
}

}  // namespace nest
