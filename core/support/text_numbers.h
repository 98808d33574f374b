// Numbers in the shop's text files: atof/atoi-style reading and fixed-point writing, independent of
// the process locale (the GUI may switch LC_NUMERIC, the files must not change with it).
#pragma once
#include <string>
#include <string_view>

namespace core {

// atof rules: leading white space, an optional sign, then the longest number; text that is no number
// reads as 0. Values that are not finite (inf, nan, overflow) also read as 0, so a file can never
// hand the drawing code an infinite size.
double text_to_double(std::string_view text);

// atoi rules: leading white space, an optional sign, decimal digits; no digits read as 0. Values
// beyond the int range are clamped.
int text_to_int(std::string_view text);

// "%.*f" in the C locale.
std::string fixed_text(double value, int decimals);

}  // namespace core
