// The nesting program's material list, read from "material.dat" (name, code, thickness, ...), and the
// current material it settles.
#pragma once
#include <string>
#include <string_view>

namespace nest {

struct MaterialRecord {
  std::string name;  // CP950 bytes, at most 79
  double thickness = 0;
  MaterialRecord* prev = nullptr;
  MaterialRecord* next = nullptr;
};

struct MaterialList {
  int count = 0;
  MaterialRecord* head = nullptr;
  MaterialRecord* tail = nullptr;

  MaterialList() = default;
  MaterialList(const MaterialList&) = delete;
  MaterialList& operator=(const MaterialList&) = delete;
  ~MaterialList();
};

MaterialList& material_list();

// Reads "material.dat" of the program folder into the list and settles the current material: a
// record of the current name (letters compared without case) gives its thickness, else the first
// record becomes current. 0 when the file cannot be read (the list is then empty), or when no line
// names a material (the current material stays); 1 otherwise. The current folder is not changed.
int read_material_file();
// The same on the file's bytes.
int read_material_text(std::string_view bytes);
void free_material_list();
// 1 when the list holds a material of this name, letters compared without case.
int material_exists(std::string_view name);

}  // namespace nest
