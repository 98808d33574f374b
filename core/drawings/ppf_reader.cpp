// The simulator's PPF reader: header and version checks, the body records and its geometry sections.
#include "core/drawings/ppf_reader.h"

#include "core/drawings/grp_reader.h"
#include "core/messages/messages.h"
#include "platform/files.h"

namespace core {
namespace {

// One geometry section of the body (tag 34 read). After an abort or an unknown tag the reader
// stands somewhere inside the section, so it moves on to where the section's header says the
// section ends, and past the byte that follows its end record; taking section bytes as body tags
// would read garbage as lengths and could even meet a false end byte.
bool read_body_section(GrpCursor& in, int version, ElementList& target, std::int64_t& hits_left) {
  GrpCursor probe = in;
  const std::int32_t rest = probe.i32();
  const std::size_t section_end = in.position() + 4 + static_cast<std::size_t>(rest > 0 ? rest : 0);
  const int r = read_part_geometry(in, version, target, hits_left);
  if (r == 0) return false;
  if (r == -1) {
    if (in.position() > section_end) {
      in.fail(GrpFault::bad_format);  // the section ran past its own length
      return false;
    }
    in.skip(section_end - in.position() + 1);
  }
  return in.ok();
}

// Record 20: a leading int32 from version 166 on, then an int16, 36 bytes, a 48-byte record and
// an int16.
void skip_record20(GrpCursor& in, int version) {
  if (version >= kGrpVersionLongBodies) in.skip(4);
  in.skip(2 + 36 + 48 + 2);
}

}  // namespace

int read_ppf_body(GrpCursor& in, ElementList& target, std::int64_t& pattern_hits_left) {
  ElementAttributeGuard attributes;
  const std::uint8_t start = in.u8();
  if (!in.ok()) return 0;
  if (start != kPpfBodyStart) {
    in.fail(GrpFault::bad_format);
    return 0;
  }
  const int version = in.i16();
  for (;;) {
    const std::uint8_t tag = in.u8();
    if (!in.ok()) return 0;  // the file ended before "f"
    if (tag == kPpfBodyEnd) return 1;
    switch (tag) {
      case kGrpGeometry:
        if (!read_body_section(in, version, target, pattern_hits_left)) return 0;
        break;
      case kPpfTag20:
        skip_record20(in, version);
        break;
      case kPpfTag207:
        break;
      default:
        // 10, 11, 21, 22, 50, 80-82 as in a GRP file; every other tag, 0 included, by its length.
        skip_grp_file_record(in, tag, version);
        break;
    }
    if (!in.ok()) return 0;
  }
}

int read_ppf_bytes(std::string_view bytes) {
  GrpCursor in(bytes);
  const std::uint8_t marker = in.u8();
  if (in.ok() && marker != 0) return 0;  // not a part drawing of ours: refused quietly
  in.skip(kPpfHeaderSize);
  const int file_version = in.i16();
  if (!in.ok()) {
    show_error_by_index(kErrCannotRead);  // the file ends inside its header
    return 0;
  }
  if (file_version < kPpfMinFileVersion) return 0;  // no body in files this old
  // Elements gather here and reach the drawing only when the whole body was read.
  ElementList read;
  std::int64_t hits_left = kMaxDrawingPatternHits;
  if (read_ppf_body(in, read, hits_left) != 1) {
    show_error_by_index(kErrBadFormat);
    return 0;
  }
  append_to_part_drawing(read);
  return 1;
}

int read_ppf_file(const std::string& path) {
  std::string bytes;
  if (!plat::read_file(plat::map_path(path), bytes)) {
    show_file_error(kErrFileMissing, path);
    return 0;
  }
  return read_ppf_bytes(bytes);
}

}  // namespace core
