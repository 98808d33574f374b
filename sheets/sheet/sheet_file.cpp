// Writing and reading the sheet file.
#include "sheets/sheet/sheet_file.h"

#include <cstdint>

#include "core/support/byte_reader.h"
#include "core/support/byte_writer.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "sheets/sheet/tagged_records.h"

namespace sheets {
namespace {

// The sheet magic plus "100", padded with NULs to 16 bytes; records start right after it.
constexpr std::size_t kSheetHeaderSize = 16;

// The process texts after the name and quantity, in file order.
struct ProcessText {
  int tag;
  std::string ProcessRecord::*text;
};
constexpr ProcessText kProcessTexts[] = {
    {kTagProcessTime, &ProcessRecord::processing_time},
    {kTagProcessDate, &ProcessRecord::finish_date},
    {kTagProcessDescription, &ProcessRecord::description},
    {kTagProcessSubcontractor, &ProcessRecord::subcontractor},
    {kTagProcessOperator, &ProcessRecord::operator_name},
};

// The sub-records are built in their own writer so that the start record's length can cover them.
// The reader does not skip that length; it reads them as ordinary records and inserts the process
// at the end record, which has length 0.
void write_process_group(core::ByteWriter& w, const ProcessRecord& p) {
  const std::string name = field_text(p.name, kSheetTextField);
  core::ByteWriter sub;
  sub.u16(kTagProcessName);  // also when empty
  sub.u16(static_cast<std::uint16_t>(name.size()));
  sub.raw(name);
  write_i32_record(sub, kTagProcessQuantity, p.quantity);
  for (const ProcessText& t : kProcessTexts) write_text_record(sub, t.tag, p.*t.text, kSheetTextField);
  w.u16(kTagProcessStart);
  w.u16(static_cast<std::uint16_t>(sub.bytes().size()));
  w.raw(sub.bytes());
  w.u16(kTagProcessEnd);
  w.u16(0);
}

// The text a sheet-file tag fills, or nullptr.
std::string* sheet_text(SheetState& s, ProcessRecord& work, int tag, std::size_t& field) {
  // Folder texts take the folder width, the sheet name and drawing extension the name width, and
  // process texts the text width.
  field = kFolderField;
  switch (tag) {
    case kTagFolder2d: return &s.folder_2d;
    case kTagFolder3d: return &s.folder_3d;
    case kTagFolderNc: return &s.folder_nc;
    case kTagSheetName: field = kSheetNameField; return &s.sheet_name;
    case kTagDrawingExt: field = kSheetNameField; return &s.drawing_ext;
    default: break;
  }
  field = kSheetTextField;
  if (tag == kTagProcessName) return &work.name;
  for (const ProcessText& t : kProcessTexts)
    if (t.tag == tag) return &(work.*t.text);
  return nullptr;
}

// One record's body; false when the reading ends there.
bool read_sheet_record(core::ByteReader& r, int tag, std::size_t length, SheetState& s, ProcessRecord& work) {
  // A cut header record ends the reading, so the file counts as not whole.
  switch (read_header_record(r, tag, length, s.header)) {
    case RecordResult::Read: return true;
    case RecordResult::Cut: return false;
    case RecordResult::NotMine: break;
  }
  std::size_t field = 0;
  if (std::string* text = sheet_text(s, work, tag, field)) return read_text_body(r, length, field, *text);
  switch (tag) {
    case kTagProcessQuantity: return read_i32_body(r, length, work.quantity);
    // The group's own length is not skipped: its sub-records follow as ordinary records.
    case kTagProcessStart: work = ProcessRecord{}; return true;
    case kTagProcessEnd: insert_process_node(s.processes, s.current, work); return true;
    // Unknown tags are passed over by their length; a length beyond the bytes left makes skip fail
    // and ends the reading.
    default: return r.skip(length);
  }
}

// A name the sheet can be saved under in its folder: not empty, no folder in it. Names come from the
// file, and a sheet is saved as the sheet folder joined with its name.
bool usable_sheet_name(std::string_view name) {
  // Checks go by CP950 character, so a two-byte character whose second byte equals '\\' is not
  // taken as a separator; "a/b", "." and ".." are refused.
  if (name.empty() || name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size(); i += plat::cp950_char_len(name, i))
    if (plat::cp950_char_len(name, i) == 1 && (name[i] == '/' || name[i] == '\\')) return false;
  return true;
}

}  // namespace

std::string sheet_file_bytes(const SheetState& s) {
  core::ByteWriter w;
  std::string header(kSheetMagic);
  header += "100";
  header.resize(kSheetHeaderSize, '\0');
  w.raw(header);
  write_text_record(w, kTagFolder2d, s.folder_2d, kFolderField);
  write_text_record(w, kTagSheetName, s.sheet_name, kSheetNameField);
  write_text_record(w, kTagDrawingExt, s.drawing_ext, kSheetNameField);
  write_text_record(w, kTagFolder3d, s.folder_3d, kFolderField);
  write_text_record(w, kTagFolderNc, s.folder_nc, kFolderField);
  write_header_records(w, s.header);
  // Processes are written in list order, each as one group, then the end mark 0.
  for (const ProcessNode* p = s.processes.head; p; p = p->next) write_process_group(w, *p);
  w.u16(0);
  return std::move(w.bytes());
}

int write_sheet_file(const std::string& host_path, std::string_view bytes, plat::FileStamp* written,
                     const std::function<bool()>& may_replace) {
  // Without may_replace the bytes are written atomically at once; with it, save_files decides, and
  // a declined save gives -1 while any other failure gives 0.
  if (!may_replace) {
    if (!plat::write_file_atomic(host_path, bytes)) return 0;
  } else if (const plat::WriteResult result = plat::save_files({{host_path, bytes}}, may_replace);
             result != plat::WriteResult::kWritten) {
    return result == plat::WriteResult::kDeclined ? -1 : 0;
  }
  if (written) *written = plat::stamp_file(host_path, bytes);
  return 1;
}

int read_sheet_bytes(std::string_view bytes, std::string_view file_name, bool* whole) {
  SheetState& s = sheet_state();
  // The list is freed before any check, so a rejected or unreadable file leaves no processes.
  // Header, name and extension are cleared only once the magic matches; the folders keep what they
  // held unless the file has their records.
  free_process_list(s.processes);
  if (whole) *whole = false;
  if (bytes.size() < kSheetHeaderSize || bytes.substr(0, kSheetMagic.size()) != kSheetMagic) return 0;
  s.header = SheetHeader{};
  s.sheet_name.clear();
  s.drawing_ext.clear();
  ProcessRecord work;
  core::ByteReader r(bytes.substr(kSheetHeaderSize));
  std::uint16_t tag = 0, length = 0;
  bool ended = false;
  while (r.read_u16(tag)) {
    if (tag == 0) {
      ended = true;
      break;
    }
    // A record that cannot be read stops the loop, yet the result stays 1 with what was read; only
    // the end mark sets whole.
    if (!r.read_u16(length) || !read_sheet_record(r, tag, length, s, work)) break;
  }
  if (whole) *whole = ended;
  // A missing or unusable stored name falls back to the file's own name, cut to the name field.
  if (!usable_sheet_name(s.sheet_name)) s.sheet_name = field_text(file_name, kSheetNameField);
  s.current = s.processes.head;
  return 1;
}

int read_sheet_file(const std::string& host_path, bool* whole, plat::FileStamp* read) {
  std::string bytes;
  if (!plat::read_file(host_path, bytes)) {
    free_process_list(sheet_state().processes);
    if (whole) *whole = false;
    return 0;
  }
  if (read) *read = plat::stamp_file(host_path, bytes);
  // For "/x/ab.shp" the name becomes "ab". With no slash, rfind gives npos and npos + 1 wraps to
  // 0, so the whole path is used. A dot at position 0 is kept, so ".cfg" stays whole.
  std::string name = host_path.substr(host_path.rfind('/') + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return read_sheet_bytes(bytes, plat::utf8_to_cp950(name), whole);
}

}  // namespace sheets
