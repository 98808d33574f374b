// A drawing's text as the drawing programs place and measure it: the text of a part drawing's text
// record, its box turned by its angle, and the escapement of its font.
#pragma once
#include <string>

#include "core/geometry/elements.h"
#include "core/geometry/geom2d.h"

namespace core {

// A text entity as the drawing needs it.
struct TextEntity {
  double x = 0, y = 0;          // insertion point: bottom left of the text box
  double height = 0;            // character height, mm
  double angle = 0;             // radians, counter-clockwise
  double measured_width = 0;    // world units, filled when the text is drawn
  double measured_height = 0;
  bool mirrored = false;        // the box hangs below the insertion point
  std::string text;             // CP950 bytes
  std::string face;             // CP950 bytes
};

// The text of a part drawing's text record. The record's 56 bytes after its two words hold the
// insertion point x, y, two unused doubles, the height, the width (height times the width
// factor), the angle; then the 80-byte text; its four doubles end in the measured width and height;
// then the face name.
TextEntity text_entity_of(const TextRecord& record);

// The text's box: p1 (x, y), p2 to its right, p3 above p1, p4 above p2 (mirrored: p3 and p4 on the
// insertion line, p1 and p2 below it), turned about (x, y) by the angle.
void text_entity_box(const TextEntity& t, Point2D& p1, Point2D& p2, Point2D& p3, Point2D& p4);
// Tenths of a degree of a text angle: the whole degrees, times 10.
int text_escapement(double angle);

}  // namespace core
