// "KLoma.env": the text settings of the nesting program, keys of the section "[kloma]".
#pragma once
#include <string>
#include <string_view>

#include "nesting/engine/model/nest_settings.h"

namespace nest {

constexpr std::string_view kEnvFileName = "KLoma.env";

// Keys in the order they are compared (by prefix, letter case as written).
enum EnvKey : int {
  kEnvNoKey = 0,
  kEnvHeightOfPartsView = 1,
  kEnvWidthOfPartsView,
  kEnvMinimumSizeOfPartsView,
  kEnvAutoSelectLongEntity,
  kEnvPrintEdges,
  kEnvPrintTextHeight,
  kEnvPrintFrame,
  kEnvMinimumDetailNestHeight,
  kEnvSectionLine = -1,
};

// Which key a line of the section holds, with the text after its first "=" in value: 0 for a blank
// or comment line, an unknown key or no "="; -1 for a line that starts another section.
int parse_env_line(std::string_view line, std::string_view& value);

// Sets the defaults, then reads the section of the file (host path); a missing file keeps them.
void read_env_file(const std::string& path);
// The same on the file's bytes.
void apply_env_text(std::string_view bytes, EnvValues& env);

}  // namespace nest
