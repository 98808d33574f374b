// Nest files: the job's settings, plan and sheets in ".kpf" files (written and read) and the older
// layouts the reader still takes (older ".kpf" versions and ".ovf").
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "platform/file_stamp.h"
#include "platform/files.h"

namespace nest {

constexpr int kNestFileVersion = 122;
constexpr std::size_t kNestFileHeaderSize = 256;

// The bytes of the program's job: header, settings, plan and sheets. For a file in a folder (host
// path) the parts' drawings are named as DrawingNames names them from there; into lost (when
// given) the names of drawings that are there but that the file will not find.
std::string nest_file_bytes(const PartList& parts, const SheetList& sheets, const SheetRecord* current,
                            std::string_view folder = {}, std::vector<std::string>* lost = nullptr);
// The program's job made ready to be written into a file: the host path, the bytes with each
// part's name finding its drawing from the file's folder wherever a name that fits does, and the
// drawings the file will not find.
struct NestFileToWrite {
  std::string host_path;
  std::string bytes;
  std::vector<std::string> lost;
};
NestFileToWrite nest_file_to_write(std::string_view path);
// Writes what was made ready for path; 1, or 0 after "無法打開檔案" and the path (the old file
// stays). After the write one box names the drawings the file will not find. `written`, when
// given, receives the stamp of what was written. `may_replace`, when given, is asked once the
// temporary file is written and synced, right before the rename (plat::save_files): false is 0
// with no message, the old file kept.
int write_nest_file(std::string_view path, const NestFileToWrite& file, plat::FileStamp* written = nullptr,
                    const std::function<bool()>& may_replace = {});
// Both in one: for a file that no question stands before.
int write_nest_file(std::string_view path, plat::FileStamp* written = nullptr);

// Appends the file's parts and sheets to the lists; 1 at the end of the file, 0 after the message.
// Records read before a failure stay in the lists. A part whose drawing cannot be used keeps its
// placed parts (marked unusable, they are drawn as their boxes and written back as read); the
// drawings that could not be used are named in one box at the end. A read that runs over a second
// shows its progress on the prompt line, and Esc stops it (0, without a box). `read`, when given,
// receives the stamp of the file's bytes as read.
int read_nest_file(SheetList& sheets, PartList& parts, std::string_view path, plat::FileStamp* read = nullptr);
// The same on bytes already read; the path gives the extension and the messages.
int read_nest_bytes(SheetList& sheets, PartList& parts, std::string_view bytes, std::string_view path);

// When the named file does not exist from the current folder, the path names the one it finds
// instead: a relative path taken from nest_folder (the folder of the nest file being read, which
// may keep its parts beside it), else a file of the same name and extension in the current folder.
// 1 when replaced. A found path that would not fit in max_bytes is not taken (the path is kept).
// With folder listings given, the folders are looked in through them.
int resolve_part_path(std::string& path, std::size_t max_bytes = kPartNameField - 1,
                      std::string_view nest_folder = {}, plat::FolderCache* folders = nullptr);

// The preview flag of the part reader: while the open dialog previews files, settings records are
// skipped and no material box shows.
bool nest_file_preview();
void set_nest_file_preview(bool on);

}  // namespace nest
