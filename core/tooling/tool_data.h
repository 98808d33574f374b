// The in-memory tool model: tool records with their M-code lines, the nine tool lists, the shape
// code table, the station range and dead-zone tables, and the list operations and look-ups.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace core {

// Flag bits of a ToolRecord (the byte stored in the companion file).
enum ToolFlag : std::uint8_t {
  kToolAutoIndexOff = 1,  // "ai": set means the station does not rotate
  kToolKeyed = 2,         // "key": only a keyed station may take a shape other than "RO"
  kToolAirBlow = 4,       // "air"
  kToolFreeze = 8,        // "freeze": read from turret files, never written back
  kToolSelect = 16,       // "select": shown as '*' in the turret list and report
  kToolTrackMask = 0x60,  // "track": the tool's rail 0..3 in bits 5-6
  kToolDialogMark = 128,  // the tool the turret dialog acts on; at most one per turret list
};
constexpr int kToolTrackShift = 5;

constexpr std::uint8_t kToolRecordKind = 2;

// Shape codes: a tool's code is the index of its type text in the shape table.
enum ShapeCode : int {
  kShapeNone = 0,  // empty type text
  kShapeRO = 1,
  kShapeSQ = 2,
  kShapeSD = 3,
  kShapeDD = 4,
  kShapeRE = 5,
  kShapeRR = 6,
  kShapeOB = 7,
  kShapeTR = 8,
  kShapeCR = 9,
  kShapeCP = 10,
  kShapeSP = 11,  // special shape; the type text holds the shape's name
};
constexpr int kShapeCodeCount = 12;

// Longest texts the fields keep (bytes, CP950), the widths the companion file stores.
constexpr std::size_t kToolNameMax = 3;
constexpr std::size_t kToolTypeMax = 15;
constexpr std::size_t kToolSizeMax = 3;
constexpr std::size_t kToolTextMax = 39;
constexpr std::size_t kStationKeyMax = 3;

struct ToolRecord;
struct ToolTextNode;

// A list header; it owns its nodes and frees them when it is destroyed. The same header chains
// tool records and the text lines of a tool.
template <class Node>
struct ToolListOf {
  int count = 0;
  Node* first = nullptr;
  Node* last = nullptr;

  ToolListOf() = default;
  ToolListOf(const ToolListOf&) = delete;
  ToolListOf& operator=(const ToolListOf&) = delete;
  ~ToolListOf() { clear(); }

  // Frees every node and empties the header.
  void clear() {
    Node* n = first;
    while (n) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    count = 0;
    first = last = nullptr;
  }
};

// One M-code line of a tool (at most kToolTextMax bytes).
struct ToolTextNode {
  std::string text;
  ToolTextNode* next = nullptr;
  ToolTextNode* prev = nullptr;
};

using ToolTextList = ToolListOf<ToolTextNode>;

// One punch of the turret. Texts are the file's CP950 bytes.
struct ToolRecord {
  std::uint8_t kind = kToolRecordKind;
  std::uint8_t flags = 0;
  std::uint8_t shape_code = 0;
  std::string name;       // T number as decimal text, at most kToolNameMax bytes
  std::string type_text;  // "RO" ... or a special shape's name, at most kToolTypeMax bytes
  std::string size_text;  // station size letter; only the first character is compared
  double length = 0;
  double width = 0;
  double radius = 0;
  double angle = 0;
  double clearance = 0;
  double reserved = 0;  // carried through the companion file only
  plat::Color colour = 0;
  std::unique_ptr<ToolTextList> start_lines;  // "刀具選取開始M碼"
  std::unique_ptr<ToolTextList> end_lines;    // "刀具選取結束M碼"
  ToolRecord* next = nullptr;
  ToolRecord* prev = nullptr;

  int track() const { return (flags & kToolTrackMask) >> kToolTrackShift; }
  void set_track(int rail) {
    flags = static_cast<std::uint8_t>((flags & ~kToolTrackMask) | ((rail & 3) << kToolTrackShift));
  }
};

using ToolList = ToolListOf<ToolRecord>;

// The nine list headers made at start-up; four of them carry data.
enum ToolListId : int {
  kTurretList = 0,    // the current turret, in file order
  kUsedToolList = 1,  // copies of the turret tools the NC program calls, each once
  kDisplayList = 2,   // copies in the order the turret dialog shows
  kSetAsideList = 3,  // the previous turret while another is loaded; scratch copies
  kToolListCount = 9,
};

