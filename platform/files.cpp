// Path mapping, whole-file reads and atomic writes on the host file system.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "platform/text_codec.h"

namespace plat {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

bool path_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name but for letter case; the smallest such name when there
// are several, so the choice does not depend on the directory's order.
bool find_ignoring_case(const std::string& dir, std::string_view name, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool any = false;
  while (const dirent* e = ::readdir(d)) {
    std::string_view entry(e->d_name);
    if (!equal_ignoring_case(entry, name)) continue;
    if (!any || entry < found) found.assign(entry);
    any = true;
  }
  ::closedir(d);
  return any;
}

std::string error_text(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

// Glob match with '*' and '?', ASCII letters compared without case.
bool wildcard_match(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Calls at(i) for each byte of a suite path that separates two of its elements: every '/', and
// every backslash but one that is the second byte of a two-byte CP950 character. A path that is
// valid UTF-8 (a host name) has no such bytes, so each of its backslashes separates.
template <class At>
void for_each_separator(std::string_view path, At at) {
  const bool utf8 = is_valid_utf8(path);
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = utf8 ? 1 : cp950_char_len(path, i);
    if (n == 1 && (path[i] == '\\' || path[i] == '/')) at(i);
    i += n;
  }
}

void separators_to_slashes(std::string& path) {
  for_each_separator(path, [&path](std::size_t i) { path[i] = '/'; });
}

// Whether a backslash right after the element would be read as the second byte of its last
// character: a CP950 lead byte left alone at its end (a UTF-8 folder name can end so).
bool takes_the_next_backslash(std::string_view element) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < element.size(); i += cp950_char_len(element, i)) last = i;
  if (last + 1 != element.size()) return false;
  const char pair[2] = {element[last], '\\'};
  return cp950_char_len(std::string_view(pair, 2), 0) == 2;
}

bool write_all(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool FolderCache::has_entry(const std::string& folder, std::string_view name) {
  const Listing& l = listing(folder);
  return l.kinds.count(std::string(name)) > 0;
}

bool FolderCache::find_ignoring_case(const std::string& folder, std::string_view name, std::string& found) {
  std::string lower(name);
  for (char& c : lower) c = ascii_lower(c);
  Listing& l = listing(folder);
  if (!l.lower_case_made) {
    l.lower_case_made = true;
    for (const auto& [entry, kind] : l.kinds) {
      std::string key = entry;
      for (char& c : key) c = ascii_lower(c);
      auto [at, added] = l.by_lower_case.emplace(std::move(key), entry);
      if (!added && entry < at->second) at->second = entry;
    }
  }
  const auto it = l.by_lower_case.find(lower);
  if (it == l.by_lower_case.end()) return false;
  found = it->second;
  return true;
}

bool FolderCache::file_exists(const std::string& host_path) {
  const std::string folder = parent_folder(host_path);
  const std::string name = host_path.substr(host_path.rfind('/') == std::string::npos ? 0 : host_path.rfind('/') + 1);
  const Listing& l = listing(folder);
  const auto it = l.kinds.find(name);
  if (it == l.kinds.end()) return false;
  if (it->second == DT_REG) return true;
  if (it->second != DT_LNK && it->second != DT_UNKNOWN) return false;
  return plat::file_exists(host_path);  // a link, or a file system that does not say: ask
}

const std::string& FolderCache::current_folder() {
  if (!current_read_) {
    current_ = current_dir();
    current_read_ = true;
  }
  return current_;
}

FolderCache::Listing& FolderCache::listing(const std::string& folder) {
  const std::string& key = folder.empty() ? current_folder() : folder;
  const auto found = listings_.find(key);
  if (found != listings_.end()) return found->second;
  Listing& l = listings_[key];
  if (DIR* d = ::opendir(key.c_str())) {
    while (const dirent* e = ::readdir(d)) l.kinds.emplace(e->d_name, e->d_type);
    ::closedir(d);
  }
  return l;
}

std::string map_path(std::string_view suite_path, std::string_view base_dir, FolderCache* cache) {
  std::string path(suite_path);
  separators_to_slashes(path);
  bool absolute = false;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path.erase(0, 2);
    absolute = true;  // "C:name" too: the host has one root, so the drive's folder is the root
  }
  if (!path.empty() && path[0] == '/') absolute = true;
  const bool trailing_slash = !path.empty() && path.back() == '/';

  std::vector<std::string_view> elements;
  for (std::size_t pos = 0; pos < path.size();) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    if (end > pos) elements.push_back(std::string_view(path).substr(pos, end - pos));
    pos = end + 1;
  }

  std::string result;
  if (absolute) {
    result = "/";
  } else if (!base_dir.empty()) {
    result.assign(base_dir);
  }
  // Where the lookups start: the result so far, or the current folder for a bare relative path.
  bool look_up = true;
  for (auto element : elements) {
    std::string candidate = join_path(result, element);
    const bool exists = cache ? cache->has_entry(result, element) : path_exists(candidate);
    if (look_up && element != "." && element != ".." && !exists) {
      std::string found;
      if (cache ? cache->find_ignoring_case(result, element, found) : find_ignoring_case(result, element, found)) {
        candidate = join_path(result, found);
      } else {
        look_up = false;  // nothing below a missing folder can exist; keep the names as written
      }
    }
    result = std::move(candidate);
  }
  if (trailing_slash && !result.empty() && result.back() != '/') result += '/';
  return result;
}

