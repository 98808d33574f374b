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

// The start-up read: sets the presets and reads "KLoma.cfg" of the current folder into the settings,
// which take the defaults when it cannot be opened or is no settings file; 1 when read, else 0.
// What the run started on (the file's bytes and the settings) is kept for the close.
int read_cfg_file();
// The same on the file's bytes. A record whose length runs past the end ends the read with the
// values read so far; texts and blocks longer than their field keep what fits. `whole`, when
// given, tells whether the read came to the file's end mark.
int read_cfg_bytes(std::string_view bytes, NestSettings& s, bool* whole = nullptr);

// The close: "KLoma.cfg" of the current folder is read again and only the stored values this run
// changed since the start-up read are written onto it, so that what another window wrote since
// stays; a run that changed none leaves the file as it is. A file that cannot be read whole and is
// not the one the run read is left as it is, with a box when the run changed a value; a missing
// file is written with the run's changes on the defaults. 1, or 0 (reported, the old file kept)
// when the write fails.
int write_cfg_file();
std::string cfg_file_bytes(const NestSettings& s);

}  // namespace nest
