// Command labels.
#include "sheets/support/command_label.h"

#include "platform/frame.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {
namespace {

constexpr std::size_t kLabelBytes = 79;
constexpr std::size_t kMenuTextBytes = 80;
constexpr std::size_t kStringBytes = 163;

// The longest prefix of at most n bytes that ends on a character boundary.
std::string_view utf8_cut(std::string_view s, std::size_t n) {
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace

int menu_label_text(std::string& out, std::string_view text) {
  out.clear();
  const std::size_t lf = text.find('\n');
  // "Open\nOpen a file" gives "Open a file"; the tab, "(" and "&" rules do not apply to that part.
  if (lf != std::string_view::npos) {
    out = std::string(utf8_cut(text.substr(lf + 1), kLabelBytes));
    return 1;
  }
  const std::string_view scanned = utf8_cut(text, kLabelBytes);
  // "&Save\tCtrl+S" gives "Save" and the result 4; a text starting with "(" gives an empty label
  // and 0.
  for (char c : scanned) {
    if (c == '\t' || c == '(') break;
    if (c != '&') out.push_back(c);
  }
  return static_cast<int>(out.size());
}

int command_label(std::string& out, int command_id) {
  out.clear();
  std::string text;
  // The string table is used only when the active window's menu has no item for this id.
  if (const auto item = plat::frame().menu_text(command_id)) {
    text = std::string(utf8_cut(*item, kMenuTextBytes));
  } else {
    text = std::string(utf8_cut(sheet_text(command_id), kStringBytes));
  }
  if (text.empty()) return 0;
  // Its result is not passed on, so a label that comes out empty, as from "(x)", still returns 1.
  menu_label_text(out, text);
  return 1;
}

}  // namespace sheets
