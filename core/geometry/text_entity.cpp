// Text entities: the record's fields, the turned box and the font escapement.
#include "core/geometry/text_entity.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace core {
namespace {

// A NUL-terminated text field; one that fills its field ends with it.
template <std::size_t N>
std::string array_field_text(const std::array<char, N>& field) {
  return std::string(field.data(), strnlen(field.data(), N));
}

}  // namespace

TextEntity text_entity_of(const TextRecord& r) {
  TextEntity t;
  // The core keeps the record's first eight layout bytes as two int32 words: together, low word
  // first, they are the insertion point's x.
  const std::uint64_t x_bits = static_cast<std::uint32_t>(r.layout_i4) |
                               static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.layout_i8)) << 32;
  t.x = std::bit_cast<double>(x_bits);
  t.y = r.layout_d12;
  t.height = r.layout_d36;
  t.angle = r.layout_d52;
  t.measured_width = r.tail_doubles[2];
  t.measured_height = r.tail_doubles[3];
  t.text = array_field_text(r.text);
  t.face = array_field_text(r.tail_text);
  return t;
}

void text_entity_box(const TextEntity& t, Point2D& p1, Point2D& p2, Point2D& p3, Point2D& p4) {
  const double w = t.measured_width, h = t.measured_height;
  if (t.mirrored) {
    p3 = {t.x, t.y};
    p4 = {t.x + w, t.y};
    p1 = {t.x, t.y - h};
    p2 = {t.x + w, t.y - h};
  } else {
    p1 = {t.x, t.y};
    p2 = {t.x + w, t.y};
    p3 = {t.x, t.y + h};
    p4 = {t.x + w, t.y + h};
  }
  if (t.angle == 0) return;
  const Point2D origin{t.x, t.y};
  for (Point2D* p : {&p1, &p2, &p3, &p4})
    if (!(*p == origin)) *p = rotate_point(*p, origin, t.angle);
}

int text_escapement(double angle) {
  const double degrees = std::trunc(angle * 57.29577951308232);
  if (!(std::fabs(degrees) < 1e8)) return 0;
  return static_cast<int>(degrees) * 10;
}

}  // namespace core
