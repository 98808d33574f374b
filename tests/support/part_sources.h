// A part source over plain functions, for the tests, benchmarks and fuzz targets whose parts come
// from a reader of their own. A function left null does what the silent source does.
#pragma once
#include <string_view>

#include "nesting/engine/model/plan.h"

namespace test_support {

class FunctionPartSource : public nest::PartSource {
 public:
  using Geometry = int (*)(nest::PartRecord& part, std::string_view name);
  using PartFile = int (*)(nest::PartList& list, std::string_view path, int file_index);

  explicit FunctionPartSource(Geometry g = nullptr, PartFile f = nullptr) : geometry(g), part_file(f) {}

  int read_geometry(nest::PartRecord& part, std::string_view name) override {
    return geometry ? geometry(part, name) : 0;
  }
  int read_part_file(nest::PartList& list, std::string_view path, int file_index) override {
    return part_file ? part_file(list, path, file_index) : PartSource::read_part_file(list, path, file_index);
  }

  Geometry geometry;
  PartFile part_file;
};

}  // namespace test_support
