// What a document's file held when the program read or last wrote it, and the one question before a
// save writes over that file once another program or window has changed it.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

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

// "檔案 <path> 已被其他程式或視窗修改。仍要儲存並取代它嗎?"; several files are named one after the
// other ("檔案 <a>、<b> 已被其他程式或視窗修改。仍要儲存並取代它們嗎?").
std::string changed_file_question(const std::string& host_path);
std::string changed_file_question(const std::vector<std::string>& host_paths);

// A file a save is about to write, with the stamp of what the document last read or wrote there.
struct StampedPath {
  const FileStamp& stamp;
  const std::string& host_path;
};

// A save's check, made right before its rename (save_files): the files that changed since their
// stamps are named in one question (Yes/No, warning, No the default: ask_before_replacing) in a box
// titled title. True when the save may write: nothing changed, or Yes.
bool may_write_over(const FileStamp& stamp, const std::string& host_path, const std::string& title);
bool may_write_over(std::initializer_list<StampedPath> files, const std::string& title);

// "檔案 <path> 已存在，目前<document>並非讀自此檔案。仍要儲存並取代它嗎?": the question before a save
// replaces a file that is there but that the document (排版, 程式) was not read from or written to.
std::string other_file_question(const std::string& host_path, const std::string& document);

// A save's write of its files: each written and synced as a temporary file as write_files_atomic
// writes them, then the save observer told (files_synced), then may_replace asked, right before the
// first rename, so that only the rename is left open to another program or window. may_replace is
// where a save asks its questions (may_write_over and its own); false leaves every old file as it
// was and no temporary file behind.
WriteResult save_files(const std::vector<FileWrite>& files, const std::function<bool()>& may_replace,
                       std::string* error = nullptr, std::size_t* failed = nullptr);

// A file as a close finds it before it merges its run's changes onto it.
struct FileNow {
  bool found = false;  // the file is there
  bool read = false;   // and its bytes were read (not when larger than the caller allows)
  std::string bytes;
};
// What `merge` makes of the file as it is now (nullopt: leave it as it is) is written over it,
// unless that gives its own bytes. The file is read again and merged again when another program
// or window writes it while the bytes are built or while they are written and synced (the check
// comes right before the rename, through save_files), so that only the rename is left open to it;
// a file rewritten without pause gets the third merge. `merge` is told the how-manieth merge it
// makes (1 first). 1 when written or left, 0 when the write failed (the old file kept).
int merge_into_file(const std::string& host_path, std::uint64_t max_bytes,
                    const std::function<std::optional<std::string>(const FileNow& now, int merge)>& merge);

// What a save tells on its way to the rename. The programs install none; a test installs one that
// changes a file at one of these moments, as another program could while a long save goes on.
class SaveObserver {
 public:
  virtual ~SaveObserver() = default;
  // The bytes the save will write are built; the temporary files are written next.
  virtual void bytes_ready() {}
  // The temporary files are written and synced; the check comes next, then the rename.
  virtual void files_synced() {}
};
void save_bytes_ready();
SaveObserver* set_save_observer(SaveObserver* observer);  // not owned; returns the previous one

}  // namespace plat
