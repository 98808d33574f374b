// Fuzz target: the NC editor's byte round trip. Any bytes set as the text read back unchanged, its
// lines are the bytes' lines (CR LF, LF and a lone CR end one), and a line written back with its
// own bytes changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages/messages.h"
#include "fuzz/offscreen_app.h"
#include "simulator/editor/nc_editor_view.h"
#include "core/nc/nc_text.h"

namespace {
sim::CRundView* view = nullptr;  // one editor for every input, as the program has
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::make_offscreen_app();
  core::load_message_table();
  view = new sim::CRundView;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  view->set_text_bytes(bytes);
  if (view->text_bytes() != bytes || view->is_modified()) __builtin_trap();

  // The editor has one more, empty line after a last line end (and one for no text at all).
  std::vector<std::string> lines = core::MemoryNcText(bytes).lines();
  if (bytes.empty() || bytes.back() == '\r' || bytes.back() == '\n') lines.emplace_back();
  if (view->line_count() != static_cast<int>(lines.size())) __builtin_trap();
  std::string line;
  for (int i = 0; i < view->line_count(); ++i) {
    view->read_line(i, line);
    if (line != lines[static_cast<std::size_t>(i)]) __builtin_trap();
  }
  // A pass reads the lines from one take of the whole text; they must be the same.
  view->hide_selection(true);
  for (int i = 0; i < view->line_count(); ++i) {
    view->read_line(i, line);
    if (line != lines[static_cast<std::size_t>(i)]) __builtin_trap();
  }
  view->hide_selection(false);

  const int index = size > 0 ? data[0] % view->line_count() : 0;
  view->read_line(index, line);
  view->replace_line(index, line);
  if (view->text_bytes() != bytes) __builtin_trap();
  return 0;
}
