// The nesting message table, boxes, beep and cursors.
#include "nesting/engine/support/nest_messages.h"

#include <map>

#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"

namespace nest {
namespace {

// Built on the first call and never changed after that. Rows are copied file by file in the order
// nest_message_files lists them. Because t[row.id] assigns, an id that appears in both files keeps
// the text from the later file.
const std::map<int, std::string>& text_table() {
  static const std::map<int, std::string> table = [] {
    std::map<int, std::string> t;
    for (const auto& file : nest_message_files())
      for (const auto& row : file.rows) t[row.id] = row.text;
    return t;
  }();
  return table;
}

// Shared between calls: set_cursor_shape reads and writes it, cursor_shape and restore_cursor only
// read it. A handle of -1 means no cursor has been loaded yet.
struct CursorState {
  int code = -1;    // no shape chosen yet, so the first choice always loads its cursor
  int handle = -1;
};

CursorState& cursor_state() { return plat::state<CursorState>(); }

// Builds the message text, one space, then the path converted by plat::path_to_utf8.
int show_file_message(int id, std::string_view path) {
  return show_error(nest_text(id) + " " + plat::path_to_utf8(path));
}

}  // namespace

// The rows are compiled in from the two .inc files. Their order here decides which text text_table
// keeps for a repeated id.
const std::vector<core::MessageTextFile>& nest_message_files() {
  static const std::vector<core::MessageTextFile> files = {
      {"boxes.inc", {
#include "nesting/engine/support/texts/boxes.inc"
                    }},
      {"labels.inc", {
#include "nesting/engine/support/texts/labels.inc"
                     }},
  };
  return files;
}

// An unknown id gets a reference to a static empty string. Every returned reference therefore
// stays valid for the whole run, since the table is never changed once built.
const std::string& nest_text(int id) {
  static const std::string empty;
  const auto& t = text_table();
  const auto it = t.find(id);
  return it == t.end() ? empty : it->second;
}

int set_cursor_shape(int code) {
  CursorState& s = cursor_state();
  // Asking again for the current code returns the cached handle without touching the frame.
  if (code == s.code) return s.handle;
  // A code outside 0-2 is recorded but leaves the handle and the shown cursor as they were. For
  // example, after set_cursor_shape(1) then set_cursor_shape(7), cursor_shape() gives 7 and both
  // calls return 134.
  s.code = code;
  int resource = -1;
  if (code == kCursorCrossHair) resource = kCursorResourceBlank;
  if (code == kCursorPickBox) resource = kCursorResourcePickBox;
  if (code == kCursorNestedSquares) resource = kCursorResourceNestedSquares;
  if (resource >= 0) {
    s.handle = resource;
    plat::frame().set_cursor_shape(resource);
  }
  return s.handle;
}

int cursor_shape() { return cursor_state().code; }

// Leaves CursorState untouched, so a later restore_cursor brings back the last loaded cursor. If
// none was ever loaded, restore_cursor does nothing and the wait cursor stays.
void show_wait_cursor() { plat::frame().set_cursor_shape(kCursorResourceWait); }

void restore_cursor() {
  const CursorState& s = cursor_state();
  if (s.handle >= 0) plat::frame().set_cursor_shape(s.handle);
}

void beep() { plat::beep(440, 150); }

int ask_yes_no_cancel(const std::string& caption, const std::string& text) {
  const int r = plat::message_box(text, caption, plat::Buttons::YesNoCancel, plat::Icon::Question);
  if (r == plat::IDYES) return 1;
  if (r == plat::IDNO) return 2;
  // Any other answer from the box, such as closing it, counts as Cancel.
  return -1;
}

int ask_ok_cancel(const std::string& caption, const std::string& text) {
  const int r = plat::message_box(text, caption, plat::Buttons::OkCancel, plat::Icon::Question);
  // Every answer except OK is reported as 1.
  return r == plat::IDOK ? 2 : 1;
}

int show_error(const std::string& text) {
  return plat::message_box(text, nest_text(kMsgErrorCaption), plat::Buttons::Ok, plat::Icon::Error);
}

int show_out_of_memory() { return show_error(nest_text(kMsgOutOfMemory)); }
int show_no_nest() { return show_error(nest_text(kMsgNoNest)); }
int show_cannot_open(std::string_view path) { return show_file_message(kMsgCannotOpen, path); }
int show_file_not_found(std::string_view path) { return show_file_message(kMsgFileNotFound, path); }
int show_wrong_file(std::string_view path) { return show_file_message(kMsgWrongFile, path); }

int show_joined_message(const std::string& caption, const std::vector<std::string>& texts) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Puts a newline only between texts, none at the end; an empty list shows an empty box. The
    // box's answer is discarded.
    if (i) joined += '\n';
    joined += texts[i];
  }
  plat::message_box(joined, caption, plat::Buttons::Ok, plat::Icon::None);
  return 1;
}

}  // namespace nest
