// Path nodes and lists: linking, deep copies, ownership, the path store and the memory bounds.
#include "core/nc/path_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/messages/messages.h"
#include "core/nc/interpreter.h"
#include "core/program_hooks.h"
#include "core/tooling/tool_data.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace core {
namespace {

class PathModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    load_message_table();
    create_tool_lists();
    set_path_node_limit(kDefaultPathNodeLimit);
    baseline_ = live_path_nodes();
  }
  void TearDown() override {
    plat::reset_all_state();
    set_path_node_limit(kDefaultPathNodeLimit);
    // Every node made in the test is gone again.
    EXPECT_EQ(live_path_nodes(), baseline_);
  }
  std::int64_t baseline_ = 0;
};

// A list holding one hit.
std::unique_ptr<PathList> one_hit(double x, double y) {
  auto list = std::make_unique<PathList>();
  add_hit_node(list.get(), x, y, 7)->hit()->code = 100;
  return list;
}

TEST_F(PathModelTest, AppendLinksHeadTailAndNeighbours) {
  PathList list;
  PathNode* a = new_path_node();
  append_path_node(&list, a);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.head, a);
  EXPECT_EQ(list.tail, a);
  EXPECT_EQ(a->prev, nullptr);
  EXPECT_EQ(a->next, nullptr);
  PathNode* b = new_path_node();
  append_path_node(&list, b);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.head, a);
  EXPECT_EQ(list.tail, b);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->prev, a);
  free_path_list(&list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  free_path_list(&list);  // an empty list stays empty
  EXPECT_EQ(list.count, 0);
}

TEST_F(PathModelTest, BuildersStampLineAngleAndToolFromTheInterpreter) {
  NcMachineState& ms = nc_machine_state();
  ms.current_line = 12;
  ms.c_angle = 45;
  PathList list;
  PathNode* hit = add_hit_node(&list, 1, 2, 5);
  PathNode* pat = add_pattern_node(&list, 3, 4, 26, 1, 10, 20, 30, 40, 50, 60, 6);
  PathNode* rep = add_reposition_node(&list, 7, 8, 100, 0);
  PathNode* mp = add_multipart_node(&list, 75, 1, 2, 3, 4, 5, 6, 1, std::make_unique<PathList>());
  struct Row {
    const char* caption;
    const PathNode* node;
    std::uint8_t kind;
    int tool;
  } rows[] = {{"hit keeps its tool", hit, kNodeHit, 5},
              {"pattern keeps its tool", pat, kNodePattern, 6},
              {"repositioning has tool 0", rep, kNodeReposition, 0},
              {"multi-part has tool 0", mp, kNodeMultiPart, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    EXPECT_EQ(r.node->kind, r.kind);
    EXPECT_EQ(r.node->tool, r.tool);
    EXPECT_EQ(r.node->nc_line, 12);
    EXPECT_EQ(r.node->c_angle, 45);
    EXPECT_EQ(r.node->flags, 0u);
  }
  const PatternData* p = pat->pattern();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->c_given, 1);
  EXPECT_EQ(p->start_x, 3);
  EXPECT_EQ(p->i, 10);
  EXPECT_EQ(p->j, 20);
  EXPECT_EQ(p->p, 30);
  EXPECT_EQ(p->k, 40);
  EXPECT_EQ(p->q, 50);
  EXPECT_EQ(p->d, 60);
  EXPECT_EQ(rep->reposition()->move, 100);
  EXPECT_EQ(mp->multipart()->count_y, 4);
  EXPECT_EQ(list.count, 4);
}

TEST_F(PathModelTest, CopyClearsSelectionAndPickButKeepsErrorMarks) {
  PathList list;
  PathNode* n = add_hit_node(&list, 1, 2, 3);
  n->flags = kNodeSelected | kNodePicked | 4 | 128;
  PathNode* c = copy_path_node(n);
  EXPECT_EQ(c->flags, 4u | 128u);
  EXPECT_EQ(c->prev, nullptr);
  EXPECT_EQ(c->next, nullptr);
  EXPECT_EQ(c->hit()->x, 1);
  EXPECT_NE(c->hit(), n->hit());
  delete c;
}

