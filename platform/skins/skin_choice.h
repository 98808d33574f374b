// Which look the programs take: the marker files of the start folder ("XP.bin", "Image.bin",
// "Funny.bin", "Mac.bin", found whatever their letter case) chosen in a fixed order, the colours a
// "Funny.bin" gives, and the look behind each style number of the appearance dialog.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat::skins {

enum class Look {
  Default,   // the plain look of the toolkit
  Xp,        // the XP look
  Gradient,  // colour gradients from "Funny.bin" or the appearance dialog
  Mac,       // light grey, rounded buttons
  Image,     // a bitmap tiled over the bars
  NestGradient,  // kloma's and harlen's gradient: its own colours, the tab area in a gradient too
};

// Six gradient colours in three pairs: pair 1 (from, to) paints the bars, pair 2 the highlighted
// menu item, pair 3 the grippers.
using SkinColours = std::array<Color, 6>;
constexpr Color kSkinYellow = rgb(255, 249, 116);

struct SkinChoice {
  Look look = Look::Default;
  std::string image_path;  // host path of the bitmap of the Image look
  friend bool operator==(const SkinChoice&, const SkinChoice&) = default;
};

// The run's skin state: the colours (black until a "Funny.bin" is read) and the style last chosen
// in the appearance dialog (0 until a style button is pressed).
struct SkinState {
  SkinColours colours{};
  int chosen_style = 0;
};
SkinState& skin_state();

// The text of a "Funny.bin": up to three lines of "%d,%d,%d,%d,%d,%d" (read as 79-character lines),
// line n giving pair n as red, green, blue of "from" and of "to", each value taken & 0xFF. A first
// line with six integers sets pair 1 and pairs 2 and 3 to yellow, then lines 2 and 3 set their
// pairs when they hold six integers; returns false, colours untouched, when the first line does not.
bool read_funny_bin(std::string_view text, SkinColours& colours);

// The colour-gradient look of kloma and harlen: pair 1 light blue to white, pairs 2 and 3 white
// to green until "Funny.bin" says otherwise.
constexpr SkinColours kNestGradientDefaults = {rgb(113, 175, 210), rgb(255, 255, 255), rgb(255, 255, 255),
                                               rgb(0, 159, 98),    rgb(255, 255, 255), rgb(0, 159, 98)};
constexpr std::size_t kNestFunnyBytesMax = 510;

// The colours of kloma's "Funny.bin" text: pair 1, 2 and 3 from one line each of six integers
// separated by ',' (blanks and line breaks may stand before a number; empty lines between are
// skipped), each value taken & 0xFF; stops at the first line without six. The pairs read, 0-3;
// the others keep their colours.
int ParseColors(std::string_view text, SkinColours& colours);

// kloma's and harlen's choice: "Xp.bin", else "Image.bin", else "Funny.bin" (its first 510 bytes;
// beginning with six integers the nesting gradient with kNestGradientDefaults and its colours,
// else the default look), else "Mac.bin", else the default look.
SkinChoice choose_nest_skin(const std::string& folder, SkinColours& colours);

// The host path of a readable marker file in folder whose name equals name but for letter case.
std::optional<std::string> find_marker_file(const std::string& folder, std::string_view name);

// The look chosen at a main window's creation from the markers in folder: "XP.bin", else
// "Image.bin", else a "Funny.bin" that can be read (whose first line decides between the gradient
// look and the default look, no further marker looked at), else "Mac.bin", else the default look.
SkinChoice choose_skin(const std::string& folder, SkinColours& colours);

// The look of a style number of the appearance dialog: 0 XP, 1 gradient, 2 grey rounded, 3 the
// bitmap "Image.bmp" of folder when it is readable (else the default look), others the default
// look; none for a negative style (the caller only beeps).
std::optional<SkinChoice> visual_style_choice(int style, const std::string& folder);

}  // namespace plat::skins
