// The current material and "material.dat" (one material a line: name, code, thickness, values 4-7).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

constexpr std::size_t kMaterialNameMax = 79;  // bytes (CP950) of the name field

struct CurrentMaterial {
  std::string name = "SPCC1.0";  // the file's bytes
  std::int32_t code = 0;
  double thickness = 0;          // mm, "材料厚度" in the material report
  double value4 = 0;
  double value5 = 0;
  double value6 = 0;             // 0 when the line has no sixth field
  double value7 = 0;
  friend bool operator==(const CurrentMaterial&, const CurrentMaterial&) = default;
};

CurrentMaterial& current_material();

// One line of "material.dat" (without its line end) split into the material's fields; fields the
// line lacks, or that an empty field cuts off, read as empty or 0.
CurrentMaterial parse_material_line(std::string_view line);

// Loads line index (0-based, blank lines counted) of "material.dat" in the home folder into
// current_material(). 1 when loaded; 0 leaves the material unchanged (no file, no such line).
int load_material(int index);
// The same on the file's bytes and a given record.
int load_material_from(std::string_view file_bytes, int index, CurrentMaterial& material);

// The 0-based index of the first line whose name, as load_material keeps it (cut to its field),
// equals name (case-sensitive); 0 when no line does or the file is missing.
int find_material(std::string_view name);
int find_material_in(std::string_view file_bytes, std::string_view name);

}  // namespace core
