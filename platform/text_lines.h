// Line rules of the suite's text files: readers accept CR LF, LF and a last line without a line end
// and never keep a CR; writers end every line with CR LF, as the shop's other machines expect.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

std::vector<std::string> split_lines(std::string_view bytes);
std::string join_lines_crlf(const std::vector<std::string>& lines);

// A line item without its line end and trailing blanks (nothing else is lost).
std::string_view trim_line_end(std::string_view line);

// Reads a whole file's bytes line by line, the way the readers walk their files.
class LineReader {
 public:
  explicit LineReader(std::string bytes) : bytes_(std::move(bytes)) {}
  // Next line without its CR/LF; false at the end of the text.
  bool next(std::string& line);
  int line_number() const { return line_no_; }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
  int line_no_ = 0;
};

}  // namespace plat
