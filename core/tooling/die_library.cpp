// The die library: DieRecord list operations, "punch.shp" reader and writer, sorted insertion.
#include "core/tooling/die_library.h"

#include <new>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/support/linked_list.h"
#include "core/support/text_numbers.h"
#include "core/tooling/tool_data.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/text_lines.h"

namespace core {

DieList::~DieList() { free_die_list(this); }

DieLists& die_lists() { return plat::state<DieLists>(); }

void create_die_lists() {
  DieLists& lists = die_lists();
  lists.library = new_die_list();
  lists.second = new_die_list();
}

void free_die_lists() {
  DieLists& lists = die_lists();
  lists.library.reset();
  lists.second.reset();
}

DieList* die_library() { return die_lists().library.get(); }

std::unique_ptr<DieList> new_die_list() { return std::unique_ptr<DieList>(new (std::nothrow) DieList()); }

DieRecord* new_die_record() { return new (std::nothrow) DieRecord(); }

void append_die(DieList& list, DieRecord* die) {
  if (die) link_at_tail(list, die);
}

void insert_die_before(DieList& list, DieRecord* existing, DieRecord* die) {
  if (die) link_before(list, existing, die);
}

void remove_die(DieList& list, DieRecord* die) {
  if (!die) return;
  unlink_from(list, die);
  delete die;
}

void free_die_list(DieList* list) {
  if (!list) return;
  DieRecord* die = list->first;
  while (die) {
    DieRecord* next = die->next;
    delete die;
    die = next;
  }
  list->count = 0;
  list->first = list->last = nullptr;
}

DieRecord* die_at(const DieList* list, int n) {
  if (!list || n < 0 || n >= list->count) return nullptr;
  DieRecord* die = list->first;
  for (int i = 0; die && i < n; ++i) die = die->next;
  return die;
}

// ---------------------------------------------------------------------------------------------
// "punch.shp"

void parse_punch_shp(std::string_view bytes, DieList& list) {
  plat::LineReader reader{std::string(bytes)};
  std::string raw;
  while (reader.next(raw)) {
    std::string_view line = plat::cp950_cut(raw, kDieLineMax);
    std::string field;
    int pos = next_token(line, field, 0);
    if (field.empty()) continue;  // a blank line or one without a name is no die
    DieRecord* die = new_die_record();
    if (!die) return;  // out of memory: the dies read so far stay
    die->name = std::string(plat::cp950_cut(field, kDieNameMax));
    double* values[4] = {&die->x, &die->y, &die->r, &die->a};
    for (double* v : values) {
      field.clear();
      if (pos >= 0) pos = next_token(line, field, pos);
      *v = text_to_double(field);
    }
    append_die(list, die);
  }
}

std::string punch_shp_text(const DieList& list) {
  std::string out;
  int written = 0;
  for (const DieRecord* d = list.first; d && written < list.count; d = d->next, ++written) {
    out += d->name;
    for (double v : {d->x, d->y, d->r, d->a}) {
      out += ',';
      out += fixed_text(v, 3);
    }
    out += "\r\n";
  }
  return out;
}

std::string punch_shp_path() { return plat::map_path(kDieFileName, home_folder()); }

int read_punch_shp() {
  std::string bytes;
  if (!plat::read_file(punch_shp_path(), bytes)) return 0;
  DieLists& lists = die_lists();
  if (!lists.library) lists.library = new_die_list();
  parse_punch_shp(bytes, *lists.library);
  return 1;
}

int write_punch_shp() {
  const std::string path = punch_shp_path();
  const DieList* library = die_library();
  std::string text = library ? punch_shp_text(*library) : std::string();
  if (!plat::write_file_atomic(path, text)) {
    show_file_error(kErrCannotWrite, path);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Sorted insertion

namespace {

// Two dies of one code are the same die when the values that code uses are equal.
bool same_die(int code, const DieRecord& n, const DieRecord& d) {
  if (n.x != d.x || n.a != d.a) return false;
  switch (code) {
    case kShapeRO:
    case kShapeSQ:
      return true;
    case kShapeSD:
    case kShapeDD:
    case kShapeRE:
    case kShapeOB:
    case kShapeTR:
      return n.y == d.y;
    case kShapeRR:
      return n.y == d.y && n.r == d.r;
    case kShapeCR:
      return n.r == d.r;
    default:
      return false;
  }
}

// True when the new die n goes in front of the existing die d of the same code.
bool goes_before(int code, const DieRecord& n, const DieRecord& d) {
  if (n.x < d.x) return true;
  if (n.x > d.x) return false;
  switch (code) {
    case kShapeSD:
    case kShapeDD:
    case kShapeRE:
    case kShapeOB:
    case kShapeTR:
      return n.y <= d.y;  // equal size with another angle goes in front
    case kShapeRR:
      if (n.y == d.y && n.r == d.r) return true;
      return n.y < d.y || n.r < d.r;
    case kShapeCR:
      return n.r <= d.r;
    default:  // RO, SQ: the same size with another angle goes after
      return false;
  }
}

bool of_code(const DieRecord& d, std::string_view code_text) {
  return d.name.size() >= 2 && std::string_view(d.name).substr(0, 2) == code_text;
}

}  // namespace

int insert_die_sorted(DieList& library, DieRecord* die, int shape_code) {
  if (!die || shape_code < kShapeRO || shape_code > kShapeCR) return kDieRefused;
  const std::string_view code_text = shape_text(shape_code);
  // A duplicate is looked for among all dies of the code first: a same-size die with another
  // angle would otherwise take the new die in front of it and hide an equal one further on.
  int walked = 0;
  for (const DieRecord* d = library.first; d && walked < library.count; d = d->next, ++walked)
    if (of_code(*d, code_text) && same_die(shape_code, *die, *d)) return kDieDuplicate;

  DieRecord* last_of_code = nullptr;
  walked = 0;
  for (DieRecord* d = library.first; d && walked < library.count; d = d->next, ++walked) {
    if (!of_code(*d, code_text)) continue;
    last_of_code = d;
    if (goes_before(shape_code, *die, *d)) {
      insert_die_before(library, d, die);
      return kDieInserted;
    }
  }
  // The largest die of its code goes after the last die of that code, so the library stays
  // grouped by code; a code not yet in the library starts its group at the end.
  if (last_of_code)
    insert_die_before(library, last_of_code->next, die);
  else
    append_die(library, die);
  return kDieInserted;
}

}  // namespace core
