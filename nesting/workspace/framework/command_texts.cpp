// Command texts, snap-mode names and the window title.
#include "nesting/workspace/framework/command_texts.h"

#include <array>
#include <filesystem>

#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/framework/command_ids.h"
#include "platform/frame.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// The items of the snap-mode popup, in id order from 32806.
constexpr std::array<const char*, 7> kSnapModeNames = {"鎖定解除", "中心點", "端點", "中點", "最近點", "象限點", "垂直"};

// A line feed wins: everything after the first one is kept as it is, '&' included. Without one,
// only the part before the first tab is kept, with every '&' dropped, so "&Move\tCtrl+M" gives
// "Move".
std::string cut_command_text(std::string_view text) {
  const std::size_t lf = text.find('\n');
  if (lf != std::string_view::npos) return std::string(text.substr(lf + 1));
  std::string out;
  // With no tab, find returns npos and substr keeps the whole text.
  for (char c : text.substr(0, text.find('\t')))
    if (c != '&') out.push_back(c);
  return out;
}

}  // namespace

// The frame's menu item is asked first. The message table's string is the fallback for an id
// without a menu item.
int menu_text_of_command(std::string& out, int id) {
  out.clear();
  if (const auto item = plat::frame().menu_text(id)) {
    out = cut_command_text(*item);
    return 1;
  }
  const std::string& text = nest_text(id);
  if (text.empty()) return 0;
  out = cut_command_text(text);
  return 1;
}

int snap_mode_name(int id, std::string& out) {
  out.clear();
  if (id < ID_SNAP_NONE || id > ID_SNAP_PERPENDICULAR) return 0;
  // The name is found by its offset from ID_SNAP_NONE. ID_SNAP_NONE itself keeps the cleared,
  // empty name and still returns 1.
  if (id != ID_SNAP_NONE) out = kSnapModeNames[static_cast<std::size_t>(id - ID_SNAP_NONE)];
  return 1;
}

DocumentNames& document_names() { return plat::state<DocumentNames>(); }

void set_document_title(std::string_view path) {
  DocumentNames& d = document_names();
  // The file stamp is reset along with the names, so no earlier job's file is remembered.
  if (path.empty()) {
    d.path.clear();
    d.folder.clear();
    d.name.clear();
    d.file = {};
    plat::frame().set_window_title(d.app_title);
    return;
  }
  // replace_extension swaps any extension for ".kpf", or adds it when there is none. For example,
  // "jobs/a.dxf" gives path "jobs/a.kpf", folder "jobs" and name "a".
  std::filesystem::path p{std::string(path)};
  p.replace_extension(".kpf");
  d.path = p.string();
  d.folder = p.parent_path().string();
  d.name = p.stem().string();
  plat::frame().set_window_title(d.app_title + " - " + d.path);
}

}  // namespace nest
