// The engine's host on the nesting view: the workspace's prompt, status line and labels, plus the
// view's flush and redraw, the undo records, the document name and the program folder.
#pragma once
#include "nesting/workspace/status/status_line.h"

namespace nest {

class COvrinView;

class ViewNestHost : public WorkspaceNestHost {
 public:
  explicit ViewNestHost(COvrinView& view) : view_(view) {}
  void free_undo_records() override;
  std::string document_name() override;
  void nest_placed(NestRecord& nest) override;
  void flush_view() override;
  void repaint_view() override;
  std::string program_folder() override;

 private:
  COvrinView& view_;
};

}  // namespace nest
