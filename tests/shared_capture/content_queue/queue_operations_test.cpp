/*
 * Tests how links, plain text and clipboard HTML become tasks, and what is written to disk on the
 * way. Each call gets a hand-over that collects the task, and the tests then compare its fields
 * and the bytes of the page file it points at. The target book and folder come from the settings
 * file, which the tests write before or between calls. The last group calls WriteSavingFile
 * directly to check unique names, empty text and a folder that cannot be used.
 */
#include "queue_fixture.h"

#include "platform/folders/folders.h"
#include "shared_capture/code_pages/code_pages.h"

#include <set>

namespace {

using LinkTask = QueueTest;
using TextTask = QueueTest;
using HtmlFormatTask = QueueTest;
using SavingFile = QueueTest;
using TaskTarget = QueueTest;

TEST_F(LinkTask, KeepsTheLinkAsItCameWithEverythingElseEmpty) {
  // The 1 is the answer of the collecting hand-over, passed through unchanged.
  EXPECT_EQ(AddLinkTask("HTTP://host/a", Collect()), 1);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0], (TaskRecord{"", "HTTP://host/a", "", "", "", 0}));
  EXPECT_EQ(PageFileCount(), 0);
}

TEST_F(LinkTask, AnswersWhatTheHandOverAnswers) {
  EXPECT_EQ(AddLinkTask("http://h/", [](const TaskRecord&) { return 0; }), 0);
  // Calling an empty std::function would throw, so a missing hand-over has to be noticed and
  // answered with 0.
  EXPECT_EQ(AddLinkTask("http://h/", TaskHandOver{}), 0);
}

struct TargetCase {
  const char* label;
  const char* settings;  // settings file contents; nullptr for none
  bool defaultBookExists;
  const char* expectedBook;  // "<default book>", "<named book>" or ""
  int expectedFolder;
};

class TaskTargetTest : public QueueTest, public testing::WithParamInterface<TargetCase> {};

TEST_P(TaskTargetTest, FollowsPromptSelectBook) {
  const TargetCase& c = GetParam();
  const std::string namedBook = DataFolder() + "named.book";
  // The fixture clears only the saving folder and the settings file, so a book left by an earlier
  // case would otherwise count as existing.
  std::filesystem::remove(namedBook);
  // The temporary stream closes at the end of the statement, so the file is complete before a task
  // is added.
  if (c.defaultBookExists) std::ofstream(namedBook) << "book";
  if (c.settings != nullptr) {
    std::string text = c.settings;
    const std::size_t at = text.find("@BOOK@");
    // The path is known only at run time, so the table holds a mark of six characters that is
    // replaced here. Rows without the mark are left as they are.
    if (at != std::string::npos) text.replace(at, 6, namedBook);
    std::ofstream(SettingsFile()) << text;
  }
  // All three kinds of task are added under the same settings, because they must agree on book and
  // folder.
  ASSERT_EQ(AddLinkTask("http://h/", Collect()), 1);
  ASSERT_EQ(AddTextTask("text", Collect()), 1);
  ASSERT_EQ(AddHtmlFormatTask("<p>x</p>", Collect()), 1);
  std::string expectedBook = c.expectedBook;
  if (expectedBook == "<default book>") expectedBook = BooksFolder() + "QuillboxExpress.book";
  if (expectedBook == "<named book>") expectedBook = namedBook;
  for (const TaskRecord& task : tasks) {
    EXPECT_EQ(task.BookFileName, expectedBook) << task.URL;
    EXPECT_EQ(task.ParentID, c.expectedFolder) << task.URL;
  }
}

