// The tool records and lists: allocation, linking, copies, look-ups, shape codes and station fit.
#include "core/tooling/tool_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/support/linked_list.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace core {
namespace {

// Indexed by shape code. shape_code_of matches only entries 0 to 10, so any other text, "SP"
// included, falls through to code 11.
constexpr std::string_view kShapeTexts[kShapeCodeCount] = {"",   "RO", "SQ", "SD", "DD", "RE",
                                                           "RR", "OB", "TR", "CR", "CP", "SP"};

// Both tables sit in one platform state object, so station_range_table and dead_zone_table always
// refer to the same pair.
struct StationTables {
  StationRangeTable range;
  DeadZoneTable dead_zone;
};

// Only shows the message; each caller still returns its own null or 0 afterwards.
void out_of_memory() { show_error_by_index(kErrOutOfMemory); }

// max_bytes counts CP950 bytes, not characters, which is the width the companion file stores.
std::string cut(std::string_view text, std::size_t max_bytes) { return std::string(plat::cp950_cut(text, max_bytes)); }

// A copy of a text list's lines in order; none when memory runs out (the partial copy is freed).
std::unique_ptr<ToolTextList> dup_texts(const ToolTextList* source) {
  // A null source gives an empty list, not none; only a failed allocation gives none.
  auto copy = new_tool_list<ToolTextNode>();
  if (!copy || !source) return copy;
  int walked = 0;
  for (const ToolTextNode* n = source->first; n && walked < source->count; n = n->next, ++walked) {
    ToolTextNode* line = new_tool_text();
    // Returning here destroys copy, and the header's destructor frees the lines already appended.
    if (!line) return nullptr;
    line->text = n->text;
    append_tool_text(*copy, line);
  }
  return copy;
}

}  // namespace

template <class Node>
std::unique_ptr<ToolListOf<Node>> new_tool_list() {
  // The nothrow form turns a failed allocation into null, so the caller sees none after the
  // message instead of an exception.
  std::unique_ptr<ToolListOf<Node>> list(new (std::nothrow) ToolListOf<Node>());
  if (!list) out_of_memory();
  return list;
}
// Explicit instantiations of the two node types that the header declares extern.
template std::unique_ptr<ToolList> new_tool_list<ToolRecord>();
template std::unique_ptr<ToolTextList> new_tool_list<ToolTextNode>();

ToolLists& tool_lists() { return plat::state<ToolLists>(); }

// Assigning a new header frees the old one with all its records. If an allocation fails, that slot
// is left null, the later slots keep their old headers, and 0 is returned.
int create_tool_lists() {
  ToolLists& all = tool_lists();
  for (auto& list : all.lists) {
    list = new_tool_list<ToolRecord>();
    if (!list) return 0;
  }
  return 1;
}

void free_tool_lists() {
  // After this, tool_list and its wrappers return none until create_tool_lists runs again.
  for (auto& list : tool_lists().lists) list.reset();
}

ToolList* tool_list(ToolListId id) {
  // An id outside 0..8 gives none, as does any slot not created yet or already freed.
  if (id < 0 || id >= kToolListCount) return nullptr;
  return tool_lists().lists[id].get();
}
ToolList* turret_list() { return tool_list(kTurretList); }
ToolList* used_tool_list() { return tool_list(kUsedToolList); }
ToolList* display_list() { return tool_list(kDisplayList); }
ToolList* set_aside_list() { return tool_list(kSetAsideList); }

ToolTextNode* new_tool_text() {
  auto* node = new (std::nothrow) ToolTextNode();
  if (!node) out_of_memory();
  return node;
}

ToolRecord* new_tool_record() {
  // rec owns the record until both text lists exist. A failure at either list frees the record and
  // any list already made.
  std::unique_ptr<ToolRecord> rec(new (std::nothrow) ToolRecord());
  if (!rec) {
    out_of_memory();
    return nullptr;
  }
  // The colour is taken from the settings current at creation; later changes to the settings do
  // not reach existing tools.
  rec->colour = env_settings().colours[kColourToolPath];
  rec->start_lines = new_tool_list<ToolTextNode>();
  if (!rec->start_lines) return nullptr;
  rec->end_lines = new_tool_list<ToolTextNode>();
  if (!rec->end_lines) return nullptr;
  return rec.release();
}

