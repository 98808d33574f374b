// Path nodes and lists: allocation, builders, deep copies, freeing and the global path store.
#include "core/nc/path_model.h"

#include <cstdio>
#include <new>
#include <string>

#include "core/messages/messages.h"
#include "core/nc/interpreter.h"
#include "core/program_hooks.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"

namespace core {
namespace {

// g_live_nodes counts PathNode objects constructed and not yet destroyed. The node limit and the
// pool's start-over both read it.
std::int64_t g_live_nodes = 0;
std::int64_t g_node_limit = kDefaultPathNodeLimit;

// The node kinds free_path_list accepts without showing its "free path error" message.
bool known_kind(std::uint8_t kind) {
  return kind == kNodeHit || kind == kNodePattern || kind == kNodeMultiPart || kind == kNodeMacroCall ||
         kind == kNodeMirror || kind == kNodeReposition;
}

// Allocates a node stamped with the interpreter's line and C angle and appends it.
PathNode* stamped_node(PathList* list, std::uint8_t kind, int tool, PathData&& data) {
  // Null when the list is null or new_path_node refuses. A refusal has already been reported
  // there, and the moved-in data is then discarded.
  if (!list) return nullptr;
  PathNode* node = new_path_node();
  if (!node) return nullptr;
  const NcMachineState& ms = nc_machine_state();
  node->kind = kind;
  node->tool = tool;
  node->nc_line = ms.current_line;
  node->c_angle = ms.c_angle;
  node->data = std::move(data);
  append_path_node(list, node);
  return node;
}

// Declared ahead because copying a node copies its sub-list, which copies nodes again.
int copy_list_at(const PathList* source, PathList* target, int depth);

// A copy of a sub-list one level further down; null when the nesting or memory runs out.
std::unique_ptr<PathList> copy_sub_list(const PathList* source, int depth) {
  // depth counts sub-list levels below the top list. Reaching kMaxPathNesting is reported like an
  // out-of-memory and fails the whole copy, which keeps the recursion of the copy and of ~PathList
  // bounded.
  if (depth >= kMaxPathNesting) {
    report_path_memory();
    return nullptr;
  }
  std::unique_ptr<PathList> list(new_path_list());
  if (!list) return nullptr;
  // A null source gives an empty list, not null. On a failed copy, the unique_ptr frees the
  // partial list.
  if (source && !copy_list_at(source, list.get(), depth + 1)) return nullptr;
  return list;
}

PathNode* copy_node_at(const PathNode* node, int depth) {
  if (!node) return nullptr;
  PathNode* copy = new_path_node();
  if (!copy) return nullptr;
  copy->kind = node->kind;
  // The copy never carries the selected or picked marks of its source.
  copy->flags = node->flags & ~(kNodeSelected | kNodePicked);
  copy->nc_line = node->nc_line;
  copy->tool = node->tool;
  copy->c_angle = node->c_angle;
  bool ok = true;
  std::visit(
      [&](const auto& d) {
        using T = std::decay_t<decltype(d)>;
        // These three types own a sub-list through a unique_ptr, which cannot be copied, so their
        // fields are copied one by one and the sub-list is deep-copied. Every other alternative is
        // copied by plain assignment.
        if constexpr (std::is_same_v<T, MultiPartData> || std::is_same_v<T, MacroCallData> ||
                      std::is_same_v<T, MirrorData>) {
          T c;
          // Plain fields first, then the owned sub-list.
          if constexpr (std::is_same_v<T, MultiPartData>) {
            c.code = d.code;
            c.origin_x = d.origin_x;
            c.origin_y = d.origin_y;
            c.count_x = d.count_x;
            c.count_y = d.count_y;
            c.variant = d.variant;
            c.spacing_x = d.spacing_x;
            c.spacing_y = d.spacing_y;
            c.defined_x = d.defined_x;
            c.defined_y = d.defined_y;
          } else if constexpr (std::is_same_v<T, MacroCallData>) {
            c.reserved = d.reserved;
            c.macro = d.macro;
            c.offset_x = d.offset_x;
            c.offset_y = d.offset_y;
            c.defined_x = d.defined_x;
            c.defined_y = d.defined_y;
          } else {
            c.code = d.code;
            c.offset_x = d.offset_x;
            c.offset_y = d.offset_y;
            c.variant = d.variant;
            c.macro = d.macro;
            c.x = d.x;
            c.y = d.y;
            c.defined_x = d.defined_x;
            c.defined_y = d.defined_y;
          }
          c.copy = copy_sub_list(d.copy.get(), depth);
          ok = c.copy != nullptr;
          copy->data = std::move(c);
        } else {
          copy->data = d;
        }
      },
      node->data);
  // Deleting the failed copy also frees any sub-list already moved into its data.
  if (!ok) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// On failure, the nodes copied so far stay appended to target and 0 is returned. The caller
// decides whether to free them.
int copy_list_at(const PathList* source, PathList* target, int depth) {
  if (!source || !target) return 0;
  for (const PathNode* n = source->head; n; n = n->next) {
    PathNode* c = copy_node_at(n, depth);
    if (!c) return 0;
    append_path_node(target, c);
  }
  return 1;
}

// Under AddressSanitizer every node is its own heap block, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooledNodes = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooledNodes = false;
#else
constexpr bool kPooledNodes = true;
#endif
#else
constexpr bool kPooledNodes = true;
#endif

// A free block keeps the free-list link in its own bytes; a block in use holds a PathNode.
union NodeBlock {
  NodeBlock* next_free;
  alignas(PathNode) unsigned char bytes[sizeof(PathNode)];
};
constexpr std::size_t kNodesPerChunk = 4096;
// Chunks stay for the life of the process. Blocks are handed out in address order from the chunk
// in hand (the head of g_used_chunks) and come back through the free list. Once no node is alive,
// every chunk is whole again and hands out in address order anew: a run feed builds its nodes in
// memory order, so building and freeing them walk memory the way the cache fetches it, instead of
// chasing a free list scrambled by earlier runs.
struct Chunk {
  Chunk* next;
  NodeBlock blocks[kNodesPerChunk];
};
Chunk* g_used_chunks = nullptr;   // chunks handed out from since every node was last free
Chunk* g_spare_chunks = nullptr;  // wholly free chunks, not handed out from since then
std::size_t g_next_block = kNodesPerChunk;  // next block of the chunk in hand never handed out
NodeBlock* g_free_blocks = nullptr;

// Order of supply: a freed block first, then the next untouched block of the chunk in hand, then a
// spare chunk, and only then a newly allocated chunk. Null only when that allocation fails.
// Example: after a start-over, g_next_block is 4096, so a spare chunk becomes the chunk in hand
// and block 0 is returned with g_next_block at 1.
void* take_node_block() noexcept {
  if (!kPooledNodes) return ::operator new(sizeof(PathNode), std::nothrow);
  if (NodeBlock* b = g_free_blocks) {
    g_free_blocks = b->next_free;
    return b;
  }
  if (g_next_block == kNodesPerChunk) {
    Chunk* chunk = g_spare_chunks;
    if (chunk) {
      g_spare_chunks = chunk->next;
    } else {
      chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk), std::nothrow));
      if (!chunk) return nullptr;
    }
    chunk->next = g_used_chunks;
    g_used_chunks = chunk;
    g_next_block = 0;
  }
  return &g_used_chunks->blocks[g_next_block++];
}

