// The installed nesting host, or the silent default.
#include "nesting/engine/nest_host.h"

#include "platform/installed_host.h"

namespace nest {
namespace {
plat::InstalledHost<NestHost>& installed_host() {
  static plat::InstalledHost<NestHost> host;
  return host;
}
}  // namespace

NestHost& nest_host() { return installed_host().get(); }

NestHost* set_nest_host(NestHost* host) { return installed_host().install(host); }

}  // namespace nest
