// A DXF note (MTEXT) as the lines of text it shows: its words without the formatting codes, one
// line a paragraph, broken where the note's box is narrower than the line (at spaces and between
// Chinese characters), each line placed by the note's attachment point and its paragraph's
// alignment as CAD programs place it, its runs at the width factors its codes give. The lines are
// pieces of text as a TEXT makes (dxf_text.h), kept and drawn as a TEXT's. Nothing here knows dxflib.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "sheets/drawing/dxf_convert.h"
#include "sheets/drawing/dxf_shapes.h"
#include "sheets/drawing/dxf_text.h"

namespace sheets {

// The height of a note that gives none (group 40), as dxflib reads it.
constexpr double kDxfNoteHeight = 2.5;

// An MTEXT as the file gives it.
struct DxfMText {
  std::string text;          // its chunks (group 3) and then group 1, in the file's encoding
  std::string style;         // group 7, in the file's encoding
  DxfPoint3 at{};            // insertion point, WCS
  DxfPoint3 direction{};     // the text's X axis, WCS (group 11); none when of no length
  double rotation_deg = 0;   // group 50, taken when there is no direction
  double height = 0;         // group 40
  double box_width = 0;      // group 41: the width lines break at; 0 for none
  int attachment = 1;        // group 71: 1 top left, 2 top centre ... 9 bottom right
  double line_spacing = 1;   // group 44: a line is this times 5/3 of the height below the one before
};

// The paragraphs of an MTEXT's text (in the file's encoding) in CP950: \P, \X, \N and ^J part
// them; font, height, width, oblique, tracking, alignment, colour and paragraph switches, the
// underline, overline and strike switches and the braces are left out; a stacked fraction
// (\S3^4; \S3/4; \S3#4;) reads 3/4, its parts' codes and braces taken as the rest of the note's;
// \~ a space, \\ \{ \} the sign itself; \U+XXXX, \M+nXXXX and the %% codes as a TEXT's.
std::vector<std::string> mtext_paragraphs(std::string_view text, DxfTextEncoding encoding);

// The note's lines as pieces of text in the object coordinates of the extrusion, each placed by its
// baseline's start, a line in as many pieces as the bytes a text keeps need. Widths are those harlen
// draws a CAD drawing's text at, in the style's face. A height or \W factor at which the note's text
// could pass an eighth of the largest double is ignored (a \W as \W0; is, the height as a note's
// without one), so that every line keeps finite places. The note's text, and the least it can make, are
// weighed before it is measured; each piece as it is made, as the text it becomes in the drawing:
// DxfBudgetPassed when they pass most_bytes, before a note of millions of lines holds them all.
std::vector<DxfTextShape> mtext_lines(const DxfMText& note, const DxfPoint3& extrusion, DxfTextEncoding encoding,
                                      DxfTextMeasures& measures, long long most_bytes);

}  // namespace sheets
