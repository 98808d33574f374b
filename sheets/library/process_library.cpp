// The process-name library in memory and in "vexlor.psl".
#include "sheets/library/process_library.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <tuple>
#include <utility>

#include "core/support/ascii_text.h"
#include "core/support/byte_reader.h"
#include "core/support/byte_writer.h"
#include "core/support/linked_list.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "sheets/drawing/drawing_model.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_state.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {
namespace {

constexpr std::size_t kLibraryHeaderSize = 16;

enum LibraryTag : std::uint8_t {
  kTagEntryStart = 10,
  kTagEntryEnd = 11,
  kTagName = 21,
  kTagDescription = 22,
  kTagSubcontractor = 23,
  kTagOperator = 24,
};

std::string* library_text(ProcessNameRecord& r, int tag) {
  switch (tag) {
    case kTagName: return &r.name;
    case kTagDescription: return &r.description;
    case kTagSubcontractor: return &r.subcontractor;
    case kTagOperator: return &r.operator_name;
    default: return nullptr;
  }
}

void write_text(core::ByteWriter& w, LibraryTag tag, std::string_view text) {
  const std::string kept = field_text(text, kSheetTextField);
  w.u8(tag);
  w.u16(static_cast<std::uint16_t>(kept.size()));
  w.raw(kept);
}

std::string library_path() {
  const std::string& start = sheet_settings().start_folder;
  return plat::map_path(kLibraryFileName, start.empty() ? plat::current_dir() : start);
}

// Asked before a read, so that a huge file is not read at all.
bool library_too_large(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return !error && size > kMaxLibraryBytes;
}

}  // namespace

ProcessNameLibrary::~ProcessNameLibrary() {
  while (head) {
    ProcessNameEntry* next = head->next;
    delete head;
    head = next;
  }
}

ProcessNameLibrary& process_library() { return plat::state<ProcessNameLibrary>(); }

int insert_process_name(const ProcessNameRecord& record, bool sorted) {
  ProcessNameEntry* entry = new (std::nothrow) ProcessNameEntry;
  if (!entry) {
    show_out_of_memory();
    return 0;
  }
  static_cast<ProcessNameRecord&>(*entry) = record;
  entry->flags = 0;
  ProcessNameLibrary& lib = process_library();
  ProcessNameEntry* before = nullptr;
  if (sorted)
    for (before = lib.head; before && core::compare_nocase_cp950(before->name, record.name) < 0;) before = before->next;
  core::link_before(lib, before, entry);  // none: at the tail
  return 1;
}

ProcessNameEntry* find_process_name(std::string_view name) {
  for (ProcessNameEntry* e = process_library().head; e; e = e->next)
    if (!(e->flags & kNameMarkedForDeletion) && core::compare_nocase_cp950(e->name, name) == 0) return e;
  return nullptr;
}

void unlink_process_name(ProcessNameEntry* entry) {
  core::unlink_from(process_library(), entry);
  delete entry;
}

void free_process_names() {
  ProcessNameLibrary& lib = process_library();
  while (lib.head) unlink_process_name(lib.head);
  lib.count = 0;
  lib.tail = nullptr;
}

std::string process_library_bytes(const ProcessNameLibrary& library) {
  core::ByteWriter w;
  std::string header(kLibraryMagic);
  header += "100";
  header.resize(kLibraryHeaderSize, '\0');
  w.raw(header);
  for (const ProcessNameEntry* e = library.head; e; e = e->next) {
    if (field_text(e->name, kSheetTextField).empty()) continue;
    w.u8(kTagEntryStart);
    write_text(w, kTagName, e->name);
    if (!e->description.empty()) write_text(w, kTagDescription, e->description);
    if (!e->subcontractor.empty()) write_text(w, kTagSubcontractor, e->subcontractor);
    if (!e->operator_name.empty()) write_text(w, kTagOperator, e->operator_name);
    w.u8(kTagEntryEnd);
  }
  return std::move(w.bytes());
}

