// DXF files for the import's tests: pairs written as files, the drawing's records dumped one line
// an entity, and a table of cases imported one by one and checked.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/colours.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "sheets/drawing/dxf_import.h"
#include "sheets/drawing/dxf_convert.h"
#include "sheets/drawing/dxf_reader.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace dxf_cases {

// A number to 1e-9, without trailing zeros.
inline std::string num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.9f", v);
  std::string s = b;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}
inline std::string pt(double x, double y) { return num(x) + "," + num(y); }
inline std::string pt(const std::array<double, 2>& p) { return pt(p[0], p[1]); }

// How wide a CAD drawing's text of the default face is drawn, in heights.
inline double wide(const std::string& utf8) { return plat::text_width_in_cap_heights("", utf8); }

inline std::string hex(const char* s) {
  std::string out;
  for (; *s; ++s) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(*s));
    out += b;
  }
  return out;
}

// One line per entity: type, points, then the layer's name and the palette index of its colour.
inline std::vector<std::string> dump(const sheets::PartDrawing& d) {
  std::vector<std::string> out;
  const sheets::LayerTable& layers = sheets::active_layers();
  for (const sheets::DrawingEntity* e = d.first; e; e = e->next) {
    std::string s;
    if (const auto* l = e->as<core::LineData>()) {
      s = "L " + pt(l->x1, l->y1) + " " + pt(l->x2, l->y2);
    } else if (const auto* a = e->as<core::ArcData>()) {
      s = "A" + std::to_string(e->type) + " " + pt(a->sx, a->sy) + " " + pt(a->ex, a->ey) + " " + pt(a->cx, a->cy);
    } else if (const auto* c = e->as<core::CircleData>()) {
      s = "C " + pt(c->cx, c->cy) + " " + num(c->r);
    } else if (const auto* p = e->as<core::PointData>()) {
      s = "P " + pt(p->x, p->y);
    } else if (const auto* b = e->as<core::BezierData>()) {
      s = "B " + pt(b->p0) + " " + pt(b->p1) + " " + pt(b->p2) + " " + pt(b->p3);
    } else if (const auto* t = e->as<sheets::TextRecord>()) {
      s = "T " + hex(t->text.data()) + " " + pt(t->x, t->y) + " a" + std::to_string(t->alignment) + " h" +
          num(t->height) + " w" + num(t->width) + " " + t->face.data();
      if (t->angle != 0) s += " r" + num(t->angle * 180 / 3.14159265358979323846);
      if (t->cad & sheets::kTextBackward) s += " backward";
      if (t->cad & sheets::kTextUpsideDown) s += " upside-down";
    }
    const std::string layer = e->layer >= 0 && static_cast<std::size_t>(e->layer) < layers.size()
                                  ? layers[static_cast<std::size_t>(e->layer)].name.data()
                                  : "?";
    s += " @" + layer + " c" + std::to_string(core::rgb_to_color_index(e->colour)) + " t" + std::to_string(e->line_type);
    out.push_back(s);
  }
  return out;
}

inline std::vector<std::string> layer_dump() {
  std::vector<std::string> out;
  for (const auto& l : sheets::active_layers())
    out.push_back(std::string(l.name.data()) + " c" + std::to_string(core::rgb_to_color_index(l.colour)));
  return out;
}

// A DXF text from its group pairs, one "code value" string each.
inline std::string pairs(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) {
    const std::size_t sp = item.find(' ');
    out += item.substr(0, sp) + "\n" + (sp == std::string::npos ? "" : item.substr(sp + 1)) + "\n";
  }
  return out;
}
// An ENTITIES section with these pairs, then the end of the file. The first entity's "0" pair is
// on line 5.
inline std::string entities(const std::vector<std::string>& items) {
  return pairs({"0 SECTION", "2 ENTITIES"}) + pairs(items) + pairs({"0 ENDSEC", "0 EOF"});
}
inline std::string layers_and_entities(const std::vector<std::string>& layer_items, const std::vector<std::string>& items) {
  return pairs({"0 SECTION", "2 TABLES", "0 TABLE", "2 LAYER"}) + pairs(layer_items) +
         pairs({"0 ENDTAB", "0 ENDSEC"}) + entities(items);
}

// The text with every line ended by CR LF, as Windows programs write DXF.
inline std::string crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The pairs of several entities one after the other.
inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A block's definition: its name, its base point, its entities' pairs.
inline std::vector<std::string> block(const std::string& name, double base_x, double base_y,
                               const std::vector<std::string>& items) {
  std::vector<std::string> out = {"0 BLOCK", "8 0", "2 " + name, "70 0", "10 " + num(base_x), "20 " + num(base_y)};
  out.insert(out.end(), items.begin(), items.end());
  out.insert(out.end(), {"0 ENDBLK", "8 0"});
  return out;
}
// A BLOCKS section of these definitions, then the ENTITIES section.
inline std::string with_blocks(const std::vector<std::vector<std::string>>& blocks, const std::vector<std::string>& items) {
  std::string out = pairs({"0 SECTION", "2 BLOCKS"});
  for (const auto& b : blocks) out += pairs(b);
  return out + pairs({"0 ENDSEC"}) + entities(items);
}

