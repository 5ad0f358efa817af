// The tray menu's own commands, through the shell-open and file-dialog seams.
#include "task_manager/app/tray_commands.h"

#include "platform/profile/profile.h"
#include "platform/ui/file_dialog.h"
#include "task_manager/app/tray_menu.h"
#include "tests/task_manager/app/drop_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <filesystem>

namespace {

class TrayCommandsTest : public DropWindowFixture {
 protected:
  void SetUp() override {
    DropWindowFixture::SetUp();
    // The slash is part of the stored value because file names are appended to it directly.
    programFolder_ = Path("program") + "/";
    std::filesystem::create_directories(programFolder_);
    // Written before Create(), since the list reads the settings file when it is built; the
    // start/stop test relies on beginning stopped.
    WritePrivateProfileString("Common", "Running", "0", settingsFile_.c_str());
    Create();
    TrayCommands::Services services;
    // Both services only record what they are given, so no program or browser is started and the
    // tests can compare the order of calls.
    services.open = [this](const std::string& target) { opened_.push_back(target); };
    services.other = [this](UINT command) { handedOver_.push_back(command); };
    commands_ = std::make_unique<TrayCommands>(*tasks_, *drop_, programFolder_, settingsFile_,
                                               std::move(services));
  }

  void TearDown() override {
    // The hook is global and captures this fixture, so it must not outlive it. The commands go
    // next, before the list and the window they were given.
    SetFileDialogHook(nullptr);
    commands_.reset();
    DropWindowFixture::TearDown();
  }

  // Answers the next file dialogs with `answer` (nothing: cancelled) and records the requests.
  void AnswerFileDialogs(std::optional<std::string> answer) {
    // The answer is captured by value because the hook runs long after this call has returned. It
    // serves every dialog until another hook is set.
    SetFileDialogHook([this, answer](FileDialogKind kind, const FileDialogRequest& request) {
      dialogs_.emplace_back(kind, request);
      return answer;
    });
  }

  std::string programFolder_;
  std::unique_ptr<TrayCommands> commands_;
  std::vector<std::string> opened_;
  std::vector<UINT> handedOver_;
  std::vector<std::pair<FileDialogKind, FileDialogRequest>> dialogs_;
};

TEST_F(TrayCommandsTest, OpenMainApplicationOrTheMakersSite) {
  ASSERT_TRUE(commands_->Run(32771));
  WritePrivateProfileString("Common", "WebSite", "https://site.test/", settingsFile_.c_str());
  commands_->Run(32771);
  // An empty file is enough, as only its presence counts. It now wins over the WebSite setting,
  // which is still there.
  WriteFile(programFolder_ + "Quillbox.exe", "");
  commands_->Run(32771);
  EXPECT_EQ(opened_, (std::vector<std::string>{kDefaultWebSite, "https://site.test/",
                                               programFolder_ + "Quillbox.exe"}));
}

TEST_F(TrayCommandsTest, HelpOpensTheMainManualElseTheExpressOne) {
  ASSERT_TRUE(commands_->Run(57670));
  WriteFile(programFolder_ + "manual.chm", "");
  commands_->Run(57670);
  // The express manual is chosen although no such file was created in the folder: it is the
  // fallback and is not checked for first.
  EXPECT_EQ(opened_, (std::vector<std::string>{programFolder_ + "manual_express.chm",
                                               programFolder_ + "manual.chm"}));
}

TEST_F(TrayCommandsTest, StartStopTogglesTheRunningFlagAndRefreshesTheTray) {
  // With an empty list the icon would show the finished state, so one waiting task is needed to
  // see the paused one.
  TaskRecord task;
  tasks_->Append(task);
  Drain();
  ASSERT_EQ(drop_->Tray().IconNumber(), 132);  // paused with a task waiting
  commands_->Run(32776);
  Drain();
  EXPECT_EQ(tasks_->IsRunning(), 1);
  // The running icon is one of several frames starting at 1300, and which one is showing depends
  // on the refreshes so far.
  EXPECT_GE(drop_->Tray().IconNumber(), 1300);  // animating
  commands_->Run(32776);
  Drain();
  EXPECT_EQ(tasks_->IsRunning(), 0);
  EXPECT_EQ(drop_->Tray().IconNumber(), 132);
}

TEST_F(TrayCommandsTest, DropWindowToggleHidesAndShowsTheTileAndTheMenuCheckFollows) {
  ASSERT_TRUE(drop_->isVisible());
  commands_->Run(32773);
  EXPECT_FALSE(drop_->isVisible());
  // Entry 1 is the drop window's item, whose check mark comes from the last argument. The entries
  // are kept from the hidden and the shown state and compared afterwards.
  const auto hidden = PrepareTrayMenu(nullptr, false, drop_->isVisible());
  commands_->Run(32773);
  EXPECT_TRUE(drop_->isVisible());
  const auto shown = PrepareTrayMenu(nullptr, false, drop_->isVisible());
  EXPECT_FALSE(hidden[1].checked);
  EXPECT_TRUE(shown[1].checked);
}

TEST_F(TrayCommandsTest, SaveTasksWritesTheChosenFileWithTheTaskExtension) {
  TaskRecord task;
  task.URL = "http://saved.test/";
  tasks_->Append(task);
  // The chosen name has no extension; the file is read back below as "mine.qtl", so the command
  // must have added it.
  AnswerFileDialogs(Path("mine"));
  ASSERT_TRUE(commands_->Run(32778));
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].first, FileDialogKind::kSave);
  EXPECT_EQ(dialogs_[0].second.filter, "Quillbox Express tasks(*.qtl)|*.qtl|");
  EXPECT_TRUE(dialogs_[0].second.overwritePrompt);
  char url[64] = {};
  GetPrivateProfileString("0", "URL", "", url, sizeof url, Path("mine.qtl").c_str());
  EXPECT_STREQ(url, "http://saved.test/");

  // Cancelled: nothing is written.
  std::filesystem::remove(Path("mine.qtl"));
  AnswerFileDialogs(std::nullopt);
  commands_->Run(32778);
  EXPECT_FALSE(std::filesystem::exists(Path("mine.qtl")));
  EXPECT_FALSE(std::filesystem::exists(Path("mine")));
}

