// A DXF text (TEXT, ATTRIB) as the pieces of text the drawing keeps, placed as CAD programs place
// the text: by its alignment at its second alignment point, spanning its two points where it is
// aligned or fitted, widened by its width factor, mirrored where it is written backward or upside
// down, its baseline through its point; and what notes share with it: measuring a text as harlen
// draws a CAD drawing's text, and cutting a line of text into pieces of the bytes a record holds,
// placed one after the other along the baseline. Nothing here knows dxflib.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/device_context.h"
#include "platform/oldest_first_map.h"
#include "sheets/drawing/dxf_convert.h"
#include "sheets/drawing/dxf_shapes.h"

namespace sheets {

// A TEXT or ATTRIB as the file gives it.
struct DxfText {
  std::string text;          // group 1, in the file's encoding
  std::string style;         // group 7, in the file's encoding
  DxfPoint3 first{};         // groups 10/20/30, object coordinates
  DxfPoint3 second{};        // groups 11/21/31, object coordinates
  bool has_second = false;   // whether the file gives the second point
  double height = 2.5;       // group 40
  double width_factor = 1;   // group 41
  double rotation_deg = 0;   // group 50
  int generation = 0;        // group 71: 2 written backward, 4 upside down
  int horizontal = 0;        // group 72: 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit
  int vertical = 0;          // group 73 (an ATTRIB's 74): 0 baseline, 1 bottom, 2 middle, 3 top
};

// How wide harlen draws a CAD drawing's text of a face (plat::text_width_in_cap_heights), in heights
// at a width factor of 1, a character at a time and each character measured once.
class DxfTextMeasure {
 public:
  explicit DxfTextMeasure(std::string face_utf8);
  double advance(std::string_view cp950);
  // The advance of the CP950 character at i of s (one or two bytes).
  double char_advance(std::string_view s, std::size_t i, std::size_t bytes);
  const plat::CapTextMetrics& metrics() const { return metrics_; }

 private:
  std::string face_;
  plat::CapTextMetrics metrics_;
  std::unordered_map<std::uint16_t, double> advances_;
};

// The measures of the faces a read meets, kept for the read: one per face drawn
// (plat::cad_face_key), however many styles name it.
class DxfTextMeasures {
 public:
  DxfTextMeasures();
  DxfTextMeasures(const DxfTextMeasures&) = delete;  // keeps a pointer into its own faces
  DxfTextMeasures& operator=(const DxfTextMeasures&) = delete;
  DxfTextMeasure& of(const std::string& font_cp950);

 private:
  plat::OldestFirstMap<std::string, DxfTextMeasure> faces_;  // by face drawn
  std::string last_font_;                                    // the style the last text named
  DxfTextMeasure* last_ = nullptr;                           // and its measure
};

// Where a text's pieces go: a point along and across its baseline (mm from its anchor, before the
// text is mirrored) to the entity's object coordinates.
struct DxfTextFrame {
  DxfPoint3 at{};  // the anchor; z the elevation
  double angle = 0;
  bool backward = false, upside_down = false;
  DxfPoint place(double along, double across) const;
};

// The pieces of text one entity makes: each of at most the bytes a record holds (never cut inside a
// character), weighed as the drawing keeps it as it is made, against most_bytes (DxfBudgetPassed).
class DxfTextPieces {
 public:
  DxfTextPieces(std::string font_cp950, long long most_bytes) : font_(std::move(font_cp950)), most_(most_bytes) {}
  // Bytes held beside the pieces while they are made (a note's text), weighed the same way.
  void hold(long long bytes);
  // The run as pieces along the baseline from `along` (mm) at `across`, of the height and width
  // factor; returns where it ends along the baseline. The pieces keep these points until placed.
  double add(std::string_view cp950, double along, double across, double height, double width_factor,
             DxfTextMeasure& measure);
  // Moves the pieces [first, last) along and across the baseline.
  void shift(std::size_t first, std::size_t last, double along, double across);
  std::size_t size() const { return pieces_.size(); }
  // The pieces placed through the frame, as a CAD drawing's texts.
  std::vector<DxfTextShape> placed(const DxfTextFrame& frame) &&;

 private:
  std::string font_;
  long long most_;
  long long held_ = 0;
  std::vector<DxfTextShape> pieces_;
};

// The text's pieces in the object coordinates of its entity.
std::vector<DxfTextShape> text_pieces(const DxfText& text, DxfTextEncoding encoding, DxfTextMeasures& measures,
                                      long long most_bytes);

}  // namespace sheets
