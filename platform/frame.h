// What the code asks of the main window: the prompt line, status panes, cursor, title and menu
// texts. The frame window implements it; tests install a RecordingFrame.
#pragma once
#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

class FrameHost {
 public:
  virtual ~FrameHost() = default;
  virtual void set_prompt_text(std::string_view utf8) = 0;           // pane 0 of the prompt bar
  virtual void set_status_pane(int pane_id, std::string_view utf8) = 0;
  virtual void set_cursor_shape(int cursor_id) = 0;                   // 0 cross, else a cursor resource id
  virtual void set_window_title(std::string_view utf8) = 0;
  virtual std::optional<std::string> menu_text(int command_id) = 0;   // raw menu item text, UTF-8
  // The mouse cursor in the drawing view's device coordinates (nothing while no view shows), and
  // moving it there: a drag drawing gives way when it moves, commands put it on a picked point.
  virtual std::optional<IPoint> view_cursor_position() { return std::nullopt; }
  virtual void warp_view_cursor(const IPoint&) {}
};

FrameHost& frame();
FrameHost* set_frame_host(FrameHost* host);  // not owned; nullptr goes back to a silent one

class RecordingFrame : public FrameHost {
 public:
  std::vector<std::string> prompts;           // every text shown on the prompt line, in order
  std::map<int, std::string> panes;
  std::vector<int> cursors;
  std::string title;
  std::map<int, std::string> menu;            // command id -> item text the test provides

  void set_prompt_text(std::string_view utf8) override { prompts.emplace_back(utf8); }
  void set_status_pane(int pane_id, std::string_view utf8) override { panes[pane_id] = std::string(utf8); }
  void set_cursor_shape(int cursor_id) override { cursors.push_back(cursor_id); }
  void set_window_title(std::string_view utf8) override { title = std::string(utf8); }
  std::optional<std::string> menu_text(int command_id) override {
    auto it = menu.find(command_id);
    if (it == menu.end()) return std::nullopt;
    return it->second;
  }
  std::string last_prompt() const { return prompts.empty() ? std::string() : prompts.back(); }

  // Scripted cursor: each read takes the next position, the last one repeats; none gives nothing.
  std::vector<IPoint> cursor_positions;
  std::size_t cursor_reads = 0;
  std::vector<IPoint> warps;
  std::optional<IPoint> view_cursor_position() override {
    if (cursor_positions.empty()) return std::nullopt;
    const std::size_t i = std::min(cursor_reads, cursor_positions.size() - 1);
    ++cursor_reads;
    return cursor_positions[i];
  }
  void warp_view_cursor(const IPoint& p) override {
    warps.push_back(p);
    cursor_positions = {p};
    cursor_reads = 0;
  }
};

class ScopedRecordingFrame : public RecordingFrame {
 public:
  ScopedRecordingFrame() : previous_(set_frame_host(this)) {}
  ~ScopedRecordingFrame() override { set_frame_host(previous_); }
  ScopedRecordingFrame(const ScopedRecordingFrame&) = delete;
  ScopedRecordingFrame& operator=(const ScopedRecordingFrame&) = delete;

 private:
  FrameHost* previous_;
};

}  // namespace plat
