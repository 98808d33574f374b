// The message table, error boxes, beep, prompt line, cursor mode and the small shared helpers.
#include "core/messages/messages.h"

#include <array>

#include "core/messages/message_texts.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"

namespace core {
namespace {

// Snap names occupy the 15 ids 33688..33702, which are table entries 188..202.
constexpr int kFirstSnapId = 33688;
constexpr int kSnapNameCount = 15;

// Byte limits of the prompt buffers (CP950 bytes, the terminator excluded).
constexpr std::size_t kPromptMax = 239;
// set_prompt cuts again to kPromptMax, so a composed prompt of up to 255 bytes is shown and stored
// in prompt_text cut to 239.
constexpr std::size_t kComposedMax = 255;
constexpr std::size_t kCommandNameMax = 39;

// Cursor resources of modes 1 and 2; mode 0 is the system cross cursor.
constexpr int kCursorCross = 0;
constexpr int kCursorMode1 = 192;
constexpr int kCursorMode2 = 193;

// The table is indexed by id - kFirstMessageId. Ids that no row names stay empty strings.
struct MessageState {
  std::array<std::string, kMessageCount> table;
  std::array<std::string, kSnapNameCount> snap_names;
  int cursor_mode = 0;
  int cursor_handle = kCursorCross;
  std::string prompt_text;
  std::string composed_prompt;
  std::string command_name;
  std::string saved_composed_prompt;
  std::string saved_command_name;

  // The table is never empty of built-in texts, even before load_message_table runs.
  MessageState() { fill_builtin(); }