void give_node_block(void* p) noexcept {
  if (!p) return;
  if (!kPooledNodes) {
    ::operator delete(p);
    return;
  }
  // The delete expression runs ~PathNode before this operator, so a zero count means that p was
  // the last live node. It is not pushed on the free list, because every chunk goes back to the
  // spares and the free list is dropped.
  if (g_live_nodes == 0) {
    // The last node went (its destructor has run): every block is free, so start over in order.
    g_free_blocks = nullptr;
    while (Chunk* chunk = g_used_chunks) {
      g_used_chunks = chunk->next;
      chunk->next = g_spare_chunks;
      g_spare_chunks = chunk;
    }
    g_next_block = kNodesPerChunk;
    return;
  }
  NodeBlock* b = static_cast<NodeBlock*>(p);
  b->next_free = g_free_blocks;
  g_free_blocks = b;
}

}  // namespace

// The nothrow form returns null when no block can be had. new_path_node relies on this form to
// report the shortage instead of throwing.
void* PathNode::operator new(std::size_t, const std::nothrow_t&) noexcept { return take_node_block(); }

void* PathNode::operator new(std::size_t) {
  void* p = take_node_block();
  if (!p) throw std::bad_alloc();
  return p;
}

void PathNode::operator delete(void* p) noexcept { give_node_block(p); }

PathNode::PathNode() { ++g_live_nodes; }
PathNode::~PathNode() { --g_live_nodes; }

// Null for hit, pattern and reposition nodes; only the three owning kinds carry a sub-list.
PathList* PathNode::sub_list() const {
  if (auto* m = std::get_if<MultiPartData>(&data)) return m->copy.get();
  if (auto* m = std::get_if<MacroCallData>(&data)) return m->copy.get();
  if (auto* m = std::get_if<MirrorData>(&data)) return m->copy.get();
  return nullptr;
}

