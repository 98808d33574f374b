// Reads NC address words into the block state and checks a finished block against its G code.
#include "core/nc/word_reader.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/machine/settings.h"
#include "core/nc/g_codes.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace core {
namespace {

constexpr std::uint32_t bit(char letter) { return nc_letter_bit(letter); }
constexpr std::uint32_t kRuleWords = kNcRuleWords;
constexpr std::uint32_t kWordsXY = bit('X') | bit('Y');

// Character classes of the reader, one table lookup per byte.
enum CharClass : unsigned char {
  kClassOther = 0,
  kClassBlank,
  kClassBlockEnd,  // LF CR ^Z % ( ) ; O
  kClassSlash,
  kClassDigitSign,  // 0-9 + -
  kClassDot,
  kClassIntLetter,   // N T M F G U V W
  kClassRealLetter,  // A B C D I J K P Q X Y
};

constexpr std::array<unsigned char, 256> make_classes() {
  std::array<unsigned char, 256> t{};
  t[' '] = t['\t'] = kClassBlank;
  for (unsigned char c : {'\n', '\r', '\x1A', '%', '(', ')', ';', 'O'}) t[c] = kClassBlockEnd;
  t['/'] = kClassSlash;
  for (unsigned char c = '0'; c <= '9'; ++c) t[c] = kClassDigitSign;
  t['+'] = t['-'] = kClassDigitSign;
  t['.'] = kClassDot;
  for (unsigned char c : {'N', 'T', 'M', 'F', 'G', 'U', 'V', 'W'}) t[c] = kClassIntLetter;
  for (unsigned char c : {'A', 'B', 'C', 'D', 'I', 'J', 'K', 'P', 'Q', 'X', 'Y'}) t[c] = kClassRealLetter;
  return t;
}
constexpr std::array<unsigned char, 256> kClasses = make_classes();

inline unsigned char class_of(char c) { return kClasses[static_cast<unsigned char>(c)]; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool in_integer_run(char c) { return class_of(c) == kClassDigitSign; }
bool in_real_run(char c) {
  unsigned char k = class_of(c);
  return k == kClassDigitSign || k == kClassDot;
}
bool is_nc_blank(char c) { return class_of(c) == kClassBlank; }

// Index just past the run starting at start (start itself when the run is empty).
template <class Pred>
int run_end(std::string_view text, int start, Pred in_run) {
  int n = static_cast<int>(text.size());
  int i = start;
  while (i < n && in_run(text[i])) ++i;
  return i;
}

bool is_real_letter(char c) { return class_of(c) == kClassRealLetter; }

// The longest leading integer of a run: false when its digits leave the 32-bit range.
bool leading_integer(std::string_view run, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < run.size() && (run[i] == '+' || run[i] == '-')) negative = run[i++] == '-';
  std::int64_t v = 0;
  for (; i < run.size() && is_digit(run[i]); ++i) {
    v = v * 10 + (run[i] - '0');
    if (v > static_cast<std::int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The plain real at s[i, n): [sign] digits [point digits]; i ends past it. The mantissa holds its
// digits, exactly while there are at most 15 of them.
struct PlainReal {
  std::uint64_t mantissa = 0;
  int digits = 0, fraction = 0, dots = 0;
  bool negative = false;
  bool exact() const { return digits <= 15; }
  // The value of an exact one: both operands exact, so the one division rounds correctly; a whole
  // number needs none. No digits read as 0.
  double value() const {
    if (digits == 0) return 0;
    const double v = fraction == 0 ? static_cast<double>(mantissa) : static_cast<double>(mantissa) / kPow10[fraction];
    return negative ? -v : v;
  }
};

template <class Index>
inline PlainReal scan_plain_real(const char* s, Index n, Index& i) {
  PlainReal r;
  if (i < n && (s[i] == '+' || s[i] == '-')) r.negative = s[i++] == '-';
  for (; i < n && is_digit(s[i]); ++i, ++r.digits) r.mantissa = r.mantissa * 10 + static_cast<unsigned>(s[i] - '0');
  if (i < n && s[i] == '.') {
    ++r.dots;
    for (++i; i < n && is_digit(s[i]); ++i, ++r.digits, ++r.fraction)
      r.mantissa = r.mantissa * 10 + static_cast<unsigned>(s[i] - '0');
  }
  return r;
}

// The longest leading real of a run (sign, digits, point, fraction): false when out of range.
bool leading_real(std::string_view run, double& value) {
  std::size_t i = 0;
  const PlainReal r = scan_plain_real(run.data(), run.size(), i);
  if (r.exact()) {
    value = r.value();
    return true;
  }
  // Too many digits for the plain division: the digits and point again, through from_chars.
  const std::size_t start = run[0] == '+' || run[0] == '-' ? 1 : 0;
  double v = 0;
  auto [ptr, ec] = std::from_chars(run.data() + start, run.data() + i, v, std::chars_format::fixed);
  (void)ptr;
  if (ec != std::errc() || !std::isfinite(v)) return false;
  value = r.negative ? -v : v;
  return true;
}

// The word's bytes as kept for reports: cut to kNcWordMax at a whole character.
inline std::string_view word_text(std::string_view text) {
  return text.size() > static_cast<std::size_t>(kNcWordMax) ? plat::cp950_cut(text, kNcWordMax) : text;
}

// Outcome of the point rules shared by the real letters, given the points of the word's number run:
// 0 to go on, else a result code.
int point_rule(int dots, NcWord& word, bool may_require) {
  if (dots > 1) return kNcBadValue;
  if (dots == 0) {
    if (may_require && env_settings().check_decimal_point) return kNcMissingPoint;
    word.point_added = true;
  }
  return 0;
}

// The value of a real letter comes converted from the scan (converted) where the run was plain,
// else it is read from the run here.
int read_letter(NcBlockState& bs, char letter, std::string_view run, int dots, NcWord& word,
                const double* converted) {
  const bool repeated = bs.has(letter);
  const int idx = letter - 'A';
  switch (letter) {
    case 'N':
    case 'T':
    case 'M':
    case 'F':
    case 'U':
    case 'V':
    case 'W': {
      if (repeated) return kNcDuplicateAddress;
      std::int32_t v = 0;
      if (!leading_integer(run, v)) return kNcBadValue;
      if (letter == 'F' && (v < 1 || v > 4)) return kNcBadValue;
      if ((letter == 'U' || letter == 'V' || letter == 'W') && (v < 1 || v > 99)) return kNcBadValue;
      bs.integer[idx] = v;
      break;
    }
    case 'G': {
      int code = find_g_code(word.text);
      if (code == 90 || code == 91) {
        if (bs.g_mode_present) return kNcDuplicateGroup;
        bs.g_mode_present = 1;
        bs.g_mode = code;
      } else {
        if (bs.g_action_present) return kNcDuplicateGroup;
        bs.g_action_present = 1;
        bs.g_action = code;
      }
      return kNcWordOk;  // G words live in their groups, not in the letter table
    }
    case 'C': {
      if (repeated) return kNcDuplicateAddress;
      if (int r = point_rule(dots, word, true)) return r;
      break;
    }
    case 'X':
    case 'Y':
    case 'I':
    case 'J': {
      if (int r = point_rule(dots, word, true)) return r;
      if (repeated) return kNcDuplicateAddress;
      if ((letter == 'I' || letter == 'J') && !word_allowed_for_g(letter)) return kNcBadAddress;
      break;
    }
    case 'K':
    case 'P':
    case 'Q':
    case 'D': {
      if (int r = point_rule(dots, word, false)) return r;
      if (repeated) return kNcDuplicateAddress;
      if (!word_allowed_for_g(letter)) return kNcBadAddress;
      break;
    }
    case 'A':
    case 'B': {
      if (int r = point_rule(dots, word, false)) return r;
      if (repeated) return kNcDuplicateAddress;
      break;
    }
    default:
      return kNcBadAddress;
  }
  if (is_real_letter(letter)) {
    double v = 0;
    if (converted)
      v = *converted;
    else if (!leading_real(run, v))
      return kNcBadValue;
    if (letter == 'D' && v == 0) return kNcBadValue;
    if ((letter == 'A' || letter == 'B') && !bs.g_action_present && (v < 1 || v > 5)) return kNcBadValue;
    bs.real[idx] = v;
  }
  bs.present |= bit(letter);
  return kNcWordOk;
}

int tool_test(int strict) {
  const ToolList* used = used_tool_list();
  if (used && used->count > 0) return kNcWordOk;
  return strict == 1 ? kNcMissingTool : kNcWordOk;
}

int check_action_block(const GCodeRow& rule, int strict) {
  NcBlockState& bs = nc_block_state();
  reset_required_words();
  if (rule.any_words) return kNcWordOk;
  bs.required = rule.required;
  const std::uint32_t allowed = rule.required | rule.allowed | (rule.any_of_xy ? kWordsXY : 0);
  // A word the code neither needs nor allows: "無效位址", like an I..Q the reader refuses.
  if (rule.test_forbidden && (bs.present & kRuleWords & ~allowed)) return kNcBadAddress;
  if (rule.any_of_xy) {
    if (!bs.has('X') && !bs.has('Y')) return rule.missing;
  } else if (!required_words_present()) {
    return rule.missing;
  }
  if (rule.extra_check)
    if (int r = rule.extra_check(bs)) return r;
  return rule.tool ? tool_test(strict) : kNcWordOk;
}

}  // namespace

NcBlockState* g_nc_block_state = nullptr;

NcBlockState& find_nc_block_state() {
  static const bool registered = (plat::register_state_reset([] { g_nc_block_state = nullptr; }), true);
  (void)registered;
  g_nc_block_state = &plat::state<NcBlockState>();
  return *g_nc_block_state;
}

int skip_blanks(std::string_view text, int position) {
  int n = static_cast<int>(text.size());
  if (position < 0 || position >= n) return -1;
  while (position < n && is_nc_blank(text[position])) ++position;
  return position < n ? position : -1;
}

int scan_integer(std::string_view text, int start) {
  if (start < 0 || start >= static_cast<int>(text.size())) return -1;
  int end = run_end(text, start, in_integer_run);
  return end == start ? 0 : end;
}

int scan_real(std::string_view text, int start) {
  if (start < 0 || start >= static_cast<int>(text.size())) return -1;
  int end = run_end(text, start, in_real_run);
  return end == start ? 0 : end;
}

int count_dots(std::string_view word) {
  int n = 0;
  for (char c : word) n += c == '.';
  return n;
}

int find_g_code(std::string_view word) {
  // Every word of the table is "G" and two digits.
  if (word.size() != 3 || word[0] != 'G' || !is_digit(word[1]) || !is_digit(word[2])) return -1;
  const int code = (word[1] - '0') * 10 + (word[2] - '0');
  const GCodeRow* row = find_g_code_row(code);
  return row && row->group != GGroup::None ? code : -1;
}

int is_valid_g_code(int code) { return find_g_code_row(code) ? 1 : 0; }

// The reader takes one of D I J K P Q in a block only with an action code that has it.
int word_allowed_for_g(char letter) {
  const NcBlockState& bs = nc_block_state();
  if (!bs.g_action_present) return 0;
  const GCodeRow* row = find_g_code_row(bs.g_action);
  return row && (row->reader_letters & nc_letter_bit(letter)) ? 1 : 0;
}

void reset_block_words() {
  // The value arrays count only under their presence bits, so clearing the bits clears the block.
  NcBlockState& bs = nc_block_state();
  bs.present = 0;
  bs.g_mode_present = bs.g_mode = 0;
  bs.g_action_present = bs.g_action = 0;
}

void reset_required_words() { nc_block_state().required = 0; }

int required_words_present() {
  const NcBlockState& bs = nc_block_state();
  return (bs.present & bs.required & kRuleWords) == (bs.required & kRuleWords) ? 1 : 0;
}

std::string NcWord::str() const {
  std::string out(text);
  if (point_added && out.size() < static_cast<std::size_t>(kNcWordMax)) out.push_back('.');
  return out;
}

int read_nc_word(std::string_view line, NcWord& word, int position, int& next, int* word_start) {
  const int n = static_cast<int>(line.size());
  if (n == 0) return kNcBlockEnd;
  if (position < 0 || position >= n) return kNcLineEnd;
  int p = position;
  while (p < n && is_nc_blank(line[p])) ++p;
  if (p >= n) return kNcBlockEnd;

  for (;;) {
    const unsigned char k = class_of(line[p]);
    if (k == kClassBlockEnd) return kNcBlockEnd;  // comments, program numbers, end of tape
    if (k != kClassSlash) break;
    if (env_settings().ignore_slash) return kNcBlockEnd;
    ++p;
    if (p >= n) return kNcLineEnd;
    while (p < n && is_nc_blank(line[p])) ++p;
    if (p >= n) return kNcBlockEnd;
  }

  if (word_start) *word_start = p;
  word.point_added = false;
  const char c = line[p];
  const unsigned char k = class_of(c);
  if (k == kClassDigitSign || k == kClassDot) {
    int end = run_end(line, p, in_real_run);
    word.text = word_text(line.substr(p, end - p));
    next = end;
    return kNcBadAddress;
  }
  if (k != kClassIntLetter && k != kClassRealLetter) {
    // Any other character, a two-byte one whole, with the number run after it.
    int len = static_cast<int>(plat::cp950_char_len(line, static_cast<std::size_t>(p)));
    int end = run_end(line, p + len, in_real_run);
    word.text = word_text(line.substr(p, end - p));
    next = end;
    return kNcBadAddress;
  }

  const int run_start = p + 1;
  int end = run_start, dots = 0;
  double value = 0;
  bool converted = false;
  if (k == kClassIntLetter) {
    end = run_end(line, run_start, in_integer_run);
  } else {
    // The usual run, [sign] digits [point digits], is converted while it is scanned, exactly as
    // leading_real does it; the points are counted on the way (the point rules need them).
    const PlainReal r = scan_plain_real(line.data(), n, end);
    dots = r.dots;
    // Whatever follows inside the run (a second point, a sign) is not part of the value.
    for (unsigned char ck; end < n && ((ck = class_of(line[end])) == kClassDigitSign || ck == kClassDot); ++end)
      dots += ck == kClassDot;
    if (r.exact()) {
      value = r.value();
      converted = true;
    }
  }
  next = end;
  if (end == run_start) {
    word.text = line.substr(p, 1);
    return kNcBadValue;
  }
  word.text = word_text(line.substr(p, end - p));
  return read_letter(nc_block_state(), c, line.substr(run_start, end - run_start), dots, word,
                     converted ? &value : nullptr);
}

int read_nc_word(std::string_view line, std::string& word, int position, int& next, int* word_start) {
  NcWord read;
  const int r = read_nc_word(line, read, position, next, word_start);
  if (r != kNcLineEnd && r != kNcBlockEnd) word = read.str();
  return r;
}

int check_block_words(int strict) {
  NcBlockState& bs = nc_block_state();
  if (bs.g_action_present) {
    const GCodeRow* rule = find_g_code_row(bs.g_action);
    if (!rule || rule->group != GGroup::Action) {
      reset_required_words();
      return kNcBadAddress;
    }
    return check_action_block(*rule, strict);
  }
  if (bs.g_mode_present) return kNcWordOk;
  const bool x = bs.has('X'), y = bs.has('Y');
  if (x && y) {
    if (bs.present & kRuleWords & ~kWordsXY) return kNcBadAddress;
    return tool_test(strict);
  }
  if (x || y) return tool_test(strict);
  constexpr std::uint32_t kStandAlone =
      bit('U') | bit('V') | bit('W') | bit('T') | bit('C') | bit('M') | bit('A') | bit('B') | bit('F');
  return (bs.present & kStandAlone) ? kNcWordOk : kNcBadAddress;
}

}  // namespace core
