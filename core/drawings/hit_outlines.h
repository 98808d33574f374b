// Outlines of the tool hits and hit patterns of part drawings, built as elements from the sizes the
// drawing's records carry (shape codes 1-11; special shapes from the library).
#pragma once
#include <cstdint>

#include "core/geometry/elements.h"

namespace core {

// A pattern may not ask for more hits than this: a count from a damaged file would otherwise
// allocate without bound.
constexpr std::int64_t kMaxPatternHits = 100000;

// Appends the outline of a type-15 element to its outline list and writes the outline's box
// (xmin, ymin, xmax, ymax) into the record; an empty outline (unknown shape code, special shape
// not found) keeps the record's own box. Callers empty the list first when they rebuild.
void build_tool_hit_outline(ElementNode& node);

// The number of hits a type-16 record asks for by its kind and parameters (0 for unknown kinds);
// counts far beyond any sheet come back as they are, so callers can refuse them.
std::int64_t count_pattern_hits(const HitPatternData& pattern);

// Appends the outlines of all hits of a type-16 element to its outline list; the pattern's box is
// the caller's to take from the finished list. 1, or 0 with nothing built when the pattern asks
// for more than kMaxPatternHits hits.
int expand_hit_pattern(ElementNode& node);

// Appends the outline of one pattern hit at (x, y); angle is the position angle in radians that the
// expansion gives the hit.
void add_pattern_hit(double x, double y, ElementNode& node, double angle);

}  // namespace core
