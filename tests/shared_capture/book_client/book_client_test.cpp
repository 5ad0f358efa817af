/*
 * Drives the static BookClient calls against a program folder that each test fills for itself:
 * nothing in it, a broken library, a directory in the library's place, or links to the real
 * library and its strings. The three fixture names are aliases of one class, so what is installed
 * depends on the calls a test makes, not on the alias. The fixture redirects BookClient to that
 * folder and records message box texts, and the tests check the texts together with the return
 * values. Both redirections outlive a single test object, so TearDown has to undo them.
 */
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/book_client_testing.h"

#include "platform/folders/folders.h"
#include "platform/html/document_snapshot.h"
#include "platform/profile/profile.h"
#include "platform/ui/message_box.h"
#include "shared_capture/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A program folder of the test's own, holding what each test puts there.
class ProgramFolderTest : public ::testing::Test {
 protected:
  // The folder carries the test's name, so tests with different names don't see each other's
  // files. What an earlier run left there is removed first; a leftover link would make
  // create_symlink throw in InstallLibrary.
  void SetUp() override {
    folder = fs::temp_directory_path() /
             (std::string("program-") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The trailing slash belongs to the value: the expected messages put the library's file name
    // straight after it.
    programFolder = folder.string() + "/";
    BookClient::SetProgramFolderForTesting(programFolder);
    // Answers OK at once, so no box waits for a user, and keeps the text. The lambda holds the
    // fixture's address and must be unhooked before the fixture is destroyed.
    previousHook = SetMessageBoxHook([this](const MessageBoxRequest& box) {
      boxes.push_back(box.text);
      return IDOK;
    });
  }
  // Puts the earlier hook back while the fixture still exists. The folder stays on disk until the
  // next run of the same test clears it.
  void TearDown() override {
    SetMessageBoxHook(previousHook);
    BookClient::SetProgramFolderForTesting("");
  }
  // Links the built library together with its string table, which LoadText reads from. Call it
  // once per test, since creating a link that already exists throws.
  void InstallLibrary() {
    fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / "QuillboxAPI.DLL", folder / "QuillboxAPI.DLL");
    fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / "QuillboxAPI.en.ini",
                       folder / "QuillboxAPI.en.ini");
  }
  // A stub under the right name is enough, because the presence check looks for the file and does
  // not run it.
  void InstallMainApplication() { std::ofstream(folder / "Quillbox.exe") << "#!/bin/sh\n"; }

  fs::path folder;
  std::string programFolder;
  std::vector<std::string> boxes;
  // What SetMessageBoxHook returned in SetUp, kept so that TearDown can restore it.
  MessageBoxHook previousHook;
};

using BookClientWithoutLibrary = ProgramFolderTest;

