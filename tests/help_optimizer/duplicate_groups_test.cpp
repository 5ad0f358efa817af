// The duplicate groups answer lookups through an index; what they answer must stay what a search
// of "*path*" through the groups in order answers, whatever the paths hold.
#include "help_optimizer/duplicate_groups.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The plain rule: the first group whose text holds "*path*", and its first path.
std::optional<std::string> SearchedRepresentative(const helpslim::DuplicateGroups& groups,
                                                  const std::string& path) {
  for (const std::string& group : groups.Groups()) {
    if (group.find("*" + path + "*") == std::string::npos) continue;
    return group.substr(1, group.find('*', 1) - 1);
  }
  return std::nullopt;
}

TEST(DuplicateGroups, ChainedPairsMakeOneGroupWithTheFirstPathAsRepresentative) {
  helpslim::DuplicateGroups groups;
  EXPECT_TRUE(groups.AddPair("/p/a_files/x.png", "/p/b_files/x.png"));
  EXPECT_FALSE(groups.AddPair("/p/b_files/x.png", "/p/c_files/x.png"));
  EXPECT_TRUE(groups.AddPair("/p/a_files/y.png", "/p/b_files/y.png"));
  EXPECT_EQ(groups.Groups(), (std::vector<std::string>{
                                 "*/p/a_files/x.png**/p/b_files/x.png**/p/c_files/x.png*",
                                 "*/p/a_files/y.png**/p/b_files/y.png*"}));
  for (const char* member : {"/p/a_files/x.png", "/p/b_files/x.png", "/p/c_files/x.png"})
    EXPECT_EQ(groups.RepresentativeOf(member), "/p/a_files/x.png") << member;
  EXPECT_EQ(groups.RepresentativeOf("/p/b_files/y.png"), "/p/a_files/y.png");
  EXPECT_EQ(groups.RepresentativeOf("/p/a_files/x"), std::nullopt);  // a prefix is no member
  EXPECT_EQ(groups.RepresentativeOf("/p/z.png"), std::nullopt);
}

struct LookupCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::string> lookups;
};

class DuplicateGroupsLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(DuplicateGroupsLookup, AnswersAsTheSearchOfTheGroupTexts) {
  helpslim::DuplicateGroups groups;
  for (const auto& [first, second] : GetParam().pairs) groups.AddPair(first, second);
  for (const std::string& path : GetParam().lookups)
    EXPECT_EQ(groups.RepresentativeOf(path), SearchedRepresentative(groups, path)) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateGroupsLookup,
    testing::Values(
        // b joins the first group although it already heads a later one: its first group wins.
        LookupCase{"PathInTwoGroups", {{"c", "b"}, {"a", "d"}, {"d", "b"}}, {"a", "b", "c", "d"}},
        // "*b*" is found inside "*a*b*": a member holding '*' makes other paths match.
        LookupCase{"StarInAMember", {{"x", "y"}, {"a*b", "c"}}, {"b", "a", "a*b", "c", "x"}},
        LookupCase{"StarInTheLookup", {{"a", "b"}, {"c", "d"}}, {"a**b", "b**c", "*", "a*"}},
        // "**" lies between any two members.
        LookupCase{"EmptyPath", {{"a", "b"}}, {""}},
        LookupCase{"NoGroups", {}, {"a", ""}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DuplicateGroups, RandomPairsAnswerAsTheSearch) {
  std::mt19937 random(7);
  const std::vector<std::string> names{"/p/a_files/1", "/p/a_files/10", "/p/b_files/1",
                                       "/p/b_files/2", "/p/c_files/1", "/p/c_files/3",
                                       "/p/d_files/1", "/p/d_files/4", "/p/e_files/x"};
  for (int round = 0; round < 200; ++round) {
    helpslim::DuplicateGroups groups;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i)
      groups.AddPair(names[random() % names.size()], names[random() % names.size()]);
    for (const std::string& path : names)
      ASSERT_EQ(groups.RepresentativeOf(path), SearchedRepresentative(groups, path))
          << "round " << round << ": " << path;
  }
}

}  // namespace
