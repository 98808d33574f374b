// The settings commands 32801 environment, 32803 auto-bump, 32804 material, 32805 colours and 32865
// print format, and 32887 the function-key legend: one runner fills a dialog from the settings,
// runs it and on OK stores the values and redraws what changed. The dialogs come through one
// replaceable interface: the program installs the Qt ones, tests answers of their own; while none
// is installed every dialog is cancelled.
#pragma once
#include <functional>
#include <optional>

#include "nesting/workspace/dialogs/settings_rules.h"

namespace nest {

class NestDrawContext;

class SettingsDialogs {
 public:
  virtual ~SettingsDialogs() = default;
  // Each returns the form as OK left it (its check passed), or nullopt on Cancel.
  virtual std::optional<EnvironmentForm> environment(const EnvironmentForm& /*form*/) { return std::nullopt; }
  virtual std::optional<AutoBumpForm> auto_bump(const AutoBumpForm& /*form*/) { return std::nullopt; }
  virtual std::optional<MaterialForm> material(const MaterialForm& /*form*/) { return std::nullopt; }
  virtual std::optional<PrintFormatForm> print_format(const PrintFormatForm& /*form*/) { return std::nullopt; }
  // The resequencing and multi-torch commands' dialogs.
  virtual std::optional<ResequenceForm> resequence(const ResequenceForm& /*form*/) { return std::nullopt; }
  virtual std::optional<MultiTorchForm> multitorch(const MultiTorchForm& /*form*/) { return std::nullopt; }
  // The colours dialog changes a colour at once through change(slot, colour) (slots in the order of
  // DialogColours); true on OK.
  virtual bool colours(const DialogColours& /*shown*/, const std::function<void(int, plat::Color)>& /*change*/) {
    return false;
  }
  virtual void function_keys() {}
};

SettingsDialogs& settings_dialogs();
SettingsDialogs* set_settings_dialogs(SettingsDialogs* dialogs);  // not owned; nullptr: every dialog cancels

// What the runner redraws through; an empty hook does nothing.
struct SettingsView {
  std::function<NestDrawContext*()> screen;  // the view's drawing context
  std::function<void()> show_whole_sheet;    // the sheet's base view anew, the window repainted
  std::function<void()> repaint;             // the window repainted
  std::function<void()> parts_changed;       // the part-view panel draws its pictures again
};

// Runs the dialog of the id (any other id does nothing).
void run_settings_dialog(int id, const SettingsView& view);

}  // namespace nest