TEST_F(BookClientWithoutLibrary, EveryOperationAnswersZeroAndEachCallShowsTheMessage) {
  InstallMainApplication();  // so OpenBookFile goes as far as loading
  char buffer[kBookPathBufferSize] = {};
  NodeRecord record{};
  SaveRequest request{};
  struct Call {
    const char* name;
    // The lambdas capture nothing and so convert to this plain pointer. All rows share one
    // signature, and each uses whichever of the three arguments its call needs.
    int (*run)(char*, NodeRecord*, SaveRequest*);
  };
  const Call calls[] = {
      {"EnsureLoaded", [](char*, NodeRecord*, SaveRequest*) { return BookClient::EnsureLoaded(); }},
      {"EnumBook",
       [](char*, NodeRecord*, SaveRequest*) {
         EnumBookCallback callback{nullptr};
         return BookClient::EnumBook("/x.book", &callback, 0, 0);
       }},
      {"ExtractArticle",
       [](char*, NodeRecord*, SaveRequest*) { return BookClient::ExtractArticle("/x", 1, "/y"); }},
      {"GetDefaultBookFileName",
       [](char* b, NodeRecord*, SaveRequest*) { return BookClient::GetDefaultBookFileName(b); }},
      {"CreateFolder",
       [](char*, NodeRecord*, SaveRequest*) { return BookClient::CreateFolder("/x", 0, "n"); }},
      {"DeleteNode", [](char*, NodeRecord*, SaveRequest*) { return BookClient::DeleteNode("/x", 1); }},
      {"MoveNode", [](char*, NodeRecord*, SaveRequest*) { return BookClient::MoveNode("/x", 1, 0); }},
      {"RenameNode",
       [](char*, NodeRecord*, SaveRequest*) { return BookClient::RenameNode("/x", 1, "n"); }},
      {"SaveDocument",
       [](char*, NodeRecord*, SaveRequest* r) { return BookClient::SaveDocument("/x", nullptr, r); }},
      {"GetNodeInfo",
       [](char*, NodeRecord* n, SaveRequest*) { return BookClient::GetNodeInfo("/x", 1, n); }},
      {"LoadQuillboxString",
       [](char* b, NodeRecord*, SaveRequest*) { return BookClient::LoadQuillboxString("strOK", b, ""); }},
      {"OpenBookFile",
       [](char* b, NodeRecord*, SaveRequest*) { return BookClient::OpenBookFile(nullptr, b); }},
      {"ExtractArticleForViewing",
       [](char*, NodeRecord*, SaveRequest*) {
         std::string out;
         return BookClient::ExtractArticleForViewing("/x", 1, out);
       }},
  };
  // Code 2 is what these tests expect when the library file is not there; a file that is there but
  // won't load must give another code.
  const std::string message =
      "Cannot load library: " + programFolder + "QuillboxAPI.DLL\n\nErrorCode=2";
  for (const Call& call : calls) {
    // Cleared for each row, so that a count of one proves this very call tried to load and
    // reported it. A client that reported its first failure and then stayed silent would fail on
    // the second row.
    boxes.clear();
    EXPECT_EQ(call.run(buffer, &record, &request), 0) << call.name;
    // Has to stop the test on a mismatch, because the next line reads boxes[0].
    ASSERT_EQ(boxes.size(), 1u) << call.name;
    EXPECT_EQ(boxes[0], message) << call.name;
  }
  // LoadText returns a string and so doesn't fit the table. Its failure value is the empty string,
  // again with one box.
  boxes.clear();
  EXPECT_EQ(BookClient::LoadText("strOK"), "");
  EXPECT_EQ(boxes.size(), 1u);
}

// The library is absent throughout, so any attempt to load it would leave a box behind. Without
// Quillbox.exe OpenBookFile answers 0 before it gets that far, and the presence check never loads
// the library, whether its answer is 0 or 1.
TEST_F(BookClientWithoutLibrary, MainApplicationIsAskedOfTheFileSystemOnly) {
  EXPECT_EQ(BookClient::MainApplicationPresent(), 0);
  char buffer[kBookPathBufferSize] = {};
  EXPECT_EQ(BookClient::OpenBookFile(nullptr, buffer), 0);
  EXPECT_TRUE(boxes.empty()) << "OpenBookFile tried to load the library";
  InstallMainApplication();
  EXPECT_EQ(BookClient::MainApplicationPresent(), 1);
  EXPECT_TRUE(boxes.empty());
}

// The file exists but is no library, so the code after the prefix must be something other than 2.
// The loader's own reason varies, hence the test fixes the prefix and asks merely that something
// follows it.
TEST_F(BookClientWithoutLibrary, UnloadableFileGivesTheLoadersReason) {
  std::ofstream(folder / "QuillboxAPI.DLL") << "not a library";
  EXPECT_EQ(BookClient::CreateFolder("/x", 0, "n"), 0);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string prefix = "Cannot load library: " + programFolder + "QuillboxAPI.DLL\n\nErrorCode=";
  // rfind with position 0 can match at the start alone, which makes it a starts-with test. It must
  // hold before the substr calls below, which throw when the text is shorter than the prefix.
  ASSERT_EQ(boxes[0].rfind(prefix, 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].substr(prefix.size()), "2");
  EXPECT_FALSE(boxes[0].substr(prefix.size()).empty());
}

