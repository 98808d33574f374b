// What a PDF file written by Qt draws, read from its own bytes: its pages, the paths and texts its
// content streams paint (inflated as they are read, never whole), and whether it holds a raster
// image. Cheap where rendering is not: a page of a drawing of millions of shapes takes a renderer
// half a minute.
#pragma once
#include <zlib.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/pdf_pages.h"

namespace test_support {

struct PdfContent {
  bool read = false;             // the file was there and its streams inflated
  int pages = 0;
  long long painted_paths = 0;   // stroke and fill operators
  long long shown_texts = 0;     // text-showing operators
  bool has_image = false;        // an image object: a raster in the page
};

namespace pdf_detail {

// Counts the operators of a content stream handed over in pieces. Qt writes each operator that ends a
// path on a line of its own and a text's operator at the end of its line. Test code is built
// without optimisation: the scan keeps to memchr and a few byte comparisons a line.
struct OperatorCounter {
  PdfContent& into;
  std::string partial;  // a line cut at the end of the last piece
  void feed(const char* at, const char* end) {
    while (at < end) {
      const char* eol = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      if (!eol) {
        partial.append(at, end);
        return;
      }
      if (partial.empty()) {
        count(at, eol);
      } else {
        partial.append(at, eol);
        count(partial.data(), partial.data() + partial.size());
        partial.clear();
      }
      at = eol + 1;
    }
  }
  void finish() {
    count(partial.data(), partial.data() + partial.size());
    partial.clear();
  }
  // A line: S s f F f* B B* b b* paint a path, a line ending in Tj or TJ shows a text.
  void count(const char* line, const char* end) {
    const long n = end - line;
    if (n == 1 || (n == 2 && line[1] == '*')) {
      const char c = line[0];
      if (c == 'S' || c == 's' || c == 'f' || c == 'F' || c == 'B' || c == 'b') ++into.painted_paths;
    } else if (n > 3 && end[-3] == ' ' && end[-2] == 'T' && (end[-1] == 'j' || end[-1] == 'J')) {
      ++into.shown_texts;
    }
  }
};

// Inflates the zlib stream at `from` piece by piece into the counter; false when it is no such stream.
inline bool inflate_into(const std::string& file, std::size_t from, OperatorCounter& counter) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + from));
  z.avail_in = static_cast<uInt>(file.size() - from);
  std::array<char, 1 << 16> out;
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    status = inflate(&z, Z_NO_FLUSH);
    counter.feed(out.data(), out.data() + (out.size() - z.avail_out));
  }
  inflateEnd(&z);
  counter.finish();
  return status == Z_STREAM_END;
}

}  // namespace pdf_detail

inline PdfContent pdf_content(const std::string& path) {
  PdfContent c;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return c;
  std::string file(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(file.data(), static_cast<std::streamsize>(file.size()))) return c;
  c.has_image = pdf_has_image(path);
  for (std::size_t at = file.find("/Type /Page"); at != std::string::npos; at = file.find("/Type /Page", at + 1))
    if (at + 11 < file.size() && file[at + 11] != 's') ++c.pages;
  // Every compressed stream that is no font program is a page's content (Qt writes its pages so).
  pdf_detail::OperatorCounter counter{c, {}};
  c.read = true;
  static constexpr std::string_view kFlate = "/Filter /FlateDecode";
  for (std::size_t at = file.find(kFlate); at != std::string::npos; at = file.find(kFlate, at + 1)) {
    const std::size_t dict = file.rfind(" obj", at);
    const std::size_t stream = file.find("stream\n", at);
    if (dict == std::string::npos || stream == std::string::npos) continue;
    if (std::string_view(file).substr(dict, at - dict).find("/Length1") != std::string_view::npos)
      continue;  // an embedded font program
    c.read = pdf_detail::inflate_into(file, stream + 7, counter) && c.read;
  }
  return c;
}

}  // namespace test_support