void set_tool_name(ToolRecord& rec, std::string_view name) { rec.name = cut(name, kToolNameMax); }

void set_tool_type_text(ToolRecord& rec, std::string_view type_text) {
  rec.type_text = cut(type_text, kToolTypeMax);
  // The code comes from the cut text: "RO" gives 1, "" gives 0, and any other name gives 11.
  rec.shape_code = static_cast<std::uint8_t>(shape_code_of(rec.type_text));
}

void set_tool_size_text(ToolRecord& rec, std::string_view size_text) { rec.size_text = cut(size_text, kToolSizeMax); }

void set_tool_text(ToolTextNode& node, std::string_view text) { node.text = cut(text, kToolTextMax); }

void append_tool(ToolList& list, ToolRecord* rec) {
  if (rec) link_at_tail(list, rec);
}

void append_tool_text(ToolTextList& list, ToolTextNode* node) {
  if (node) link_at_tail(list, node);
}

void insert_tool_before(ToolList& list, ToolRecord* existing, ToolRecord* rec) {
  if (rec) link_before(list, existing, rec);
}

void unlink_tool(ToolList& list, ToolRecord* rec) {
  if (rec) unlink_from(list, rec);
}

void remove_tool(ToolList& list, ToolRecord* rec) {
  if (!rec) return;
  unlink_from(list, rec);
  // Deleting the record destroys its two unique_ptr text lists, whose destructors clear their
  // lines.
  delete rec;  // its two text lists go with it
}

void free_tool_texts(ToolTextList* list) {
  // The header stays allocated with count 0, so the record keeps a valid empty list.
  if (list) list->clear();
}

void free_tooldatahead(ToolList* list) {
  if (!list) {
    show_error("free_tooldatahead() error");
    return;
  }
  list->clear();
}

ToolRecord* dup_tool(const ToolRecord& src) {
  // Fields are copied one by one and next/prev stay null, so the copy is unlinked. If a text-list
  // copy fails, rec frees the partial record.
  std::unique_ptr<ToolRecord> rec(new (std::nothrow) ToolRecord());
  if (!rec) {
    out_of_memory();
    return nullptr;
  }
  rec->kind = src.kind;
  rec->flags = src.flags;
  rec->shape_code = src.shape_code;
  rec->name = src.name;
  rec->type_text = src.type_text;
  rec->size_text = src.size_text;
  rec->length = src.length;
  rec->width = src.width;
  rec->radius = src.radius;
  rec->angle = src.angle;
  rec->clearance = src.clearance;
  rec->reserved = src.reserved;
  rec->colour = src.colour;
  rec->start_lines = dup_texts(src.start_lines.get());
  if (!rec->start_lines) return nullptr;
  rec->end_lines = dup_texts(src.end_lines.get());
  if (!rec->end_lines) return nullptr;
  return rec.release();
}

int copy_tool_list(const ToolList& source, ToolList& destination) {
  // On a failed copy the destination keeps the copies made so far and 0 is returned.
  free_tooldatahead(&destination);
  int walked = 0;
  for (const ToolRecord* r = source.first; r && walked < source.count; r = r->next, ++walked) {
    ToolRecord* copy = dup_tool(*r);
    if (!copy) return 0;
    append_tool(destination, copy);
  }
  return 1;
}

ToolRecord* tool_at(const ToolList* list, int n) {
  // n counts from 0. A negative n, for example from find_tool_by_name's 0 minus 1, gives none.
  if (!list || n < 0 || n >= list->count) return nullptr;
  ToolRecord* r = list->first;
  for (int i = 0; r && i < n; ++i) r = r->next;
  return r;
}