// A directory of the library's name exists on disk, yet gives the same code 2 as no file at all,
// so a bare existence check would not be enough.
TEST_F(BookClientWithoutLibrary, FolderInThePlaceOfTheLibraryCountsAsMissing) {
  fs::create_directory(folder / "QuillboxAPI.DLL");
  EXPECT_EQ(BookClient::CreateFolder("/x", 0, "n"), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Cannot load library: " + programFolder + "QuillboxAPI.DLL\n\nErrorCode=2");
}

// The fallback is reached in two ways: no main application, and a main application whose library
// can't be loaded to name its book. Asking for the book also creates the folder that shares its
// name without the extension.
TEST_F(BookClientWithoutLibrary, DefaultBookFallsBackAndMakesItsFolder) {
  EXPECT_EQ(BookClient::DefaultBook(), BooksFolder() + "QuillboxExpress.book");
  EXPECT_TRUE(fs::is_directory(BooksFolder() + "QuillboxExpress/"));
  InstallMainApplication();  // present, but the library cannot name its book
  EXPECT_EQ(BookClient::DefaultBook(), BooksFolder() + "QuillboxExpress.book");
}

using BookClientWithLibrary = ProgramFolderTest;

TEST_F(BookClientWithLibrary, ForwardsToTheLibraryAndSavesIntoTheDefaultBook) {
  InstallLibrary();
  EXPECT_EQ(BookClient::LoadText("strOK"), "OK");
  EXPECT_EQ(BookClient::LoadText("strNoSuchKey"), "");

  const std::string book = BookClient::DefaultBook();
  EXPECT_EQ(book, BooksFolder() + "QuillboxExpress.book");
  // Parent 0 is the book's top level. The returned id is positive on success and serves below as
  // the parent of the saved article.
  const std::int32_t folderId = BookClient::CreateFolder(book.c_str(), 0, "Saved");
  ASSERT_GT(folderId, 0);
  NodeRecord record{};
  ASSERT_NE(BookClient::GetNodeInfo(book.c_str(), folderId, &record), 0);
  EXPECT_STREQ(record.Name, "Saved");

  DocumentSnapshot page;
  page.url = "http://example.test/a.html";
  page.title = "A page";
  page.markup = "<html><body>hello</body></html>";
  IHTMLDocument2* document = CreateSnapshotDocument(page);
  SaveRequest request{};
  // The request carries data both ways: the target folder goes in through this slot, and
  // SaveDocument leaves the new article's id in another slot, read below.
  request.Values[SaveRequest::kFolderIndex] = folderId;
  ASSERT_NE(BookClient::SaveDocument(book.c_str(), document, &request), 0);
  // The caller owns the snapshot document and gives it up after the save, which is its last use.
  document->Release();
  const std::int32_t article = request.Values[SaveRequest::kNewArticleIndex];
  ASSERT_NE(BookClient::GetNodeInfo(book.c_str(), article, &record), 0);
  EXPECT_EQ(record.ParentID, folderId);

  // The extracted page is written into the temp folder, so that folder is prepared before the
  // call.
  MakeFolder(TempFolder());
  std::string viewed;
  ASSERT_NE(BookClient::ExtractArticleForViewing(book, article, viewed), 0);
  EXPECT_EQ(viewed, TempFolder() + std::to_string(article) + ".html");
  std::ifstream in(viewed);
  std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("hello"), std::string::npos);

  EXPECT_TRUE(boxes.empty());
}

