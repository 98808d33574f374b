// The sheet program's message table and boxes.
#include "sheets/support/sheet_messages.h"

#include <map>

#include "platform/ui.h"

namespace sheets {
namespace {

const std::map<int, std::string>& text_table() {
  // Built once, on first use, from every topic file in order; a later row with an id already seen
  // replaces the earlier text.
  static const std::map<int, std::string> table = [] {
    std::map<int, std::string> t;
    for (const auto& file : sheet_message_files())
      for (const auto& row : file.rows) t[row.id] = row.text;
    return t;
  }();
  return table;
}

}  // namespace

const std::vector<core::MessageTextFile>& sheet_message_files() {
  // Each .inc file supplies the rows of its topic; the vector is built once and lives for the
  // whole run.
  static const std::vector<core::MessageTextFile> files = {
      {"boxes.inc", {
#include "sheets/support/texts/boxes.inc"
                    }},
      {"settings.inc", {
#include "sheets/support/texts/settings.inc"
                       }},
      {"print.inc", {
#include "sheets/support/texts/print.inc"
                    }},
      {"files.inc", {
#include "sheets/support/texts/files.inc"
                    }},
      {"dxf.inc", {
#include "sheets/support/texts/dxf.inc"
                  }},
  };
  return files;
}

const std::string& sheet_text(int id) {
  // A static empty string gives an unknown id a reference that outlives the call.
  static const std::string empty;
  const auto& t = text_table();
  const auto it = t.find(id);
  return it == t.end() ? empty : it->second;
}

std::string main_title_text() {
  const std::string& fields = sheet_text(kMsgDocTemplate);
  // Without a line feed, find gives npos and substr returns the whole text; an id missing from the
  // table gives an empty title.
  return fields.substr(0, fields.find('\n'));
}

int show_ok_message(const std::string& text) {
  // The caption is passed as an empty string.
  return plat::message_box(text, "", plat::Buttons::Ok, plat::Icon::None);
}

int show_sheet_error(const std::string& text) {
  // The caption comes from the table; if kMsgErrorCaption has no row, the box has an empty
  // caption.
  return plat::message_box(text, sheet_text(kMsgErrorCaption), plat::Buttons::Ok, plat::Icon::Error);
}

}  // namespace sheets