std::size_t file_name_start(std::string_view suite_path) {
  std::size_t start = suite_path.size() >= 2 && suite_path[1] == ':' && std::isalpha(static_cast<unsigned char>(suite_path[0])) ? 2 : 0;
  for_each_separator(suite_path, [&start](std::size_t i) { start = i + 1; });
  return start;
}

std::string suite_path(std::string_view host_path) {
  if (host_path.starts_with('/')) return std::string(host_path);
  std::string out;
  out.reserve(host_path.size());
  for (std::size_t pos = 0;;) {
    const std::size_t slash = host_path.find('/', pos);
    const std::string_view element = host_path.substr(pos, slash == std::string_view::npos ? slash : slash - pos);
    out += element;
    if (slash == std::string_view::npos) return out;
    out += takes_the_next_backslash(element) ? '/' : '\\';
    pos = slash + 1;
  }
}

std::string join_path(std::string_view dir, std::string_view name) {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

bool file_exists(const std::string& host_path) {
  struct stat st;
  return ::stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// Up to n bytes, fewer only at the end of the file; -1 on an error.
ssize_t read_up_to(int fd, char* into, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, into + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace

bool same_contents(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
  const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fa < 0) return false;
  const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fb < 0) {
    ::close(fa);
    return false;
  }
  // As many bytes as the sizes said: the files are compared as they were when asked.
  constexpr std::size_t kChunk = 32768;
  char chunk_a[kChunk], chunk_b[kChunk];
  bool same = true;
  for (auto left = static_cast<std::size_t>(sa.st_size); same && left > 0;) {
    const std::size_t n = std::min(left, kChunk);
    const auto whole = static_cast<ssize_t>(n);
    same = read_up_to(fa, chunk_a, n) == whole && read_up_to(fb, chunk_b, n) == whole &&
           std::memcmp(chunk_a, chunk_b, n) == 0;
    left -= n;
  }
  ::close(fa);
  ::close(fb);
  return same;
}

std::string resolved_path(const std::string& host_path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(host_path, ec);
  return ec ? host_path : p.string();
}

bool same_place(const std::string& a, const std::string& b) {
  if (a == b || same_file(a, b)) return true;
  std::error_code ec;
  if (std::filesystem::exists(a, ec) || std::filesystem::exists(b, ec)) return false;
  std::error_code ea, eb;
  const std::filesystem::path ra = std::filesystem::weakly_canonical(a, ea);
  const std::filesystem::path rb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && ra == rb;
}

bool dir_exists(const std::string& host_path) {
  struct stat st;
  return ::stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool dir_enterable(const std::string& host_path) {
  return dir_exists(host_path) && ::access(host_path.c_str(), X_OK) == 0;
}

bool read_file(const std::string& host_path, std::string& bytes, std::string* error) {
  bytes.clear();
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = error_text("cannot open", host_path, errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    if (error) *error = error_text("cannot read", host_path, err);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {  // a folder or a pipe is no file to load (and a pipe could block)
    ::close(fd);
    if (error) *error = "not a file: " + host_path;
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      bytes.clear();
      if (error) *error = error_text("cannot read", host_path, err);
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

namespace {

// A write between its two steps: the temporary file complete and synced, not yet renamed.
struct PreparedWrite {
  std::string target;  // the file replaced (a link's destination)
  std::string temp;
};

}  // namespace

std::string parent_folder(const std::string& host_path) {
  const auto slash = host_path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

namespace {

// Both paths with links, "." and ".." resolved; false when either is empty or cannot be resolved.
bool resolve_both(const std::string& a, const std::string& b, std::filesystem::path& ra, std::filesystem::path& rb) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  ra = std::filesystem::weakly_canonical(a, ec);
  if (ec) return false;
  rb = std::filesystem::weakly_canonical(b, ec);
  return !ec;
}

}  // namespace

std::string path_in_home(const std::string& host_folder, const std::string& home_folder) {
  std::filesystem::path folder, home;
  if (!resolve_both(host_folder, home_folder, folder, home)) return host_folder;
  const std::filesystem::path inside = folder.lexically_relative(home);
  if (inside.empty() || *inside.begin() == "..") return host_folder;
  return inside == "." ? std::string() : inside.string();
}

std::string path_from_folder(const std::string& host_path, const std::string& folder) {
  std::filesystem::path target, from;
  if (!resolve_both(host_path, folder, target, from)) return host_path;
  // Only the root in common: no relative path would survive either of them moving.
  const auto t = target.begin(), f = from.begin();
  if (t == target.end() || f == from.end() || std::next(t) == target.end() || std::next(f) == from.end() ||
      *std::next(t) != *std::next(f))
    return target.string();
  return target.lexically_relative(from).string();
}

namespace {

// The folder a file is written in: the current one when the path names none.
std::string folder_of(const std::string& path) {
  std::string folder = parent_folder(path);
  return folder.empty() ? "." : folder;
}

// Only the kernel's verdict counts for most users, but root may write anything: a file or folder
// without a single write bit is the user's own "read-only" mark and is honoured for root too.
bool user_may_write(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// The first step: the checks, then the bytes in a synced temporary file beside the target.
bool prepare_write(const std::string& host_path, std::string_view bytes, PreparedWrite& out, std::string* error) {
  if (host_path.empty()) return fail(error, "no file name");
  // Writing through a link replaces the file it points at, not the link.
  out.target = host_path;
  struct stat st;
  if (::lstat(host_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(host_path.c_str(), resolved)) out.target = resolved;
  }
  const bool had_old = ::stat(out.target.c_str(), &st) == 0;
  if (had_old && S_ISDIR(st.st_mode)) return fail(error, "not a file: " + host_path);
  if (had_old && !user_may_write(out.target, st)) return fail(error, error_text("cannot write", host_path, EACCES));
  struct stat folder;
  const std::string dir = folder_of(out.target);
  if (::stat(dir.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) && !user_may_write(dir, folder))
    return fail(error, error_text("cannot write", host_path, EACCES));

  out.temp = out.target + ".tmpXXXXXX";
  int fd = ::mkostemp(out.temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    out.temp.clear();
    return fail(error, error_text("cannot write", host_path, err));
  }
  // A new file gets the usual permissions, a replaced one keeps its own.
  mode_t mode = had_old ? (st.st_mode & 07777) : 0;
  if (!had_old) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = write_all(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(out.temp.c_str());
    out.temp.clear();
    return fail(error, error_text("cannot write", host_path, err));
  }
  return true;
}

void discard_write(PreparedWrite& w) {
  if (!w.temp.empty()) ::unlink(w.temp.c_str());
  w.temp.clear();
}

// The second step: the rename, then the folder synced so the rename itself survives a power loss.
// The folder's sync is best effort: the new file is in place whatever it answers.
bool commit_write(PreparedWrite& w, const std::string& host_path, std::string* error) {
  if (::rename(w.temp.c_str(), w.target.c_str()) != 0) {
    const int err = errno;
    discard_write(w);
    return fail(error, error_text("cannot write", host_path, err));
  }
  w.temp.clear();
  const int dir = ::open(folder_of(w.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

bool write_file_atomic(const std::string& host_path, std::string_view bytes, std::string* error) {
  return write_files_atomic({{host_path, bytes}}, error);
}

bool write_files_atomic(const std::vector<FileWrite>& files, std::string* error, std::size_t* failed) {
  return write_files_atomic_checked(files, [] { return true; }, error, failed) == WriteResult::kWritten;
}

WriteResult write_files_atomic_checked(const std::vector<FileWrite>& files, const std::function<bool()>& may_rename,
                                       std::string* error, std::size_t* failed) {
  std::vector<PreparedWrite> prepared(files.size());
  const auto discard_from = [&prepared](std::size_t first) {
    for (std::size_t j = first; j < prepared.size(); ++j) discard_write(prepared[j]);
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (prepare_write(files[i].host_path, files[i].bytes, prepared[i], error)) continue;
    discard_from(0);
    if (failed) *failed = i;
    return WriteResult::kFailed;
  }
  if (!may_rename()) {
    discard_from(0);
    return WriteResult::kDeclined;
  }
  // Renames in one folder fail only when the folder changed under us since the temporary files
  // were made there; the files not yet renamed are then left as they were.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (commit_write(prepared[i], files[i].host_path, error)) continue;
    discard_from(i + 1);
    if (failed) *failed = i;
    return WriteResult::kFailed;
  }
  return WriteResult::kWritten;
}

void ignore_file_size_signal() { ::signal(SIGXFSZ, SIG_IGN); }

bool remove_file(const std::string& host_path) { return ::unlink(host_path.c_str()) == 0; }

std::string current_dir() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

bool change_dir(const std::string& host_path) { return ::chdir(host_path.c_str()) == 0; }

std::vector<std::string> list_dir(const std::string& host_dir, std::string_view pattern) {
  std::vector<std::string> names;
  DIR* d = ::opendir(host_dir.empty() ? "." : host_dir.c_str());
  if (!d) return names;
  // "*.*" matches every name, dot or not, as the suite's file masks expect.
  const bool all = pattern == "*.*" || pattern.empty();
  while (const dirent* e = ::readdir(d)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    if (all || wildcard_match(pattern, name)) names.emplace_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace plat
