// Stamps of documents' files and the question before a save replaces what another window saved.
#include "platform/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/files.h"
#include "platform/installed_host.h"
#include "platform/ui.h"

namespace plat {
namespace {

// BLAKE2b: as sure as any against an accidental match, and several times faster than SHA-256 here.
constexpr auto kStampDigest = QCryptographicHash::Blake2b_256;

std::int64_t stamp_time_ns(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t stamp_clock_ns() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return stamp_time_ns(now);
}

std::string digest_text(const QByteArray& d) { return std::string(d.constData(), static_cast<std::size_t>(d.size())); }

std::string digest_of_bytes(std::string_view bytes) {
  return digest_text(QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                              kStampDigest));
}

// The digest of the file as it is now, read in pieces; empty when it cannot be read.
std::string digest_of_file(const std::string& host_path) {
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  QCryptographicHash hash(kStampDigest);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return {};
    }
    hash.addData(QByteArrayView(buffer, n));
  }
  ::close(fd);
  return digest_text(hash.result());
}

// The stamp's facts of the file as it is now, without its digest; a path that names no plain file
// (a folder) counts as there, so that it is never taken for a removed file.
FileStamp stat_stamp(const std::string& host_path) {
  FileStamp s;
  s.path = host_path;
  struct stat st;
  if (::stat(host_path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.modified_ns = stamp_time_ns(st.st_mtim);
  s.changed_ns = stamp_time_ns(st.st_ctim);
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  return s;
}

// A write right after the stamp, within one tick of the file system's clock, leaves the times as
// they were: only a stamp taken well after its file's times proves that equal times mean equal bytes.
bool stamp_settled(const FileStamp& s) {
  return s.taken_ns - std::max(s.modified_ns, s.changed_ns) >= kFileTimeSlackNs;
}

}  // namespace

FileStamp stamp_file(const std::string& host_path, std::string_view bytes) {
  // The clock first: a write that lands between it and the file's times makes the stamp unsettled.
  const std::int64_t taken = stamp_clock_ns();
  FileStamp s = stat_stamp(host_path);
  s.taken_ns = taken;
  if (s.exists) s.digest = digest_of_bytes(bytes);
  return s;
}

FileChange file_change(const FileStamp& stamp) {
  const FileStamp now = stat_stamp(stamp.path);
  if (!now.exists) return stamp.exists ? FileChange::Removed : FileChange::Unchanged;
  if (!stamp.exists || now.size != stamp.size) return FileChange::Changed;
  const bool same_facts = now.modified_ns == stamp.modified_ns && now.changed_ns == stamp.changed_ns &&
                          now.device == stamp.device && now.inode == stamp.inode;
  if (same_facts && stamp_settled(stamp)) return FileChange::Unchanged;
  const std::string digest = digest_of_file(stamp.path);
  return !digest.empty() && digest == stamp.digest ? FileChange::Unchanged : FileChange::Changed;
}

bool names_stamped_file(const FileStamp& stamp, const std::string& host_path) {
  return !stamp.path.empty() && !host_path.empty() && same_place(stamp.path, host_path);
}

bool changed_since_stamp(const FileStamp& stamp, const std::string& host_path) {
  return names_stamped_file(stamp, host_path) && file_change(stamp) == FileChange::Changed;
}

std::string changed_file_question(const std::string& host_path) {
  return changed_file_question(std::vector<std::string>{host_path});
}

std::string changed_file_question(const std::vector<std::string>& host_paths) {
  std::string text = "檔案 ";
  for (std::size_t i = 0; i < host_paths.size(); ++i) {
    if (i > 0) text += "、";
    text += host_paths[i];
  }
  return text + (host_paths.size() > 1 ? " 已被其他程式或視窗修改。仍要儲存並取代它們嗎?"
                                       : " 已被其他程式或視窗修改。仍要儲存並取代它嗎?");
}

bool may_write_over(const FileStamp& stamp, const std::string& host_path, const std::string& title) {
  return may_write_over({{stamp, host_path}}, title);
}

bool may_write_over(std::initializer_list<StampedPath> files, const std::string& title) {
  std::vector<std::string> changed;
  for (const StampedPath& f : files)
    if (changed_since_stamp(f.stamp, f.host_path)) changed.push_back(f.host_path);
  return changed.empty() || ask_before_replacing(changed_file_question(changed), title);
}

std::string other_file_question(const std::string& host_path, const std::string& document) {
  return "檔案 " + host_path + " 已存在，目前" + document + "並非讀自此檔案。仍要儲存並取代它嗎?";
}

namespace {
InstalledHost<SaveObserver>& save_observer() {
  static InstalledHost<SaveObserver> observer;
  return observer;
}
}  // namespace

WriteResult save_files(const std::vector<FileWrite>& files, const std::function<bool()>& may_replace,
                       std::string* error, std::size_t* failed) {
  return write_files_atomic_checked(
      files,
      [&may_replace] {
        save_observer().get().files_synced();
        return may_replace();
      },
      error, failed);
}

int merge_into_file(const std::string& host_path, std::uint64_t max_bytes,
                    const std::function<std::optional<std::string>(const FileNow& now, int merge)>& merge) {
  constexpr int kMerges = 3;
  for (int round = 1;; ++round) {
    FileNow now;
    now.found = file_exists(host_path);
    if (now.found) {
      std::error_code ec;
      const std::uintmax_t size = std::filesystem::file_size(host_path, ec);
      now.read = (ec || size <= max_bytes) && read_file(host_path, now.bytes);
    }
    const FileStamp read = stamp_file(host_path, now.bytes);
    const std::optional<std::string> bytes = merge(now, round);
    if (!bytes) return 1;
    save_bytes_ready();
    // A write during the build is seen before any temporary file is made; one during the write,
    // right before the rename.
    const bool last = round == kMerges;
    if (!last && file_change(read) != FileChange::Unchanged) continue;
    if (now.found && *bytes == now.bytes) return 1;
    const WriteResult written =
        save_files({{host_path, *bytes}}, [&] { return last || file_change(read) == FileChange::Unchanged; });
    if (written == WriteResult::kDeclined) continue;
    return written == WriteResult::kWritten ? 1 : 0;
  }
}

void save_bytes_ready() { save_observer().get().bytes_ready(); }

SaveObserver* set_save_observer(SaveObserver* observer) { return save_observer().install(observer); }

}  // namespace plat
