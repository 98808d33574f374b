// The settings dialogs' fields, checks and what their OK stores.
#include "nesting/workspace/dialogs/settings_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "nesting/engine/support/text_utils.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// Grid and snap step bounds that check_environment hands to the range check for both step fields.
constexpr double kStepMin = 0.00001;
constexpr double kStepMax = 10000;
constexpr double kSheetSizeMin = 0.01;
// Bound on both sides for fields with no real range (margins, nest gap, bump gaps, thickness, zone
// size), so only the number check can refuse them.
constexpr double kHuge = 1e300;
// apply_environment casts the checked step to std::int16_t, so 32767 is the largest value that
// survives that cast unchanged.
constexpr int kRotationStepMax = 32767;  // the stored field is 16 bits
// Pen-width bounds used by check_print_format.
constexpr double kPenWidthMin = 0.00001;
constexpr double kPenWidthMax = 1e10;
// A size or gap that moved by no more than this counts as unchanged.
constexpr double kSameSize = 0.01;
// The top and right margins that ask for the built-in message.
constexpr double kMessageTop = 6.52417;
constexpr double kMessageRight = 4.73065;
// Both margins must lie within this of their targets for apply_environment to show the message
// instead of storing; a top margin off by 0.00002 stores as usual.
constexpr double kMessageTolerance = 0.00001;

// The built-in message as stored: its UTF-8 bytes, "\\n" for a line break, each turned left by one
// bit, and the zero byte.
constexpr unsigned char kHiddenMessage[] = {
    0xcd, 0x03, 0x5b, 0xcb, 0x2d, 0x39, 0xcd, 0x05, 0x51, 0xcd, 0x13, 0x7d, 0xcb, 0x11, 0x61, 0xc9,
    0x75, 0x0d, 0xcd, 0x1d, 0x25, 0xcf, 0x13, 0x11, 0xcf, 0x51, 0x17, 0xcb, 0x79, 0x1f, 0xcf, 0x35,
    0x09, 0xd3, 0x35, 0x63, 0xd1, 0x2f, 0x1f, 0xd1, 0x51, 0x15, 0xcd, 0x03, 0x5f, 0xdf, 0x79, 0x03,
    0xb8, 0xdc, 0xcd, 0x39, 0x59, 0xcf, 0x51, 0x17, 0xcb, 0x79, 0x1f, 0xcf, 0x29, 0x63, 0x40, 0x9e,
    0xe6, 0xe8, 0xe4, 0xca, 0xd8, 0x40, 0xcd, 0x1d, 0x25, 0xcf, 0x13, 0x11, 0xcb, 0x61, 0x1f, 0xcf,
    0x6b, 0x09, 0xd1, 0x47, 0x7b, 0xc9, 0x7b, 0x39, 0xdf, 0x79, 0x19, 0xcd, 0x09, 0x3f, 0xd1, 0x59,
    0x3b, 0xcd, 0x05, 0x51, 0xcf, 0x35, 0x09, 0xc9, 0x7b, 0x7f, 0xcf, 0x29, 0x51, 0xc7, 0x01, 0x05,
    0x00};

// Thin wrapper so every range-checked field goes through the platform rule; the control id travels
// in the error so the dialog can put the caret back.
std::optional<plat::FieldError> read_double(int control, const std::string& text, double lo, double hi,
                                            double& out) {
  return plat::read_double_field(control, text, lo, hi, out);
}

// A size above the minimum: the range check's words with the minimum named.
std::optional<plat::FieldError> read_sheet_size(int control, const std::string& text, double& out) {
  // Parsed here instead of through read_double because the minimum is exclusive and the message
  // names it; writing !(v > min) also refuses a NaN, which fails every comparison. Example: "0.01"
  // is refused and "0.011" is accepted.
  const std::optional<double> v = plat::parse_double_text(text);
  if (!v) return plat::FieldError{control, plat::not_a_number_message()};
  if (!(*v > kSheetSizeMin)) return plat::FieldError{control, "請輸入大於 0.01 的數字。"};
  out = *v;
  return std::nullopt;
}

// True only for left/right and up/down, in either order; kBumpNone is opposite to nothing.
bool opposite(int a, int b) {
  return (a == kBumpLeft && b == kBumpRight) || (a == kBumpRight && b == kBumpLeft) ||
         (a == kBumpUp && b == kBumpDown) || (a == kBumpDown && b == kBumpUp);
}

