// Text, number and header records of the sheet and settings files.
#include "sheets/sheet/tagged_records.h"

#include <cstring>

namespace sheets {

bool read_text_body(core::ByteReader& r, std::size_t length, std::size_t field, std::string& text) {
  // Checked before anything is read, so a cut body leaves the reader and the text as they were.
  if (length > r.left()) return false;
  std::string body(length, '\0');
  r.read_bytes(body.data(), length);
  // strnlen stops at the first NUL inside the body, so a body "AB\0\0" of length 4 gives "AB",
  // while all four bytes are consumed and the reader stays in step.
  text = field_text(std::string_view(body.data(), ::strnlen(body.data(), length)), field);
  return true;
}

bool read_i32_body(core::ByteReader& r, std::size_t length, std::int32_t& value) {
  if (length > r.left()) return false;
  // A 6-byte body reads four bytes into the value and skips 2; a 3-byte body skips all 3 and
  // leaves the value as it was.
  if (length >= 4) r.read_i32(value);
  return r.skip(length >= 4 ? length - 4 : length);
}

void write_text_record(core::ByteWriter& w, int tag, std::string_view text, std::size_t field) {
  const std::string kept = field_text(text, field);
  // An empty text writes no record at all, so a reader keeps whatever it cleared that field to.
  if (kept.empty()) return;
  w.u16(static_cast<std::uint16_t>(tag));
  w.u16(static_cast<std::uint16_t>(kept.size()));
  w.raw(kept);
}

void write_i32_record(core::ByteWriter& w, int tag, std::int32_t value) {
  w.u16(static_cast<std::uint16_t>(tag));
  w.u16(4);
  w.i32(value);
}

RecordResult read_header_record(core::ByteReader& r, int tag, std::size_t length, SheetHeader& header) {
  if (tag < kTagCustomer || tag > kTagPreparedBy) return RecordResult::NotMine;
  // The table is in tag order, so the tag's offset is its index: kTagMaterial 0x1029 gives entry
  // 8.
  const HeaderField& f = kHeaderFields[tag - kTagCustomer];
  const bool read = f.text ? read_text_body(r, length, kSheetTextField, header.*f.text)
                           : read_i32_body(r, length, header.*f.quantity);
  return read ? RecordResult::Read : RecordResult::Cut;
}

void write_header_records(core::ByteWriter& w, const SheetHeader& header) {
  for (const HeaderField& f : kHeaderFields) {
    if (f.text)
      write_text_record(w, f.tag, header.*f.text, kSheetTextField);
    else
      write_i32_record(w, f.tag, header.*f.quantity);
  }
}

}  // namespace sheets
