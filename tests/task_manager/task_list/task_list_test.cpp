/*
 * Drives a TaskList through its public calls and checks three things: what it holds, which
 * messages it posts to its observers, and which bytes it leaves in the settings and task files.
 * Most tests build a Fixture, which puts a recording function in place of the real poster, so
 * notifications can be counted without an event loop; the last test uses the real one. Task files
 * go to scratch paths and are removed before a test that depends on their earlier content. The
 * running flag is read when a list is created and written when it is destroyed, so tests of it end
 * the list before they read the file.
 */
#include "task_manager/task_list/task_list.h"

#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qbx::test_support::ReadFileBytes;

fs::path Scratch(const std::string& name) {
  return qbx::test_support::ScratchPath("task_list", name);
}

// The window is kept as a number, so an expected entry can be written as a literal and compared
// field by field.
struct Posted {
  std::uintptr_t window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  friend bool operator==(const Posted&, const Posted&) = default;
};

// A list over its own settings file, with every posted message recorded.
struct Fixture {
  std::vector<Posted> posted;
  // The same path serves each Fixture, so two of them should not be alive together: one would
  // remove or rewrite the file of the other.
  fs::path settings = Scratch("settings.ini");
  // Optional for two reasons: the settings file must be in place before the list is constructed,
  // and a test can call reset() to run the destructor and then read what it wrote.
  std::optional<TaskList> list;
  explicit Fixture(std::optional<std::string> settingsBytes = std::nullopt) {
    fs::remove(settings);
    if (settingsBytes) std::ofstream(settings, std::ios::binary) << *settingsBytes;
    // The callback holds this Fixture's address, so a Fixture must stay where it was built. As
    // posted is declared before list, it also outlives it.
    list.emplace(settings.string(), [this](HWND w, UINT m, WPARAM wp, LPARAM lp) {
      posted.push_back({HandleNumber(w), m, wp, lp});
      return TRUE;
    });
    list->AddObserver(HandleFromNumber(0x10001));
  }
  size_t Notifications() const { return posted.size(); }
};

// Fills each text field with a non-empty value, so a field lost or swapped on the way through a
// file shows up in a comparison.
TaskRecord Task(const std::string& url, int parent = 0) {
  TaskRecord task;
  task.URL = url;
  task.Title = "Title of " + url;
  task.BookFileName = "/home/u/My Books/b.qbk";
  task.SourceURL = "http://source/" + url;
  task.ProfileName = "Default";
  task.ParentID = parent;
  return task;
}

TEST(TaskListOperations, AppendRemoveGetAndTheirNotifications) {
  Fixture f;
  f.list->AddObserver(HandleFromNumber(0x10002));
  // A window registered twice is told twice, in registration order: one Append gives three posts,
  // to 0x10001, 0x10002 and 0x10001 again.
  f.list->AddObserver(HandleFromNumber(0x10001));  // no duplicate check
  EXPECT_EQ(f.list->Append(Task("a")), 0);
  ASSERT_EQ(f.posted.size(), 3u);
  EXPECT_EQ(f.posted[0], (Posted{0x10001, 2125, 0, 0}));
  EXPECT_EQ(f.posted[1], (Posted{0x10002, 2125, 0, 0}));
  EXPECT_EQ(f.posted[2], (Posted{0x10001, 2125, 0, 0}));
  f.posted.clear();

  EXPECT_EQ(f.list->Append(Task("b")), 1);
  EXPECT_EQ(f.list->Append(Task("c")), 2);
  EXPECT_EQ(f.list->RemoveAt(1), 1);
  // Two appends and one removal, each posted to three registrations: 3 x 3 = 9.
  EXPECT_EQ(f.posted.size(), 9u);
  TaskRecord got;
  ASSERT_EQ(f.list->GetAt(1, got), 1);
  EXPECT_EQ(got, Task("c")) << "the gap closes";

  f.posted.clear();
  got = Task("untouched");
  // Two tasks are left, so 2 is the first index past the end. A refused GetAt must also leave the
  // caller's record as it was.
  for (int bad : {-1, 2, 100}) {
    EXPECT_EQ(f.list->RemoveAt(bad), 0) << bad;
    EXPECT_EQ(f.list->GetAt(bad, got), 0) << bad;
  }
  EXPECT_EQ(got, Task("untouched"));
  EXPECT_EQ(f.list->Count(), 2);
  f.list->RemoveAll();
  EXPECT_EQ(f.list->Count(), 0);
  EXPECT_EQ(f.list->RemoveAt(0), 0) << "RemoveAt(0) on an empty list";
  EXPECT_TRUE(f.posted.empty()) << "bad indices and RemoveAll post nothing";
}

