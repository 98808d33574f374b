// Drawings that could not be used, gathered while a job or a folder of drawings is read so that one
// box tells of them all (a job naming a thousand missing drawings showed a thousand boxes), the
// folder listings such a read looks its paths up in, and the largest drawing a read takes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <functional>
#include <vector>

#include "platform/files.h"

namespace nest {

// No shop keeps a drawing near this size: a larger file is refused by its size before it is read.
constexpr std::uintmax_t kMaxDrawingBytes = 256u << 20;

// The box lists this many drawings by name and counts the rest.
constexpr std::size_t kDrawingsNamedInTheBox = 8;

struct DrawingProblem {
  std::string path;    // CP950 bytes, as the job or the folder names the drawing
  std::string reason;  // UTF-8: the reader's message
};

// While a report is open (the innermost of nested ones), the part readers' messages about a
// drawing are gathered into it, once per drawing, instead of shown one by one. Closing it shows
// them in one box unless it was shown or dropped before.
class DrawingReport {
 public:
  DrawingReport();
  ~DrawingReport();
  DrawingReport(const DrawingReport&) = delete;
  DrawingReport& operator=(const DrawingReport&) = delete;

  // How many drawings could not be used.
  std::size_t count() const { return count_; }
  // The box's text: one drawing as its reader would say it, several under a heading, the first few
  // by name and the number of the others.
  std::string text() const;
  // The box ("錯誤"), once; nothing when every drawing could be used.
  void show();
  // Nothing is shown at the close.
  void drop() { done_ = true; }

  void add(std::string_view path, std::string reason);
  // Each folder the read looks in is listed once.
  plat::FolderCache& folders() { return folders_; }

 private:
  std::size_t count_ = 0;
  std::vector<DrawingProblem> first_;
  std::unordered_set<std::size_t> seen_;  // the paths' hashes: a job may name a million drawings
  plat::FolderCache folders_;
  bool done_ = false;
  DrawingReport* outer_ = nullptr;
};

// The text of a box naming drawings: one line alone as it stands; several under the heading, the
// first kDrawingsNamedInTheBox of them, and then "另有 <the others' number><others>".
std::string drawing_list_text(std::string_view heading, const std::vector<std::string>& lines, std::size_t count,
                              std::string_view others);

// A reader's message about a drawing: its text and the drawing's path. Gathered when a report is
// open, else shown at once in the error box "<message> <path>" ("<message>: <path>" for the empty
// drawing's "不能輸入空檔案", as the readers have always written it).
void report_drawing_problem(int message_id, std::string_view path);
// The same with a text of its own, followed by a blank and the path.
void report_drawing_problem(const std::string& text, std::string_view path);
// The refusal of a drawing larger than kMaxDrawingBytes.
void report_drawing_too_large(std::string_view path);
// The folder listings of the open report; none without one.
plat::FolderCache* drawing_folders();

}  // namespace nest