// A missing PromptSelectBook behaves like 1: book and folder stay empty even though both are set.
// With 0 the named book is used together with folder 12. If that book does not exist, the default
// book takes its place and the folder falls back to 0, so the 12 is not carried over to another
// book.
INSTANTIATE_TEST_SUITE_P(
    Settings, TaskTargetTest,
    testing::Values(
        TargetCase{"NoSettingsFile", nullptr, false, "", 0},
        TargetCase{"KeyAbsent", "[Common]\nDefaultBookFileName=@BOOK@\nDefaultFolderID=7\n", true,
                   "", 0},
        TargetCase{"PromptOn", "[Common]\nPromptSelectBook=1\nDefaultBookFileName=@BOOK@\n", true,
                   "", 0},
        TargetCase{"PromptOffGivesSetTarget",
                   "[Common]\nPromptSelectBook=0\nDefaultBookFileName=@BOOK@\nDefaultFolderID=12\n",
                   true, "<named book>", 12},
        TargetCase{"PromptOffWithMissingBookGivesDefaultBook",
                   "[Common]\nPromptSelectBook=0\nDefaultBookFileName=@BOOK@\nDefaultFolderID=12\n",
                   false, "<default book>", 0},
        TargetCase{"PromptOffNothingSet", "[Common]\nPromptSelectBook=0\n", false,
                   "<default book>", 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TaskTarget, ReadAnewForEveryTask) {
  ASSERT_EQ(AddLinkTask("http://h/1", Collect()), 1);
  // Written between the two tasks, so the second can only see it if the settings are not kept from
  // the first.
  std::ofstream(SettingsFile()) << "[Common]\nPromptSelectBook=0\n";
  ASSERT_EQ(AddLinkTask("http://h/2", Collect()), 1);
  EXPECT_EQ(tasks[0].BookFileName, "");
  EXPECT_EQ(tasks[1].BookFileName, BooksFolder() + "QuillboxExpress.book");
}

TEST_F(TextTask, TextGoesIntoTheTemplateByteForByte) {
  // The text contains strings shaped like template placeholders, which must come out as plain
  // text. Markup, the ampersand and the line break also have to pass through unescaped.
  const char* text = "a <b>bold</b> & %%%%CHARSET%%%% %%%%TEXT%%%%\r\nline \xE4\xB8\xAD";
  ASSERT_EQ(AddTextTask(text, Collect()), 1);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(PageOf(tasks[0]),
            "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=utf-8\">\r\n</head>\r\n<body>\r\n<pre>\r\n"
            "a <b>bold</b> & %%%%CHARSET%%%% %%%%TEXT%%%%\r\nline \xE4\xB8\xAD"
            "</pre>\r\n</body>\r\n</html>\r\n");
  EXPECT_EQ(tasks[0].URL.rfind("file://" + SavingFolder(), 0), 0u);
  EXPECT_EQ(tasks[0].SourceURL, "");
  EXPECT_EQ(tasks[0].Title, "");
}

struct HtmlCase {
  const char* label;
  std::string data;
  std::string page;  // the page file's bytes
  std::string sourceUrl;
};

class HtmlFormatTaskTest : public QueueTest, public testing::WithParamInterface<HtmlCase> {};

TEST_P(HtmlFormatTaskTest, WritesThePage) {
  const HtmlCase& c = GetParam();
  // The data is passed as a C string, so a case cannot contain a zero byte.
  ASSERT_EQ(AddHtmlFormatTask(c.data.c_str(), Collect()), 1);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(PageOf(tasks[0]), c.page);
  EXPECT_EQ(tasks[0].SourceURL, c.sourceUrl);
}

// Expected where the markup declares no charset of its own. The cases with their own charset tag
// get only the base tag added.
const std::string kMeta = "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">";

INSTANTIATE_TEST_SUITE_P(
    Data, HtmlFormatTaskTest,
    testing::Values(
        HtmlCase{"HeaderDroppedBaseFromSourceAddress",
                 "Version:0.9\r\nStartHTML:0000000071\r\nSourceURL:http://h/d/p.htm?q=/x\r\n"
                 "<html><HEAD><title>t</title></head><body>b</body></html>",
                 "<html><HEAD>" + kMeta + "<base href=\"http://h/d/\">\r\n<title>t</title></head>"
                 "<body>b</body></html>",
                 "http://h/d/p.htm?q=/x"},
        HtmlCase{"NoSourceAddressStillGetsEmptyBase", "<html><head></head>x",
                 "<html><head>" + kMeta + "<base href=\"\">\r\n</head>x", ""},
        HtmlCase{"NoHeadMetaThenBaseAtTheVeryBeginning", "SourceURL:http://h/a\r\n<p>x</p>",
                 kMeta + "<base href=\"http://h/\">\r\n<p>x</p>", "http://h/a"},
        HtmlCase{"Big5StoredInCodePage950",
                 "<head><meta charset=big5>\xE4\xB8\xAD\xE6\x96\x87",
                 "<head><base href=\"\">\r\n<meta charset=big5>\xA4\xA4\xA4\xE5", ""},
        HtmlCase{"Utf8BytesStayAsTheyCame", "<head><meta charset=\"utf-8\">\xE4\xB8\xAD\xFF",
                 "<head><base href=\"\">\r\n<meta charset=\"utf-8\">\xE4\xB8\xAD\xFF", ""},
        HtmlCase{"UnknownCharsetGivesSystemCodePage",
                 "<head><meta charset=iso-8859-15>caf\xC3\xA9",
                 "<head><base href=\"\">\r\n<meta charset=iso-8859-15>caf\xC3\xA9", ""},
        HtmlCase{"CharsetNameInOtherCase", "<head><meta charset=WINDOWS-1251>\xD0\x96",
                 "<head><base href=\"\">\r\n<meta charset=WINDOWS-1251>\xC6", ""},
        HtmlCase{"QuoteInSourceAddressCannotLeaveTheAttribute",
                 "SourceURL:http://h/\" onmouseover=\"x/p\r\n<head>",
                 "<head>" + kMeta + "<base href=\"http://h/%22 onmouseover=%22x/\">\r\n",
                 "http://h/\" onmouseover=\"x/p"},
        HtmlCase{"AmpersandInSourceAddressIsNoCharacterReference",
                 "SourceURL:http://h/a&lt;b&c/p\r\n<head>",
                 "<head>" + kMeta + "<base href=\"http://h/a&amp;lt;b&amp;c/\">\r\n",
                 "http://h/a&lt;b&c/p"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HtmlFormatTask, NothingWithoutAngleBracketOrWhenTheCharsetCannotHoldTheText) {
  // A header alone, even with a source address, makes no page, because there is no angle bracket
  // where markup could begin.
  EXPECT_EQ(AddHtmlFormatTask("Version:0.9\r\nSourceURL:http://h/\r\nno markup", Collect()), 0);
  EXPECT_EQ(AddHtmlFormatTask(nullptr, Collect()), 0);
  // windows-1252 has no Chinese characters: no page, no task, no message.
  EXPECT_EQ(AddHtmlFormatTask("<head><meta charset=windows-1252>\xE4\xB8\xAD", Collect()), 0);
  EXPECT_TRUE(tasks.empty());
  // The conversion has to fail before a file is created, or an unused page would be left behind
  // here.
  EXPECT_EQ(PageFileCount(), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SavingFile, ManyFilesInOneMillisecondAllKeepTheirOwnBytes) {
  std::set<std::string> paths;
  for (int i = 0; i < 400; ++i) {
    std::string path;
    ASSERT_EQ(WriteSavingFile(("page " + std::to_string(i)).c_str(), path), 1);
    EXPECT_EQ(path.rfind(SavingFolder(), 0), 0u);
    EXPECT_EQ(path.substr(path.size() - 4), ".htm");
    // A set drops duplicates, so its size reaches 400 only if no path was given out twice.
    paths.insert(path);
  }
  EXPECT_EQ(paths.size(), 400u);
  EXPECT_EQ(PageFileCount(), 400);
  int i = 0;
  std::set<std::string> contents;
  // The paths come in name order, which need not be the order of writing. The texts are therefore
  // gathered first and then looked up one by one.
  for (const std::string& path : paths) contents.insert(ReadFile(path));
  for (i = 0; i < 400; ++i) EXPECT_EQ(contents.count("page " + std::to_string(i)), 1u) << i;
}

TEST_F(SavingFile, EmptyTextGivesAnEmptyFile) {
  std::string path;
  ASSERT_EQ(WriteSavingFile("", path), 1);
  // Reading back also checks that the file can be opened, so an empty text must still create one.
  EXPECT_EQ(ReadFile(path), "");
}

TEST_F(SavingFile, FileThatCannotBeCreatedShowsTheFileErrorAndQueuesNothing) {
  // A file where the saving folder should be: nothing can be created in it.
  std::filesystem::create_directories(DataFolder());
  std::string folder = SavingFolder();
  // Removes the trailing separator, so that the name can be used for a plain file.
  folder.pop_back();
  std::ofstream(folder) << "in the way";
  std::string path = "untouched";
  EXPECT_EQ(WriteSavingFile("x", path), 0);
  // The output path is set only on success, so a caller's earlier value survives a failure.
  EXPECT_EQ(path, "untouched");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(SavingFolder()), std::string::npos) << boxes[0];

  EXPECT_EQ(AddTextTask("text", Collect()), 0);
  EXPECT_EQ(AddHtmlFormatTask("<p>x</p>", Collect()), 0);
  EXPECT_TRUE(tasks.empty());
  // One message for each of the three failed writes: the direct call and the two tasks.
  EXPECT_EQ(boxes.size(), 3u);
  // Clears the way again, as later tests need a folder under this name.
  std::filesystem::remove(folder);
}

}  // namespace
