// Special punch shapes: the library file "special.shp", the shape record that ".mtf" files reuse,
// the look-ups by position and by name, and the collection of the shapes the turret names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/geometry/elements.h"
#include "core/support/byte_reader.h"
#include "core/support/byte_writer.h"

namespace core {

constexpr std::string_view kSpecialShpName = "special.shp";
constexpr std::int16_t kSpecialShpVersion = 500;  // what the writer writes
constexpr int kShapeExtraFieldsVersion = 500;     // shape records carry the extra fields from here on
constexpr std::size_t kShapeNameBytes = 25;       // bytes of the name field, terminator included
constexpr std::size_t kShapeNameMax = 24;
// A tool's type text keeps 15 characters; a longer shape name could never be found again.
constexpr std::size_t kShapeNameUsableMax = 15;
// Bytes of a version-500 record 30 after its length field, without the element records but with
// the end record 31.
constexpr std::int32_t kShapeRecordFixedBytes = 149;

// File record tags.
enum ShapeFileTag : std::uint8_t {
  kShpTagEnd = 0,
  kShpTagStop10 = 10,
  kShpTagCount = 11,
  kShpTagStop12 = 12,
  kShpTagStop20 = 20,
  kShpTagStop21 = 21,
  kShpTagShape = 30,
  kShpTagShapeEnd = 31,
  kShpTagGroupBegin = 40,
  kShpTagGroupEnd = 41,
  kShpTagLayers = 50,
  kShpTagLine = 51,
  kShpTagArcCw = 52,
  kShpTagArcCcw = 53,
  kShpTagCircle = 54,
  kShpTagIgnored57 = 57,
  kShpTagSkip67 = 67,
};

// The shape and MTF readers read through the common little-endian reader.
using ShapeByteReader = ByteReader;

// ---- Look-ups ----
// The n-th shape counting from 1; none outside 1..count.
ShapeHead* special_shape_at(const ShapeList& list, int n);
ShapeHead* special_shape_at(int n);  // in the library (special_shapes())
// The first shape whose name equals name exactly (case-sensitive); none when there is none.
ShapeHead* find_special_shape(const ShapeList& list, std::string_view name);
ShapeHead* find_special_shape(std::string_view name);  // in the library
// Non-zero when a turret tool of shape code 11 names the shape: the die library dialog then refuses
// to delete it.
int special_shape_in_use(std::string_view name);
// The name as text (up to its terminator, at most 24 characters).
std::string_view special_shape_name(const ShapeHead& shape);
// Sets the name, cut to 24 bytes without splitting a two-byte character.
void set_special_shape_name(ShapeHead& shape, std::string_view name);

// Where a special-shape name is chosen for a tool: 1 when the name fits the tool's type text
// (at most 15 bytes), else 0 after an error box naming the shape and the limit.
int check_special_shape_name(std::string_view name);

// ---- The library file ----
std::string special_shp_path();  // host path of "special.shp" in the home folder
// Reads "special.shp" of the home folder (or path) and appends its shapes to the library:
// 1 success, 0 missing or bad file (after a message; the library as it was), 2 when record 10, 12,
// 20 or 21 ended the reading, -1 after a shape record failed (after its own message). Only a read
// of result 1 or 2 changes the library.
int read_special_shp();
int read_special_shp(const std::string& path);
// Parses library bytes into list (the shapes are appended to it only when the file is sound).
// path is used in messages only.
int parse_special_shp(std::string_view bytes, ShapeList& list, const std::string& path);
// The bytes write_special_shp writes for list.
std::string special_shp_bytes(ShapeList& list);
// Writes the library to "special.shp" of the home folder (or path) atomically: 1, or -1 after
// "檔案無法寫入" with the path (the old file kept).
int write_special_shp();
int write_special_shp(const std::string& path);

// ---- One shape record (the tag byte is read or written by the caller) ----
// Reads the body of one record 30 in the form of version (extra fields from 500 on) and appends
// the new shape to list. 1 when the shape ended normally; -1 after an element record of another
// tag ("Special group %s"), the shape appended with what was read; 0 when the body is cut short or
// its length field does not fit the bytes left ("檔案格式錯誤"), nothing appended.
int read_special_shape(ShapeByteReader& in, int version, ShapeList& list);
// Writes the body of one record 30 with its patched length; clears the second word; returns 0.
int write_special_shape(ByteWriter& out, ShapeHead& shape);
// Writes one element of a shape as its records and adds their size to running_length; returns 0.
int write_shape_element(ByteWriter& out, const ElementNode& node, std::int32_t& running_length);

// Merges shapes into the library by name: a shape of the same name is replaced in place, others
// are appended. from is left empty. Returns the number of shapes taken.
int merge_special_shapes(ShapeList& into, ShapeList& from);

// ---- Shapes named by the turret (for the companion file) ----
// Collects, once each, the type texts of turret tools of shape code 11 whose shape exists.
int collect_used_special_shapes();
int is_collected_shape_name(std::string_view name);
const std::vector<std::string>& collected_shape_names();
// For each collected name whose shape is found: tag byte 30 and the record body.
void write_used_special_shapes(ByteWriter& out);
void free_used_special_shape_names();

}  // namespace core