TEST(TaskListRunning, ReadAtCreationWrittenAtDestruction) {
  {
    Fixture f;  // no settings file
    EXPECT_EQ(f.list->IsRunning(), 1);
    f.list->SetRunning(0);
    // Only the observer from the Fixture is registered, so changing the flag posts once.
    EXPECT_EQ(f.Notifications(), 1u);
    f.list.reset();
    EXPECT_EQ(ReadFileBytes(f.settings), "[Common]\nRunning=0\n");
  }
  {
    Fixture f("[Common]\r\nRunning=0\r\nOther=x\r\n");
    EXPECT_EQ(f.list->IsRunning(), 0);
    // Any non-zero value is stored as 1, both in memory and in the file.
    f.list->SetRunning(5);
    EXPECT_EQ(f.list->IsRunning(), 1);
    f.list.reset();
    // Only the value changes: the CRLF line ends and the unrelated key stay.
    EXPECT_EQ(ReadFileBytes(f.settings), "[Common]\r\nRunning=1\r\nOther=x\r\n");
  }
}

// The name serves as both scratch file name and test name, so it must be unique and made of
// letters and digits.
struct LoadCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file
  std::vector<TaskRecord> expected;
};

// Takes the URL first, while TaskRecord starts with the title. The defaults are what Load gives
// for absent keys.
TaskRecord Loaded(const std::string& url, const std::string& title = "", int parent = 0,
                  const std::string& book = "", const std::string& source = "",
                  const std::string& profile = "") {
  return TaskRecord{title, url, book, source, profile, parent};
}

class TaskFileLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TaskFileLoad, Case) {
  const LoadCase& c = GetParam();
  fs::path file = Scratch(std::string(c.name) + ".qtl");
  fs::remove(file);
  if (c.file) std::ofstream(file, std::ios::binary) << *c.file;
  Fixture f;
  std::vector<TaskRecord> before = {Task("x"), Task("y"), Task("z")};
  for (const auto& t : before) f.list->Append(t);
  f.posted.clear();

  EXPECT_EQ(f.list->Load(file.string()), 1);
  EXPECT_EQ(f.Notifications(), 1u) << "Notify once, tasks or not";
  std::vector<TaskRecord> all;
  for (int i = 0; i < f.list->Count(); ++i) {
    TaskRecord t;
    f.list->GetAt(i, t);
    all.push_back(t);
  }
  std::vector<TaskRecord> expected = before;
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(all, expected);
}

