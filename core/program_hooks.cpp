// Default program hooks and their installation.
#include "core/program_hooks.h"

#include "platform/installed_host.h"

namespace core {
namespace {
plat::InstalledHost<ProgramHooks>& installed_hooks() {
  static plat::InstalledHost<ProgramHooks> hooks;
  return hooks;
}
}  // namespace

ProgramHooks& hooks() { return installed_hooks().get(); }

ProgramHooks* set_program_hooks(ProgramHooks* h) { return installed_hooks().install(h); }

}  // namespace core
