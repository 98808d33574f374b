// The nesting program's texts by string id, its message and question boxes, the beep and the view
// cursors.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/messages/message_texts.h"

namespace nest {

constexpr int kMsgOutOfMemory = 40104;  // "記億體不足"
constexpr int kMsgErrorCaption = 40106;  // "錯誤"
constexpr int kMsgCannotOpen = 40117;    // "無法打開檔案"
constexpr int kMsgFileNotFound = 40118;  // "找不到檔案"
constexpr int kMsgWrongFile = 40119;     // "錯誤檔案"
constexpr int kMsgUnknownEntity = 40120; // "不認識之圖元"
constexpr int kMsgNoNest = 40131;        // "無排版"
constexpr int kMsgEmptyPartFile = 40113; // "不能輸入空檔案"
constexpr int kMsgLoadingFile = 40111;   // "讀入檔案"
constexpr int kMsgSelectNests = 40132;   // "選取排版"
constexpr int kMsgSecondPoint = 40138;   // "第二點"
constexpr int kMsgPickLine = 40179;      // "選取分距線"
constexpr int kMsgMoveTo = 40180;        // "移動至"

// The text of a string id (UTF-8); empty for an id the program does not have.
const std::string& nest_text(int id);
// The built-in rows, topic file by topic file.
const std::vector<core::MessageTextFile>& nest_message_files();

// Cursor shape codes and the cursor resources they show.
constexpr int kCursorCrossHair = 0;      // the view draws its own cross-hair over a blank cursor
constexpr int kCursorPickBox = 1;
constexpr int kCursorNestedSquares = 2;
constexpr int kCursorResourceBlank = 133;
constexpr int kCursorResourcePickBox = 134;
constexpr int kCursorResourceNestedSquares = 132;
constexpr int kCursorResourceWait = 32514;  // the system hourglass

// Codes 0-2 load their cursor when the code changes; other codes change only the code. Returns the
// current cursor handle (its resource id; -1 before any cursor was loaded).
int set_cursor_shape(int code);
int cursor_shape();
void show_wait_cursor();
void restore_cursor();

// 440 Hz for 150 ms: refused commands. The boxes do not beep.
void beep();

// Question boxes: Yes 1, No 2, Cancel -1; OK 2, Cancel 1.
int ask_yes_no_cancel(const std::string& caption, const std::string& text);
int ask_ok_cancel(const std::string& caption, const std::string& text);
// Error box captioned "錯誤" with the error icon; the box's answer.
int show_error(const std::string& text);
int show_out_of_memory();
int show_no_nest();
// "%s %s" of the message and the path (a host path, or CP950 bytes as the files name it), any length.
int show_cannot_open(std::string_view path);
int show_file_not_found(std::string_view path);
int show_wrong_file(std::string_view path);
// The texts joined by "\n" in one box with an OK button; 1.
int show_joined_message(const std::string& caption, const std::vector<std::string>& texts);

}  // namespace nest
