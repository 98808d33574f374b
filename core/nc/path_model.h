// The interpreted NC program: path nodes and lists, their data records, and the global path store.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <variant>

namespace core {

struct PathList;

// Node kinds, as the simulation and drawing code test them.
constexpr std::uint8_t kNodeHit = 'U';         // positioning or single hit
constexpr std::uint8_t kNodePattern = 'W';     // hole pattern
constexpr std::uint8_t kNodeMultiPart = 'Z';   // G75 / G76 copies
constexpr std::uint8_t kNodeMacroCall = '[';   // W word
constexpr std::uint8_t kNodeMirror = '\\';     // G73
constexpr std::uint8_t kNodeReposition = '_';  // G25 / G27

// Flag bits of a node.
constexpr std::uint32_t kNodeSelected = 1;
constexpr std::uint32_t kNodePicked = 2;

// 'U'
struct HitData {
  std::int16_t code = 0;  // 100 hit, 70 move, 72 pattern reference, 92, 93, 50, 4 dwell
  double x = 0;
  double y = 0;
};

// 'W'
struct PatternData {
  std::int16_t code = 0;
  std::int16_t c_given = 0;
  double start_x = 0;
  double start_y = 0;
  double i = 0, j = 0, p = 0, k = 0, q = 0, d = 0;
};

// 'Z'
struct MultiPartData {
  std::int32_t code = 0;  // 75 or 76
  double origin_x = 0;
  double origin_y = 0;
  std::int32_t count_x = 0;
  std::int32_t count_y = 0;
  std::int32_t variant = 0;
  double spacing_x = 0;
  double spacing_y = 0;
  std::unique_ptr<PathList> copy;
  // The offset in force when the macro was recorded (see MacroCallData): the copies are laid out
  // from the macro's own points, this offset taken off.
  double defined_x = 0;
  double defined_y = 0;
};

// '['
struct MacroCallData {
  std::int32_t reserved = 0;
  std::int32_t macro = 0;
  double offset_x = 0;
  double offset_y = 0;
  std::unique_ptr<PathList> copy;
  // The offset in force when the macro was recorded: its hits already carry it, so the copy lands
  // where the machine punches it when moved by the call's offset minus this one.
  double defined_x = 0;
  double defined_y = 0;
  double shift_x() const { return offset_x - defined_x; }
  double shift_y() const { return offset_y - defined_y; }
};

// '\'
struct MirrorData {
  std::int32_t code = 73;
  double offset_x = 0;
  double offset_y = 0;
  std::int32_t variant = 0;
  std::int32_t macro = 0;
  double x = 0;
  double y = 0;
  std::unique_ptr<PathList> copy;
  // The offset in force when the macro was recorded (see MacroCallData): the copies are mirrored
  // and moved from the macro's own points, this offset taken off.
  double defined_x = 0;
  double defined_y = 0;
};

// '_'
struct RepositionData {
  std::int16_t code = 0;  // 25 or 27
  std::uint8_t mark = 0;
  double x = 0;
  double y = 0;
  double move = 0;
  std::array<double, 4> clamp{};
};

using PathData = std::variant<std::monostate, HitData, PatternData, MultiPartData, MacroCallData, MirrorData,
                              RepositionData>;

struct PathNode {
  std::uint8_t kind = 0;
  std::uint32_t flags = 0;
  std::int32_t nc_line = 0;
  std::int32_t tool = 0;
  double c_angle = 0;
  PathData data;
  PathNode* prev = nullptr;
  PathNode* next = nullptr;

  PathNode();
  ~PathNode();
  // Nodes come from a free list: a run feed makes and frees them by the hundred thousand.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;
  PathNode(const PathNode&) = delete;
  PathNode& operator=(const PathNode&) = delete;

  HitData* hit() { return std::get_if<HitData>(&data); }
  PatternData* pattern() { return std::get_if<PatternData>(&data); }
  MultiPartData* multipart() { return std::get_if<MultiPartData>(&data); }
  MacroCallData* macro_call() { return std::get_if<MacroCallData>(&data); }
  MirrorData* mirror() { return std::get_if<MirrorData>(&data); }
  RepositionData* reposition() { return std::get_if<RepositionData>(&data); }
  const HitData* hit() const { return std::get_if<HitData>(&data); }
  const PatternData* pattern() const { return std::get_if<PatternData>(&data); }
  const MultiPartData* multipart() const { return std::get_if<MultiPartData>(&data); }
  const MacroCallData* macro_call() const { return std::get_if<MacroCallData>(&data); }
  const MirrorData* mirror() const { return std::get_if<MirrorData>(&data); }
  const RepositionData* reposition() const { return std::get_if<RepositionData>(&data); }
  // The sub-list of a 'Z', '[' or '\' node; null for the other kinds.
  PathList* sub_list() const;
};

// A counted doubly linked list that owns its nodes; destroying the header frees them.
struct PathList {
  std::int32_t count = 0;
  PathNode* head = nullptr;
  PathNode* tail = nullptr;

