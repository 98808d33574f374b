// "material.dat" as the nesting program reads it.
#include "nesting/engine/model/material_list.h"

#include <new>

#include "core/support/linked_list.h"
#include "core/support/text_numbers.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_lines.h"

namespace nest {
namespace {

// A line that starts with this byte ends the reading, and any lines after it are ignored.
constexpr char kEndOfFile = 0x1A;

struct MaterialState {
  MaterialList list;
};

// A line without a first "," and a second one after it names no material.
bool parse_line(std::string_view line, std::string& name, double& thickness) {
  // Leading spaces and tabs are skipped. The name is the text before the first comma, and the
  // field between the commas is not read. The thickness comes from the text after the second
  // comma: "Steel,S1,2.5" gives the name "Steel" and 2.5.
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  line.remove_prefix(i);
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos) return false;
  const std::size_t second = line.find(',', first + 1);
  if (second == std::string_view::npos) return false;
  // The name is cut to kMaterialNameMax bytes.
  name = cut_text(line.substr(0, first), kMaterialNameMax);
  thickness = core::text_to_double(line.substr(second + 1));
  return true;
}

}  // namespace

MaterialList::~MaterialList() {
  MaterialRecord* m = head;
  while (m) {
    MaterialRecord* next = m->next;
    delete m;
    m = next;
  }
}

MaterialList& material_list() { return plat::state<MaterialState>().list; }

// Deletes each record after taking its next pointer, then resets head, tail and count so the list
// can be filled again.
void free_material_list() {
  MaterialList& list = material_list();
  MaterialRecord* m = list.head;
  while (m) {
    MaterialRecord* next = m->next;
    delete m;
    m = next;
  }
  list.head = list.tail = nullptr;
  list.count = 0;
}

int read_material_text(std::string_view bytes) {
  // Clearing first means a text with no material lines leaves the list empty.
  free_material_list();
  MaterialList& list = material_list();
  plat::LineReader reader{std::string(bytes)};
  std::string line;
  while (reader.next(line)) {
    if (!line.empty() && line[0] == kEndOfFile) break;
    std::string name;
    double thickness = 0;
    if (!parse_line(line, name, thickness)) continue;
    MaterialRecord* m = new (std::nothrow) MaterialRecord;
    // When memory runs out, the records linked so far stay in the list and the current material is
    // not settled.
    if (!m) {
      show_out_of_memory();
      return 0;
    }
    m->name = std::move(name);
    m->thickness = thickness;
    core::link_at_tail(list, m);
  }
  if (!list.head) return 0;  // nothing to choose from: the current material stays
  NestSettings& s = settings();
  for (const MaterialRecord* m = list.head; m; m = m->next) {
    // A match keeps the settings' own spelling of the name and takes only the thickness.
    if (same_name_nocase(m->name, s.material)) {
      s.thickness = m->thickness;
      return 1;
    }
  }
  s.material = list.head->name;
  s.thickness = list.head->thickness;
  return 1;
}

int read_material_file() {
  // Clearing here leaves the list empty when the file cannot be read.
  free_material_list();
  const std::string folder = nest_host().program_folder();
  const std::string path = plat::map_path("material.dat", folder);
  std::string bytes;
  if (!plat::read_file(path, bytes)) return 0;
  return read_material_text(bytes);
}

int material_exists(std::string_view name) {
  for (const MaterialRecord* m = material_list().head; m; m = m->next)
    if (same_name_nocase(m->name, name)) return 1;
  return 0;
}

}  // namespace nest
