// The status line of the current sheet, the number of identical copies of the current sheet that the
// remaining quantities allow, and the host through which the nesting engine reaches both.
#pragma once
#include <string>
#include <string_view>

#include "nesting/engine/model/sheets.h"
#include "nesting/engine/nest_host.h"

namespace nest {

// "NEST-k/N(T):  排版=n(xm)  效率=e  淨效率=e" of the current sheet (UTF-8); empty without a sheet.
std::string status_line_text();
// Writes the status line on the prompt line.
void show_status_line();

// The nest's sequence number centred on its part's centroid, unless its box lies wholly beyond one
// edge of the view window.
void draw_sequence_labels(const NestRecord& nest, int number, NestDrawContext& c);

// The workspace's side of the engine's host: the prompt line, the status line and the sequence
// labels.
class WorkspaceNestHost : public NestHost {
 public:
  void set_prompt(std::string_view cp950) override;
  void show_status_line() override { nest::show_status_line(); }
  void draw_sequence_label(const NestRecord& nest, int number, NestDrawContext& c) override {
    draw_sequence_labels(nest, number, c);
  }
};

}  // namespace nest