// Deleting a node destroys its data, and with it any sub-list, so freeing a list frees the whole
// tree below it.
PathList::~PathList() {
  // Iterative over the list; sub-lists recurse, but their nesting is bounded by kMaxPathNesting.
  PathNode* n = head;
  while (n) {
    PathNode* next = n->next;
    delete n;
    n = next;
  }
}

// Every list exists from construction, so builders can append to main, saved, the macros and the
// node slots at once.
PathStore::PathStore() {
  main.reset(new PathList);
  saved.reset(new PathList);
  for (auto& m : macros) m.reset(new PathList);
  for (auto& s : node_slots) s.reset(new PathList);
}

PathStore* g_path_store = nullptr;

// The reset hook is registered once. It clears the cached pointer when all state is reset, so the
// store is fetched from the platform state again afterwards.
PathStore& find_path_store() {
  static const bool registered = (plat::register_state_reset([] { g_path_store = nullptr; }), true);
  (void)registered;
  g_path_store = &plat::state<PathStore>();
  return *g_path_store;
}

// A zero or negative limit restores kDefaultPathNodeLimit.
void set_path_node_limit(std::int64_t limit) { g_node_limit = limit > 0 ? limit : kDefaultPathNodeLimit; }
std::int64_t path_node_limit() { return g_node_limit; }
std::int64_t live_path_nodes() { return g_live_nodes; }

// Reported once until reset_path_memory. During a run feed the message names the current NC line,
// which is also kept in cut_line. Outside a feed the plain out-of-memory error is shown.
void report_path_memory() {
  PathStore& store = path_store();
  if (store.memory_reported) return;
  store.memory_reported = true;
  if (!store.feeding) {
    show_error_by_index(kErrOutOfMemory);
    return;
  }
  store.cut_line = nc_machine_state().current_line;
  show_error(message_text(kMsgErrorBase + kErrOutOfMemory) + " line " + std::to_string(store.cut_line));
}

// Only missing lists are created; lists that already exist keep their nodes.
void create_path_lists() {
  PathStore& store = path_store();
  if (!store.main) store.main.reset(new PathList);
  if (!store.saved) store.saved.reset(new PathList);
  for (auto& m : store.macros)
    if (!m) m.reset(new PathList);
  for (auto& s : store.node_slots)
    if (!s) s.reset(new PathList);
}

void reset_path_memory() {
  PathStore& store = path_store();
  store.memory_reported = false;
  store.nodes_made = 0;
}

// Once a shortage has been reported, every further list and node is refused without another
// message, so a build stops cleanly.
PathList* new_path_list() {
  if (path_store().memory_reported) return nullptr;
  PathList* list = new (std::nothrow) PathList;
  if (!list) report_path_memory();
  return list;
}

PathNode* new_path_node() {
  PathStore& store = path_store();
  if (store.memory_reported) return nullptr;
  // Two caps apply. Live nodes may not reach g_node_limit, and nodes made since the last
  // reset_path_memory may not exceed kPathWorkFactor times the limit, even if many of them were
  // freed again. With a limit of 1000, the 1001st live node is refused.
  if (g_live_nodes >= g_node_limit || ++store.nodes_made > kPathWorkFactor * g_node_limit) {
    report_path_memory();
    return nullptr;
  }
  PathNode* node = new (std::nothrow) PathNode;
  if (!node) report_path_memory();
  return node;
}

// Appending takes ownership: the list's destructor and free_path_list delete the node.
void append_path_node(PathList* list, PathNode* node) {
  if (!list || !node) return;
  node->prev = list->tail;
  node->next = nullptr;
  if (list->tail)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
  ++list->count;
}

// Splices all of source onto the end of target in constant time and leaves source empty. The same
// list, or an empty source, changes nothing.
void move_path_nodes(PathList* source, PathList* target) {
  if (!source || !target || source == target || !source->head) return;
  source->head->prev = target->tail;
  if (target->tail)
    target->tail->next = source->head;
  else
    target->head = source->head;
  target->tail = source->tail;
  target->count += source->count;
  source->head = source->tail = nullptr;
  source->count = 0;
}

PathNode* add_hit_node(PathList* list, double x, double y, int tool) {
  HitData h;
  h.x = x;
  h.y = y;
  return stamped_node(list, kNodeHit, tool, std::move(h));
}

