// The simulator's PPF reader: a part drawing file (".PPF") whose body wraps GRP geometry sections.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/drawings/grp_format.h"
#include "core/geometry/elements.h"

namespace core {

// File layout: marker byte 0, a 128-byte header, the int16 file version, then the body.
constexpr std::size_t kPpfHeaderSize = 128;
constexpr int kPpfMinFileVersion = 200;  // older files carry no body
constexpr std::uint8_t kPpfBodyStart = 'e';
constexpr std::uint8_t kPpfBodyEnd = 'f';

// Body tags with a form of their own; the others are read as in a GRP file's record list.
enum PpfBodyTag : std::uint8_t {
  kPpfTag20 = 20,    // 88 bytes, 92 from version 166
  kPpfTag207 = 207,  // no body
};

// Reads the body (from its start byte "e") into target: 1 when the end byte "f" was reached; 0
// when the start byte is not "e", the file ends first or a field is damaged (the fault is left in
// the cursor). A geometry section that stops at an abort record or an unknown tag is passed over by
// the length in its header, and the body goes on after it. pattern_hits_left is the budget of
// pattern hits still allowed for the whole file.
int read_ppf_body(GrpCursor& in, ElementList& target, std::int64_t& pattern_hits_left);

// Reads a PPF file and appends its elements to the current part drawing (callers empty it first):
// 1 when the body was read to its end; 0 when nothing was taken, the drawing as it was. A marker
// other than 0 or a file version below 200 is refused without a message; every other failure shows
// its error box.
int read_ppf_bytes(std::string_view bytes);
int read_ppf_file(const std::string& path);

}  // namespace core
