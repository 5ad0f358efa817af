// A drop window of its own for each test: a fresh folder for the settings and task files, a
// task list reading that settings file, and the hidden main window that owns the tile.
#pragma once

#include "platform/windows/window_station.h"
#include "task_manager/app/drop_window.h"
#include "task_manager/app/hidden_main_window.h"
#include "task_manager/app/taskdock_messages.h"
#include "task_manager/task_list/task_list.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

class DropWindowFixture : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settingsFile_ = Path("QuillboxExpress.ini");
    automaticTaskFile_ = Path("QuillboxExpress.qtl");
  }

  void TearDown() override {
    mainWindow_.reset();  // deletes the drop window it owns
    tasks_.reset();
  }

  std::string Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }

  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  static std::string TaskFile(const std::vector<std::string>& urls) {
    std::string text = "[Common]\nCount=" + std::to_string(urls.size()) + "\n";
    for (std::size_t i = 0; i < urls.size(); ++i)
      text += "[" + std::to_string(i) + "]\nURL=" + urls[i] + "\n";
    return text;
  }

  // Creates the list (reading the settings file as written so far) and the initialized tile.
  DropWindow& Create(DropWindow::Services services = {}) {
    tasks_ = std::make_unique<TaskList>(settingsFile_);
    mainWindow_ = std::make_unique<HiddenMainWindow>();
    drop_ = new DropWindow(mainWindow_.get(), *tasks_, nullptr,
                           RegisterWindowMessage(kTaskbarCreatedMessage), std::move(services));
    drop_->Initialize(settingsFile_, automaticTaskFile_);
    Drain();
    return *drop_;
  }

  std::vector<std::string> Urls() const {
    std::vector<std::string> urls;
    for (int i = 0; i < tasks_->Count(); ++i) {
      TaskRecord task;
      tasks_->GetAt(i, task);
      urls.push_back(task.URL);
    }
    return urls;
  }

  // Lets every message posted so far be handled.
  static void Drain() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }

  QTemporaryDir dir_;
  std::string settingsFile_;
  std::string automaticTaskFile_;
  std::unique_ptr<TaskList> tasks_;
  std::unique_ptr<HiddenMainWindow> mainWindow_;
  DropWindow* drop_ = nullptr;
};
