// Records of the sheet program's tagged binary files (the sheet file and the settings file): a u16
// tag, a u16 length and the body; texts are stored without their terminator. The header fields are
// the same records in both files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/support/byte_reader.h"
#include "core/support/byte_writer.h"
#include "sheets/sheet/sheet_state.h"

namespace sheets {

// Reads a text body of `length` bytes: the text is what comes before a NUL, cut to the field at a
// character boundary, and the rest of the body is passed over so the next record is read in step.
// False when the file ends inside the body; the text is then left as it was.
bool read_text_body(core::ByteReader& r, std::size_t length, std::size_t field, std::string& text);
// Reads a number's body of `length` bytes: its first four bytes into the value, the rest passed over
// so the next record is read in step; a body shorter than four bytes leaves the value as it was.
// False when the file ends inside the body; the value is then left as it was.
bool read_i32_body(core::ByteReader& r, std::size_t length, std::int32_t& value);

// A text record, cut to the field; nothing when the text is empty.
void write_text_record(core::ByteWriter& w, int tag, std::string_view text, std::size_t field);
void write_i32_record(core::ByteWriter& w, int tag, std::int32_t value);

enum class RecordResult { NotMine, Read, Cut };
// A header record (0x1021 to 0x1030) into the header; NotMine for any other tag, Cut when the file
// ends inside it.
RecordResult read_header_record(core::ByteReader& r, int tag, std::size_t length, SheetHeader& header);
// The header's records in tag order: the texts that are not empty and both quantities.
void write_header_records(core::ByteWriter& w, const SheetHeader& header);

}  // namespace sheets
