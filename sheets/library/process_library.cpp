// The process-name library in memory and in "vexlor.psl".
#include "sheets/library/process_library.h"

#include <cstring>
#include <filesystem>
#include <new>

#include "core/support/ascii_text.h"
#include "core/support/byte_reader.h"
#include "core/support/byte_writer.h"
#include "core/support/linked_list.h"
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

int read_process_library_bytes(std::string_view bytes) {
  ProcessNameLibrary& lib = process_library();
  free_process_names();
  lib.changed = 0;
  if (bytes.size() < kLibraryHeaderSize || bytes.substr(0, kLibraryMagic.size()) != kLibraryMagic) return 0;
  core::ByteReader r(bytes.substr(kLibraryHeaderSize));
  ProcessNameRecord work;
  std::uint8_t tag = 0;
  while (r.read_u8(tag)) {
    if (tag == kTagEntryStart) {
      work = ProcessNameRecord{};
    } else if (tag == kTagEntryEnd) {
      if (work.name.empty()) continue;
      if (lib.count >= kMaxLibraryEntries) {
        free_process_names();
        return -1;
      }
      insert_process_name(work, false);
    } else {
      std::uint16_t length = 0;
      if (!r.read_u16(length) || length > r.left()) break;
      std::string body(length, '\0');
      r.read_bytes(body.data(), length);
      if (std::string* text = library_text(work, tag))
        *text = field_text(std::string_view(body.data(), ::strnlen(body.data(), body.size())), kSheetTextField);
    }
  }
  return 1;
}

int read_process_library() {
  ProcessNameLibrary& lib = process_library();
  lib.kept_file.clear();
  const std::string path = library_path();
  // The size is asked first so that a huge file is not read at all.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size <= kMaxLibraryBytes) {
    std::string bytes;
    if (!plat::read_file(path, bytes)) {
      free_process_names();
      lib.changed = 0;
      return 0;
    }
    const int result = read_process_library_bytes(bytes);
    if (result >= 0) return result;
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
  if (!process_library().kept_file.empty()) return 1;
  return plat::write_file_atomic(library_path(), process_library_bytes(process_library())) ? 1 : 0;
}

}  // namespace sheets
