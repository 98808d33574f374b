// The NC line feed: a program's lines through the word reader into the interpreter, building the
// main path list from a clean start.
#pragma once

#include "core/nc/nc_text.h"

namespace core {

// The run feed: a clean interpreter and empty main list, macro slots and node slots, then every
// line read and dispatched in order (words after a failing one are skipped). Each line is
// selected while it is read; the selection is hidden meanwhile. The program is expected to have
// passed the full check. Returns 1 when the whole program was built, 0 when memory (or the path
// node limit) ran out part way: the box named the line, kept in path_store().cut_line.
int interpret_program(NcText& text);

}  // namespace core
