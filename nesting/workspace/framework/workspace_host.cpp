// The installed workspace host, or the silent default.
#include "nesting/workspace/framework/workspace_host.h"

#include "platform/installed_host.h"

namespace nest {
namespace {
plat::InstalledHost<WorkspaceHost>& installed_host() {
  static plat::InstalledHost<WorkspaceHost> host;
  return host;
}
}  // namespace

ViewWindow WorkspaceHost::sheet_view() { return view_history().entries[0]; }

WorkspaceHost& workspace_host() { return installed_host().get(); }

WorkspaceHost* set_workspace_host(WorkspaceHost* host) { return installed_host().install(host); }

}  // namespace nest
