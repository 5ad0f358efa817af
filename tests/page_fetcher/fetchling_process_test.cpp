// The real Fetchling.exe, end to end with the browser engine: what it hands to the article
// saver, in which order and when, and that it always ends with Finished=1.
#include "fetchling_fixture.h"
#include "tests/support/program_folder.h"

#include "platform/windows/window_station.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The title and body text come back in the saver's log line as "title=Plain page body=plain body",
// so changing them here means changing the expectations below.
const QByteArray kPlainPage =
    "<html><head><title>Plain page</title></head><body><p>plain body</p></body></html>";

// Counts the lines that start with `prefix`; rfind with position 0 tries no later position, so a
// match further inside a line does not count.
int Count(const Lines& lines, const std::string& prefix) {
  int n = 0;
  for (const auto& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

TEST_F(FetchlingTest, AnEmptyAddressEndsAtOnceWithFinishedAndNoSave) {
  RegisterRecordingSaver();
  // The other fields are filled on purpose: only then do the empty Title and the FolderID going
  // from 3 back to 0 show that the request was cleared.
  WriteRequest({"", "A title", "/books/b.book", "http://origin.test/", "Default", "3"});
  QProcess& fetchling = Start();
  ASSERT_TRUE(WaitForExit(fetchling));
  EXPECT_EQ(fetchling.exitCode(), 0);
  EXPECT_EQ(RequestValue("Finished"), "1");
  EXPECT_EQ(RequestValue("Title"), "") << "the request is cleared all the same";
  EXPECT_EQ(RequestValue("FolderID"), "0");
  EXPECT_TRUE(SaverLog().empty()) << "no saver is created";
  EXPECT_TRUE(server_->Requests().isEmpty());
}

// SetUp removed the request file and this test writes none, so the "1" has to come from Fetchling
// itself; without it RequestValue would give "<missing>".
TEST_F(FetchlingTest, AMissingRequestFileEndsWithFinished) {
  QProcess& fetchling = Start();
  ASSERT_TRUE(WaitForExit(fetchling));
  EXPECT_EQ(RequestValue("Finished"), "1");
}

// `calls` lists what is expected between Create and SaveWholeDocument; the test adds those two and
// the final Release itself.
struct SaverCase {
  const char* name;
  RequestFields request;  // DownloadURL "" stands for the served page
  Lines calls;            // "<page>" stands for the served page's address
};

void PrintTo(const SaverCase& c, std::ostream* os) { *os << c.name; }

class SaverCalls : public FetchlingTest, public testing::WithParamInterface<SaverCase> {};

TEST_P(SaverCalls, FollowTheOrderAndTheConditions) {
  RegisterRecordingSaver();
  server_->Serve("/plain", kPlainPage);
  const std::string page = server_->Url("/plain").toStdString();
  RequestFields request = GetParam().request;
  // The server's port is known only at run time, so the address is filled in here and not in the
  // table.
  request.DownloadURL = page;
  WriteRequest(request);

  QProcess& fetchling = Start();
  ASSERT_TRUE(WaitForExit(fetchling));
  EXPECT_EQ(RequestValue("Finished"), "1");

  Lines expected = {"Create"};
  for (std::string line : GetParam().calls) {
    // Rows without a source address expect the page's own address, and 6 is the length of
    // "<page>".
    if (const auto at = line.find("<page>"); at != std::string::npos) line.replace(at, 6, page);
    expected.push_back(line);
  }
  expected.push_back("SaveWholeDocument url=" + page + " title=Plain page body=plain body");
  expected.push_back("Release");
  // The whole log is compared, so a missing, extra or reordered call fails the test.
  EXPECT_EQ(SaverLog(), expected);
}

// The rows show which fields lead to a call. An empty title or profile name gives none, and
// without a book both SetBookFile and SetFlagA are absent. An empty source address is replaced by
// the page's address, while SetFolderID is called even for 0 and for a negative number.
INSTANTIATE_TEST_SUITE_P(
    Requests, SaverCalls,
    testing::Values(
        SaverCase{"everything_given",
                  {"", "Task title", "/books/b.book", "http://origin.test/a", "Default", "7"},
                  {"SetBookFile /books/b.book", "SetFlagA 0", "SetTitle Task title",
                   "SetURL http://origin.test/a", "SetFolderID 7", "SetProfileName Default"}},
        SaverCase{"no_book_no_source_address",
                  {"", "Task title", "", "", "Default", "0"},
                  {"SetTitle Task title", "SetURL <page>", "SetFolderID 0",
                   "SetProfileName Default"}},
        SaverCase{"only_the_address",
                  {"", "", "", "", "", "-12"},
                  {"SetURL <page>", "SetFolderID -12"}},
        SaverCase{"non_ascii_text_crosses_as_utf8",
                  {"", "T\xc3\xadtulo \xe2\x82\xac", "", "", "Perfil \xc3\xa9", "1"},
                  {"SetTitle T\xc3\xadtulo \xe2\x82\xac", "SetURL <page>", "SetFolderID 1",
                   "SetProfileName Perfil \xc3\xa9"}}),
    [](const testing::TestParamInfo<SaverCase>& info) { return std::string(info.param.name); });

// An address of 2,009 characters, most of them beyond ASCII, is read whole from the request,
// fetched, and handed to the saver whole.
TEST_F(FetchlingTest, ALongNonAsciiAddressIsFetchedAndRecordedWhole) {
  RegisterRecordingSaver();
  server_->Serve("/plain", kPlainPage);
  std::string address = server_->Url("/plain").toStdString() + "?q=";
  const size_t asciiPart = address.size();
  // Each step adds one character that takes two bytes in UTF-8. With an ASCII part of 29
  // characters, 1,980 letters follow, and the 2,009 characters take 3,989 bytes. A limit counted
  // in bytes would therefore cut the address well before its end.
  for (size_t characters = asciiPart; characters < 2009; ++characters) address += "\xd0\x96";
  WriteRequest({address, "", "", "", "", "0"});

  QProcess& fetchling = Start();
  ASSERT_TRUE(WaitForExit(fetchling));
  const Lines log = SaverLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "SetURL " + address), log.end());
  // The address in the log shows only that it was read whole; the body text shows that the page
  // was really loaded from it.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("SaveWholeDocument ") && line.find("body=plain body") != line.npos;
  })) << "the page was not fetched";
}

