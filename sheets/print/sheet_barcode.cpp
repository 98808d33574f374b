// The sheet-name barcode: its call sequence, and the Code 39 drawer over zint.
#include "sheets/print/sheet_barcode.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text_codec.h"

namespace sheets {

std::string barcode_text(std::string_view sheet_name) {
  std::string text(sheet_name);
  // A Big5 character is stepped over whole: its trail byte may look like a lower-case letter.
  for (std::size_t i = 0; i < text.size(); i += plat::lead_byte_char_len(text, i)) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') text[i] = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

int setup_sheet_barcode(BarcodeDrawer& drawer, std::string_view sheet_name) {
  const std::string text = barcode_text(sheet_name);
  drawer.set_text(text);
  drawer.set_symbology(kBarcodeCode39);
  if (const int result = drawer.check()) return result;
  return drawer.create();
}

namespace {

// Failures of our own checks, apart from zint's codes (which stay below 100).
constexpr int kNotAllocated = 101;
constexpr int kUnsupportedSymbology = 102;

// Characters Code 39 encodes without its extended mode.
bool code39_character(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.' ||
         c == '$' || c == '/' || c == '+' || c == '%';
}

class ZintCode39 final : public BarcodeDrawer {
 public:
  ~ZintCode39() override { release(); }

  void allocate() override {
    release();
    symbol_ = ZBarcode_Create();
  }
  void set_text(std::string_view bytes) override { text_.assign(bytes); }
  void set_symbology(int type) override { type_ = type; }

  int check() override {
    if (!symbol_) return kNotAllocated;
    if (type_ != kBarcodeCode39) return kUnsupportedSymbology;
    // zint reports the same, with its own codes; checking first keeps Big5 and '_' away from it.
    if (text_.empty()) return ZINT_ERROR_INVALID_DATA;
    for (const char c : text_) {
      if (!code39_character(static_cast<unsigned char>(c))) return ZINT_ERROR_INVALID_DATA;
    }
    return 0;
  }

  int create() override {
    if (!symbol_) return kNotAllocated;
    symbol_->symbology = BARCODE_CODE39;
    symbol_->show_hrt = 0;
    symbol_->option_2 = 0;  // no Mod 43 digit
    const int result = ZBarcode_Encode(symbol_, reinterpret_cast<const unsigned char*>(text_.data()),
                                       static_cast<int>(text_.size()));
    if (result >= ZINT_ERROR) return result;
    const int vector = ZBarcode_Buffer_Vector(symbol_, 0);
    if (vector >= ZINT_ERROR || !symbol_->vector) return vector >= ZINT_ERROR ? vector : ZINT_ERROR;
    created_ = true;
    return 0;
  }

  void draw(plat::DeviceContext* dc, const plat::IRect& field) override {
    if (!dc || !created_ || !symbol_ || !symbol_->vector) return;
    const zint_vector* v = symbol_->vector;
    // The bars' horizontal extent: zint leaves no quiet zone for Code 39 without text, but take
    // the bars' own span so the field is filled edge to edge whatever it adds.
    float min_x = 0, max_x = 0;
    bool any = false;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
      min_x = any ? std::min(min_x, r->x) : r->x;
      max_x = any ? std::max(max_x, r->x + r->width) : r->x + r->width;
      any = true;
    }
    if (!any || max_x <= min_x) return;
    const int left = std::min(field.left, field.right), right = std::max(field.left, field.right);
    const int top = std::min(field.top, field.bottom), bottom = std::max(field.top, field.bottom);
    const double scale = (right - left) / double(max_x - min_x);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
      const int x1 = left + static_cast<int>(std::lround((r->x - min_x) * scale));
      const int x2 = left + static_cast<int>(std::lround((r->x + r->width - min_x) * scale));
      if (x2 > x1) dc->fill_rect({x1, top, x2, bottom}, plat::rgb(0, 0, 0));
    }
  }

  void release() override {
    if (symbol_) ZBarcode_Delete(symbol_);
    symbol_ = nullptr;
    created_ = false;
  }

 private:
  zint_symbol* symbol_ = nullptr;
  std::string text_;
  int type_ = 0;
  bool created_ = false;
};

}  // namespace

std::unique_ptr<BarcodeDrawer> make_code39_barcode() { return std::make_unique<ZintCode39>(); }

}  // namespace sheets