// Any value outside kBumpNone..kBumpDown becomes kBumpNone, so the form and the store only ever
// see a known direction.
int direction(int d) { return d >= kBumpNone && d <= kBumpDown ? d : kBumpNone; }

// The file-name part of a material name: without folder and extension.
std::string material_base(const std::string& name) {
  // Walks by character, not by byte: cp950_char_len steps over double-byte characters, whose
  // second byte can equal '\\' or another ASCII code, so only single-byte separators move the
  // start.
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t len = plat::cp950_char_len(name, i);
    // ':' counts as a separator too. Example: "C:\\mats\\SS400.mat" leaves start just after the
    // last backslash, giving "SS400.mat".
    if (len == 1 && (name[i] == '/' || name[i] == '\\' || name[i] == ':')) start = i + 1;
    i += len;
  }
  std::string base = name.substr(start);
  std::size_t dot = std::string::npos;
  for (std::size_t i = 0; i < base.size();) {
    const std::size_t len = plat::cp950_char_len(base, i);
    // The last single-byte dot wins, so "a.b.mat" becomes "a.b"; a name with no dot is kept whole.
    if (len == 1 && base[i] == '.') dot = i;
    i += len;
  }
  if (dot != std::string::npos) base.resize(dot);
  return base;
}

bool starts_with_nocase(const std::string& text, const std::string& start) {
  // Compares only the first start.size() bytes, without regard to case; a text shorter than start
  // never matches.
  return text.size() >= start.size() && same_name_nocase(std::string_view(text).substr(0, start.size()), start);
}

}  // namespace

std::string field_text(double value) {
  char text[64];
  // Infinities and NaN are replaced by 0 before formatting. Example: 2.5 formats as "2.500000"
  // before trim_trailing_zeros; values below 0.0000005 come out as zero at six decimals.
  std::snprintf(text, sizeof text, "%.6f", std::isfinite(value) ? value : 0.0);
  std::string s = text;
  trim_trailing_zeros(s);
  return s;
}

// ---- environment ----

EnvironmentForm environment_form(NestSettings& s) {
  // Writes the raised step back into the settings, not only into the form, so the parameter is
  // non-const and the change outlives a Cancel.
  if (s.rotation_step < 1) s.rotation_step = 1;
  EnvironmentForm f;
  f.grid_shown = s.grid_shown != 0;
  f.grid_step = field_text(s.grid_step);
  f.snap_to_grid = s.snap_to_grid != 0;
  f.snap_step = field_text(s.snap_step);
  f.orthogonal = s.orthogonal_mode != 0;
  f.big_cursor = s.big_cursor != 0;
  // Any stored value other than 1 shows as 0, and start_corner is clamped into 0..3, so each radio
  // group gets a valid choice.
  f.coordinate_system = s.coordinate_system == 1 ? 1 : 0;
  f.start_corner = std::clamp<int>(s.start_corner, 0, 3);
  f.margin_top = field_text(s.margin_top);
  f.margin_bottom = field_text(s.margin_bottom);
  f.margin_left = field_text(s.margin_left);
  f.margin_right = field_text(s.margin_right);
  f.sheet_x = field_text(s.sheet_size_x);
  f.sheet_y = field_text(s.sheet_size_y);
  f.nest_gap = field_text(s.nest_gap);
  f.rotation_step = std::to_string(s.rotation_step);
  return f;
}