TEST_F(FetchlingTest, ASecondFetchlingForTheSameRequestFindsItTaken) {
  RegisterRecordingSaver();
  // The page holds its load open (an image that never comes), so the first is still busy.
  server_->Serve("/slow", "<html><head><title>Slow</title></head><body>slow"
                          "<img src='/never.png'></body></html>");
  server_->NeverAnswer("/never.png");
  WriteRequest({server_->Url("/slow").toStdString(), "First", "", "", "", "0"});

  QProcess& first = Start();
  // An empty DownloadURL is the sign that the first process has taken the request. Starting the
  // second one earlier would leave open which of them gets it.
  ASSERT_TRUE(WaitFor([&] { return RequestValue("DownloadURL").empty(); }));
  QProcess& second = Start();
  ASSERT_TRUE(WaitForExit(second));
  // With the first still running, the "1" checked next was written by the second.
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(RequestValue("Finished"), "1") << "the second one ended and said so";
  EXPECT_TRUE(SaverLog().empty());
  // One request for the page: the second process did not load it again.
  EXPECT_EQ(server_->Requests().count("/slow"), 1);

  // The first would otherwise keep waiting for its image, so it is asked to end here and not left
  // for TearDown to kill.
  first.terminate();
  ASSERT_TRUE(WaitForExit(first));
}

TEST_F(FetchlingTest, FramesDialogsAndPopUpsSaveTheTopLevelPageOnceWithoutAnyWindow) {
  RegisterRecordingSaver();
  // The script writes the answers it got into the page's text, which is how they reach the saver's
  // log. The undefined call comes last, so its error cannot prevent that text from being written.
  server_->Serve("/framed",
                 "<html><head><title>Framed</title></head><body>"
                 "<iframe src='/inner1'></iframe><iframe src='/inner2'></iframe>"
                 "<p id='r'>not run</p><script>"
                 "alert('hello');"
                 "var c = confirm('Sure?');"
                 "var p = prompt('Name?', 'given');"
                 "var w = window.open('/popup');"
                 "document.getElementById('r').textContent ="
                 "  'confirm=' + c + ' prompt=' + p + ' open=' + w;"
                 "notDefinedAnywhere();"
                 "</script></body></html>");
  // This frame holds another one, so the test covers frames inside frames as well.
  server_->Serve("/inner1", "<html><body>inner one<iframe src='/inner3'></iframe></body></html>");
  server_->Serve("/inner2", "<html><body>inner two</body></html>");
  server_->Serve("/inner3", "<html><body>inner three</body></html>");
  server_->Serve("/popup", "<html><body>popup</body></html>");
  WriteRequest({server_->Url("/framed").toStdString(), "", "", "", "", "0"});

  QProcess& fetchling = Start();
  ASSERT_TRUE(WaitForExit(fetchling));
  EXPECT_EQ(RequestValue("Finished"), "1");
  const Lines log = SaverLog();
  // Four documents load, the page and three frames, yet one save is expected.
  ASSERT_EQ(Count(log, "SaveWholeDocument"), 1);
  // Release is the last line of the log, so the save is the one before it.
  const std::string save = log[log.size() - 2];
  EXPECT_NE(save.find("url=" + server_->Url("/framed").toStdString() + " title=Framed"),
            std::string::npos)
      << save;
  // The prompt offers 'given' as its default; null shows that it was cancelled and not accepted
  // with that text.
  EXPECT_NE(save.find("confirm=false prompt=null open=null"), std::string::npos)
      << "alert answered, confirm Cancel, prompt Cancel, no new window: " << save;
  EXPECT_FALSE(server_->Requests().contains("/popup"));
  // Being two levels down, /inner3 is requested only after /inner1 has loaded.
  EXPECT_TRUE(server_->Requests().contains("/inner3")) << "the frames did load";
}