  PathList() = default;
  ~PathList();
  PathList(const PathList&) = delete;
  PathList& operator=(const PathList&) = delete;
};

constexpr int kMacroSlots = 100;
constexpr int kNodeSlots = 10;

struct PathStore {
  std::unique_ptr<PathList> main;
  std::unique_ptr<PathList> saved;
  std::array<std::unique_ptr<PathList>, kMacroSlots> macros;
  std::array<std::unique_ptr<PathList>, kNodeSlots> node_slots;  // "slots" is a macro under Qt
  // Per macro slot, the offset in force when its macro was recorded (see MacroCallData).
  struct DefinitionOffset {
    double x = 0;
    double y = 0;
  };
  std::array<DefinitionOffset, kMacroSlots> macro_offsets{};
  // Once memory ran out (or the work budget did), every further allocation fails at once until
  // the lists are cleared or a run feed starts, so a program cannot keep the machine busy.
  bool memory_reported = false;
  std::int64_t nodes_made = 0;  // node allocations since then
  // True while the run feed builds the main list: a failure there names the NC line it stopped at,
  // kept in cut_line (0 when the last feed built the whole program).
  bool feeding = false;
  std::int32_t cut_line = 0;

  PathStore();
};

// Reached for every node, so the record's address is kept until the next reset of all state.
extern PathStore* g_path_store;
PathStore& find_path_store();
inline PathStore& path_store() { return g_path_store ? *g_path_store : find_path_store(); }

// Live path nodes are limited so that a program that copies macros into macros cannot eat the
// machine: past the limit an allocation fails as if memory were exhausted.
constexpr std::int64_t kDefaultPathNodeLimit = 2'000'000;
void set_path_node_limit(std::int64_t limit);
std::int64_t path_node_limit();
std::int64_t live_path_nodes();
// Between two clears at most this many times the node limit may be allocated in all.
constexpr std::int64_t kPathWorkFactor = 4;
// Sub-lists nest at most this deep; a deeper copy fails like an allocation.
constexpr int kMaxPathNesting = 64;

void create_path_lists();
PathList* new_path_list();
PathNode* new_path_node();
void append_path_node(PathList* list, PathNode* node);
// Moves every node of source to the tail of target; source ends empty.
void move_path_nodes(PathList* source, PathList* target);

// Node builders: each appends to the list and takes the NC line and C angle from the interpreter
// state. They return the node, or null when memory ran out (the message was shown).
PathNode* add_hit_node(PathList* list, double x, double y, int tool);
PathNode* add_pattern_node(PathList* list, double start_x, double start_y, int code, int c_given, double i,
                           double j, double p, double k, double q, double d, int tool);
PathNode* add_multipart_node(PathList* list, int code, double origin_x, double origin_y, int count_x, int count_y,
                             double spacing_x, double spacing_y, int variant, std::unique_ptr<PathList> copy);
PathNode* add_macro_call_node(PathList* list, int reserved, double offset_x, double offset_y, int macro,
                              std::unique_ptr<PathList> copy);
PathNode* add_mirror_node(PathList* list, int code, double offset_x, double offset_y, int variant, int macro,
                          double x, double y, std::unique_ptr<PathList> copy);
PathNode* add_reposition_node(PathList* list, double x, double y, double move, int mark);

PathNode* copy_path_node(const PathNode* node);
// Appends a copy of every node of source to target. Returns 1, or 0 when memory ran out part way
// (the nodes copied so far stay in target).
int copy_path_list(const PathList* source, PathList* target);
// A new list holding a copy of source; null when memory ran out.
std::unique_ptr<PathList> copy_of_path_list(const PathList* source);
// Depth of sub-list nesting below the list (0 for a list without 'Z', '[' or '\' nodes).
int path_list_nesting(const PathList* list);

void free_path_list(PathList* list);
void clear_path_lists();
void free_path_lists();

// Shows "記憶體不足" once and makes further allocations fail; reset_path_memory clears that.
// During the run feed the box also names the line where the program was cut.
void report_path_memory();
void reset_path_memory();

}  // namespace core
