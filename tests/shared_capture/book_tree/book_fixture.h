// What the book tree and dialog tests share: a program folder holding the real book library and
// its string table, a real book made with the library's store (nested folders, articles, the
// recycle bin, the second reserved node, a protected folder), and the message boxes shown.
#pragma once

#include "outside/quillbox_api/book_file.h"
#include "platform/ui/message_box.h"
#include "shared_capture/book_client/book_client_testing.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace book_tree_test {

namespace fs = std::filesystem;

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "book_tree_test";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);
  return *app;
}

// Makes a program folder with the real library (and, when given, a second string table).
inline void UseRealLibrary() {
  const fs::path folder = fs::temp_directory_path() / "book-tree-program";
  if (!fs::exists(folder / "QuillboxAPI.DLL")) {
    fs::create_directories(folder);
    fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / "QuillboxAPI.DLL", folder / "QuillboxAPI.DLL");
    fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / "QuillboxAPI.en.ini",
                       folder / "QuillboxAPI.en.ini");
  }
  BookClient::SetProgramFolderForTesting(folder.string() + "/");
}

inline book::ArticleContent Page(const std::string& title) {
  return {title, "https://example.org/" + title, "UTF-8", "<html><body>" + title + "</body></html>",
          {}};
}

// Adds the second reserved node (1000000001) under the top level, as the library's own
// application does; the store makes no such node itself.
inline void AddSecondReservedNode(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO nodes(id, parent_id, kind, order_key, secondary_key, "
                         "child_sort_mode, name, password, url) VALUES(1000000001, 0, 0, 0, 1, 0, "
                         "'Templates', '', '')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// The book of the tests:
//   top level (sort mode 0): Zeta, alpha, Mid, Locked (password "Secret"), article Top page,
//     Templates (1000000001), Recycle bin
//   Zeta: articles "b article", "A article", folders "beta", "Alpha"
//   Locked: article "hidden"
struct SampleBook {
  std::string path;
  std::int32_t zeta = 0, alpha = 0, mid = 0, locked = 0, zetaBeta = 0, zetaAlpha = 0;
  std::int32_t topArticle = 0, zetaB = 0, zetaA = 0, hidden = 0;

  static SampleBook Make(const std::string& path, const std::string& title = "Sample title") {
    SampleBook b;
    b.path = path;
    auto file = book::BookFile::Open(path, book::OpenMode::kCreateIfMissing);
    EXPECT_TRUE(file);
    b.zeta = file->CreateFolder(0, "Zeta");
    b.alpha = file->CreateFolder(0, "alpha");
    b.mid = file->CreateFolder(0, "Mid");
    b.locked = file->CreateFolder(0, "Locked");
    file->SetFolderPassword(b.locked, "Secret");
    b.topArticle = file->SaveArticle(0, Page("Top page"));
    b.zetaB = file->SaveArticle(b.zeta, Page("b article"));
    b.zetaA = file->SaveArticle(b.zeta, Page("A article"));
    b.zetaBeta = file->CreateFolder(b.zeta, "beta");
    b.zetaAlpha = file->CreateFolder(b.zeta, "Alpha");
    b.hidden = file->SaveArticle(b.locked, Page("hidden"));
    auto summary = file->Summary();
    summary[1] = title;
    file->SetSummary(summary);
    file.reset();
    AddSecondReservedNode(path);
    return b;
  }
};

class BookTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    Application();
    UseRealLibrary();
    previousHook_ = SetMessageBoxHook([this](const MessageBoxRequest& box) {
      boxes.push_back(box.text);
      return IDOK;
    });
    folder = fs::temp_directory_path() / testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { SetMessageBoxHook(previousHook_); }

  fs::path folder;
  std::vector<std::string> boxes;

 private:
  MessageBoxHook previousHook_;
};

}  // namespace book_tree_test
