// Marker-file choice of the look and the "Funny.bin" colours.
#include "platform/skins/skin_choice.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/files.h"
#include "platform/global_state.h"

namespace plat::skins {
namespace {

constexpr std::size_t kFunnyLineMax = 79;  // the reader's 80-byte line buffer

// The next piece as a line reader with an 80-byte buffer gives it: up to the line feed (kept) or
// 79 bytes, whichever comes first.
std::string_view next_piece(std::string_view& text) {
  std::size_t n = text.find('\n');
  n = n == std::string_view::npos ? text.size() : n + 1;
  if (n > kFunnyLineMax) n = kFunnyLineMax;
  std::string_view piece = text.substr(0, n);
  text.remove_prefix(n);
  return piece;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Six integers separated by ',' as "%d,%d,%d,%d,%d,%d" reads them from p: blanks and line breaks
// may come before each number, the commas must follow the numbers directly; p ends after the
// sixth number.
bool scan_six_at(std::string_view text, std::size_t& p, std::array<int, 6>& out) {
  for (int k = 0; k < 6; ++k) {
    if (k > 0) {
      if (p >= text.size() || text[p] != ',') return false;
      ++p;
    }
    while (p < text.size() && is_space(text[p])) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    if (p >= text.size() || text[p] < '0' || text[p] > '9') return false;
    long long v = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
      v = v * 10 + (text[p] - '0');
      if (v > INT_MAX) v = INT_MAX + 1LL;  // saturate: the low byte of a huge number is no colour anyway
      ++p;
    }
    if (negative) v = -v;
    out[static_cast<std::size_t>(k)] = static_cast<int>(v & 0xFF);
  }
  return true;
}

// The same over one line; anything after the sixth number is ignored.
bool scan_six(std::string_view line, std::array<int, 6>& out) {
  std::size_t p = 0;
  return scan_six_at(line, p, out);
}

void set_pair(SkinColours& colours, int pair, const std::array<int, 6>& v) {
  colours[static_cast<std::size_t>(pair * 2)] = rgb(v[0], v[1], v[2]);
  colours[static_cast<std::size_t>(pair * 2 + 1)] = rgb(v[3], v[4], v[5]);
}

bool readable_file(const std::string& path) { return file_exists(path) && ::access(path.c_str(), R_OK) == 0; }

}  // namespace

SkinState& skin_state() { return state<SkinState>(); }

bool read_funny_bin(std::string_view text, SkinColours& colours) {
  std::array<int, 6> v{};
  if (!scan_six(next_piece(text), v)) return false;
  set_pair(colours, 0, v);
  for (int pair = 1; pair < 3; ++pair) {
    colours[static_cast<std::size_t>(pair * 2)] = kSkinYellow;
    colours[static_cast<std::size_t>(pair * 2 + 1)] = kSkinYellow;
  }
  for (int pair = 1; pair < 3 && !text.empty(); ++pair)
    if (scan_six(next_piece(text), v)) set_pair(colours, pair, v);
  return true;
}

int ParseColors(std::string_view text, SkinColours& colours) {
  std::size_t p = 0;
  int pairs = 0;
  for (; pairs < 3; ++pairs) {
    std::array<int, 6> v{};
    if (!scan_six_at(text, p, v)) break;
    set_pair(colours, pairs, v);
    // The next line starts after the line end that follows these numbers (searching from the
    // line's start would read a line twice when blank lines stand before the numbers).
    const std::size_t end = text.find_first_of("\r\n", p);
    if (end == std::string_view::npos) {
      ++pairs;
      break;
    }
    p = text.find_first_not_of("\r\n", end);
    if (p == std::string_view::npos) p = text.size();
  }
  return pairs;
}

SkinChoice choose_nest_skin(const std::string& folder, SkinColours& colours) {
  if (find_marker_file(folder, "Xp.bin")) return {Look::Xp, {}};
  if (auto image = find_marker_file(folder, "Image.bin")) return {Look::Image, *image};
  if (auto funny = find_marker_file(folder, "Funny.bin")) {
    std::string text;
    if (!read_file(*funny, text)) return {};
    text.resize(std::min(text.size(), kNestFunnyBytesMax));
    std::array<int, 6> v{};
    if (!scan_six(text, v)) return {};
    colours = kNestGradientDefaults;
    ParseColors(text, colours);
    return {Look::NestGradient, {}};
  }
  if (find_marker_file(folder, "Mac.bin")) return {Look::Mac, {}};
  return {};
}

std::optional<std::string> find_marker_file(const std::string& folder, std::string_view name) {
  // The name has no wildcard, so the listing gives the names equal to it but for letter case.
  for (const std::string& entry : list_dir(folder, name)) {
    const std::string path = join_path(folder, entry);
    if (readable_file(path)) return path;
  }
  return std::nullopt;
}

SkinChoice choose_skin(const std::string& folder, SkinColours& colours) {
  if (find_marker_file(folder, "XP.bin")) return {Look::Xp, {}};
  if (auto image = find_marker_file(folder, "Image.bin")) return {Look::Image, *image};
  if (auto funny = find_marker_file(folder, "Funny.bin")) {
    std::string text;
    if (read_file(*funny, text)) return read_funny_bin(text, colours) ? SkinChoice{Look::Gradient, {}} : SkinChoice{};
  }
  if (find_marker_file(folder, "Mac.bin")) return {Look::Mac, {}};
  return {};
}

std::optional<SkinChoice> visual_style_choice(int style, const std::string& folder) {
  switch (style) {
    case 0: return SkinChoice{Look::Xp, {}};
    case 1: return SkinChoice{Look::Gradient, {}};
    case 2: return SkinChoice{Look::Mac, {}};
    case 3: {
      if (auto image = find_marker_file(folder, "Image.bmp")) return SkinChoice{Look::Image, *image};
      return SkinChoice{};
    }
    default:
      if (style < 0) return std::nullopt;
      return SkinChoice{};
  }
}

}  // namespace plat::skins
