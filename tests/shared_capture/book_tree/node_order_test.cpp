/*
 * Pins down the order of nodes in the book tree, first for single pairs through CompareNodes and
 * then for whole lists through SortNodes. Node fills the records for both tests, and Sorted turns
 * a sorted list into names so that a result can be compared at a glance. The pair test checks only
 * the sign of each answer and repeats each pair reversed, since a sort needs both directions to
 * agree. The list test adds what pairs cannot show: records that compare equal keep the order they
 * came in.
 */
#include "shared_capture/book_tree/node_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using book_tree::CompareNodes;

NodeRecord Node(std::int32_t id, std::int32_t kind, const char* name, std::uint32_t order = 0,
                std::uint32_t secondary = 0) {
  NodeRecord r{};
  r.ID = id;
  r.Kind = kind;
  r.OrderKey = order;
  r.SecondaryKey = secondary;
  // Copies at most one byte less than the array holds. The record was zeroed above, so the last
  // byte stays zero and a name that is too long is cut but still terminated.
  std::strncpy(r.Name, name, sizeof r.Name - 1);
  return r;
}

constexpr std::int32_t F = kFolderKind;
constexpr std::int32_t A = kArticleKind;

TEST(CompareNodes, FollowsTheRulesOfEveryMode) {
  struct Case {
    const char* name;
    NodeRecord a, b;
    int mode;
    int expected;  // sign
  };
  const NodeRecord bin = Node(kRecycleBinId, F, "Recycle bin", 0xFFFFFFFF);
  // The order key 1 is lower than the 9 of the article it is compared with in mode 0, yet this
  // node must come after it, so the reserved place cannot come from the key.
  const NodeRecord second = Node(kSecondReservedId, F, "Templates", 1);
  const Case cases[] = {
      {"recycle bin after a folder", bin, Node(5, F, "a"), 1, 1},
      {"folder before the recycle bin", Node(5, F, "a"), bin, 0, -1},
      {"recycle bin after the second reserved node", bin, second, 3, 1},
      {"second reserved node after an article", second, Node(5, A, "z", 9), 0, 1},
      {"article before the second reserved node", Node(5, A, "z", 9), second, 2, -1},
      {"the recycle bin with itself is equal", bin, bin, 1, 0},
      {"mode 1: folder before article whatever the names", Node(1, A, "a"), Node(2, F, "z"), 1, 1},
      {"mode 3: folder before article whatever the keys", Node(1, F, "", 0, 9), Node(2, A, "", 0, 1), 3, -1},
      {"a kind other than 0 and 1 counts as not a folder", Node(1, 7, "a"), Node(2, F, "z"), 1, 1},
      {"mode 1: names without ASCII case", Node(1, F, "apple"), Node(2, F, "Banana"), 1, -1},
      {"mode 1: equal names without case are equal", Node(1, F, "Same"), Node(2, F, "sAME"), 1, 0},
      {"mode 1: bytes above ASCII by value", Node(1, F, "\xC3\xA9t\xC3\xA9"), Node(2, F, "zoo"), 1, 1},
      {"mode 2: names descending", Node(1, F, "apple"), Node(2, F, "Banana"), 2, 1},
      {"mode 3: secondary key ascending, unsigned", Node(1, F, "", 0, 0x80000000u), Node(2, F, "", 0, 1), 3, 1},
      {"mode 3: equal secondary keys are equal", Node(1, F, "", 0, 5), Node(2, F, "", 0, 5), 3, 0},
      {"mode 4: secondary key descending", Node(1, F, "", 0, 1), Node(2, F, "", 0, 2), 4, 1},
      {"mode 4: equal secondary keys are equal", Node(1, A, "", 0, 5), Node(2, A, "", 0, 5), 4, 0},
      {"mode 0: order key ascending, unsigned", Node(1, F, "", 0x90000000u), Node(2, F, "", 2), 0, 1},
      {"mode 0: folders and articles mixed by order key", Node(1, A, "", 1), Node(2, F, "", 2), 0, -1},
      {"mode 0: on equal order keys the article goes last", Node(1, A, "", 3, 1), Node(2, F, "", 3, 9), 0, 1},
      {"mode 0: then the secondary key", Node(1, F, "", 3, 9), Node(2, F, "", 3, 1), 0, 1},
      {"mode 0: equal keys are equal", Node(1, F, "x", 3, 1), Node(2, F, "y", 3, 1), 0, 0},
      {"unknown mode sorts as mode 0", Node(1, A, "a", 5), Node(2, F, "z", 4), 9, 1},
      {"unknown mode keeps articles last on equal order keys", Node(1, A, "a", 4), Node(2, F, "z", 4), -1, 1},
  };
  for (const Case& c : cases) {
    const int forward = CompareNodes(c.a, c.b, c.mode);
    const int backward = CompareNodes(c.b, c.a, c.mode);
    // Reduces the answer to -1, 0 or 1, because the size of a nonzero answer is not part of the
    // contract. For example, 7 becomes 1 - 0 = 1 and -7 becomes 0 - 1 = -1.
    EXPECT_EQ((forward > 0) - (forward < 0), c.expected) << c.name;
    EXPECT_EQ((backward > 0) - (backward < 0), -c.expected) << c.name << " (reversed)";
  }
}

