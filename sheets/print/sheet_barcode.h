// The sheet name as a barcode at the top right of a sheet's first page: the call sequence the page
// header makes, over a barcode drawer (zint's Code 39 in the program, a recorder in tests).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/device_context.h"

namespace sheets {

constexpr int kBarcodeCode39 = 8;  // the symbology the page header asks for

// One barcode while a first page is printed: allocated before it, released after it. Results of
// check and create: 0 on success, else an error code. The drawer keeps its own look (no check
// digit, no human-readable text, neither mirrored nor turned).
class BarcodeDrawer {
 public:
  virtual ~BarcodeDrawer() = default;
  virtual void allocate() = 0;
  virtual void set_text(std::string_view bytes) = 0;
  virtual void set_symbology(int type) = 0;
  virtual int check() = 0;
  virtual int create() = 0;
  // Fills the device rectangle with the bars (right and bottom excluded, as every rectangle).
  virtual void draw(plat::DeviceContext* dc, const plat::IRect& field) = 0;
  virtual void release() = 0;
};

// The sheet name upper-cased for the barcode (ASCII letters only; the trail byte of a Big5
// character is never touched). The sheet's own name is not changed.
std::string barcode_text(std::string_view sheet_name);

// Gives the drawer the upper-cased sheet name and the symbology, then checks and creates the bars,
// stopping at the first failure: 0 when the barcode is ready to draw, else that failure's code
// (the field then stays empty, without a message).
int setup_sheet_barcode(BarcodeDrawer& drawer, std::string_view sheet_name);

// Code 39 through zint: no human-readable text, no check digit, the bars stretched over the field.
std::unique_ptr<BarcodeDrawer> make_code39_barcode();

}  // namespace sheets