TEST_F(PathModelTest, CopiesOfNestedSubListsShareNothing) {
  // A macro whose body recalls another macro, held by a '[' node, inside a 'Z' and a '\' node.
  auto inner = one_hit(10, 20);
  auto middle = std::make_unique<PathList>();
  add_macro_call_node(middle.get(), 0, 1, 1, 2, std::move(inner));
  PathList list;
  add_macro_call_node(&list, 0, 5, 5, 3, copy_of_path_list(middle.get()))->macro_call()->defined_x = 4;
  add_multipart_node(&list, 75, 0, 0, 2, 2, 10, 10, 1, copy_of_path_list(middle.get()));
  add_mirror_node(&list, 73, 0, 0, 2, 3, 4, 5, copy_of_path_list(middle.get()));
  middle.reset();

  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order == 0 ? "source freed first" : "copy freed first");
    auto copy = std::make_unique<PathList>();
    ASSERT_EQ(copy_path_list(&list, copy.get()), 1);
    ASSERT_EQ(copy->count, 3);
    for (PathNode *a = list.head, *b = copy->head; a; a = a->next, b = b->next) {
      ASSERT_NE(a->sub_list(), nullptr);
      EXPECT_NE(a->sub_list(), b->sub_list());
      EXPECT_NE(a->sub_list()->head->sub_list(), b->sub_list()->head->sub_list());
      EXPECT_EQ(b->sub_list()->head->sub_list()->head->hit()->y, 20);
    }
    EXPECT_EQ(copy->head->macro_call()->defined_x, 4);  // the offset the macro was recorded at
    EXPECT_EQ(path_list_nesting(copy.get()), 2);
    if (order == 0) {
      PathList source;
      copy_path_list(&list, &source);
      free_path_list(&source);
      EXPECT_EQ(copy->head->sub_list()->head->sub_list()->head->hit()->x, 10);
    }
    free_path_list(copy.get());
  }
  free_path_list(&list);
}

TEST_F(PathModelTest, FreeingAnUnknownKindReportsAndGoesOn) {
  plat::ScopedScriptedUi ui;
  PathList list;
  add_hit_node(&list, 0, 0, 1);
  PathNode* odd = new_path_node();
  odd->kind = 0x41;
  append_path_node(&list, odd);
  add_hit_node(&list, 0, 0, 1);
  free_path_list(&list);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "free path error,type=41,index=1,head_no=0");
  EXPECT_EQ(list.count, 0);
}

struct CountingHooks : ProgramHooks {
  int cleared = 0;
  void clear_error_lists() override { ++cleared; }
};

TEST_F(PathModelTest, ClearPathListsEmptiesAllButTheSavedHeader) {
  CountingHooks counting;
  set_program_hooks(&counting);
  PathStore& store = path_store();
  add_hit_node(store.main.get(), 1, 1, 1);
  add_hit_node(store.saved.get(), 2, 2, 1);
  add_hit_node(store.macros[7].get(), 3, 3, 1);
  store.macro_offsets[7] = {30, 40};
  add_hit_node(store.node_slots[2].get(), 4, 4, 1);
  ToolRecord* tool = new_tool_record();
  set_tool_name(*tool, "1");
  append_tool(*used_tool_list(), tool);

  clear_path_lists();
  set_program_hooks(nullptr);
  EXPECT_EQ(store.main->count, 0);
  EXPECT_EQ(store.macros[7]->count, 0);
  EXPECT_EQ(store.macro_offsets[7].x, 0);
  EXPECT_EQ(store.macro_offsets[7].y, 0);
  EXPECT_EQ(store.node_slots[2]->count, 0);
  EXPECT_EQ(store.saved->count, 1);
  EXPECT_EQ(used_tool_list()->count, 0);
  EXPECT_EQ(counting.cleared, 1);

  free_path_lists();
  EXPECT_EQ(store.main, nullptr);
  EXPECT_EQ(store.saved, nullptr);
  create_path_lists();
  ASSERT_NE(store.main, nullptr);
  EXPECT_EQ(store.main->count, 0);
}

