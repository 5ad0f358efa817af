/*
 * Checks that a combo box receives the values of the keys 0 to Count-1 from [Common] of the
 * profiles file, in key order and behind the entries it already holds. A table of file contents
 * runs through one test body, and a separate test covers a huge Count. Both work on the file at
 * ProfilesFile(), so each puts it into the state it needs before filling the box.
 */
#include "shared_capture/settings/fill_profile_list.h"

#include "shared_capture/settings/settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ProfilesCase {
  const char* name;
  std::optional<std::string> file;
  std::vector<std::string> expected;
};

class FillProfileListTest : public ::testing::TestWithParam<ProfilesCase> {};

TEST_P(FillProfileListTest, Case) {
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  static QApplication app(argc, argv);

  const ProfilesCase& c = GetParam();
  std::filesystem::remove(ProfilesFile());
  // A case without a file leaves the path empty after the removal above, which differs from a file
  // without a Count.
  if (c.file) std::ofstream(ProfilesFile(), std::ios::binary) << *c.file;
  QComboBox combo;
  combo.addItem("already there");
  FillProfileList(&combo);
  std::vector<std::string> added;
  // Counting starts behind the entry added beforehand. Had the call cleared the box, the first
  // case would lose "Default" here and fail.
  for (int i = 1; i < combo.count(); ++i) added.push_back(combo.itemText(i).toStdString());
  EXPECT_EQ(added, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FillProfileListTest,
    ::testing::Values(
        ProfilesCase{"GapGivesEmptyEntry", "[Common]\r\nCount=3\r\n0=Default\r\n2=Images off\r\n", {"Default", "", "Images off"}},
        ProfilesCase{"KeyOrderNotFileOrder", "[Common]\n1=B\n0=A\nCount=2\n3=unused\n", {"A", "B"}},
        ProfilesCase{"Utf8NamesKept", "[Common]\nCount=1\n0=\xc3\x9c" "bersicht\n", {"\xc3\x9c" "bersicht"}},
        ProfilesCase{"NoFile", std::nullopt, {}},
        ProfilesCase{"CountMissing", "[Common]\n0=A\n", {}},
        ProfilesCase{"CountZero", "[Common]\nCount=0\n0=A\n", {}},
        ProfilesCase{"CountNegative", "[Common]\nCount=-2\n0=A\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(FillProfileListLimits, DamagedHugeCountIsCapped) {
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
  std::ofstream(ProfilesFile(), std::ios::binary) << "[Common]\nCount=2147483647\n0=Default\n";
  QComboBox combo;
  FillProfileList(&combo);
  // Keys without a value still give empty entries, so 2147483647 would mean that many items; the
  // list stops at 100000 and entry 0 keeps its text.
  EXPECT_EQ(combo.count(), 100000);
  EXPECT_EQ(combo.itemText(0).toStdString(), "Default");
}

}  // namespace
