// A hand-over kept by the automatic task file: on disk before the sender is told, once however
// often it is taken, in the list alone while the file is off.
#include "task_manager/app/automatic_task_file.h"

#include "platform/profile/profile.h"
#include "task_manager/task_list/task_list.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

HandedOver HandOver(const std::string& url, const std::string& id) {
  TaskRecord task;
  task.URL = url;
  return {{task}, id};
}

class KeptHandOver : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settingsFile_ = Path("QuillboxExpress.ini");
    taskFile_ = Path("QuillboxExpress.qtl");
  }
  std::string Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }
  void AutoSaveLoad(bool on) {
    WritePrivateProfileString("Common", "AutoSaveLoadTasks", on ? "1" : "0", settingsFile_.c_str());
  }
  // A fresh run: a new list and its automatic task file, loaded unless `load` is false.
  AutomaticTaskFile& Run(bool load = true) {
    file_.reset();
    tasks_ = std::make_unique<TaskList>(settingsFile_, [](HWND, UINT, WPARAM, LPARAM) { return TRUE; });
    file_ = std::make_unique<AutomaticTaskFile>(*tasks_, taskFile_, settingsFile_,
                                                Path("ForSaving.ini"));
    if (load) file_->Load();
    return *file_;
  }
  std::vector<std::string> ListUrls() const {
    std::vector<std::string> urls;
    TaskRecord task;
    for (int i = 0; tasks_->GetAt(i, task); ++i) urls.push_back(task.URL);
    return urls;
  }
  std::vector<std::string> FileUrls() const {
    TaskList onDisk(settingsFile_, [](HWND, UINT, WPARAM, LPARAM) { return TRUE; });
    onDisk.Load(taskFile_);
    std::vector<std::string> urls;
    TaskRecord task;
    for (int i = 0; onDisk.GetAt(i, task); ++i) urls.push_back(task.URL);
    return urls;
  }

  QTemporaryDir dir_;
  std::string settingsFile_, taskFile_;
  std::unique_ptr<TaskList> tasks_;
  std::unique_ptr<AutomaticTaskFile> file_;
};

TEST_F(KeptHandOver, IsOnDiskWhenKeptAndTakenAgainAfterARestartIsThereOnce) {
  AutoSaveLoad(true);
  EXPECT_TRUE(Run().KeepHandedOver(HandOver("http://a.test/", "id-a")));
  EXPECT_EQ(FileUrls(), std::vector<std::string>{"http://a.test/"}) << "on disk when kept";

  // The run died before the sender was told: the next one is given the same hand-over.
  AutomaticTaskFile& next = Run();
  EXPECT_TRUE(next.KeepHandedOver(HandOver("http://a.test/", "id-a")));
  EXPECT_EQ(ListUrls(), std::vector<std::string>{"http://a.test/"});
  EXPECT_TRUE(next.KeepHandedOver(HandOver("http://b.test/", "id-b")));
  // A file without identifier (another program's) cannot be told apart: taken as it comes.
  EXPECT_TRUE(next.KeepHandedOver(HandOver("http://c.test/", "")));
  EXPECT_TRUE(next.KeepHandedOver(HandOver("http://c.test/", "")));
  const std::vector<std::string> all{"http://a.test/", "http://b.test/", "http://c.test/",
                                     "http://c.test/"};
  EXPECT_EQ(ListUrls(), all);
  EXPECT_EQ(FileUrls(), all);
}

TEST_F(KeptHandOver, WithTheFileOffIsInTheListOnlyAndStillOnce) {
  AutoSaveLoad(false);
  AutomaticTaskFile& file = Run();
  EXPECT_TRUE(file.KeepHandedOver(HandOver("http://a.test/", "id-a")));
  EXPECT_TRUE(file.KeepHandedOver(HandOver("http://a.test/", "id-a")));
  EXPECT_EQ(ListUrls(), std::vector<std::string>{"http://a.test/"});
  EXPECT_FALSE(std::filesystem::exists(taskFile_));
}

TEST_F(KeptHandOver, IsNotConfirmedWhileTheFileCannotBeWritten) {
  AutoSaveLoad(true);
  std::filesystem::create_directories(taskFile_);  // a folder where the file should be
  AutomaticTaskFile& file = Run();
  EXPECT_FALSE(file.KeepHandedOver(HandOver("http://a.test/", "id-a")));
  EXPECT_FALSE(file.KeepHandedOver(HandOver("http://a.test/", "id-a")));
  EXPECT_EQ(ListUrls(), std::vector<std::string>{"http://a.test/"}) << "in the list once";
  std::filesystem::remove(taskFile_);
  EXPECT_TRUE(file.KeepHandedOver(HandOver("http://a.test/", "id-a")));
  EXPECT_EQ(FileUrls(), std::vector<std::string>{"http://a.test/"});
}

TEST_F(KeptHandOver, IsNotTakenBeforeStartUpHasLoadedTheList) {
  AutoSaveLoad(true);
  EXPECT_FALSE(Run(false).KeepHandedOver(HandOver("http://a.test/", "id-a")));
  EXPECT_TRUE(ListUrls().empty());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
