// Reading "material.dat": the current material and the look-up of a material by name.
#include "core/machine/material.h"

#include <cstdlib>
#include <vector>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/text_lines.h"

namespace core {
namespace {

constexpr const char* kMaterialFile = "material.dat";

struct MaterialState {
  CurrentMaterial material;
};

bool read_material_file(std::string& bytes) {
  return plat::read_file(plat::map_path(kMaterialFile, home_folder()), bytes);
}

}  // namespace

CurrentMaterial& current_material() { return plat::state<MaterialState>().material; }

CurrentMaterial parse_material_line(std::string_view raw) {
  // Only the line end and trailing blanks go; the last real character of the line stays.
  const std::string line(plat::trim_line_end(raw));
  CurrentMaterial m;
  m.name.clear();
  std::string token;
  int pos = next_token(line, token, 0);
  m.name = std::string(plat::cp950_cut(token, kMaterialNameMax));
  if (pos < 0) return m;
  pos = next_token(line, token, pos);
  m.code = std::atoi(token.c_str());
  double* reals[] = {&m.thickness, &m.value4, &m.value5, &m.value6, &m.value7};
  for (double* r : reals) {
    if (pos < 0) break;
    pos = next_token(line, token, pos);
    *r = std::atof(token.c_str());
  }
  return m;
}

int load_material_from(std::string_view file_bytes, int index, CurrentMaterial& material) {
  if (index < 0) return 0;
  const std::vector<std::string> lines = plat::split_lines(file_bytes);
  if (static_cast<std::size_t>(index) >= lines.size()) return 0;
  material = parse_material_line(lines[static_cast<std::size_t>(index)]);
  return 1;
}

int load_material(int index) {
  std::string bytes;
  if (!read_material_file(bytes)) return 0;
  return load_material_from(bytes, index, current_material());
}

int find_material_in(std::string_view file_bytes, std::string_view name) {
  const std::vector<std::string> lines = plat::split_lines(file_bytes);
  // A line's name is compared as the loader keeps it (cut to its field), so a loaded material
  // finds its own line again.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (parse_material_line(lines[i]).name == name) return static_cast<int>(i);
  }
  return 0;
}

int find_material(std::string_view name) {
  std::string bytes;
  if (!read_material_file(bytes)) return 0;
  return find_material_in(bytes, name);
}

}  // namespace core
