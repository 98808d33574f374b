// The caption text of a command for dialogs and message boxes, from its menu item or its string.
#pragma once
#include <string>
#include <string_view>

namespace sheets {

// The label part of a menu or button text (UTF-8): with a line feed, the text after the first one,
// cut to 79 bytes, and the result 1; otherwise the text up to the first tab or "(", every "&" left
// out, from at most 79 bytes of the text, and the result the number of bytes written. A cut never
// splits a character.
int menu_label_text(std::string& out, std::string_view text);

// The command's label: its item in the active window's menu (at most 80 bytes), else the string of
// that number (at most 163 bytes), through menu_label_text; 1, or 0 with an empty text when neither
// has one.
int command_label(std::string& out, int command_id);

}  // namespace sheets
