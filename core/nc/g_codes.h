// The G codes of the NC language in one table: per code its group, the words it requires, allows
// and forbids, the letters the word reader takes with it, its builder, and whether it makes a
// pattern node and how a mirror changes that pattern. Adding a code is one row plus its functions.
#pragma once
#include <cstdint>
#include <span>

namespace core {

struct NcBlockState;

constexpr std::uint32_t nc_letter_bit(char letter) { return 1u << (letter - 'A'); }

// The eleven words under block rules (the check's "forbidden" test looks at these only).
constexpr std::uint32_t kNcRuleWords = nc_letter_bit('X') | nc_letter_bit('Y') | nc_letter_bit('I') |
                                       nc_letter_bit('J') | nc_letter_bit('P') | nc_letter_bit('K') |
                                       nc_letter_bit('Q') | nc_letter_bit('D') | nc_letter_bit('U') |
                                       nc_letter_bit('V') | nc_letter_bit('W');
// The letters the word reader refuses unless the block's action code takes them.
constexpr std::uint32_t kNcActionLetters = nc_letter_bit('D') | nc_letter_bit('I') | nc_letter_bit('J') |
                                           nc_letter_bit('K') | nc_letter_bit('P') | nc_letter_bit('Q');

enum class GGroup : std::uint8_t {
  None,    // accepted by the checker's code list but not a word of the reader's table
  Mode,    // G90 / G91: one per block, beside an action
  Action,  // every other code: one per block
};

// What mirroring a pattern node of the code changes (besides its start point).
enum class MirrorRule : std::uint8_t {
  None,
  Angle,           // the pattern's angle J is mirrored
  AngleAndPitch,   // as Angle; the mirror variants 2 and 3 also turn P and Q round
  GridPitches,     // I turns round on a vertical axis, J on a horizontal one
};

struct GCodeRow {
  int code;
  GGroup group;
  // The block check. `any_words`: every word passes, nothing else is tested.
  bool any_words;
  std::uint32_t required;   // rule words that must be there
  std::uint32_t allowed;    // rule words that may be there besides the required ones
  bool any_of_xy;           // X or Y (one at least) instead of `required`
  bool test_forbidden;      // a rule word neither required nor allowed fails with "bad address"
  int missing;              // the result when a required word is missing
  bool tool;                // the tool test follows (strict checks need a used tool)
  int (*extra_check)(const NcBlockState& bs);  // a rule of the code's own; 0 passes, else a result
  // The reader: which of D I J K P Q it takes in a block with this action code.
  std::uint32_t reader_letters;
  // The interpreter. nullptr: the code builds nothing.
  int (*build)();
  bool pattern;  // the builder makes a pattern node that a pattern expander draws
  MirrorRule mirror;
};

// Every row, in no particular order.
std::span<const GCodeRow> g_code_table();
// The row of a code, or nullptr. Codes 0..99 are looked up by index (every G word and block asks).
constexpr int kGCodeSlots = 100;
extern const GCodeRow* const* const g_code_row_index;
const GCodeRow* find_g_code_row_outside_index(int code);
inline const GCodeRow* find_g_code_row(int code) {
  return code >= 0 && code < kGCodeSlots ? g_code_row_index[code] : find_g_code_row_outside_index(code);
}

}  // namespace core
