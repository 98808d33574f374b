// The installed nesting dialogs, or the ones that cancel.
#include "nesting/workspace/dialogs/nest_dialogs.h"

#include "nesting/workspace/dialogs/clamp_dialog_rules.h"

#include "platform/installed_host.h"
#include "platform/ui.h"

namespace nest {

// The base class answers each dialog as cancelled with IDCANCEL, nullopt, or a choice without a
// path.
int NestDialogs::schedule(const ScheduleDialogSetup&) { return plat::IDCANCEL; }

std::optional<NestStartValues> NestDialogs::nest_start(const NestStartValues&) { return std::nullopt; }

NestOpenChoice NestDialogs::open_nest_file(const NestOpenSetup& setup) {
  // The preview check comes back as it was given, as if the dialog were left untouched.
  return NestOpenChoice{std::nullopt, setup.preview};
}

int NestDialogs::sheet_manager(SheetManagerForm&) { return plat::IDCANCEL; }

std::optional<int> NestDialogs::clear_nests(int) { return std::nullopt; }

// Not OK, no row chosen, and the preview setting kept.
AddPartsChoice NestDialogs::add_parts(bool preview) { return AddPartsChoice{false, -1, preview}; }

// Shows nothing and returns at once.
void NestDialogs::distance(const DistanceValues&) {}

std::optional<ClampDialogValues> NestDialogs::clamp(const ClampDialogValues&) { return std::nullopt; }

namespace {
// A function-local static, built on first use and shared by both functions below.
plat::InstalledHost<NestDialogs>& installed_dialogs() {
  static plat::InstalledHost<NestDialogs> dialogs;
  return dialogs;
}
}  // namespace

// Whatever get() returns answers every dialog the commands open.
NestDialogs& nest_dialogs() { return installed_dialogs().get(); }

// The object is not owned here, and install's return value is passed on unchanged.
NestDialogs* set_nest_dialogs(NestDialogs* dialogs) { return installed_dialogs().install(dialogs); }

}  // namespace nest
