// The simulator's message table (texts by string id 33500..34307) and the helpers that show them:
// error boxes with the beep, the prompt line, the cursor mode, and small utilities the readers share.
#pragma once
#include <string>
#include <string_view>

#include "platform/device_context.h"

namespace core {

constexpr int kFirstMessageId = 33500;
constexpr int kLastMessageId = 34307;
constexpr int kMessageCount = kLastMessageId - kFirstMessageId + 1;  // 808

// Ids the code names often.
constexpr int kMsgErrorTitle = 33750;    // "錯誤"
constexpr int kMsgInfoTitle = 33751;     // "訊息"
constexpr int kMsgErrorBase = 33760;     // show_error_by_index(n) shows id 33760 + n
constexpr int kMsgProgramTitle = 33780;  // "CNC模擬器"
constexpr int kMsgSavePrompt = 33816;    // "儲存修改到"
constexpr int kMsgNcErrorBase = 34198;   // text of NC error code n is 34198 + n

// Error numbers for show_error_by_index.
enum ErrorIndex : int {
  kErrOutOfMemory = 0,
  kErrCannotWrite = 3,
  kErrCannotRead = 4,
  kErrBadFormat = 5,
  kErrFileMissing = 8,
  kErrUserBreak = 11,
};

// Fills the table from the built-in texts (an empty text keeps the entry's built-in default) and
// copies the snap-mode names 33688..33702 into the snap-name table.
void load_message_table();
void free_message_table();
// The text of an id (UTF-8); an empty string for ids outside the table or entries no one uses.
const std::string& message_text(int id);
// Snap-mode names copied at load time, index 0..14.
const std::string& snap_name(int index);

void beep_tone();
int show_error(const std::string& text);
int show_error_by_index(int n);
// An information box titled "訊息"; beeps first, like every box of the simulator.
int show_info(const std::string& text);
// "%s %s" of an error text and a file path, the way file failures are reported.
int show_file_error(int n, const std::string& path);

int set_cursor_mode(int mode);
int cursor_mode();

void set_prompt(std::string_view text);
void clear_prompt();
void append_prompt(std::string_view text);
int get_command_name(int command_id);
const std::string& command_name();
void prompt_command(int n);
// Shows a prompt the caller composed and keeps it as the composed prompt (cut like one), the text
// reshow_prompt shows again.
void set_composed_prompt(std::string_view text);
// "%s %s" of a command name and a message, cut to the composed prompt's 255 CP950 bytes.
std::string compose_prompt(std::string_view command, std::string_view message);
void reshow_prompt();
void reshow_prompt_beep();
void save_prompt();
void restore_prompt();
const std::string& prompt_text();
const std::string& composed_prompt();

int next_token(std::string_view text, std::string& token, int start);
void fill_background_rect(const plat::IRect& rect, plat::DeviceContext& dc, plat::Color work_area_colour);
int test_directory(const std::string& path);
int change_directory(const std::string& path);

}  // namespace core