// Dropped and copied content becomes a page file that a task names by a file:// address.
TEST_F(FetchlingTest, APageFileIsFetchedLikeAnyPage) {
  RegisterRecordingSaver();
  // The blank in the name is deliberate: the path has to survive the request file and the
  // conversion to a URL.
  const std::string path = testing::TempDir() + "dropped page.html";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Fetchling starts.
  std::ofstream(path) << "<html><head><title>Dropped</title></head><body>dropped text</body></html>";
  const std::string address = QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString();
  WriteRequest({address, "", "", "http://page.test/origin", "", "0"});
  QProcess& fetchling = Start();
  ASSERT_TRUE(WaitForExit(fetchling));
  const Lines log = SaverLog();
  ASSERT_EQ(Count(log, "SaveWholeDocument"), 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "SetURL http://page.test/origin"), log.end());
  EXPECT_NE(log[log.size() - 2].find("title=Dropped body=dropped text"), std::string::npos)
      << log[log.size() - 2];
}

// No saver is registered here: SetUp registers none and the TearDown of earlier tests removed
// theirs. The exit code and Finished must be the same as after a save.
TEST_F(FetchlingTest, WithoutTheSaverNothingIsSavedAndFetchlingEndsAsAfterASave) {
  server_->Serve("/plain", kPlainPage);
  WriteRequest({server_->Url("/plain").toStdString(), "", "", "", "", "0"});
  QProcess& fetchling = Start();
  ASSERT_TRUE(WaitForExit(fetchling));
  EXPECT_EQ(fetchling.exitCode(), 0);
  EXPECT_EQ(RequestValue("Finished"), "1");
  // The page is fetched although nothing can store it.
  EXPECT_EQ(server_->Requests().count("/plain"), 1);
}

// Without the main application installed: a program folder holding only Fetchling.exe (no
// Quillbox.exe, no registry beside it) and no installation hive named by the environment.
TEST_F(FetchlingTest, AloneInItsProgramFolderItSavesNothingAndStillWritesFinished) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(testing::TempDir()) / "bare program folder";
  // An earlier run may have left files here, and the folder has to hold nothing but what is copied
  // below.
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(fs::path(QBX_PROGRAM_DIR) / "Fetchling.exe", folder / "Fetchling.exe");
  qbx::test_support::InstallPlatformLibrary(folder);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Removed from the child's copy only; bookctl below runs with this process's own environment.
  environment.remove("QBX_MACHINE_REGISTRY_DIR");

  // Where the main application would put a page saved without a book.
  QProcess bookctl;
  bookctl.start(QString(QBX_PROGRAM_DIR) + "/bookctl", {"default"});
  ASSERT_TRUE(bookctl.waitForFinished(30000));
  // The path is the first tab-separated field of what bookctl prints.
  const std::string defaultBook =
      QString::fromUtf8(bookctl.readAllStandardOutput()).section('\t', 0, 0).toStdString();
  ASSERT_FALSE(defaultBook.empty());
  // The book must be absent beforehand, or finding it absent at the end would not be a meaningful
  // check.
  ASSERT_FALSE(fs::exists(defaultBook));

  server_->Serve("/plain", kPlainPage);
  WriteRequest({server_->Url("/plain").toStdString(), "Plain", "", "", "Default", "0"});
  QProcess& fetchling = Start(QString::fromStdString((folder / "Fetchling.exe").string()),
                              environment);
  ASSERT_TRUE(WaitForExit(fetchling));
  EXPECT_EQ(fetchling.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(fetchling.exitCode(), 0);
  EXPECT_EQ(RequestValue("Finished"), "1");
  EXPECT_EQ(server_->Requests().count("/plain"), 1) << "the page was loaded all the same";
  EXPECT_FALSE(fs::exists(defaultBook)) << "something saved the page";
}

