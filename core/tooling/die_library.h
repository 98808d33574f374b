// The die library: the shop's standard punch dies (DieRecord list), its text file "punch.shp" in the
// home folder, and the ordering kept when a die is added.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace core {

constexpr std::string_view kDieFileName = "punch.shp";
constexpr std::size_t kDieNameMax = 4;      // bytes of a die name
constexpr std::size_t kDieLineMax = 79;     // bytes of one "punch.shp" line

// One die; its name's first two characters are its shape code text ("RO", "SQ", ...).
struct DieRecord {
  std::uint8_t reserved = 0;
  std::string name;  // CP950 bytes, at most kDieNameMax
  double x = 0;      // length (the diameter for "RO")
  double y = 0;      // width
  double r = 0;      // corner radius
  double a = 0;      // angle in degrees
  DieRecord* next = nullptr;
  DieRecord* prev = nullptr;
};

// A counted list of dies; it owns its records and frees them when destroyed.
struct DieList {
  int count = 0;
  DieRecord* first = nullptr;
  DieRecord* last = nullptr;

  DieList() = default;
  DieList(const DieList&) = delete;
  DieList& operator=(const DieList&) = delete;
  ~DieList();
};

// The two lists made at start-up: the die library and a second list that stays empty.
struct DieLists {
  std::unique_ptr<DieList> library;
  std::unique_ptr<DieList> second;
};
DieLists& die_lists();
void create_die_lists();
// Frees both lists with their dies (with the drawing model at document close).
void free_die_lists();
// The die library, or none before create_die_lists.
DieList* die_library();

std::unique_ptr<DieList> new_die_list();
// Reserved byte and sizes 0, no links; the caller owns it until a list links it.
DieRecord* new_die_record();

// List operations; the list takes ownership of the die it links.
void append_die(DieList& list, DieRecord* die);
// Links die in front of existing (first when existing is first; a null existing appends).
void insert_die_before(DieList& list, DieRecord* existing, DieRecord* die);
// Unlinks and frees the die.
void remove_die(DieList& list, DieRecord* die);
void free_die_list(DieList* list);
// The n-th die from 0; none outside 0..count-1.
DieRecord* die_at(const DieList* list, int n);

// Appends the dies of a "punch.shp" text to list, in file order. Lines without a name (blank
// lines) give no die; missing numbers read as 0.
void parse_punch_shp(std::string_view bytes, DieList& list);
// The text write_punch_shp writes: "name,X,Y,R,A" with three decimals, CR LF line ends.
std::string punch_shp_text(const DieList& list);
// Host path of "punch.shp" in the home folder.
std::string punch_shp_path();
// Appends the dies of "punch.shp" to the die library: 1 when the file was read, 0 when it could
// not be (no message: a missing library is normal).
int read_punch_shp();
// Writes the die library to "punch.shp" atomically: 1, or 0 after "檔案無法寫入" with the path (the
// old file and the library kept).
int write_punch_shp();

// Results of insert_die_sorted.
enum DieInsertResult : int {
  kDieRefused = -1,   // a code without dies (none, "CP", special shapes): not linked
  kDieDuplicate = 0,  // an equal die exists: not linked, the caller still owns die
  kDieInserted = 1,   // linked into library, which owns it now
};
// Places a new die of shape code `shape_code` among the dies of that code, sorted by size.
int insert_die_sorted(DieList& library, DieRecord* die, int shape_code);

}  // namespace core
