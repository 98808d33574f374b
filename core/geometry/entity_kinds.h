// The kinds of a part drawing's entities, alike in the nesting's parts and the instruction sheet's
// drawings, and the empty data block each kind starts with.
#pragma once
#include "core/geometry/elements.h"

namespace core {

enum DrawingEntityKind : int {
  kEntityLine = 1,
  kEntityArcCw = 2,   // clockwise from start to end about the centre
  kEntityArcCcw = 3,  // counter-clockwise
  kEntityCircle = 4,
  kEntityPoint = 5,
  kEntityBezier = 6,  // cubic, control points P0..P3
  kEntityText = 7,
};

// The zeroed data block of a kind in the caller's variant: its own text record for a text, Other
// for any code that is not one of the kinds.
template <class Data, class Text, class Other = Text>
Data empty_entity_data(int kind) {
  switch (kind) {
    case kEntityLine: return LineData{};
    case kEntityArcCw:
    case kEntityArcCcw: return ArcData{};
    case kEntityCircle: return CircleData{};
    case kEntityPoint: return PointData{};
    case kEntityBezier: return BezierData{};
    case kEntityText: return Text{};
    default: return Other{};
  }
}

}  // namespace core
