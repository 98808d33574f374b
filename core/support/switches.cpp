// Switch scanning and argument files shared by the suite's programs.
#include "core/support/switches.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace core {

std::size_t skip_blanks(std::string_view s, std::size_t pos) {
  while (pos < s.size() && is_blank(s[pos])) ++pos;
  return pos;
}

std::size_t next_blank(std::string_view s, std::size_t pos) {
  while (pos < s.size() && !is_blank(s[pos])) ++pos;
  return pos;
}

std::optional<std::string_view> find_switch(std::string_view arg, std::string_view switch_text) {
  const std::size_t pos = skip_blanks(arg, std::size_t{0});
  // substr clamps at the argument's end, so an argument shorter than the switch simply fails the
  // comparison.
  if (arg.substr(pos, switch_text.size()) != switch_text) return std::nullopt;
  return arg.substr(pos + switch_text.size());
}

std::size_t quoted_value(std::string_view text, std::string& out, std::size_t max_bytes) {
  const std::size_t open = text.find('"');
  if (open == std::string_view::npos) return 0;
  const std::size_t close = text.find('"', open + 1);
  if (close == std::string_view::npos) return 0;
  // The return is the length after the cut, so an empty pair of quotes also returns 0, but with
  // out set to empty.
  out = std::string(plat::cp950_cut(text.substr(open + 1, close - open - 1), max_bytes));
  return out.size();
}

std::string read_switch_value(std::string_view arg, std::size_t& pos) {
  // Only a quote right at pos opens a quoted value; "-Wab\"c" takes ab"c as a plain value.
  if (pos < arg.size() && arg[pos] == '"') {
    const std::size_t close = arg.find('"', pos + 1);
    if (close == std::string_view::npos) {
      std::string value(arg.substr(pos + 1));
      pos = arg.size();
      return value;
    }
    std::string value(arg.substr(pos + 1, close - pos - 1));
    pos = close + 1;
    return value;
  }
  // min keeps a pos beyond the end from throwing; the value is then empty.
  std::string value(arg.substr(std::min(pos, arg.size())));
  pos = arg.size();
  return value;
}

std::optional<std::string> switch_value(const std::vector<std::string>& args, std::size_t first,
                                        std::string_view switch_text) {
  for (std::size_t i = first; i < args.size(); ++i) {
    const auto rest = find_switch(args[i], switch_text);
    if (!rest) continue;
    std::size_t pos = 0;
    // Text after a closing quote is ignored, since pos is local here.
    return read_switch_value(*rest, pos);
  }
  return std::nullopt;
}

std::optional<std::string> parse_lname_switch(const std::vector<std::string>& args) {
  return switch_value(args, 0, "-LNAME:");
}

int read_switch_int(std::string_view arg, std::size_t& pos) {
  bool negative = false;
  if (pos < arg.size() && (arg[pos] == '-' || arg[pos] == '+')) negative = arg[pos++] == '-';
  std::int64_t value = 0;
  while (pos < arg.size() && arg[pos] >= '0' && arg[pos] <= '9') {
    value = value * 10 + (arg[pos++] - '0');
    // Capped at INT_MAX + 1 so that "-2147483648" negates to INT_MIN exactly, while "99999999999"
    // stops at INT_MAX + 1 and is then clamped to INT_MAX.
    if (value > INT_MAX) value = static_cast<std::int64_t>(INT_MAX) + 1;
  }
  // Any rest of the word is skipped: "12ab c" gives 12 with pos at the blank.
  pos = next_blank(arg, pos);
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

std::optional<std::string> argument_file_name(const std::vector<std::string>& argv) {
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string_view arg = argv[i];
    std::size_t pos = skip_blanks(arg, std::size_t{0});
    // Letter case counts and only the first such argument is used; "-Efile" and "-E\"a b\"" both
    // name a file.
    if (arg.substr(pos, 2) != "-E") continue;
    pos += 2;
    return read_switch_value(arg, pos);
  }
  return std::nullopt;
}

std::vector<std::string> argument_file_lines(std::string_view bytes, std::size_t max_args, std::size_t max_line) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A last line without an LF still counts; lines beyond max_args are never read.
  while (start < bytes.size() && lines.size() < max_args) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.size() > max_line) line = plat::cp950_cut(line, max_line);
    if (!line.empty()) lines.emplace_back(line);
    // After the last line start passes the size, which ends the loop.
    start = end + 1;
  }
  return lines;
}

ProgramArguments& program_arguments() { return plat::state<ProgramArguments>(); }

int read_command_line(const std::vector<std::string>& argv, const CommandLineRules& rules) {
  ProgramArguments& pa = program_arguments();
  pa.args.clear();
  // An empty argv yields only own_name as argument 0, or no arguments at all when own_name is
  // empty.
  if (argv.empty()) {
    if (!rules.own_name.empty()) pa.args.emplace_back(rules.own_name);
    return pa.count();
  }
  if (const auto name = argument_file_name(argv)) {
    std::string bytes;
    // A bare "-E" gives an empty name, so nothing is read and the count is 0 with args left empty.
    const std::string host = name->empty() ? std::string() : plat::map_path(*name);
    // Only a plain file: a device or a pipe named here would never end.
    if (host.empty() || !plat::file_exists(host) || !plat::read_file(host, bytes)) return 0;
    // argv[0] stays argument 0 and at most kMaxArguments - 1 file lines follow it, so the total
    // never exceeds kMaxArguments.
    pa.args.push_back(argv[0]);
    for (auto& line : argument_file_lines(bytes, kMaxArguments - 1, rules.max_line)) pa.args.push_back(std::move(line));
    return pa.count();
  }
  // Reached only when no argument names a file; argv is copied as given, up to kMaxArguments.
  for (const auto& arg : argv) {
    if (pa.count() >= kMaxArguments) break;
    pa.args.push_back(arg);
  }
  return pa.count();
}

}  // namespace core