struct FileCase;

// A test that writes DXF files into its own folder and imports them, with the boxes recorded.
class DxfCasesTest : public ::testing::Test {
 protected:
  void import_each(const std::vector<FileCase>& cases, const std::string& file_name);
  void SetUp() override {
    plat::reset_all_state();
    ASSERT_TRUE(dir_.create("dxf_import_"));
  }
  void TearDown() override { plat::reset_all_state(); }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    EXPECT_TRUE(fixtures::write_file(path, bytes));
    return path;
  }
  // What a read of the text as a file keeps, as weighed against its bound, on a machine of 8 GB.
  long long held_bytes(const std::string& text);

  test_support::TempDir dir_;
  plat::ScopedScriptedUi ui_;
};

// The error box of a refused drawing: the file, then the reason.
inline std::string refused(const std::string& path, const std::string& reason) {
  return "圖檔無法使用:\n" + path + "\n" + reason;
}
// The reason given for a file that ends before its end pair, at its last line.
inline std::string cut_short(int line) {
  return "檔案意外結束，檔案可能不完整 (第 " + std::to_string(line) + " 行)";
}
// The reason given for a drawing that would keep more than a read may, told in lines, at the line
// of the entity or insert that passed it.
inline std::string budget_passed(long long budget, long long line) {
  return "圖檔要繪製的資料量超過此檔大小所容許的上限，相當於 " + std::to_string(budget) + " 個簡單圖元 (第 " +
         std::to_string(line) + " 行)";
}
// The reason given for a count beyond the values after it, on that line.
inline std::string count_short(int line) {
  return "第 " + std::to_string(line) + " 行所記的個數大於其後實有的資料，檔案可能已損壞";
}

struct FileCase {
  const char* caption;
  std::string text;
  int result;
  std::vector<std::string> entities;
  std::string box;                    // the message shown, empty for none
  std::vector<std::string> layers = {};  // the active table afterwards; empty: not checked
  std::string extents = {};              // "min max" of the drawing; empty: not checked
};

// No box when the reason is empty, else one box naming the file and the reason.
inline void expect_box(const plat::ScopedScriptedUi& ui, const std::string& path, const std::string& reason) {
  if (reason.empty()) {
    EXPECT_TRUE(ui.boxes.empty()) << (ui.boxes.empty() ? "" : ui.boxes[0].text);
  } else {
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, refused(path, reason));
  }
}

// The outcome of one case: the result, the entities, the box, the layers and extents when asked.
inline void check_case(const FileCase& c, int result, const sheets::PartDrawing& d, const plat::ScopedScriptedUi& ui,
                const std::string& path) {
  SCOPED_TRACE(c.caption);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(dump(d), c.entities);
  expect_box(ui, path, c.box);
  if (!c.layers.empty()) {
    EXPECT_EQ(layer_dump(), c.layers);
  }
  if (!c.extents.empty()) {
    EXPECT_EQ(pt(d.min_x, d.min_y) + " " + pt(d.max_x, d.max_y), c.extents);
  }
}

// The bound of what a read of a small file keeps, 512 MB, told in lines, as on any machine of 2 GB
// or more.
inline const long long kLeastBoundLines = sheets::kDxfLeastHeldBytes / sheets::kDxfLineBytes;
// A machine of 8 GB, whatever the test runs on.
constexpr long long kMachine8GB = 8LL << 30;

// Each case's text written to the file and imported on a fresh state, as on a machine of 8 GB, then
// checked.
inline long long DxfCasesTest::held_bytes(const std::string& text) {
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine8GB);
  double ext[4];
  EXPECT_EQ(reader->read(write("weighed.dxf", text), ext), 0);
  return reader->held_bytes();
}

inline void DxfCasesTest::import_each(const std::vector<FileCase>& cases, const std::string& file_name) {
  const std::unique_ptr<sheets::DxfReader> reader = sheets::make_dxflib_reader(kMachine8GB);
  for (const auto& c : cases) {
    plat::reset_all_state();
    ui_.boxes.clear();
    sheets::PartDrawing d;
    const std::string path = write(file_name, c.text);
    const int result = sheets::import_dxf_file(d, path, *reader);
    check_case(c, result, d, ui_, path);
  }
}

}  // namespace dxf_cases
