// The places where the nesting engine calls into the program around it: prompt and status lines,
// the undo records, the sequence labels, the sheet-copy count, the document name, the view and the
// program folder. The workspace installs its implementation at start-up; the defaults do nothing, so
// the engine runs alone in tests.
#pragma once
#include <string>
#include <string_view>

namespace nest {

struct NestRecord;
class NestDrawContext;

class NestHost {
 public:
  virtual ~NestHost() = default;
  virtual void set_prompt(std::string_view /*cp950*/) {}
  virtual void show_status_line() {}
  virtual void free_undo_records() {}
  // The label needs the view as well as the device: it is placed in world units.
  virtual void draw_sequence_label(const NestRecord& /*nest*/, int /*number*/, NestDrawContext& /*c*/) {}
  // The open document's name without folder or extension; empty when there is none.
  virtual std::string document_name() { return {}; }
  // A nesting run that shows its progress placed the nest on the sheet being nested: the view draws it.
  virtual void nest_placed(NestRecord& /*nest*/) {}
  // The view shows what was drawn into it so far (a placed block while the nesting runs).
  virtual void flush_view() {}
  // The view draws the current sheet again from scratch.
  virtual void repaint_view() {}
  // The folder the program started from, where its own files live; empty: the current folder.
  virtual std::string program_folder() { return {}; }
};

NestHost& nest_host();
NestHost* set_nest_host(NestHost* host);  // not owned; nullptr restores the defaults

}  // namespace nest
