// The prompt line the commands share: the prompt, the bytes typed after it, and what Backspace,
// a typed byte and Enter do to them.
#pragma once
#include <string>
#include <string_view>

namespace nest {

constexpr std::size_t kPromptBufferMax = 267;  // bytes of prompt and typed text together
constexpr std::size_t kTypedTextMax = 119;     // bytes a command can be handed

struct PromptLine {
  std::string text;        // CP950: the prompt followed by the typed bytes
  std::size_t typed = 0;   // typed bytes at its end
};
PromptLine& prompt_line();

// Shows the text as the prompt, nothing typed.
void set_prompt_text(std::string_view cp950);
// The same for a text in UTF-8 (the message tables' and the command texts' encoding).
void set_prompt_utf8(std::string_view utf8);
void clear_prompt_text();

// A typed byte (CP950 arrives one byte an event): appended and shown; false with a beep when the
// typed text or the line would grow past its size.
bool type_prompt_byte(char byte);
// Backspace: removes the last typed character, found from the start of the typed bytes so that a
// two-byte character goes whole and an ASCII one after it goes alone; false with a beep when
// nothing is typed.
bool backspace_prompt();
// Enter: the typed bytes when typed input is on (the line is emptied), else an empty text.
std::string take_typed_text(bool typed_input);

}  // namespace nest