TEST_F(TrayCommandsTest, LoadTasksAppendsTheChosenFile) {
  TaskRecord task;
  task.URL = "http://there.test/";
  tasks_->Append(task);
  WriteFile(Path("two.qtl"), TaskFile({"http://1.test/", "http://2.test/"}));
  AnswerFileDialogs(Path("two.qtl"));
  ASSERT_TRUE(commands_->Run(32779));
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].first, FileDialogKind::kOpen);
  EXPECT_EQ(dialogs_[0].second.filter, "Quillbox Express tasks(*.qtl)|*.qtl|");
  EXPECT_EQ(Urls(), (std::vector<std::string>{"http://there.test/", "http://1.test/",
                                              "http://2.test/"}));
  // The one task already there and the two loaded make 3, and a cancelled dialog must leave it at
  // that.
  AnswerFileDialogs(std::nullopt);
  commands_->Run(32779);
  EXPECT_EQ(tasks_->Count(), 3);
}

TEST_F(TrayCommandsTest, DialogCommandsGoToTheirOwnersAndUnknownOnesAreNotHandled) {
  for (UINT command : {32775u, 32772u, 32790u, 32780u}) EXPECT_TRUE(commands_->Run(command));
  EXPECT_EQ(handedOver_, (std::vector<UINT>{32775, 32772, 32790, 32780}));
  // False tells the caller that the command was not dealt with and is left for it to handle.
  EXPECT_FALSE(commands_->Run(12345));
  EXPECT_FALSE(commands_->Run(32796));  // exit belongs to the application
}

TEST(TrayMenu, BuildsTheBoldDefaultItemAndTheCheckMark) {
  auto items = PrepareTrayMenu(nullptr, true, true);
  QMenu* menu = BuildTrayMenu(items, nullptr);
  ASSERT_NE(menu->defaultAction(), nullptr);
  EXPECT_EQ(menu->defaultAction()->data().toUInt(), 32771u);
  EXPECT_TRUE(menu->defaultAction()->font().bold());
  int separators = 0;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      ++separators;
      continue;
    }
    // Only the drop window's item may carry a check mark, and it must have one because the last
    // argument above was true.
    EXPECT_EQ(action->isChecked(), action->data().toUInt() == 32773u) << action->data().toUInt();
  }
  EXPECT_EQ(separators, 7);
  // The 18 actions are the 7 separators and 11 commands, so a change to the menu has to update
  // both numbers.
  EXPECT_EQ(menu->actions().size(), 18);
  // The menu was built with no parent to delete it, so that falls to the test.
  delete menu;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