  // Every entry starts as its built-in text.
  void fill_builtin() {
    // Clearing first means ids that no row names end up empty. Unlike load_message_table, an empty
    // row text is stored here.
    for (auto& t : table) t.clear();
    for (const auto& file : builtin_message_files())
      for (const auto& row : file.rows)
        if (row.id >= kFirstMessageId && row.id <= kLastMessageId) table[row.id - kFirstMessageId] = row.text;
  }
};

MessageState& messages() { return plat::state<MessageState>(); }

// A static empty string, so references returned for out-of-range ids or indexes stay valid.
const std::string& empty_text() {
  static const std::string empty;
  return empty;
}

// Cuts a UTF-8 text to the CP950 byte count of a prompt buffer, never inside a two-byte character.
std::string cut_to_cp950_bytes(std::string_view utf8, std::size_t max_bytes) {
  // The limit is in CP950 bytes: a Chinese character counts 2 there but 3 in UTF-8. A text that
  // fits is returned as given, without a round trip through the codec.
  const std::string cp950 = plat::utf8_to_cp950(utf8);
  if (cp950.size() <= max_bytes) return std::string(utf8);
  return plat::cp950_to_utf8(plat::cp950_cut(cp950, max_bytes));
}

// Host folder of a path as the suite writes it (drive letter, backslashes, any letter case).
std::string host_folder(const std::string& path) { return plat::map_path(path); }

}  // namespace

// The table is not cleared first, so an entry whose row text is empty keeps its current value.
void load_message_table() {
  MessageState& s = messages();
  // The built-in texts are this program's string resources; an empty one keeps the entry as it is.
  for (const auto& file : builtin_message_files())
    for (const auto& row : file.rows)
      if (row.id >= kFirstMessageId && row.id <= kLastMessageId && row.text[0] != '\0')
        s.table[row.id - kFirstMessageId] = row.text;
  // Snap names are copied after the table is filled, so they show the loaded texts. A later change
  // to the table does not reach them.
  for (int i = 0; i < kSnapNameCount; ++i) s.snap_names[i] = s.table[kFirstSnapId + i - kFirstMessageId];
}

// The table goes back to the built-in texts rather than being emptied. The snap names are left as
// they were.
void free_message_table() { messages().fill_builtin(); }

// For example, id 33750 reads table[250]. Ids outside 33500..34307 get the shared empty string.
const std::string& message_text(int id) {
  if (id < kFirstMessageId || id > kLastMessageId) return empty_text();
  return messages().table[id - kFirstMessageId];
}

const std::string& snap_name(int index) {
  if (index < 0 || index >= kSnapNameCount) return empty_text();
  return messages().snap_names[index];
}

void beep_tone() { plat::beep(440, 150); }

// Beeps before opening the box and returns the box's result.
int show_error(const std::string& text) {
  beep_tone();
  return plat::message_box(text, message_text(kMsgErrorTitle), plat::Buttons::Ok, plat::Icon::Error);
}

// For example, n = 4 (kErrCannotRead) shows id 33764.
int show_error_by_index(int n) { return show_error(message_text(kMsgErrorBase + n)); }

int show_info(const std::string& text) {
  beep_tone();
  return plat::message_box(text, message_text(kMsgInfoTitle), plat::Buttons::Ok, plat::Icon::Information);
}

// The path comes first, then a space, then the error text.
int show_file_error(int n, const std::string& path) {
  return show_error(path + " " + message_text(kMsgErrorBase + n));
}

// Asking for the current mode again changes nothing and returns the stored handle. A mode other
// than 0, 1 or 2 is recorded as the mode, but the previous handle and cursor shape stay.
int set_cursor_mode(int mode) {
  MessageState& s = messages();
  if (mode == s.cursor_mode) return s.cursor_mode;
  s.cursor_mode = mode;
  int cursor = -1;
  if (mode == 0) cursor = kCursorCross;
  if (mode == 1) cursor = kCursorMode1;
  if (mode == 2) cursor = kCursorMode2;
  if (cursor >= 0) {
    s.cursor_handle = cursor;
    plat::frame().set_cursor_shape(cursor);
  }
  return s.cursor_handle;
}

int cursor_mode() { return messages().cursor_mode; }

void set_prompt(std::string_view text) {
  MessageState& s = messages();
  // The stored cut text is the base that append_prompt builds on.
  s.prompt_text = cut_to_cp950_bytes(text, kPromptMax);
  plat::frame().set_prompt_text(s.prompt_text);
}

void clear_prompt() {
  MessageState& s = messages();
  s.prompt_text.clear();
  plat::frame().set_prompt_text("");
}

// Only the shown text gets the addition; prompt_text is not changed, so two appends in a row each
// start again from the stored prompt.
void append_prompt(std::string_view text) {
  const MessageState& s = messages();
  std::string shown = s.prompt_text;
  shown += text;
  plat::frame().set_prompt_text(cut_to_cp950_bytes(shown, kComposedMax));
}

// The name is cleared first, so a command with no menu item leaves an empty name and returns 0.
int get_command_name(int command_id) {
  MessageState& s = messages();
  s.command_name.clear();
  const std::optional<std::string> item = plat::frame().menu_text(command_id);
  if (!item) return 0;
  std::string name = cut_to_cp950_bytes(*item, kCommandNameMax);
  while (!name.empty() && (name.back() == '>' || name.back() == ' ')) name.pop_back();
  if (!name.empty() && name.front() == '&') name.front() = ' ';
  s.command_name = name;
  return 1;
}

const std::string& command_name() { return messages().command_name; }

std::string compose_prompt(std::string_view command, std::string_view message) {
  std::string composed(command);
  composed += ' ';
  composed += message;
  return cut_to_cp950_bytes(composed, kComposedMax);
}

// n counts from the first message id, e.g. n = 250 uses id 33750 after the current command name.
void prompt_command(int n) {
  MessageState& s = messages();
  s.composed_prompt = compose_prompt(s.command_name, message_text(kFirstMessageId + n));
  set_prompt(s.composed_prompt);
}

void set_composed_prompt(std::string_view text) {
  MessageState& s = messages();
  s.composed_prompt = cut_to_cp950_bytes(text, kComposedMax);
  set_prompt(s.composed_prompt);
}

void reshow_prompt() { set_prompt(messages().composed_prompt); }

void reshow_prompt_beep() {
  beep_tone();
  reshow_prompt();
}

// Only the composed prompt and the command name are saved; prompt_text is not.
void save_prompt() {
  MessageState& s = messages();
  s.saved_composed_prompt = s.composed_prompt;
  s.saved_command_name = s.command_name;
}

// Nothing is redrawn; a caller shows the restored text with reshow_prompt.
void restore_prompt() {
  MessageState& s = messages();
  s.composed_prompt = s.saved_composed_prompt;
  s.command_name = s.saved_command_name;
}

const std::string& prompt_text() { return messages().prompt_text; }
const std::string& composed_prompt() { return messages().composed_prompt; }

// Separators are comma, newline and space. The result is the index just past the separator, where
// the next call starts. For "12,34": start 0 gives "12" and 3; start 3 gives "34" and 6; start 6
// gives -1. A start that sits on a separator also gives -1 with an empty token.
int next_token(std::string_view text, std::string& token, int start) {
  token.clear();
  if (start < 0 || static_cast<std::size_t>(start) >= text.size()) return -1;
  std::size_t end = static_cast<std::size_t>(start);
  while (end < text.size() && text[end] != ',' && text[end] != '\n' && text[end] != ' ') ++end;
  if (end == static_cast<std::size_t>(start)) return -1;
  token.assign(text.substr(start, end - start));
  return static_cast<int>(end + 1);
}

// Pen and brush both take the work-area colour, so the frame blends into the fill.
void fill_background_rect(const plat::IRect& rect, plat::DeviceContext& dc, plat::Color work_area_colour) {
  plat::DcToolSaver saver(dc);
  dc.select_pen(plat::Pen{plat::PenStyle::InsideFrame, 1, work_area_colour});
  dc.select_brush(plat::Brush{false, work_area_colour});
  dc.rectangle(rect);
}

// Tries to enter the folder, then goes back to the folder that was current. Returns 0 when it
// could be entered, -1 otherwise.
int test_directory(const std::string& path) {
  const std::string saved = plat::current_dir();
  const bool entered = plat::change_dir(host_folder(path));
  plat::change_dir(saved);
  return entered ? 0 : -1;
}

// Unlike test_directory, this one stays in the new folder.
int change_directory(const std::string& path) { return plat::change_dir(host_folder(path)) ? 0 : -1; }

}  // namespace core
