// Reading "KLoma.env".
#include "nesting/workspace/settings/env_file.h"

#include <array>

#include "core/support/text_numbers.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace nest {
namespace {

// Only a line that starts with exactly this text opens the section, so leading blanks or a
// different letter case leave it unopened.
constexpr std::string_view kSection = "[kloma]";

// The key at index k is returned as k + 1, so this order must match EnvKey values 1 to 8.
constexpr std::array<std::string_view, 8> kKeys = {
    "HeightOfPartsView", "WidthOfPartsView",  "MinimumSizeOfPartsView", "AutoSelectLongEntity",
    "PrintEdges",        "PrintTextHeight",   "PrintFrame",             "MinimumDetailNestHeight"};

// For example, clamp_int(500, 32, 400) gives 400 and clamp_int(10, 32, 400) gives 32.
int clamp_int(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// Values in order, each ended by a comma; a value with no comma after it is not taken.
void read_print_edges(std::string_view value, std::array<double, 4>& edges) {
  std::size_t pos = 0;
  // For example, "1,2,3,4," fills all four edges, while "1,2,3,4" fills three and leaves the
  // fourth at its default.
  for (double& edge : edges) {
    const std::size_t comma = value.find(',', pos);
    if (comma == std::string_view::npos) return;
    edge = core::text_to_double(value.substr(pos, comma - pos));
    pos = comma + 1;
  }
}

void apply_key(int key, std::string_view value, EnvValues& env) {
  switch (key) {
    // The height is held within 32..400 and the width within 16..400, while the minimum size below
    // only has a floor of 10.
    case kEnvHeightOfPartsView: env.height_of_parts_view = clamp_int(core::text_to_int(value), 32, 400); break;
    case kEnvWidthOfPartsView: env.width_of_parts_view = clamp_int(core::text_to_int(value), 16, 400); break;
    case kEnvMinimumSizeOfPartsView: {
      const int v = core::text_to_int(value);
      env.minimum_size_of_parts_view = v < 10 ? 10 : v;
      break;
    }
    case kEnvAutoSelectLongEntity: env.auto_select_long_entity = core::text_to_int(value); break;
    case kEnvPrintEdges: read_print_edges(value, env.print_edges); break;
    case kEnvPrintTextHeight: env.print_text_height = core::text_to_double(value); break;
    // Any nonzero number is stored as 1, so print_frame read from the file is always 0 or 1.
    case kEnvPrintFrame: env.print_frame = core::text_to_int(value) != 0 ? 1 : 0; break;
    case kEnvMinimumDetailNestHeight: env.minimum_detail_nest_height = core::text_to_double(value); break;
    // kEnvNoKey changes nothing here, and a section line never reaches this switch because
    // apply_env_text stops first.
    default: break;
  }
}

void set_env_defaults(EnvValues& env) {
  // Every field goes back to the EnvValues defaults except print_frame, which carries over both
  // for a missing file and before a read.
  const int print_frame = env.print_frame;  // keeps the value it has
  env = EnvValues{};
  env.print_frame = print_frame;
}

}  // namespace

int parse_env_line(std::string_view line, std::string_view& value) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  line.remove_prefix(i);
  // A blank line, a line of only spaces or tabs, or one whose first non-blank character is ';'
  // counts as no key.
  if (line.empty() || line[0] == '\r' || line[0] == '\n' || line[0] == ';') return kEnvNoKey;
  if (line[0] == '[') return kEnvSectionLine;
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    // Keys match by prefix, so "PrintFrameX=1" is taken as PrintFrame.
    if (!line.starts_with(kKeys[k])) continue;
    // The "=" is searched for across the whole line, so "PrintFrame x = 1" still gives the value "
    // 1".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return kEnvNoKey;
    value = line.substr(eq + 1);
    return static_cast<int>(k) + 1;
  }
  return kEnvNoKey;
}

void apply_env_text(std::string_view bytes, EnvValues& env) {
  set_env_defaults(env);
  // Lines before the "[kloma]" header are skipped, and the loop ends at the next line beginning
  // with '[' after blanks, or at the end of the text.
  plat::LineReader reader{std::string(bytes)};
  std::string line;
  bool in_section = false;
  while (reader.next(line)) {
    if (!in_section) {
      in_section = line.starts_with(kSection);
      continue;
    }
    std::string_view value;
    const int key = parse_env_line(line, value);
    if (key == kEnvSectionLine) break;
    apply_key(key, value, env);
  }
}

void read_env_file(const std::string& path) {
  EnvValues& env = settings().env;
  std::string bytes;
  if (!plat::read_file(path, bytes)) {
    // An unreadable or missing file still resets the values, keeping only print_frame.
    set_env_defaults(env);
    return;
  }
  apply_env_text(bytes, env);
}

}  // namespace nest