// Values are filled only up to the first failing field, so after an error the struct is partly
// written and must not be applied. The check boxes and radio groups are copied only after every
// number passes.
std::optional<plat::FieldError> check_environment(const EnvironmentForm& f, EnvironmentValues& v) {
  // In the order of the dialog's controls.
  if (auto e = read_double(kCtlGridStep, f.grid_step, kStepMin, kStepMax, v.grid_step)) return e;
  if (auto e = read_double(kCtlSnapStep, f.snap_step, kStepMin, kStepMax, v.snap_step)) return e;
  if (auto e = read_double(kCtlMarginTop, f.margin_top, -kHuge, kHuge, v.margin_top)) return e;
  if (auto e = read_double(kCtlMarginBottom, f.margin_bottom, -kHuge, kHuge, v.margin_bottom)) return e;
  if (auto e = read_double(kCtlMarginLeft, f.margin_left, -kHuge, kHuge, v.margin_left)) return e;
  if (auto e = read_double(kCtlMarginRight, f.margin_right, -kHuge, kHuge, v.margin_right)) return e;
  if (auto e = read_sheet_size(kCtlSheetX, f.sheet_x, v.sheet_x)) return e;
  if (auto e = read_sheet_size(kCtlSheetY, f.sheet_y, v.sheet_y)) return e;
  if (auto e = read_double(kCtlNestGap, f.nest_gap, -kHuge, kHuge, v.nest_gap)) return e;
  // Limited to 1..32767 so the int16 store in apply_environment cannot wrap.
  if (auto e = plat::read_int_field(kCtlRotationStep, f.rotation_step, 1, kRotationStepMax, v.rotation_step)) return e;
  v.grid_shown = f.grid_shown;
  v.snap_to_grid = f.snap_to_grid;
  v.orthogonal = f.orthogonal;
  v.big_cursor = f.big_cursor;
  v.coordinate_system = f.coordinate_system == 1 ? 1 : 0;
  v.start_corner = std::clamp(f.start_corner, 0, 3);
  return std::nullopt;
}

EnvironmentChanges apply_environment(const EnvironmentValues& v, NestSettings& s) {
  EnvironmentChanges c;
  // Runs before anything is stored, so a margin pair that asks for the message never reaches the
  // settings.
  if (std::fabs(v.margin_top - kMessageTop) <= kMessageTolerance &&
      std::fabs(v.margin_right - kMessageRight) <= kMessageTolerance) {
    c.hidden_message = true;
    return c;
  }
  // Taken before s.grid_shown is overwritten, because both grid tests compare against the old
  // state.
  const bool was_shown = s.grid_shown != 0;
  // Turning the grid on sets only grid_changed; turning it off also sets erase_old_grid.
  if (v.grid_shown != was_shown) {
    c.erase_old_grid = was_shown;
    c.grid_changed = true;
  }
  // A new step matters only while the grid will be shown, and it is compared exactly. Example:
  // shown before and after, step 10 to 5, sets both flags; if the grid is hidden afterwards, the
  // toggle test above has already set them.
  if (v.grid_step != s.grid_step && v.grid_shown) {
    c.erase_old_grid = c.erase_old_grid || was_shown;
    c.grid_changed = true;
  }
  s.grid_shown = v.grid_shown ? 1 : 0;
  s.grid_step = v.grid_step;

  s.snap_step = v.snap_step;
  s.snap_to_grid = v.snap_to_grid ? 1 : 0;
  s.coordinate_system = v.coordinate_system;
  s.orthogonal_mode = v.orthogonal ? 1 : 0;
  s.margin_top = v.margin_top;
  s.margin_bottom = v.margin_bottom;
  s.margin_left = v.margin_left;
  s.margin_right = v.margin_right;
  s.start_corner = static_cast<std::int16_t>(v.start_corner);

  const double old_gap = s.nest_gap;
  // The change test uses the clamped value. Example: old 0, typed -3: stored 0, so gap_changed is
  // false. Old 1.0, typed 1.005: within 0.01, so also unchanged.
  s.nest_gap = v.nest_gap < 0 ? 0 : v.nest_gap;
  c.gap_changed = std::fabs(s.nest_gap - old_gap) > kSameSize;

  // Within 0.01 the old size is kept, not overwritten, so the sheet neither changes nor redraws
  // for it.
  if (std::fabs(v.sheet_y - s.sheet_size_y) > kSameSize) {
    s.sheet_size_y = v.sheet_y;
    c.sheet_changed = true;
  }
  if (std::fabs(v.sheet_x - s.sheet_size_x) > kSameSize) {
    s.sheet_size_x = v.sheet_x;
    c.sheet_changed = true;
  }
  // check_environment bounded the step to 1..32767, so the narrowing keeps the value.
  s.rotation_step = static_cast<std::int16_t>(v.rotation_step);
  // Compared before big_cursor is overwritten.
  c.big_cursor_changed = v.big_cursor != (s.big_cursor != 0);
  s.big_cursor = v.big_cursor ? 1 : 0;
  return c;
}

