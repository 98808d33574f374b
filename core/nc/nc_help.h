// The NC help texts: the block template of each G code with the lines that explain its words, the
// rows of the command reference, and the G code being typed for the on-line help.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace core {

constexpr int kCommandReferenceFirstId = 34220;
constexpr int kCommandReferenceRows = 37;  // ids 34220..34256

// Where the lines are shown: G98's words are explained only in the command reference.
enum class HelpUse { Reference, Online };

// The template of a G code followed by its parameter lines (" I= <text>"), UTF-8; empty for a code
// without a template.
std::vector<std::string> nc_help_lines(std::int64_t g_code, HelpUse use);
bool has_nc_template(std::int64_t g_code);

// The text of a reference row (0..36), empty outside.
std::string command_reference_row(int row);
// The G code whose template a reference row shows; -1 for the M-code rows and outside.
int command_reference_code(int row);

// The digits typed after a 'G' in the editor. At most 18 digits are kept (further ones are dropped),
// so the code always fits its 64-bit value.
class TypedGCode {
 public:
  static constexpr int kMaxDigits = 18;
  void restart() { digits_ = 0; code_ = 0; }
  // Appends a digit '0'..'9' (anything else is ignored); returns the code so far.
  std::int64_t add_digit(char digit);
  std::int64_t code() const { return code_; }
  int digits() const { return digits_; }

 private:
  int digits_ = 0;
  std::int64_t code_ = 0;
};

}  // namespace core
