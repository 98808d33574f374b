// Line splitting and joining by the suite's text-file rules.
#include "platform/text_lines.h"

namespace plat {
namespace {

// A line's value ends before its LF; a CR (or several, from files converted twice) before the LF
// belongs to the line end, never to the value.
std::string_view strip_cr(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::vector<std::string> split_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    lines.emplace_back(strip_cr(bytes.substr(pos, end - pos)));
    pos = end + 1;
  }
  return lines;
}

std::string join_lines_crlf(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::string out;
  out.reserve(size);
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::string_view trim_line_end(std::string_view line) {
  while (!line.empty()) {
    char c = line.back();
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') break;
    line.remove_suffix(1);
  }
  return line;
}

bool LineReader::next(std::string& line) {
  if (pos_ >= bytes_.size()) return false;
  std::size_t end = bytes_.find('\n', pos_);
  if (end == std::string::npos) end = bytes_.size();
  line.assign(strip_cr(std::string_view(bytes_).substr(pos_, end - pos_)));
  pos_ = end + 1;
  ++line_no_;
  return true;
}

}  // namespace plat
