// The launcher's real services on the host (folder, listing, removal, start) and its settings.
#include <charconv>
#include <filesystem>
#include <system_error>

#include "launcher/launcher.h"
#include "platform/files.h"
#include "platform/process.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

// Classifies the entry itself rather than a link's target, so the clean-up can remove a link
// without touching what it points to. Any error reading the status, such as an entry removed since
// the listing, gives other, which the clean-up skips.
EntryKind entry_kind(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);  // a link is a link, not its target
  if (ec) return EntryKind::other;
  switch (status.type()) {
    case fs::file_type::regular:
      return EntryKind::regular;
    case fs::file_type::symlink:
      return EntryKind::symlink;
    case fs::file_type::directory:
      return EntryKind::folder;
    default:
      return EntryKind::other;
  }
}

// Pairs each name that plat::list_dir returns for "*.*" with its kind, looked up by the
// folder-joined path. The name is moved into the entry because it is not read again.
std::vector<FolderEntry> list_host_folder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  for (std::string& name : plat::list_dir(folder, "*.*")) {
    const EntryKind kind = entry_kind(plat::join_path(folder, name));
    entries.push_back({std::move(name), kind});
  }
  return entries;
}

}  // namespace

LauncherServices host_services(std::ostream& out, std::ostream& err) {
  LauncherServices services;
  services.current_folder = [] { return plat::current_dir(); };
  services.list_folder = list_host_folder;
  services.remove_file = [](const std::string& path) { return plat::remove_file(path); };
  services.start_program = [](const plat::ProcessRequest& request) { return plat::start_detached(request); };
  // The streams are kept as pointers, so the ones passed in must outlive the returned services.
  services.out = &out;
  services.err = &err;
  return services;
}

int splash_time_ms(const char* setting) {
  if (!setting || !*setting) return kSplashTimeMs;
  const std::string_view text(setting);
  int value = 0;
  // The whole text must be digits: "250ms" stops at 'm' and gets the default, "-5" parses but is
  // refused as negative, "0" gives no wait, and a number too large for int fails with an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return kSplashTimeMs;
  return value;
}

std::string splash_lock_path(const char* runtime_dir) {
  if (runtime_dir && *runtime_dir) return plat::join_path(runtime_dir, kSplashLockName);
  std::error_code ec;
  // The error_code overload reports a failure instead of throwing; on failure the lock goes into
  // "/tmp".
  const fs::path temp = fs::temp_directory_path(ec);
  return plat::join_path(ec ? std::string("/tmp") : temp.string(), kSplashLockName);
}

}  // namespace launcher