ToolRecord* find_tool_by_number(const ToolList* list, int t) {
  if (!list) return nullptr;
  int walked = 0;
  for (ToolRecord* r = list->first; r && walked < list->count; r = r->next, ++walked)
    if (std::atoi(r->name.c_str()) == t) return r;
  return nullptr;
}

int find_tool_by_name(const ToolList* list, std::string_view name) {
  if (!list) return 0;
  int position = 1;
  for (ToolRecord* r = list->first; r && position <= list->count; r = r->next, ++position)
    if (r->name == name) return position;
  return 0;
}

ToolRecord* find_tool_record(const ToolList* list, std::string_view name) {
  // An absent name gives position 0, so tool_at gets -1 and returns none.
  return tool_at(list, find_tool_by_name(list, name) - 1);
}

int marked_tool_index(const ToolList* list) {
  if (!list) return -1;
  int index = 0;
  for (ToolRecord* r = list->first; r && index < list->count; r = r->next, ++index)
    if (r->flags & kToolDialogMark) return index;
  return -1;
}

ToolRecord* find_marked_tool(const ToolList* list) { return tool_at(list, marked_tool_index(list)); }

void clear_tool_marks() {
  ToolList* list = turret_list();
  if (!list) return;
  int walked = 0;
  for (ToolRecord* r = list->first; r && walked < list->count; r = r->next, ++walked)
    r->flags = static_cast<std::uint8_t>(r->flags & ~kToolDialogMark);
}

int shape_code_of(std::string_view type_text) {
  for (int code = kShapeNone; code <= kShapeCP; ++code)
    if (type_text == kShapeTexts[code]) return code;
  return kShapeSP;
}

std::string_view shape_text(int code) {
  if (code < 0 || code >= kShapeCodeCount) return {};
  return kShapeTexts[code];
}

StationRangeTable& station_range_table() { return plat::state<StationTables>().range; }
DeadZoneTable& dead_zone_table() { return plat::state<StationTables>().dead_zone; }

// Example: RO 10 by 5 gives 10; SQ 3 by 4 gives the diagonal 5.
double tool_fit_size(double length, double width, int shape_code) {
  switch (shape_code) {
    case kShapeRO:
    case kShapeSD:
    case kShapeDD:
    case kShapeOB:
      return length;
    default:
      return std::sqrt(length * length + width * width);
  }
}

int tool_fits_station(std::string_view size_text, double length, double width, int shape_code) {
  // Special shapes skip the range table and always fit.
  if (shape_code == kShapeSP) return 1;
  const double size = tool_fit_size(length, width, shape_code);
  const char letter = size_text.empty() ? '\0' : size_text.front();
  const StationRangeTable& table = station_range_table();
  // A negative count is treated as 0, and a count above 9 is capped at the array size.
  const int count = table.count < 0 ? 0 : std::min(table.count, StationRangeTable::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    const StationRange& e = table.entries[i];
    const char key = e.key.empty() ? '\0' : e.key.front();
    // Only max_size is consulted, and a size equal to it fits. Example: station 'B' with max 31.7
    // takes SQ 20 by 20 (diagonal 28.28) but not 25 by 25 (diagonal 35.36).
    if (key == letter && !(e.max_size < size)) return 1;
  }
  return 0;
}

int compare_tools_by_station(const ToolRecord& a, const ToolRecord& b) {
  const auto first_of = [](const std::string& s) {
    // Signed char makes a CP950 lead byte (0x80 or above) sort before ASCII letters.
    return static_cast<signed char>(s.empty() ? '\0' : s.front());
  };
  const signed char la = first_of(a.size_text);
  const signed char lb = first_of(b.size_text);
  if (la < lb) return -1;
  if (la > lb) return 1;
  const auto size_of = [](const ToolRecord& t) {
    return t.shape_code == kShapeRO ? t.length : std::max(t.length, t.width);
  };
  // With equal letters the result is -1 only when a is smaller and both tools have the same shape
  // code; every other case is 0, so 1 comes only from the letter comparison.
  if (size_of(a) < size_of(b)) return a.shape_code == b.shape_code ? -1 : 0;
  return 0;
}

}  // namespace core
