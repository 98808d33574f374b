// Files and paths: the suite's files and switches write paths the old way (backslashes, any letter
// case, a drive letter); map_path turns them into host paths. Every write goes to a temporary file
// in the same folder and is renamed over the old one only when the whole write succeeded.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

// The entries of folders listed once for a task that looks up many paths (a job naming many
// drawings): each folder is read at its first look-up and answered from memory after that. What
// changes on disk during the task is not seen, nor a change of the current folder: it is read once,
// at the first look-up that needs it.
class FolderCache {
 public:
  // The current folder as the task found it.
  const std::string& current_folder();
  // Whether the folder holds an entry of exactly this name (any kind), and one of this name but for
  // letter case (the smallest such name into found).
  bool has_entry(const std::string& folder, std::string_view name);
  bool find_ignoring_case(const std::string& folder, std::string_view name, std::string& found);
  // Whether the path names a plain file (a link followed), its folder's listing read once.
  bool file_exists(const std::string& host_path);

 private:
  struct Listing {
    std::unordered_map<std::string, unsigned char> kinds;  // name -> dirent type
    // Lower-case name -> smallest name, made at the folder's first look-up that ignores case.
    std::unordered_map<std::string, std::string> by_lower_case;
    bool lower_case_made = false;
  };
  Listing& listing(const std::string& folder);
  std::unordered_map<std::string, Listing> listings_;
  std::string current_;
  bool current_read_ = false;
};

// Backslashes become '/' (not the second byte of a two-byte CP950 character), a leading "X:" drive is dropped (the rest is taken from the root), and
// where the exact name does not exist each element is looked up case-insensitively (ASCII letters).
// A relative path stays relative to base_dir (the current folder when empty). With a cache the
// folders are looked up through it.
std::string map_path(std::string_view suite_path, std::string_view base_dir = {}, FolderCache* cache = nullptr);

// Where the last element of a suite path starts, as map_path reads it: after its last separator
// (every '/', and a backslash that is no second byte of a CP950 character in a name that is not
// valid UTF-8), or after a leading drive "X:"; 0 when it has neither.
std::size_t file_name_start(std::string_view suite_path);
// A host path in the form the suite's files write it, which map_path reads back to the same
// elements whatever the code page of the rest of a name joined to it: a relative path with a
// backslash between elements ("..\\parts\\a.grp"), or a '/' where the element before ends in a
// byte that a backslash would pair with (a UTF-8 folder name followed by a CP950 file name); an
// absolute path as the host writes it.
std::string suite_path(std::string_view host_path);

// Joins a folder and a name with one '/'.
std::string join_path(std::string_view dir, std::string_view name);
// The folder part of a host path ("/a/b" of "/a/b/c.kpf"); empty when the path names no folder.
std::string parent_folder(const std::string& host_path);
// A folder as the settings files keep it: relative to the home folder when it lies inside it ("" for
// the home folder itself, "parts/old" below it), the host path as it is otherwise. Links and "."
// or ".." are resolved on both sides first, so a home folder reached another way still matches.
std::string path_in_home(const std::string& host_folder, const std::string& home_folder);
// A path as seen from a folder: relative, climbing with ".." where it must ("." for the folder
// itself), when the two lie in one folder below the root; the path resolved, otherwise. Links and
// "." or ".." are resolved on both sides first, as for path_in_home; a path or folder that is empty
// or cannot be resolved gives the path as it is.
std::string path_from_folder(const std::string& host_path, const std::string& folder);

bool file_exists(const std::string& host_path);
// Whether the two host paths name one file or folder (the same device and inode); false when
// either is not there.
bool same_file(const std::string& a, const std::string& b);
// Whether two host paths hold the same bytes: one file, or two plain files of one size and the same
// bytes. The identity and the sizes are asked first; the bytes are read only where the sizes agree.
bool same_contents(const std::string& a, const std::string& b);
// The host path with links, "." and ".." resolved (as far as it exists); as it is when that fails.
std::string resolved_path(const std::string& host_path);
// Whether two host paths are one place: one file or folder on disk, or, where neither is there,
// the same path once resolved.
bool same_place(const std::string& a, const std::string& b);
bool dir_exists(const std::string& host_path);
// A folder the process could make its current folder (it exists and may be entered), found out
// without changing the current folder.
bool dir_enterable(const std::string& host_path);

// Whole-file read; false (and *error set to a short reason) when the file cannot be read.
bool read_file(const std::string& host_path, std::string& bytes, std::string* error = nullptr);

// Writes atomically; false (the old file untouched, *error set) on any failure. A file the user may
// not write is refused rather than replaced: one without write permission, and one without any write
// bit even where the process could write it anyway (root); a folder likewise. The temporary file is
// synced before the rename and the folder after it, so a power loss leaves the old or the new file.
bool write_file_atomic(const std::string& host_path, std::string_view bytes, std::string* error = nullptr);

// Files replaced together, such as a program and its companion: every temporary file is written and
// synced before any is renamed, so a failed write leaves every old file as it was. *failed (when
// given) is the index of the file that failed.
struct FileWrite {
  std::string host_path;
  std::string_view bytes;
};
bool write_files_atomic(const std::vector<FileWrite>& files, std::string* error = nullptr,
                        std::size_t* failed = nullptr);

// What a write with a last check came to: written, declined by the check (every temporary file
// removed, every old file as it was), or failed (as write_files_atomic fails).
enum class WriteResult { kWritten, kDeclined, kFailed };
// write_files_atomic with a last check: may_rename is asked once every temporary file is written
// and synced, right before the first rename, so that only the renames are left open to another
// writer.
WriteResult write_files_atomic_checked(const std::vector<FileWrite>& files, const std::function<bool()>& may_rename,
                                       std::string* error = nullptr, std::size_t* failed = nullptr);

// Makes a write past the process's file-size limit fail with an error instead of killing the
// program (SIGXFSZ ignored). Each program's main calls it first.
void ignore_file_size_signal();

bool remove_file(const std::string& host_path);
std::string current_dir();
bool change_dir(const std::string& host_path);

// Names in dir matching a pattern with '*' and '?', letters compared case-insensitively, sorted.
std::vector<std::string> list_dir(const std::string& host_dir, std::string_view pattern);

}  // namespace plat