// Each byte is rotated right by one bit, undoing the left rotation the table's comment describes;
// decoding stops at the first zero byte or at the end of the view.
std::string unscramble_message(std::string_view scrambled) {
  std::string out;
  auto plain = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return static_cast<char>(((b >> 1) | (b << 7)) & 0xFF);
  };
  for (std::size_t i = 0; i < scrambled.size() && scrambled[i] != 0; ++i) {
    const char c = plain(scrambled[i]);
    // Looks one byte ahead and decodes it, so the stored backslash and 'n' become a single line
    // feed; a backslash that is last or comes before the zero byte is kept as it is.
    if (c == '\\' && i + 1 < scrambled.size() && scrambled[i + 1] != 0 && plain(scrambled[i + 1]) == 'n') {
      out.push_back('\n');
      ++i;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::string_view hidden_message_scrambled() {
  // The size includes the closing zero byte; unscramble_message stops there.
  return {reinterpret_cast<const char*>(kHiddenMessage), sizeof kHiddenMessage};
}

// ---- auto-bump ----

AutoBumpForm auto_bump_form(const NestSettings& s) {
  AutoBumpForm f;
  f.first = direction(s.bump_first);
  f.second = direction(s.bump_second);
  f.separate_gaps = s.separate_gaps != 0;
  f.gap_vertical = field_text(s.gap_y);
  f.gap_horizontal = field_text(s.gap_x);
  return f;
}

std::optional<plat::FieldError> check_auto_bump(const AutoBumpForm& f) {
  // Nothing is read while the box is unchecked, so leftover text in the disabled edits never
  // blocks OK. The parsed value is thrown away, and apply_auto_bump parses again.
  if (!f.separate_gaps) return std::nullopt;
  double v = 0;
  if (auto e = read_double(kCtlGapVertical, f.gap_vertical, -kHuge, kHuge, v)) return e;
  return read_double(kCtlGapHorizontal, f.gap_horizontal, -kHuge, kHuge, v);
}

void apply_auto_bump(const AutoBumpForm& f, NestSettings& s) {
  const int first = direction(f.first);
  int second = direction(f.second);
  // Example: first left, second right gives second none. First none, second left: neither equal
  // nor opposite, so left is stored while auto_bump becomes 0.
  if (second == first || opposite(first, second)) second = kBumpNone;
  s.bump_first = static_cast<std::int16_t>(first);
  s.bump_second = static_cast<std::int16_t>(second);
  s.auto_bump = first != kBumpNone ? 1 : 0;
  s.separate_gaps = f.separate_gaps ? 1 : 0;
  if (!f.separate_gaps) return;
  // Parsed again here; a text that does not parse leaves the old gap in place.
  if (const auto v = plat::parse_double_text(f.gap_vertical)) s.gap_y = *v;
  if (const auto h = plat::parse_double_text(f.gap_horizontal)) s.gap_x = *h;
}

// ---- material ----

MaterialForm material_form(const NestSettings& s, const std::vector<std::string>& material_names) {
  MaterialForm f;
  std::vector<std::string> names = material_names;
  // Sorted by byte value before matching, so selected indexes the sorted order the form shows.
  std::sort(names.begin(), names.end());
  const std::string current = material_base(s.material);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (f.selected < 0 && !current.empty() && starts_with_nocase(names[i], current)) f.selected = static_cast<int>(i);
  // Converted to UTF-8 only after matching, since the comparison runs on the CP950 bytes.
  for (const std::string& n : names) f.names.push_back(plat::cp950_to_utf8(n));
  f.thickness = field_text(s.thickness);
  return f;
}

std::optional<plat::FieldError> check_material(const MaterialForm& f) {
  double t = 0;
  return read_double(kCtlThickness, f.thickness, -kHuge, kHuge, t);
}

void apply_material(const MaterialForm& f, NestSettings& s) {
  // An index of -1 or one past the list keeps the old material; the chosen name goes back to CP950
  // and is cut to kMaterialNameMax.
  if (f.selected >= 0 && f.selected < static_cast<int>(f.names.size()))
    s.material = cut_text(plat::utf8_to_cp950(f.names[static_cast<std::size_t>(f.selected)]), kMaterialNameMax);
  // A thickness that does not parse keeps the old value.
  if (const auto t = plat::parse_double_text(f.thickness)) s.thickness = *t;
}

// ---- colours ----

DialogColours dialog_colours(const NestSettings& s) {
  DialogColours c{};
  // Copies the first six entries of s.colours; set_dialog_colours writes the same indices back.
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = s.colours[i];
  return c;
}

void set_dialog_colours(const DialogColours& c, NestSettings& s) {
  for (std::size_t i = 0; i < c.size(); ++i) s.colours[i] = c[i];
}

ColourChanges colour_changes(const DialogColours& before, plat::Color background_in_use, const NestSettings& s) {
  ColourChanges c;
  // Only the low 24 bits are compared, so bits above the RGB part do not count; the early return
  // already sets repaint.
  if ((s.colours[kColourWorkArea] & 0xFFFFFF) != (background_in_use & 0xFFFFFF)) {
    c.background_changed = true;
    c.repaint = true;
    return c;
  }
  // The slots below kColourWorkArea are compared with all their bits against the copy taken before
  // the dialog.
  for (std::size_t i = 0; i < kColourWorkArea; ++i)
    if (s.colours[i] != before[i]) c.repaint = true;
  return c;
}

// ---- print format ----

PrintFormatForm print_format_form(const NestSettings& s) {
  PrintFormatForm f;
  f.listing = s.print_listing != 0;
  f.full_pages = s.print_full_pages != 0;
  // Shown in UTF-8; apply_print_format converts it back to CP950 and cuts it to kCustomerNameMax.
  f.customer = plat::cp950_to_utf8(s.customer);
  f.pen_width = field_text(s.print_pen_width);
  return f;
}

std::optional<plat::FieldError> check_print_format(const PrintFormatForm& f) {
  double w = 0;
  // Only the range matters here; the value is parsed again in apply_print_format.
  return read_double(kCtlPenWidth, f.pen_width, kPenWidthMin, kPenWidthMax, w);
}

void apply_print_format(const PrintFormatForm& f, NestSettings& s) {
  s.print_listing = f.listing ? 1 : 0;
  s.print_full_pages = f.full_pages ? 1 : 0;
  s.customer = cut_text(plat::utf8_to_cp950(f.customer), kCustomerNameMax);
  if (const auto w = plat::parse_double_text(f.pen_width)) s.print_pen_width = *w;
}

// ---- resequencing ----

ResequenceForm resequence_form(const NestSettings& s) {
  ResequenceForm f;
  // Out-of-range corners are clamped into 0..3, and any priority other than 1 shows as 0.
  f.corner = std::clamp<int>(s.reseq_corner, 0, 3);
  f.priority = s.reseq_priority == 1 ? 1 : 0;
  f.zone_size = field_text(s.reseq_zone);
  return f;
}

std::optional<plat::FieldError> check_resequence(const ResequenceForm& f) {
  double v = 0;
  return read_double(kCtlZoneSize, f.zone_size, -kHuge, kHuge, v);
}

void apply_resequence(const ResequenceForm& f, NestSettings& s) {
  // Clamped again on store because the form's ints can hold anything.
  s.reseq_corner = static_cast<std::int16_t>(std::clamp(f.corner, 0, 3));
  s.reseq_priority = static_cast<std::int16_t>(f.priority == 1 ? 1 : 0);
  if (const auto v = plat::parse_double_text(f.zone_size)) s.reseq_zone = *v;
}

// ---- multi-torch ----

MultiTorchForm multitorch_form(const NestSettings& s) {
  MultiTorchForm f;
  f.direction = s.torch_direction == 1 ? 1 : 0;
  f.count = std::to_string(s.torch_count);
  return f;
}

std::optional<plat::FieldError> check_multitorch(const MultiTorchForm& f) {
  int n = 0;
  // Parsed value discarded; apply_multitorch parses again.
  return plat::read_int_field(kCtlTorchCount, f.count, 1, 9999, n);
}

void apply_multitorch(const MultiTorchForm& f, NestSettings& s) {
  s.torch_direction = static_cast<std::int16_t>(f.direction == 1 ? 1 : 0);
  // Clamped to 1..9999 even after the check; a count that does not parse keeps the old one.
  if (const auto n = plat::parse_int_text(f.count)) s.torch_count = static_cast<std::int16_t>(std::clamp(*n, 1, 9999));
}

}  // namespace nest
