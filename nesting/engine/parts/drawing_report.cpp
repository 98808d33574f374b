// Gathering the drawings a read could not use into one box.
#include "nesting/engine/parts/drawing_report.h"

#include <algorithm>

#include "nesting/engine/support/nest_messages.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// Only the first kDrawingsNamedInTheBox drawings are named under kHeading; the rest are counted
// into one last line.
constexpr const char* kHeading = "下列零件圖檔無法使用:";
constexpr const char* kOthersBefore = "另有 ";
constexpr const char* kOthersAfter = " 個零件圖檔無法使用";


// The report that gathers messages now; each report's outer_ points at the one open before it, so
// nested reports form a stack.
struct ReportState {
  DrawingReport* open = nullptr;
};

ReportState& report_state() { return plat::state<ReportState>(); }

std::string line_of(const DrawingProblem& p) { return p.reason + plat::path_to_utf8(p.path); }

// The message and what stands between it and the path.
std::string reason_of(int message_id) {
  // The empty-file message is followed by a colon and a blank, every other message by a blank
  // alone.
  return nest_text(message_id) + (message_id == kMsgEmptyPartFile ? ": " : " ");
}

}  // namespace

// The new report hides the one open before it until its own destructor runs.
DrawingReport::DrawingReport() : outer_(report_state().open) { report_state().open = this; }

DrawingReport::~DrawingReport() {
  show();
  // Only the innermost report hands the slot back to its outer one; closing any other report
  // leaves the slot as it is.
  if (report_state().open == this) report_state().open = outer_;
}

void DrawingReport::add(std::string_view path, std::string reason) {
  // A path already seen is ignored, so a second report of the same drawing neither counts nor
  // replaces the first reason kept.
  if (!seen_.emplace(std::hash<std::string_view>{}(path)).second) return;
  ++count_;
  // Past the named drawings only count_ grows, and text() turns the rest into a number.
  if (first_.size() < kDrawingsNamedInTheBox) first_.push_back({std::string(path), std::move(reason)});
}

std::string DrawingReport::text() const {
  std::vector<std::string> lines;
  for (const DrawingProblem& p : first_) lines.push_back(line_of(p));
  return drawing_list_text(kHeading, lines, count_, kOthersAfter);
}

std::string drawing_list_text(std::string_view heading, const std::vector<std::string>& lines, std::size_t count,
                              std::string_view others) {
  if (count == 0 || lines.empty()) return {};
  // A single drawing gets no heading, so its line reads just as the direct box would.
  if (count == 1) return lines.front();
  std::string text(heading);
  const std::size_t named = std::min(lines.size(), kDrawingsNamedInTheBox);
  for (std::size_t i = 0; i < named; ++i) {
    text += '\n';
    text += lines[i];
  }
  // With a count of 12 and 8 lines named, the last line gives 4 followed by the others text.
  if (count > named) text += "\n" + std::string(kOthersBefore) + std::to_string(count - named) + std::string(others);
  return text;
}

void DrawingReport::show() {
  // drop() sets done_ too, so after show() or drop() the destructor's call shows nothing.
  if (done_) return;
  done_ = true;
  if (count_ > 0) show_error(text());
}

namespace {

void report_with_reason(std::string reason, std::string_view path) {
  if (DrawingReport* open = report_state().open) {
    open->add(path, std::move(reason));
    return;
  }
  // With no report open the message is shown at once, with the reason's own separator before the
  // path.
  show_error(reason + plat::path_to_utf8(path));
}

}  // namespace

void report_drawing_problem(int message_id, std::string_view path) { report_with_reason(reason_of(message_id), path); }

void report_drawing_problem(const std::string& text, std::string_view path) { report_with_reason(text + " ", path); }

void report_drawing_too_large(std::string_view path) {
  report_drawing_problem("檔案超過 " + std::to_string(kMaxDrawingBytes >> 20) + " MB,不予讀入", path);
}

plat::FolderCache* drawing_folders() {
  DrawingReport* open = report_state().open;
  return open ? &open->folders() : nullptr;
}

}  // namespace nest
