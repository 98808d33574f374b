// The NC line feed over an NC text.
#include "core/nc/line_feed.h"

#include <string>

#include "core/nc/interpreter.h"
#include "core/nc/path_model.h"
#include "core/nc/word_reader.h"

namespace core {

int interpret_program(NcText& text) {
  text.hide_selection(true);
  // Two runs of one program give one path list: no state or nodes carried over.
  reset_nc_interpreter();
  PathStore& store = path_store();
  create_path_lists();
  free_path_list(store.main.get());
  for (auto& m : store.macros) free_path_list(m.get());
  for (auto& s : store.node_slots) free_path_list(s.get());

  NcMachineState& ms = nc_machine_state();
  store.feeding = true;
  store.cut_line = 0;
  std::string scratch;
  NcWord word;
  const int lines = text.line_count();
  for (int i = 0; i < lines; ++i) {
    ms.current_line = i + 1;
    text.select_line(i);
    const std::string_view line = text.line_view(i, scratch);
    reset_block_words();
    int pos = 0, next = 0;
    while (read_nc_word(line, word, pos, next) > 0) pos = next;
    dispatch_nc_block();
    // Once an allocation failed nothing more can be built: the rest of the program is not read.
    if (store.memory_reported) break;
  }
  store.feeding = false;
  text.hide_selection(false);
  return store.memory_reported ? 0 : 1;
}

}  // namespace core
