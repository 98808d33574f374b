// The looks as Qt styles over the toolkit's Fusion style: they paint the menu bar, toolbars, status
// bars, grippers, separators, popup-menu highlights, toolbar buttons and tab areas of every window
// of a program. One look is installed at a time, for the whole program.
#pragma once
#include "platform/skins/skin_choice.h"

namespace plat::skins {

// Installs the look for every window of the program and repaints them; the gradient look takes
// the colours as they are now.
void apply_skin(const SkinChoice& choice, const SkinColours& colours);
// Back to the style the program had before the first apply_skin (at exit, and between tests).
void reset_skin();
// The look installed now.
Look current_look();

// Colours the looks paint with, for callers that draw next to the bars.
constexpr Color kMacFace = rgb(221, 221, 221);
constexpr Color kXpBarLight = rgb(252, 252, 249);
constexpr Color kXpBarDark = rgb(225, 222, 210);

}  // namespace plat::skins
