// The shared prompt line.
#include "nesting/workspace/framework/prompt_line.h"

#include "nesting/engine/support/nest_messages.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// The line is held in CP950 and converted to UTF-8 each time it is shown, so every change to it
// ends here.
void show() { plat::frame().set_prompt_text(plat::cp950_to_utf8(prompt_line().text)); }

}  // namespace

PromptLine& prompt_line() { return plat::state<PromptLine>(); }

void set_prompt_text(std::string_view cp950) {
  PromptLine& p = prompt_line();
  // The prompt is cut to kPromptBufferMax bytes and the typed count is reset, so any earlier typed
  // bytes go with the old text.
  p.text = std::string(plat::cp950_cut(cp950, kPromptBufferMax));
  p.typed = 0;
  show();
}

void set_prompt_utf8(std::string_view utf8) { set_prompt_text(plat::utf8_to_cp950(utf8)); }

void clear_prompt_text() { set_prompt_text({}); }

bool type_prompt_byte(char byte) {
  PromptLine& p = prompt_line();
  // Both limits are checked, because a long prompt can fill the line before 119 bytes are typed.
  if (p.typed + 1 > kTypedTextMax || p.text.size() + 1 > kPromptBufferMax) {
    beep();
    return false;
  }
  p.text.push_back(byte);
  ++p.typed;
  show();
  return true;
}

bool backspace_prompt() {
  PromptLine& p = prompt_line();
  if (p.typed == 0) {
    beep();
    return false;
  }
  // The walk starts at the first typed byte rather than in the prompt, so typed bytes are paired
  // among themselves. With "A" then a two-byte character typed, it visits offsets 0 and 1 and
  // removes 2 bytes.
  const std::size_t start = p.text.size() - p.typed;
  // Walk the typed bytes: a lead byte with a byte after it makes one character of two.
  std::size_t last = start;
  for (std::size_t i = start; i < p.text.size();) {
    last = i;
    i += plat::lead_byte_char_len(p.text, i);
  }
  p.typed -= p.text.size() - last;
  p.text.resize(last);
  show();
  return true;
}

std::string take_typed_text(bool typed_input) {
  if (!typed_input) return {};
  PromptLine& p = prompt_line();
  // The typed bytes are taken from the end of the line, and the prompt before them is cleared as
  // well.
  std::string typed = p.text.substr(p.text.size() - p.typed);
  p.text.clear();
  p.typed = 0;
  show();
  return typed;
}

}  // namespace nest