PathNode* add_pattern_node(PathList* list, double start_x, double start_y, int code, int c_given, double i,
                           double j, double p, double k, double q, double d, int tool) {
  PatternData pd;
  pd.code = static_cast<std::int16_t>(code);
  pd.c_given = static_cast<std::int16_t>(c_given);
  pd.start_x = start_x;
  pd.start_y = start_y;
  pd.i = i;
  pd.j = j;
  pd.p = p;
  pd.k = k;
  pd.q = q;
  pd.d = d;
  return stamped_node(list, kNodePattern, tool, std::move(pd));
}

PathNode* add_multipart_node(PathList* list, int code, double origin_x, double origin_y, int count_x, int count_y,
                             double spacing_x, double spacing_y, int variant, std::unique_ptr<PathList> copy) {
  MultiPartData m;
  m.code = code;
  m.origin_x = origin_x;
  m.origin_y = origin_y;
  m.count_x = count_x;
  m.count_y = count_y;
  m.spacing_x = spacing_x;
  m.spacing_y = spacing_y;
  m.variant = variant;
  m.copy = std::move(copy);
  return stamped_node(list, kNodeMultiPart, 0, std::move(m));
}

PathNode* add_macro_call_node(PathList* list, int reserved, double offset_x, double offset_y, int macro,
                              std::unique_ptr<PathList> copy) {
  MacroCallData m;
  m.reserved = reserved;
  m.macro = macro;
  m.offset_x = offset_x;
  m.offset_y = offset_y;
  m.copy = std::move(copy);
  return stamped_node(list, kNodeMacroCall, 0, std::move(m));
}

PathNode* add_mirror_node(PathList* list, int code, double offset_x, double offset_y, int variant, int macro,
                          double x, double y, std::unique_ptr<PathList> copy) {
  MirrorData m;
  m.code = code;
  m.offset_x = offset_x;
  m.offset_y = offset_y;
  m.variant = variant;
  m.macro = macro;
  m.x = x;
  m.y = y;
  m.copy = std::move(copy);
  return stamped_node(list, kNodeMirror, 0, std::move(m));
}

PathNode* add_reposition_node(PathList* list, double x, double y, double move, int mark) {
  RepositionData r;
  r.x = x;
  r.y = y;
  r.move = move;
  // The mark keeps only its low 8 bits.
  r.mark = static_cast<std::uint8_t>(mark);
  return stamped_node(list, kNodeReposition, 0, std::move(r));
}

PathNode* copy_path_node(const PathNode* node) { return copy_node_at(node, 0); }

int copy_path_list(const PathList* source, PathList* target) { return copy_list_at(source, target, 0); }

// A top-level copy starts at depth 0, so a source can nest as deep as kMaxPathNesting allows.
std::unique_ptr<PathList> copy_of_path_list(const PathList* source) { return copy_sub_list(source, 0); }

// A list with no sub-lists has nesting 0. A node holding a sub-list that has none raises it to 1.
int path_list_nesting(const PathList* list) {
  int deepest = 0;
  if (!list) return 0;
  for (const PathNode* n = list->head; n; n = n->next)
    if (PathList* sub = n->sub_list()) {
      int d = 1 + path_list_nesting(sub);
      if (d > deepest) deepest = d;
    }
  return deepest;
}

// A node of unknown kind is reported with its position and the main list's count, but it is still
// deleted. The list object stays, emptied.
void free_path_list(PathList* list) {
  if (!list) return;
  const PathList* main = path_store().main.get();
  int index = 0;
  PathNode* n = list->head;
  while (n) {
    PathNode* next = n->next;
    if (!known_kind(n->kind)) {
      char text[96];
      std::snprintf(text, sizeof text, "free path error,type=%x,index=%d,head_no=%d", n->kind, index,
                    main ? main->count : 0);
      show_error(text);
    }
    delete n;
    n = next;
    ++index;
  }
  list->head = list->tail = nullptr;
  list->count = 0;
}

// Empties the lists but keeps them. The memory flags and counts are reset here, so building can
// start again afterwards.
void clear_path_lists() {
  PathStore& store = path_store();
  free_path_list(store.main.get());
  for (auto& m : store.macros) free_path_list(m.get());
  store.macro_offsets = {};
  for (auto& s : store.node_slots) free_path_list(s.get());
  reset_path_memory();
  if (ToolList* used = used_tool_list()) free_tooldatahead(used);
  hooks().clear_error_lists();
}

// Destroys the list objects themselves, so create_path_lists must run before anything is built
// again.
void free_path_lists() {
  PathStore& store = path_store();
  free_path_list(store.main.get());
  store.main.reset();
  store.saved.reset();
  for (auto& m : store.macros) m.reset();
  for (auto& s : store.node_slots) s.reset();
  free_tool_lists();
  hooks().clear_error_lists();
}

}  // namespace core
