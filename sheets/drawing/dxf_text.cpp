// DXF texts as the pieces of text the drawing keeps.
#include "sheets/drawing/dxf_text.h"

#include <cmath>
#include <utility>

#include "platform/text_codec.h"

namespace sheets {
namespace {

// A read meets a few faces drawn, whatever the number of styles naming them; a file naming a great
// many installed fonts keeps the measures of this many, the one kept longest going first.
constexpr std::size_t kMostFacesMeasured = 256;

// The width factor a text is drawn at: its own, or 1 where it gives none a text could be drawn at.
double usable_width_factor(double w) { return std::isfinite(w) && w > 0 ? w : 1.0; }

}  // namespace

DxfTextMeasure::DxfTextMeasure(std::string face_utf8)
    : face_(std::move(face_utf8)), metrics_(plat::cap_text_metrics(face_)) {}

double DxfTextMeasure::char_advance(std::string_view s, std::size_t i, std::size_t bytes) {
  const auto code = static_cast<std::uint16_t>(
      bytes == 2 ? static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1])
                 : static_cast<unsigned char>(s[i]));
  auto [at, added] = advances_.try_emplace(code, 0.0);
  if (added) at->second = plat::text_width_in_cap_heights(face_, plat::cp950_to_utf8(s.substr(i, bytes)));
  return at->second;
}

double DxfTextMeasure::advance(std::string_view cp950) {
  double width = 0;
  for (std::size_t i = 0; i < cp950.size();) {
    const std::size_t n = plat::cp950_char_len(cp950, i);
    width += char_advance(cp950, i, n);
    i += n;
  }
  return width;
}

DxfTextMeasures::DxfTextMeasures() : faces_(kMostFacesMeasured) {}

DxfTextMeasure& DxfTextMeasures::of(const std::string& font_cp950) {
  if (last_ && font_cp950 == last_font_) return *last_;
  const std::string face = plat::cad_face_key(plat::cp950_to_utf8(font_cp950));
  last_ = &faces_.of(face, [&] { return DxfTextMeasure(face); });
  last_font_ = font_cp950;
  return *last_;
}

DxfPoint DxfTextFrame::place(double along, double across) const {
  const double u = backward ? -along : along, v = upside_down ? -across : across;
  const double cs = std::cos(angle), sn = std::sin(angle);
  return {at[0] + u * cs - v * sn, at[1] + u * sn + v * cs};
}

void DxfTextPieces::hold(long long bytes) {
  if (held_ + bytes > most_) throw DxfBudgetPassed{};
  held_ += bytes;
}

double DxfTextPieces::add(std::string_view cp950, double along, double across, double height, double width_factor,
                          DxfTextMeasure& measure) {
  // An empty text keeps its record, which draws nothing, as any text does.
  for (bool first = true; first || !cp950.empty(); first = false) {
    const std::string_view piece = plat::cp950_cut(cp950, kDxfTextBytes);
    if (piece.empty() && !first) break;  // cannot happen: a character is at most two bytes
    cp950.remove_prefix(piece.size());
    DxfTextShape s;
    DxfTextData& t = s.text;
    t.codes = cp950_codes(piece);
    t.font = font_;
    hold(kDxfLineBytes + dxf_text_bytes(t.codes.capacity(), t.font.capacity()));
    t.height = height;
    t.width_factor = width_factor;
    t.advance = measure.advance(piece);
    t.descent = measure.metrics().descent;
    t.insertion = {along, across};
    along += height * width_factor * t.advance;
    pieces_.push_back(std::move(s));
  }
  return along;
}

void DxfTextPieces::shift(std::size_t first, std::size_t last, double along, double across) {
  for (std::size_t i = first; i < last && i < pieces_.size(); ++i) {
    pieces_[i].text.insertion[0] += along;
    pieces_[i].text.insertion[1] += across;
  }
}

std::vector<DxfTextShape> DxfTextPieces::placed(const DxfTextFrame& frame) && {
  const std::int32_t cad =
      kDxfTextCad | (frame.backward ? kDxfTextBackward : 0) | (frame.upside_down ? kDxfTextUpsideDown : 0);
  for (DxfTextShape& s : pieces_) {
    DxfTextData& t = s.text;
    t.insertion = frame.place(t.insertion[0], t.insertion[1]);
    t.alignment_point = t.insertion;
    t.angle = frame.angle;
    t.cad = cad;
    s.elevation = frame.at[2];
  }
  return std::move(pieces_);
}

std::vector<DxfTextShape> text_pieces(const DxfText& text, DxfTextEncoding encoding, DxfTextMeasures& measures,
                                      long long most_bytes) {
  const std::string font(plat::cp950_cut(decode_dxf_name(text.style, encoding), kDxfFontBytes));
  DxfTextMeasure& measure = measures.of(font);
  const std::string plain = decode_dxf_text(text.text, encoding);
  const double advance = measure.advance(plain);
  double height = text.height;
  double width_factor = usable_width_factor(text.width_factor);
  DxfTextFrame frame{text.first, text.rotation_deg * kDxfDegree, (text.generation & 2) != 0,
                     (text.generation & 4) != 0};
  double along = 0, across = 0;  // the baseline's start from the anchor
  const int horizontal = text.horizontal >= 0 && text.horizontal <= 5 ? text.horizontal : 0;
  const int vertical = text.vertical >= 0 && text.vertical <= 3 ? text.vertical : 0;
  const double dx = text.second[0] - text.first[0], dy = text.second[1] - text.first[1];
  const double span = text.has_second ? std::hypot(dx, dy) : 0;
  if ((horizontal == 3 || horizontal == 5) && std::isfinite(span) && span > 0 && advance > 0) {
    // Aligned and fitted texts span their two points along the line between them: an aligned one
    // keeps its proportions and takes the height that gives, a fitted one its height.
    frame.angle = std::atan2(dy, dx);
    if (horizontal == 3) height = span / (width_factor * advance);
    else width_factor = span / (height * advance);
  } else if (horizontal == 1 || horizontal == 2 || horizontal == 4 || vertical != 0) {
    // The second point is where the text's alignment lies; the first is what the writer worked out
    // from it, which CAD programs work out again.
    if (text.has_second) frame.at = text.second;
    const double width = height * width_factor * advance;
    along = horizontal == 2 ? -width : (horizontal == 1 || horizontal == 4) ? -width / 2 : 0;
    const plat::CapTextMetrics& m = measure.metrics();
    // The middle of a text aligned "middle" is that of its small letters.
    across = horizontal == 4 ? -m.x_height * height / 2
             : vertical == 1 ? m.descent * height
             : vertical == 2 ? -height / 2
             : vertical == 3 ? -height
                             : 0;
  }
  DxfTextPieces pieces(font, most_bytes);
  pieces.add(plain, along, across, height, width_factor, measure);
  std::vector<DxfTextShape> placed = std::move(pieces).placed(frame);
  // The alignment as the file gives it, kept with each piece as the record keeps it.
  for (DxfTextShape& piece : placed) piece.text.alignment = text.horizontal;
  return placed;
}

}  // namespace sheets