std::vector<std::string> Sorted(std::vector<NodeRecord>& records, int mode) {
  std::vector<const NodeRecord*> nodes;
  // The pointers refer to the caller's records, so the vector must not grow or shrink while they
  // are in use. Sorting moves the pointers and leaves the records where they are.
  for (const NodeRecord& r : records) nodes.push_back(&r);
  book_tree::SortNodes(nodes, mode);
  std::vector<std::string> names;
  for (const NodeRecord* n : nodes) names.emplace_back(n->Name);
  return names;
}

TEST(SortNodes, KeepsEqualRecordsInTheirOrderAndTheReservedNodesLast) {
  std::vector<NodeRecord> records = {
      Node(kRecycleBinId, F, "Bin", 0xFFFFFFFF, 1), Node(1, A, "same", 1, 7),
      Node(2, F, "Same", 2, 7),  Node(kSecondReservedId, F, "Second", 0, 0),
      Node(3, F, "same", 3, 7),  Node(4, A, "Same", 4, 7),
  };
  using Names = std::vector<std::string>;
  // The four names are equal without case, so kind decides first: folders 2 and 3, then articles 1
  // and 4, each pair in its given order. The differing spellings show which record landed where.
  EXPECT_EQ(Sorted(records, 1), (Names{"Same", "same", "same", "Same", "Second", "Bin"}));
  EXPECT_EQ(Sorted(records, 2), (Names{"Same", "same", "same", "Same", "Second", "Bin"}));
  EXPECT_EQ(Sorted(records, 3), (Names{"Same", "same", "same", "Same", "Second", "Bin"}));
  // Mode 0 ignores kind while the order keys differ, so the keys 1 to 4 give articles and folders
  // mixed. The second reserved node has key 0 and still comes after them.
  EXPECT_EQ(Sorted(records, 0), (Names{"same", "Same", "same", "Same", "Second", "Bin"}));
  // Many equal keys: a sort that needs a strict weak ordering stays well-defined.
  std::vector<NodeRecord> many(2000, Node(9, F, "x", 1, 1));
  // The ID records the starting position, so after the sort each index must meet its own number
  // again if equal records were not moved.
  for (std::size_t i = 0; i < many.size(); ++i) many[i].ID = static_cast<std::int32_t>(i);
  std::vector<const NodeRecord*> nodes;
  for (const NodeRecord& r : many) nodes.push_back(&r);
  book_tree::SortNodes(nodes, 3);
  for (std::size_t i = 0; i < nodes.size(); ++i) ASSERT_EQ(nodes[i]->ID, static_cast<int>(i));
}

}  // namespace