// One way of ending Fetchling from outside while its page is still loading.
struct EndCase {
  const char* name;
  int signal;  // 0: WM_CLOSE posted to the frame
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndedFromOutside : public FetchlingTest, public testing::WithParamInterface<EndCase> {};

TEST_P(EndedFromOutside, WritesFinished) {
  RegisterRecordingSaver();
  // The page itself is never answered, so the load cannot finish before the test ends the process.
  server_->NeverAnswer("/never");
  WriteRequest({server_->Url("/never").toStdString(), "", "", "", "", "0"});
  QProcess& fetchling = Start();
  HWND frame = nullptr;
  // The assignment inside the condition keeps the window handle for the checks and the message
  // below.
  ASSERT_TRUE(WaitFor([&] { return (frame = FindWindow(nullptr, "Quillbox_Fetchling")); }));
  DWORD owner = 0;
  GetWindowThreadProcessId(frame, &owner);
  // Makes sure the window belongs to the process started here and not to another Fetchling.
  EXPECT_EQ(static_cast<qint64>(owner), fetchling.processId());
  // Waiting for the request puts the end in the middle of a load, not before it has begun.
  ASSERT_TRUE(WaitFor([&] { return server_->Requests().contains("/never"); }));

  if (GetParam().signal) ::kill(static_cast<pid_t>(fetchling.processId()), GetParam().signal);
  else PostMessage(frame, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitForExit(fetchling, 20000));
  // A process that dies of a signal is reported as CrashExit, so NormalExit shows that the signal
  // was caught and led to an orderly end.
  EXPECT_EQ(fetchling.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(RequestValue("Finished"), "1");
  EXPECT_EQ(RequestValue("Result"), "failed");
  EXPECT_NE(RequestValue("ErrorText").find("before the page was saved"), std::string::npos)
      << RequestValue("ErrorText");
  // The log lacks even a Create line: the saver is not created for a page that did not finish.
  EXPECT_TRUE(SaverLog().empty());
  // The frame window must be gone along with its process.
  EXPECT_FALSE(FindWindow(nullptr, "Quillbox_Fetchling"));
}

INSTANTIATE_TEST_SUITE_P(Ways, EndedFromOutside,
                         testing::Values(EndCase{"sigterm", SIGTERM}, EndCase{"sigint", SIGINT},
                                         EndCase{"sighup", SIGHUP}, EndCase{"wm_close", 0}),
                         [](const testing::TestParamInfo<EndCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(FetchlingTest, ACrashOfThePagesRenderProcessEndsWithFinished) {
  RegisterRecordingSaver();
  server_->Serve("/slow", "<html><head><title>Slow</title></head><body>slow"
                          "<img src='/never.png'></body></html>");
  server_->NeverAnswer("/never.png");
  WriteRequest({server_->Url("/slow").toStdString(), "", "", "", "", "0"});
  QProcess& fetchling = Start();
  // The image is requested once the page's markup is being processed, so by now a render process
  // is at work on it, and the unanswered image keeps the load open.
  ASSERT_TRUE(WaitFor([&] { return server_->Requests().contains("/never.png"); }));

  // The engine's helpers are Fetchling's children; the page's render process is one of theirs.
  const int pid = static_cast<int>(fetchling.processId());
  std::vector<int> renderers;
  for (int child : Descendants(pid)) {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string line;
    std::getline(stat, line);
    int ppid = 0;
    char state = 0;
    std::sscanf(line.c_str() + line.rfind(')') + 1, " %c %d", &state, &ppid);
    // Direct children are left alone and deeper descendants are taken: with Fetchling as 100, a
    // helper 110 whose parent is 100 is skipped, and 120 below 110 is collected.
    if (ppid != pid) renderers.push_back(child);
  }
  // With nothing to kill, the load would simply stay open and the wait below would run out without
  // saying why.
  ASSERT_FALSE(renderers.empty());
  // SIGKILL cannot be caught, so the render process gets no chance to report anything; Fetchling
  // has to learn of its end by itself.
  for (int renderer : renderers) ::kill(renderer, SIGKILL);

  ASSERT_TRUE(WaitForExit(fetchling, 20000));
  EXPECT_EQ(RequestValue("Finished"), "1");
  EXPECT_EQ(RequestValue("Result"), "failed");
  EXPECT_NE(RequestValue("ErrorText").find("render process ended"), std::string::npos)
      << RequestValue("ErrorText");
  // What had loaded before the crash is not handed to the saver.
  EXPECT_TRUE(SaverLog().empty());
}

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before the tests run, since the local server, QProcess and
  // WaitFor depend on its event handling.
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