// Count alone decides how many tasks are added: 2 with only [0] present gives a second, empty
// task, while -1, abc or no Count gives none. A ParentID of x9 reads as 0. Quotes around a value
// are dropped but the spaces inside them are kept.
INSTANTIATE_TEST_SUITE_P(
    Table, TaskFileLoad,
    ::testing::Values(
        LoadCase{"TwoTasksGoAfterTheExistingThree",
                 "[Common]\nCount=2\n[0]\nURL=u0\nTitle=t0\nParentID=4\n[1]\nURL=u1\nBookFileName=b\nSourceURL=s\nProfileName=p\n",
                 {Loaded("u0", "t0", 4), Loaded("u1", "", 0, "b", "s", "p")}},
        LoadCase{"MissingSectionGivesEmptyTask", "[Common]\nCount=2\n[0]\nURL=u0\n", {Loaded("u0"), Loaded("")}},
        LoadCase{"CountMinusOne", "[Common]\nCount=-1\n[0]\nURL=u0\n", {}},
        LoadCase{"CountNotANumber", "[Common]\nCount=abc\n[0]\nURL=u0\n", {}},
        LoadCase{"NoCommonSection", "[0]\nURL=u0\n", {}},
        LoadCase{"MissingFile", std::nullopt, {}},
        LoadCase{"ParentIdMissingOrNotANumber", "[Common]\nCount=2\n[0]\nURL=a\n[1]\nURL=b\nParentID=x9\n", {Loaded("a"), Loaded("b")}},
        LoadCase{"SectionsAboveCountIgnored", "[Common]\nCount=1\n[0]\nURL=a\n[1]\nURL=b\n", {Loaded("a")}},
        LoadCase{"AnyOrderAnyCaseOtherKeysIgnored",
                 "[1]\nurl=b\n[Other]\nURL=no\n[0]\nExtra=1\ntitle = \"  spaced \" \nURL=a\n[COMMON]\nCOUNT=2\n",
                 {Loaded("a", "  spaced "), Loaded("b")}},
        LoadCase{"FileFromTheLinkAdder",
                 "[Common]\r\nCount=1\r\n[0]\r\nBookFileName=\r\nParentID=0\r\nURL=http://example.org/?q=1&r=2\r\nProfileName=Default\r\nTitle=\r\n",
                 {Loaded("http://example.org/?q=1&r=2", "", 0, "", "", "Default")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaskFileLoad, HugeCountIsCappedInsteadOfExhaustingMemory) {
  fs::path file = Scratch("huge.qtl");
  std::ofstream(file, std::ios::binary) << "[Common]\nCount=2147483647\n[0]\nURL=a\n";
  Fixture f;
  f.list->Load(file.string());
  // Sections [1] and up do not exist, so the tasks after the first are empty ones, added until the
  // cap is reached.
  EXPECT_EQ(f.list->Count(), 100000);
  TaskRecord first;
  f.list->GetAt(0, first);
  EXPECT_EQ(first.URL, "a");
}

TEST(TaskFileSave, KeyOrderAndLayout) {
  fs::path file = Scratch("layout.qtl");
  fs::remove(file);
  Fixture f;
  f.list->Append(Task("a", 7));
  // Empty fields are still written as keys with no value, and saving posts nothing.
  f.list->Append(Loaded("b"));
  f.posted.clear();
  EXPECT_EQ(f.list->Save(file.string()), 1);
  EXPECT_TRUE(f.posted.empty());
  EXPECT_EQ(ReadFileBytes(file),
            "[Common]\nCount=2\n"
            "[0]\nBookFileName=/home/u/My Books/b.qbk\nSourceURL=http://source/a\nTitle=Title of a\n"
            "URL=a\nParentID=7\nProfileName=Default\n"
            "[1]\nBookFileName=\nSourceURL=\nTitle=\nURL=b\nParentID=0\nProfileName=\n");
}

TEST(TaskFileSave, ShorterSaveLeavesOldSectionsThatLoadIgnores) {
  fs::path file = Scratch("shrink.qtl");
  fs::remove(file);
  {
    Fixture f;
    for (const char* u : {"1", "2", "3", "4", "5"}) f.list->Append(Task(u));
    f.list->Save(file.string());
    f.list->RemoveAll();
    f.list->Append(Task("new0"));
    f.list->Append(Task("new1"));
    f.list->Save(file.string());
  }
  std::string bytes = ReadFileBytes(file);
  // Save updates the file in place: after five tasks and then two, sections [2] to [4] remain, and
  // Count=2 keeps Load away from them.
  for (const char* section : {"[2]", "[3]", "[4]"}) {
    EXPECT_NE(bytes.find(section), std::string::npos) << section;
  }
  Fixture f;
  f.list->Load(file.string());
  ASSERT_EQ(f.list->Count(), 2);
  TaskRecord second;
  f.list->GetAt(1, second);
  EXPECT_EQ(second, Task("new1"));
}

TEST(TaskFileSave, EmptyListWritesCountZeroOnly) {
  fs::path file = Scratch("empty.qtl");
  fs::remove(file);
  Fixture f;
  f.list->Save(file.string());
  EXPECT_EQ(ReadFileBytes(file), "[Common]\nCount=0\n");
}

TEST(TaskFileSave, LongValuesComeBackWholeAndLineBreaksCannotInjectKeys) {
  fs::path file = Scratch("long.qtl");
  fs::remove(file);
  std::string url = "http://example.org/\xc3\xa4";
  while (url.size() < 2009) url += "abcdefghij";
  // The start is 21 bytes, as the last character takes two in UTF-8. Steps of ten overshoot to
  // 2011, so the text is cut to exactly 2009.
  url.resize(2009);
  Fixture f;
  TaskRecord odd = Task(url);
  odd.Title = "First line\r\nURL=http://evil/";
  f.list->Append(odd);
  f.list->Save(file.string());
  f.list->RemoveAll();
  f.list->Load(file.string());
  ASSERT_EQ(f.list->Count(), 1);
  TaskRecord back;
  f.list->GetAt(0, back);
  EXPECT_EQ(back.URL, url);
  // CR and LF each become one space, hence the two spaces, and the title stays on a single line of
  // the file.
  EXPECT_EQ(back.Title, "First line  URL=http://evil/");
}

TEST(TaskFileSave, UnwritableFileStillAnswersOne) {
  Fixture f;
  f.list->Append(Task("a"));
  // A result of 1 is therefore no proof that the file was written.
  EXPECT_EQ(f.list->Save((Scratch("no-folder") / "x.qtl").string()), 1);
}

class Observer final : public MessageHandler {
 public:
  std::vector<UINT> received;
  LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override {
    received.push_back(message);
    return 0;
  }
};

// The default poster is the window station's PostMessage: queued, handled after the operation.
TEST(TaskListNotify, PostsThroughTheWindowStation) {
  int argc = 1;
  // QCoreApplication keeps referring to argc and argv, so they are declared before it and outlive
  // it.
  char arg0[] = "test";
  char* argv[] = {arg0, nullptr};
  QCoreApplication app(argc, argv);
  Observer observer;
  HWND window = PublishWindow(&observer, "task list observer", "TestObserver");
  ASSERT_NE(window, nullptr);
  {
    // Without a second argument the list uses its default poster.
    TaskList list(Scratch("station-settings.ini").string());
    list.AddObserver(window);
    list.Append(Task("a"));
    list.RemoveAt(0);
    EXPECT_TRUE(observer.received.empty()) << "posted, not sent";
    // Delivery needs the event loop to turn. The limit of 50 rounds lets a lost message fail the
    // check below instead of hanging the test.
    for (int i = 0; i < 50 && observer.received.size() < 2; ++i) QCoreApplication::processEvents();
  }
  EXPECT_EQ(observer.received, (std::vector<UINT>{2125, 2125}));
  // The window was published with the address of a local observer, so it is withdrawn before that
  // observer goes out of scope.
  UnpublishWindow(window);
}

}  // namespace
