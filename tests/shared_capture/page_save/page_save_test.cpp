// Saving the page of a content window whole: with the main application only its saver's
// SaveWholeDocument is called; without it the page goes into the default target through the
// book library, and a refusal is told; a window without a document saves nothing.
#include "shared_capture/page_save/page_save.h"

#include "platform/html/document_snapshot.h"
#include "platform/ui/message_box.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/book_client_testing.h"
#include "shared_capture/document_access/document_answer.h"
#include "shared_capture/settings/settings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tests rely on these values twice: the recording saver's log line repeats the address, title
// and body text, and the library test finds the article by its title. A change here has to be made
// there too.
DocumentSnapshot Page() {
  DocumentSnapshot page;
  page.url = "http://pages.test/kept.html";
  page.title = "Kept page";
  page.markup = "<html><head><title>Kept page</title></head><body>kept words</body></html>";
  page.selectionHtml = "<b>selected</b>";
  return page;
}

// A file that can't be opened gives an empty list, because the first getline fails at once. A log
// that was never written therefore shows up as a failed comparison.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives each test a program folder of its own that holds the book library but no main application.
// A test that wants the main application installs it itself.
class PageSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are static. The application is created once and outlives the test that made it; later tests
    // in the process find it through instance().
    static int argc = 1;
    static char name[] = "page_save_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    folder_ = fs::temp_directory_path() /
              (std::string("program-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // What an earlier run left has to go first, because create_symlink throws when the link
    // already exists. remove_all deletes the links themselves and leaves the files they point to.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / "QuillboxAPI.DLL", folder_ / "QuillboxAPI.DLL");
    fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / "QuillboxAPI.en.ini",
                       folder_ / "QuillboxAPI.en.ini");
    BookClient::SetProgramFolderForTesting(folder_.string() + "/");
    // The hook records the text and answers IDOK, so no test waits for a click. It captures this
    // fixture, which is why TearDown has to put the previous hook back before the fixture is
    // destroyed.
    previousHook_ = SetMessageBoxHook([this](const MessageBoxRequest& box) {
      boxes_.push_back(box.text);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(previousHook_);
    BookClient::SetProgramFolderForTesting("");
  }

  // The main application as the book client sees it, with a saver that records its calls.
  void InstallMainApplicationWithRecordingSaver() {
    std::ofstream(folder_ / "Quillbox.exe") << "#!/bin/sh\n";
    const std::string library = QBX_RECORDING_SAVER;
    ASSERT_TRUE(WriteRegText(HKEY_CLASSES_ROOT,
                             "CLSID\\{6C994DBA-FE83-4B0E-8028-0A9F21381557}\\InprocServer32",
                             nullptr, library.c_str()));
    saverLog_ = folder_ / "saver.log";
    // The saver learns its log path through the environment. The last argument 1 replaces the path
    // of an earlier test, whose log lay in another folder.
    setenv("QBX_TEST_SAVER_LOG", saverLog_.c_str(), 1);
  }

  fs::path folder_;
  fs::path saverLog_;
  std::vector<std::string> boxes_;
  MessageBoxHook previousHook_;
};

TEST_F(PageSaveTest, WithTheMainApplicationOnlySaveWholeDocumentIsCalled) {
  InstallMainApplicationWithRecordingSaver();
  DocumentWindow window("page", [] { return std::optional(Page()); });
  SavePageOfWindow(window.Handle());
  // The whole log is compared, so a second save, any other recorded call or a missing Release
  // fails the test as well.
  EXPECT_EQ(Lines(saverLog_),
            (std::vector<std::string>{
                "Create",
                "SaveWholeDocument url=http://pages.test/kept.html title=Kept page body=kept words",
                "Release"}));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PageSaveTest, WithoutTheMainApplicationThePageGoesIntoTheDefaultTarget) {
  const std::string book = BookClient::DefaultBook();
  const std::int32_t folderId = BookClient::CreateFolder(book.c_str(), 0, "Gathered");
  ASSERT_GT(folderId, 0);
  BookClient::SetDefaultTarget(book, folderId);
  DocumentWindow window("page", [] { return std::optional(Page()); });
  SavePageOfWindow(window.Handle());
  NodeRecord record{};
  bool saved = false;
  // SavePageOfWindow gives back no identifier, so the test looks through the low node numbers 1 to
  // 19 for the title. The target folder is a node of the same book and is passed over, and the
  // article must name it as its parent.
  for (std::int32_t id = 1; id < 20 && !saved; ++id) {
    if (id != folderId && BookClient::GetNodeInfo(book.c_str(), id, &record) &&
        std::string(record.Name) == "Kept page") {
      saved = true;
      EXPECT_EQ(record.ParentID, folderId);
    }
  }
  EXPECT_TRUE(saved) << "no article \"Kept page\" in " << book;
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PageSaveTest, ARefusalOfTheBookLibraryIsToldWithItsText) {
  // The file exists but its content is no book, so the save gets as far as the library and is
  // refused there. The path is written straight into the settings as the default book.
  const fs::path notABook = folder_ / "not-a-book.book";
  std::ofstream(notABook) << "this is not a book";
  ASSERT_TRUE(WriteText(SettingsFile(), "Common", "DefaultBookFileName", notABook.c_str()));
  DocumentWindow window("page", [] { return std::optional(Page()); });
  SavePageOfWindow(window.Handle());
  EXPECT_EQ(boxes_, std::vector<std::string>{BookClient::LoadText("strCannotSaveWebPage")});
  // Without this check, a text that failed to load would equal an empty message box and the
  // comparison above would still pass.
  EXPECT_FALSE(boxes_.front().empty());
}

// No document: a window that answers without one, a window that is no content window at all and
// no window. Nothing is saved and nothing is said, with or without the main application.
TEST_F(PageSaveTest, AWindowWithoutADocumentSavesNothingSilently) {
  InstallMainApplicationWithRecordingSaver();
  DocumentWindow blank("blank", [] { return std::optional<DocumentSnapshot>(); });
  SavePageOfWindow(blank.Handle());
  SavePageOfWindow(nullptr);
  // The recorder's first line is "Create", so a missing log shows that not even the saver object
  // was made.
  EXPECT_FALSE(fs::exists(saverLog_));
  // From here on the same blank window is tried without the main application. The default book is
  // deleted as well, so that its presence after the call would betray an attempted save.
  fs::remove(folder_ / "Quillbox.exe");
  fs::remove(BookClient::DefaultBook());
  SavePageOfWindow(blank.Handle());
  EXPECT_FALSE(fs::exists(BookClient::DefaultBook()));
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
