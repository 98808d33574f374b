// "KLoma.cfg": the nesting program's binary settings file (a signature, then records of a u16 tag and
// a u16 length, ended by tag 0), its presets and defaults, and the values derived from the nest gap.
#pragma once
#include <string>
#include <string_view>

#include "nesting/engine/model/nest_settings.h"

namespace nest {

constexpr std::string_view kCfgFileName = "KLoma.cfg";

enum CfgTag : int {
  kCfgEnd = 0,
  kCfgReserved = 257,
  kCfgView = 4097,
  kCfgColours = 4098,
  kCfgWorkFolder = 4099,
  kCfgNesting = 4100,
  kCfgMaterial = 4101,
  kCfgPrinting = 4102,
  kCfgPartViewPlacement = 4104,
  kCfgGaps = 4105,
  kCfgPen = 4106,
  kCfgCustomer = 4107,
};

// Values every read starts from, whether or not the file is there.
void apply_cfg_presets(NestSettings& s);
// The values when no settings file was read. The presets stay.
void default_settings(NestSettings& s);
// Half, twice and four times the nest gap.
void derive_gap_values(NestSettings& s);

// Sets the presets and reads "KLoma.cfg" of the current folder: 1 when read, 0 when it cannot be
// opened or is no settings file (the caller then applies default_settings).
int read_cfg_file();
// The same on the file's bytes. A record whose length runs past the end ends the read with the
// values read so far; texts and blocks longer than their field keep what fits.
int read_cfg_bytes(std::string_view bytes, NestSettings& s);

// Writes "KLoma.cfg" into the current folder: 1, or 0 (reported, the old file kept) on failure.
int write_cfg_file();
std::string cfg_file_bytes(const NestSettings& s);

}  // namespace nest
