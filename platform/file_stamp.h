// What a document's file held when the program read or last wrote it, and the one question before a
// save writes over that file once another program or window has changed it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The file as the program found it: whether it was there, its size, times and identity, and a
// digest of the bytes the program read or wrote. An empty path notes no file.
struct FileStamp {
  std::string path;              // host path
  bool exists = false;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // the modification time, which any program may set back
  std::int64_t changed_ns = 0;   // the status change time, which no program sets
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t taken_ns = 0;     // the clock when the stamp was taken
  std::string digest;            // of the bytes; empty when the file was not there
};

// The stamp of a file whose bytes the program has just read or written.
FileStamp stamp_file(const std::string& host_path, std::string_view bytes);

// How long a file system's clock may take to tell two writes apart (FAT and network shares keep
// whole seconds): times this close to a stamp's taking do not prove the bytes unchanged.
constexpr std::int64_t kFileTimeSlackNs = 2'000'000'000;

enum class FileChange { Unchanged, Changed, Removed };
// How the stamped file stands now. The size, the times and the identity tell where they can; the
// bytes are read and their digest compared where they cannot: the same size with other times or
// another file (a touch, a copy of the same bytes, times set back), or times too close to the
// stamp's taking. A file that cannot be read counts as changed.
FileChange file_change(const FileStamp& stamp);

// Whether host_path names the stamped file: the same path once links, "." and ".." are resolved, or
// the same file now.
bool names_stamped_file(const FileStamp& stamp, const std::string& host_path);
// Whether a save into host_path would write over what another program or window saved there since
// the stamp: it names the stamped file, and that file changed (a removed one did not: nothing saved
// there would be lost).
bool changed_since_stamp(const FileStamp& stamp, const std::string& host_path);

// "檔案 <path> 已被其他程式或視窗修改。仍要儲存並取代它嗎?"
std::string changed_file_question(const std::string& host_path);

// Before a save writes host_path: when changed_since_stamp, one question (Yes/No, warning) in a box
// titled title. True when the save may write: nothing changed, or Yes.
bool may_write_over(const FileStamp& stamp, const std::string& host_path, const std::string& title);

}  // namespace plat
