// Small text helpers of the nesting program: name comparison that folds ASCII letters only, the
// number-text tests and trims, and the folder test.
#pragma once
#include <string>
#include <string_view>

namespace nest {

// Equal names, ASCII letters compared without case. The second byte of a two-byte CP950 character
// is compared as it stands: trail bytes 0x40-0x7E look like letters but are not.
bool same_name_nocase(std::string_view a, std::string_view b);
// The name as same_name_nocase compares it: two names are the same exactly when their keys are equal.
std::string name_key_nocase(std::string_view name);
// The same for a name's end (an extension such as ".kpf"); the end must start on a character.
bool ends_with_nocase(std::string_view text, std::string_view suffix);

// The longest start of text of at most max_bytes bytes that does not split a two-byte character.
std::string cut_text(std::string_view text, std::size_t max_bytes);

// Cuts the zeros after a decimal point, and the point when it is left last: "12.500" -> "12.5",
// "12.000" -> "12", "5." -> "5". A text without "." is left alone.
void trim_trailing_zeros(std::string& text);
// 1 when every character is a digit, "." or "-" (an empty text too), else -1.
int is_number_text(std::string_view text);
// 1 when the folder can be made current (the current folder stays as it was), else 0.
int folder_exists(const std::string& path);

}  // namespace nest