struct ToolLists {
  std::array<std::unique_ptr<ToolList>, kToolListCount> lists;
};
ToolLists& tool_lists();

// Creates the nine headers (emptying any that exist): 1, or 0 after "記憶體不足".
int create_tool_lists();
// Frees the nine headers with every record (document close).
void free_tool_lists();
// A header, or none before create_tool_lists.
ToolList* tool_list(ToolListId id);
ToolList* turret_list();
ToolList* used_tool_list();
ToolList* display_list();
ToolList* set_aside_list();

// Allocation; each failure shows "記憶體不足" and returns none.
// An empty header: new_tool_list() for records, new_tool_list<ToolTextNode>() for text lines.
template <class Node = ToolRecord>
std::unique_ptr<ToolListOf<Node>> new_tool_list();
extern template std::unique_ptr<ToolList> new_tool_list<ToolRecord>();
extern template std::unique_ptr<ToolTextList> new_tool_list<ToolTextNode>();
ToolTextNode* new_tool_text();
// Kind 2, flags 0, shape code 0, dimensions 0, texts empty, colour = the current tool-path colour,
// two new empty text lists, no links.
ToolRecord* new_tool_record();

// Texts cut to the field widths without splitting a two-byte character.
void set_tool_name(ToolRecord& rec, std::string_view name);
void set_tool_type_text(ToolRecord& rec, std::string_view type_text);  // also sets shape_code
void set_tool_size_text(ToolRecord& rec, std::string_view size_text);
void set_tool_text(ToolTextNode& node, std::string_view text);

// List operations. The list takes ownership of the node it links.
void append_tool(ToolList& list, ToolRecord* rec);
void append_tool_text(ToolTextList& list, ToolTextNode* node);
// Links rec in front of existing (existing must be in list; a null existing appends).
void insert_tool_before(ToolList& list, ToolRecord* existing, ToolRecord* rec);
// Unlinks and frees the node (a record with its two text lists).
void remove_tool(ToolList& list, ToolRecord* rec);
// Unlinks without freeing; the caller owns the node afterwards.
void unlink_tool(ToolList& list, ToolRecord* rec);
// Frees every line of a text list; the header stays.
void free_tool_texts(ToolTextList* list);
// Frees every record of the list; a null list shows "free_tooldatahead() error".
void free_tooldatahead(ToolList* list);
// A copy of every plain field and of both text lists, unlinked; none after "記憶體不足".
ToolRecord* dup_tool(const ToolRecord& rec);
// Empties destination, then appends a copy of each source record: 1, or 0 when a copy failed.
int copy_tool_list(const ToolList& source, ToolList& destination);

// Look-ups; each walks at most count records from the first and takes a null list as empty.
ToolRecord* tool_at(const ToolList* list, int n);
ToolRecord* find_tool_by_number(const ToolList* list, int t);
int find_tool_by_name(const ToolList* list, std::string_view name);  // position from 1, 0 if absent
ToolRecord* find_tool_record(const ToolList* list, std::string_view name);
ToolRecord* find_marked_tool(const ToolList* list);
int marked_tool_index(const ToolList* list);  // from 0, -1 if no record is marked
void clear_tool_marks();                      // on the turret list

// Shape code table.
int shape_code_of(std::string_view type_text);
// The table text of a code 0..11 ("" for 0, "SP" for 11); "" outside the table.
std::string_view shape_text(int code);

// Station range table, filled by the turret file's "range" block.
struct StationRange {
  std::string key;  // station letter text, at most kStationKeyMax bytes; the first character counts
  double min_size = 0;
  double max_size = 0;
};
struct StationRangeTable {
  static constexpr int kMaxEntries = 9;
  int count = 0;
  std::array<StationRange, kMaxEntries> entries{};
};
StationRangeTable& station_range_table();

// Dead-zone table, filled by the turret file's "spdeadzone" block; kept and written only.
struct DeadZone {
  std::string key;
  double value = 0;
};
struct DeadZoneTable {
  static constexpr int kMaxEntries = 9;
  int count = 0;
  std::array<DeadZone, kMaxEntries> entries{};
};
DeadZoneTable& dead_zone_table();

// The size the fit check compares: the length for RO, SD, DD, OB, the diagonal otherwise.
double tool_fit_size(double length, double width, int shape_code);
// 1 when the station of this size text accepts the tool, else 0.
int tool_fits_station(std::string_view size_text, double length, double width, int shape_code);
// The turret dialog's station ordering: -1, 0 or 1.
int compare_tools_by_station(const ToolRecord& a, const ToolRecord& b);

}  // namespace core