namespace {

// The entries of the bytes, each handed to take in file order: 1, 0, or -1 past
// kMaxLibraryEntries, as read_process_name_records says; *whole as it says too.
template <class Take>
int read_entries(std::string_view bytes, bool* whole, Take take) {
  if (whole) *whole = false;
  if (bytes.size() < kLibraryHeaderSize || bytes.substr(0, kLibraryMagic.size()) != kLibraryMagic) return 0;
  core::ByteReader r(bytes.substr(kLibraryHeaderSize));
  ProcessNameRecord work;
  int count = 0;
  bool open = false, cut = false;
  std::uint8_t tag = 0;
  while (r.read_u8(tag)) {
    if (tag == kTagEntryStart) {
      work = ProcessNameRecord{};
      open = true;
    } else if (tag == kTagEntryEnd) {
      open = false;
      if (work.name.empty()) continue;
      if (count >= kMaxLibraryEntries) return -1;
      ++count;
      take(work);
    } else {
      std::uint16_t length = 0;
      if (!r.read_u16(length) || length > r.left()) {
        cut = true;
        break;
      }
      std::string body(length, '\0');
      r.read_bytes(body.data(), length);
      if (std::string* text = library_text(work, tag))
        *text = field_text(std::string_view(body.data(), ::strnlen(body.data(), body.size())), kSheetTextField);
    }
  }
  if (whole) *whole = !cut && !open;
  return 1;
}

void show_names_not_kept(const std::string& path) {
  show_sheet_error(sheet_text(kMsgLibraryDamaged) + "\n" + path + "\n" + sheet_text(kMsgLibraryNamesLost));
}

// The live library's entries as records, in list order.
std::vector<ProcessNameRecord> library_records() {
  std::vector<ProcessNameRecord> records;
  for (const ProcessNameEntry* e = process_library().head; e; e = e->next) {
    records.push_back(*e);
    records.back().flags = 0;
  }
  return records;
}

// What the run changed between the library it read and the one it has: the entries gone from it
// and the entries new in it, same texts counted as often as they occur.
struct LibraryChanges {
  std::vector<ProcessNameRecord> removed, added;
};
LibraryChanges library_changes(const std::vector<ProcessNameRecord>& at_start,
                               const std::vector<ProcessNameRecord>& now) {
  using Key = std::tuple<std::string, std::string, std::string, std::string>;
  const auto key = [](const ProcessNameRecord& r) {
    return Key{r.name, r.description, r.subcontractor, r.operator_name};
  };
  // Entries in one list not matched by one in the other, in their list's order.
  const auto unmatched = [&key](const std::vector<ProcessNameRecord>& from, const std::vector<ProcessNameRecord>& in) {
    std::map<Key, int> left;
    for (const ProcessNameRecord& r : in) ++left[key(r)];
    std::vector<ProcessNameRecord> out;
    for (const ProcessNameRecord& r : from)
      if (int& n = left[key(r)]; n > 0) --n;
      else out.push_back(r);
    return out;
  };
  return {unmatched(at_start, now), unmatched(now, at_start)};
}

// The changes onto the live library, which holds the file as it is now.
void apply_library_changes(const LibraryChanges& changes) {
  for (const ProcessNameRecord& r : changes.removed)
    for (ProcessNameEntry* e = process_library().head; e; e = e->next)
      if (static_cast<const ProcessNameRecord&>(*e) == r) {
        unlink_process_name(e);
        break;
      }
  // As the process dialog adds a name: only when none has it.
  for (const ProcessNameRecord& r : changes.added)
    if (!find_process_name(r.name)) insert_process_name(r, true);
}

}  // namespace

int read_process_name_records(std::string_view bytes, std::vector<ProcessNameRecord>& records, bool* whole) {
  records.clear();
  const int result = read_entries(bytes, whole, [&records](const ProcessNameRecord& r) { records.push_back(r); });
  if (result != 1) records.clear();
  return result;
}

int read_process_library_bytes(std::string_view bytes, bool* whole) {
  ProcessNameLibrary& lib = process_library();
  free_process_names();
  lib.changed = 0;
  const int result = read_entries(bytes, whole, [](const ProcessNameRecord& r) { insert_process_name(r, false); });
  if (result != 1) free_process_names();
  return result;
}

int read_process_library() {
  ProcessNameLibrary& lib = process_library();
  lib.kept_file.clear();
  lib.read_found = false;
  lib.read_bytes.clear();
  free_process_names();
  lib.changed = 0;
  const std::string path = library_path();
  if (!plat::file_exists(path)) return 0;
  lib.read_found = true;
  if (!library_too_large(path)) {
    std::string bytes;
    bool whole = false;
    // A file that cannot be read, or is not read whole, is kept without a word: the close names it
    // only when this run's names would be lost.
    if (!plat::read_file(path, bytes)) {
      lib.kept_file = path;
      return 0;
    }
    const int result = read_process_library_bytes(bytes, &whole);
    if (result >= 0) {
      if (result == 1 && whole) lib.read_bytes = std::move(bytes);
      else lib.kept_file = path;
      return result;
    }
  }
  free_process_names();
  lib.changed = 0;
  lib.kept_file = path;
  std::string text = kLibraryTooLargeText;
  for (const std::string& line :
       {path, std::string(kLibraryLimitText) + " " + std::to_string(kMaxLibraryEntries), std::string(kLibraryKeptText)})
    text.append("\n").append(line);
  show_sheet_error(text);
  return 0;
}

int write_process_library() {
  ProcessNameLibrary& lib = process_library();
  if (!lib.kept_file.empty()) {
    show_names_not_kept(lib.kept_file);
    return 1;
  }
  const std::string path = library_path();
  // What this run changed, taken before a merge puts another window's names into the library.
  std::optional<LibraryChanges> changes;
  // The file as it is now: another window may have written it since this one read it.
  return plat::merge_into_file(path, kMaxLibraryBytes, [&](const plat::FileNow& now, int merge) -> std::optional<std::string> {
    if (now.found && !now.read) {
      show_names_not_kept(path);
      return std::nullopt;
    }
    if (merge > 1 || now.found != lib.read_found || now.bytes != lib.read_bytes) {
      std::vector<ProcessNameRecord> now_on_disk, read_at_start;
      bool whole = false;
      if (now.found && (read_process_name_records(now.bytes, now_on_disk, &whole) != 1 || !whole)) {
        show_names_not_kept(path);
        return std::nullopt;
      }
      if (!changes) {
        read_process_name_records(lib.read_bytes, read_at_start);
        changes = library_changes(read_at_start, library_records());
      }
      free_process_names();
      for (const ProcessNameRecord& r : now_on_disk) insert_process_name(r, false);
      apply_library_changes(*changes);
    }
    return process_library_bytes(lib);
  });
}

}  // namespace sheets
