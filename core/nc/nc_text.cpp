// The in-memory NC text: lines, error ranges, selection and caret.
#include "core/nc/nc_text.h"

#include <algorithm>

namespace core {
namespace {

// Shared bounds check. Each MemoryNcText accessor turns an out-of-range index into a no-op or an
// empty result instead of indexing the vectors.
bool valid(const std::vector<std::string>& lines, int index) {
  return index >= 0 && index < static_cast<int>(lines.size());
}

}  // namespace

// Example: "A\r\nB\rC\n" gives the lines A, B and C. A break at the very end adds no empty line,
// while "A\n\nB" keeps its empty middle line. Empty input gives no lines.
MemoryNcText::MemoryNcText(std::string_view bytes) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines_.emplace_back(bytes.substr(start, i - start));
    // Skipping the LF makes CR LF count as one break rather than a CR break followed by an empty
    // LF line.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines_.emplace_back(bytes.substr(start));
  // errors_ is kept parallel to lines_, with one range list per line, so errors_[index] is valid
  // wherever lines_[index] is.
  errors_.resize(lines_.size());
}

MemoryNcText::MemoryNcText(std::vector<std::string> lines) : lines_(std::move(lines)) {
  errors_.resize(lines_.size());
}

void MemoryNcText::read_line(int index, std::string& out) const {
  if (valid(lines_, index))
    out.assign(lines_[index]);
  else
    out.clear();
}

// The view points into lines_ itself, so scratch is never touched. It stays valid until
// replace_line changes that line or the vector of lines is rebuilt.
std::string_view MemoryNcText::line_view(int index, std::string&) const {
  return valid(lines_, index) ? std::string_view(lines_[index]) : std::string_view();
}

void MemoryNcText::replace_line(int index, std::string_view text) {
  if (!valid(lines_, index)) return;
  lines_[index].assign(text.data(), text.size());
  errors_[index].clear();
}

// Example: on a 5-byte line, mark_error(i, -2, 9) records [0, 5). Clamping end to at least begin
// keeps ranges ordered, and a range that is empty after clamping is dropped. The same range marked
// twice is recorded twice.
void MemoryNcText::mark_error(int index, int begin, int end) {
  if (!valid(lines_, index)) return;
  const int size = static_cast<int>(lines_[index].size());
  begin = std::clamp(begin, 0, size);
  end = std::clamp(end, begin, size);
  if (begin < end) errors_[index].push_back({begin, end});
}

void MemoryNcText::clear_errors(int index) {
  if (valid(lines_, index)) errors_[index].clear();
}

// Selecting a line puts the caret at its end, one past its last byte.
void MemoryNcText::select_line(int index) {
  if (!valid(lines_, index)) return;
  caret_line_ = index;
  caret_column_ = static_cast<int>(lines_[index].size());
}

// The line index is clamped into the text, to 0 when the text is empty. The column is only kept
// non-negative, not limited to the line's length.
void MemoryNcText::set_caret(int index, int column) {
  caret_line_ = std::clamp(index, 0, std::max(0, line_count() - 1));
  caret_column_ = std::max(0, column);
}

// Every line, the last included, ends in CR LF. Building a MemoryNcText from this text therefore
// gives back the same lines.
std::string MemoryNcText::text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

// The static empty list lets an out-of-range index return a reference without allocating.
const std::vector<NcErrorRange>& MemoryNcText::errors(int index) const {
  static const std::vector<NcErrorRange> none;
  return valid(lines_, index) ? errors_[index] : none;
}

}  // namespace core
