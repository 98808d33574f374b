// The bounded map of measures: keys met in turn past its bound each lose only their own entry, the
// one kept longest, never all at once; a key within the bound is made once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/oldest_first_map.h"

namespace {

TEST(OldestFirstMapTest, PastItsBoundOnlyTheEntryKeptLongestGoes) {
  plat::OldestFirstMap<std::string, int> map(3);
  std::vector<std::string> made;
  const auto of = [&](const std::string& key) {
    return map.of(key, [&] {
      made.push_back(key);
      return static_cast<int>(made.size());
    });
  };
  EXPECT_EQ(of("a"), 1);
  EXPECT_EQ(of("b"), 2);
  EXPECT_EQ(of("c"), 3);
  EXPECT_EQ(of("a"), 1) << "kept, not made again";
  int& b = map.of("b", [] { return -1; });
  EXPECT_EQ(of("d"), 4);  // "a" goes: it was kept longest, though met since
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(&map.of("b", [] { return -1; }), &b) << "an entry stays where it is until it goes";
  EXPECT_EQ(of("c"), 3);
  EXPECT_EQ(of("a"), 5) << "made again once gone";
  EXPECT_EQ(of("d"), 4) << "a new key drops one entry, not every one";
  EXPECT_EQ(made, (std::vector<std::string>{"a", "b", "c", "d", "a"}));
}

}  // namespace