TEST_F(PathModelTest, NodeLimitFailsLikeExhaustedMemoryAndReportsOnce) {
  plat::ScopedScriptedUi ui;
  set_path_node_limit(live_path_nodes() + 3);
  PathList list;
  int made = 0;
  for (int i = 0; i < 6; ++i)
    if (add_hit_node(&list, i, 0, 1)) ++made;
  EXPECT_EQ(made, 3);
  EXPECT_EQ(list.count, 3);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "記憶體不足");
  // A copy that does not fit fails as a whole node.
  EXPECT_EQ(copy_of_path_list(&list), nullptr);
  free_path_list(&list);
}

TEST_F(PathModelTest, NestingDeeperThanTheBoundIsRefused) {
  plat::ScopedScriptedUi ui;
  auto list = one_hit(0, 0);
  int built = 0;
  for (int i = 0; i < kMaxPathNesting + 5; ++i) {
    auto copy = copy_of_path_list(list.get());
    if (!copy) break;
    auto outer = std::make_unique<PathList>();
    add_macro_call_node(outer.get(), 0, 0, 0, 1, std::move(copy));
    list = std::move(outer);
    ++built;
  }
  EXPECT_LE(path_list_nesting(list.get()), kMaxPathNesting + 1);
  EXPECT_LT(built, kMaxPathNesting + 5);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// Nodes come back and go out again in every order a run feed and the views use them: whole lists
// freed while others live, every node freed and the lists rebuilt, lists longer than one chunk of
// the node pool. No live node may share its memory with another, and each keeps what was written.
TEST_F(PathModelTest, FreedNodesAreReusedWithoutTouchingLiveOnes) {
  struct Step {
    int list;   // which of three lists
    int nodes;  // > 0: append this many hits; 0: free the list
  };
  const std::vector<std::vector<Step>> cases = {
      {{0, 5000}, {1, 10}, {0, 0}, {2, 6000}, {1, 0}, {0, 300}, {2, 0}, {0, 0}, {1, 9000}},
      {{0, 3}, {0, 0}, {1, 4097}, {2, 4}, {1, 0}, {2, 0}, {0, 8200}, {1, 1}},
      {{0, 4096}, {1, 4096}, {0, 0}, {1, 0}, {2, 4096}, {0, 4096}, {1, 7}, {2, 0}, {0, 0}, {1, 0}},
  };
  int id = 0;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    PathList lists[3];
    for (const Step& step : cases[c]) {
      if (step.nodes == 0) free_path_list(&lists[step.list]);
      for (int i = 0; i < step.nodes; ++i) ASSERT_NE(add_hit_node(&lists[step.list], ++id, step.list, 1), nullptr);
      std::vector<const PathNode*> seen;
      std::int64_t total = 0;
      for (int l = 0; l < 3; ++l) {
        double last = 0;
        for (const PathNode* n = lists[l].head; n; n = n->next, ++total) {
          seen.push_back(n);
          ASSERT_NE(n->hit(), nullptr);
          EXPECT_EQ(n->hit()->y, l) << "case " << c;
          EXPECT_GT(n->hit()->x, last) << "case " << c;
          last = n->hit()->x;
        }
      }
      std::sort(seen.begin(), seen.end());
      EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "case " << c << ": two nodes share memory";
      EXPECT_EQ(live_path_nodes(), baseline_ + total) << "case " << c;
    }
    for (auto& list : lists) free_path_list(&list);
  }
}

}  // namespace
}  // namespace core
