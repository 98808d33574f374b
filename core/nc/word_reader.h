// The NC word reader and block checker: one block's address words into the block state, and the
// rules of each G code over a finished block.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// Result codes of read_nc_word and check_block_words; codes 2..11 are message 34198 + code.
enum NcResult : int {
  kNcWordOk = 1,
  kNcLineEnd = -1,   // no word: the position is at or past the end of the line
  kNcBlockEnd = -2,  // the block ends here (comment, program number, '%', blanks to the end)
  kNcBadAddress = 2,
  kNcBadValue = 3,
  kNcDuplicateGroup = 4,
  kNcBadPattern = 5,
  kNcBadTool = 6,
  kNcBadGCode = 7,
  kNcBadMCode = 8,
  kNcDuplicateAddress = 9,
  kNcMissingTool = 10,
  kNcMissingPoint = 11,
};

constexpr int kNcWordMax = 79;  // the word text kept for reports

// The block being read. Values are kept per address letter 'A'..'Z'; integer letters (N T M F U V W)
// use the integer value, real letters (A B C D I J K P Q X Y) the real one. A value counts only
// while its presence bit is set; has(), value() and int_value() read them that way.
struct NcBlockState {
  std::uint32_t present = 0;  // bit (letter - 'A') per word read
  std::int32_t integer[26] = {};
  double real[26] = {};
  std::int32_t g_mode_present = 0;  // G90 / G91
  std::int32_t g_mode = 0;
  std::int32_t g_action_present = 0;  // any other G word
  std::int32_t g_action = 0;          // -1 for a G word the table does not know
  std::uint32_t required = 0;         // required marks of the checker, same bit per letter

  bool has(char letter) const { return (present >> (letter - 'A')) & 1u; }
  // The value of a real letter, 0 when the word is absent.
  double value(char letter) const { return has(letter) ? real[letter - 'A'] : 0.0; }
  std::int32_t int_value(char letter) const { return has(letter) ? integer[letter - 'A'] : 0; }
};

// Reached for every word, so the record's address is kept until the next reset of all state.
extern NcBlockState* g_nc_block_state;
NcBlockState& find_nc_block_state();
inline NcBlockState& nc_block_state() { return g_nc_block_state ? *g_nc_block_state : find_nc_block_state(); }

// The reader follows two settings (fields of EnvSettings): check_decimal_point (`CheckDecimalPoint`)
// and ignore_slash (the block-skip option "' / '程式忽略": a '/' ends the block).

int skip_blanks(std::string_view text, int position);
int scan_integer(std::string_view text, int start);
int scan_real(std::string_view text, int start);
int count_dots(std::string_view word);
int find_g_code(std::string_view word);
int is_valid_g_code(int code);
int word_allowed_for_g(char letter);

void reset_block_words();
void reset_required_words();
int required_words_present();

// One word as read: a view of its bytes in the line (cut to kNcWordMax at a whole character) and
// whether the reader completes it with a point (a real value written without one). Valid while
// the line's bytes are.
struct NcWord {
  std::string_view text;
  bool point_added = false;
  // The word as reports show it: the text, with the added point while there is room for it.
  std::string str() const;
};

// Reads one word from position; returns a result code. On every result but -1 and -2 sets the
// word, next past the consumed text and, when word_start is given, the index where the word began.
int read_nc_word(std::string_view line, NcWord& word, int position, int& next, int* word_start = nullptr);
// The same, with the word as reports show it.
int read_nc_word(std::string_view line, std::string& word, int position, int& next, int* word_start = nullptr);

// The rules of the block just read: 1 or an error code. strict 1 adds the missing-tool test.
int check_block_words(int strict);

}  // namespace core