// With both the library and the main application in place, DefaultBook takes the name the library
// gives and not the fallback.
TEST_F(BookClientWithLibrary, MainApplicationNamesTheDefaultBook) {
  InstallLibrary();
  InstallMainApplication();
  char buffer[kBookPathBufferSize] = {};
  ASSERT_NE(BookClient::GetDefaultBookFileName(buffer), 0);
  EXPECT_EQ(BookClient::DefaultBook(), std::string(buffer));
  EXPECT_NE(BookClient::DefaultBook(), BooksFolder() + "QuillboxExpress.book");
}

// The path is filled in even though extraction fails for a book that doesn't exist. The sign of
// the id is kept: 7 gives "7.html" and -3 gives "-3.html".
TEST_F(BookClientWithLibrary, ViewingPathIsTheTempFolderAndTheSignedId) {
  InstallLibrary();
  for (std::int32_t id : {7, -3}) {
    std::string out;
    EXPECT_EQ(BookClient::ExtractArticleForViewing("/no/such.book", id, out), 0);
    EXPECT_EQ(out, TempFolder() + std::to_string(id) + ".html");
  }
}

using BookClientDefaultTarget = ProgramFolderTest;

TEST_F(BookClientDefaultTarget, ReadsTheSettingsAndFallsBackToTheDefaultBook) {
  const std::string existing = (folder / "mine.book").string();
  // An empty file will do, as the default target checks that the book exists and not what it
  // holds.
  std::ofstream(existing) << "";
  struct Case {
    const char* name;
    const char* book;  // null: key absent
    const char* folderId;
    std::string expectedBook;
    std::string expectedText;
    int expectedId;
  };
  const std::string fallback = BooksFolder() + "QuillboxExpress.book";
  // The text form returns the stored value untouched, while the number form reads its leading
  // digits: "12abc" gives 12 and "abc" gives 0. When the book falls back, the stored folder is
  // dropped as well, so "12" becomes "0"; an id means something only inside its own book.
  const Case cases[] = {
      {"number with trailing letters", existing.c_str(), "12abc", existing, "12abc", 12},
      {"letters only", existing.c_str(), "abc", existing, "abc", 0},
      {"negative", existing.c_str(), "-4", existing, "-4", -4},
      {"no folder", existing.c_str(), nullptr, existing, "", 0},
      {"missing book file", "/no/such/file.book", "12", fallback, "0", 0},
      {"no book", nullptr, "12", fallback, "0", 0},
  };
  const std::string settings = SettingsFile();
  for (const Case& c : cases) {
    // Both keys are written for each row, and a null value removes the key, so nothing carries
    // over from the row before.
    WritePrivateProfileString("Common", "DefaultBookFileName", c.book, settings.c_str());
    WritePrivateProfileString("Common", "DefaultFolderID", c.folderId, settings.c_str());
    std::string book, text;
    BookClient::DefaultTarget(book, text);
    EXPECT_EQ(book, c.expectedBook) << c.name;
    EXPECT_EQ(text, c.expectedText) << c.name;
    // No row expects -99, so an id that the call leaves untouched shows up as a failure.
    int id = -99;
    BookClient::DefaultTarget(book, id);
    EXPECT_EQ(id, c.expectedId) << c.name;
  }
  EXPECT_TRUE(boxes.empty());  // the default target never needs the library without Quillbox.exe
}

// Checks the round trip through DefaultTarget and also the stored form, where the id 31 is the
// decimal text "31".
TEST_F(BookClientDefaultTarget, SetDefaultTargetIsReadBack) {
  const std::string existing = (folder / "set.book").string();
  std::ofstream(existing) << "";
  BookClient::SetDefaultTarget(existing, 31);
  std::string book;
  int id = 0;
  BookClient::DefaultTarget(book, id);
  EXPECT_EQ(book, existing);
  EXPECT_EQ(id, 31);
  EXPECT_EQ(ReadText(SettingsFile(), "Common", "DefaultFolderID"), "31");
}

}  // namespace
